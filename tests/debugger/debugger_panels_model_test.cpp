// The model parts of the debugger's panels against real PHP with Xdebug: the variable tree read as
// its nodes open, a page at a time; the watched expressions evaluated again at each stop; the
// launcher that gets a debug run ready.
#include "debug_fixture.h"

#include "debugger/debug_launch.h"
#include "debugger/debug_launcher.h"
#include "debugger/variable_tree.h"
#include "debugger/watch_list.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>

using namespace wertan;
using namespace wertan::test;

namespace {

class DebuggerPanelsModel : public DebugFixture {
protected:
    // Stops at the page's last line, where the big array and the long string exist.
    void stopAtTheEnd() {
        breakpoints.set(indexPath(), page::kLast);
        request();
        ASSERT_TRUE(waitForBreak()) << errors.join(QLatin1Char('\n')).toStdString();
        tree.setSession(&session);
        tree.load(0);
        ASSERT_TRUE(waitUntil(
            [&] { return tree.find(QStringLiteral("$big")).isValid() && tree.pendingRequests() == 0; }));
    }
    QString shown(const QModelIndex& row, int column = VariableTreeModel::ValueColumn) {
        return tree.data(row.siblingAtColumn(column)).toString();
    }
    // Opens a node as the view does and waits for its children.
    void open(const QModelIndex& node) {
        if (tree.canFetchMore(node)) tree.fetchMore(node);
        ASSERT_TRUE(waitUntil([&] { return tree.pendingRequests() == 0; }));
    }

    VariableTreeModel tree;
};

} // namespace

// The locals are there at once; an array of 100,000 elements shows one page of children and a row
// that asks for the next page; a nested array and the superglobals are read when opened.
TEST_F(DebuggerPanelsModel, VariableTreeReadsNodesWhenOpenedAPageAtATime) {
    stopAtTheEnd();
    const QModelIndex sum = tree.find(QStringLiteral("$sum"));
    ASSERT_TRUE(sum.isValid());
    EXPECT_EQ(shown(sum), QStringLiteral("20"));
    EXPECT_EQ(shown(sum, VariableTreeModel::TypeColumn), QStringLiteral("int"));
    // The built-in server's router runs the page in the global scope; its variable is not the page's.
    for (int row = 0; row < tree.rowCount(); ++row)
        EXPECT_FALSE(tree.data(tree.index(row, 0)).toString().startsWith(QStringLiteral("$wertan_router_")))
            << tree.data(tree.index(row, 0)).toString().toStdString();

    const QModelIndex big = tree.find(QStringLiteral("$big"));
    EXPECT_EQ(shown(big), QStringLiteral("array(100000)"));
    ASSERT_TRUE(tree.hasChildren(big));
    open(big);
    const int pageSize = session.pageSize();
    ASSERT_EQ(tree.rowCount(big), pageSize + 1);
    const QModelIndex more = tree.index(pageSize, 0, big);
    EXPECT_EQ(tree.rowKind(more), VariableTreeModel::RowKind::MoreRow);
    EXPECT_TRUE(tree.data(more).toString().contains(QStringLiteral("99900")))
        << tree.data(more).toString().toStdString();
    tree.fetchNextPage(big);
    ASSERT_TRUE(waitUntil([&] { return tree.pendingRequests() == 0; }));
    ASSERT_EQ(tree.rowCount(big), 2 * pageSize + 1);
    EXPECT_EQ(shown(tree.index(pageSize + 50, 0, big)), QString::number(pageSize + 51));
    EXPECT_EQ(tree.data(tree.index(pageSize + 50, 0, big)).toString(), QString::number(pageSize + 50));

    const QModelIndex list = tree.find(QStringLiteral("$list"));
    open(list);
    const QModelIndex nested = tree.find(QStringLiteral("c"), list);
    ASSERT_TRUE(nested.isValid());
    EXPECT_TRUE(tree.hasChildren(nested));
    open(nested);
    ASSERT_EQ(tree.rowCount(nested), 2);
    EXPECT_EQ(shown(tree.index(1, 0, nested)), QStringLiteral("4"));

    // The scopes after the locals: the superglobals are read when opened.
    QModelIndex superglobals;
    for (int row = 0; row < tree.rowCount(); ++row)
        if (tree.rowKind(tree.index(row, 0)) == VariableTreeModel::RowKind::Scope) {
            superglobals = tree.index(row, 0);
            break;
        }
    ASSERT_TRUE(superglobals.isValid());
    EXPECT_EQ(tree.rowCount(superglobals), 0);
    open(superglobals);
    EXPECT_TRUE(tree.find(QStringLiteral("$_SERVER"), superglobals).isValid());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A long string is shown cut and marked; its whole value comes when asked for.
TEST_F(DebuggerPanelsModel, LongStringIsCutAndComesWholeWhenAsked) {
    stopAtTheEnd();
    const QModelIndex longString = tree.find(QStringLiteral("$long"));
    ASSERT_TRUE(longString.isValid());
    const DbgpProperty* property = tree.property(longString);
    ASSERT_NE(property, nullptr);
    const QByteArray whole = QStringLiteral("żółw").repeated(3000).toUtf8();
    EXPECT_TRUE(property->valueCut());
    EXPECT_EQ(property->size, whole.size());
    EXPECT_TRUE(shown(longString).endsWith(QStringLiteral("…\"")))
        << shown(longString).right(20).toStdString();
    EXPECT_FALSE(tree.data(longString.siblingAtColumn(1), Qt::ToolTipRole).toString().isEmpty());

    QSignalSpy whole_(&tree, &VariableTreeModel::wholeValueReady);
    tree.fetchWhole(longString);
    ASSERT_TRUE(waitUntil([&] { return !whole_.isEmpty(); }));
    EXPECT_EQ(whole_.first().at(0).toString(), QStringLiteral("$long"));
    EXPECT_EQ(whole_.first().at(1).toByteArray(), whole);
    EXPECT_FALSE(tree.property(longString)->valueCut());
}

// Answers about an earlier stop do not land in the tree of the next one.
TEST_F(DebuggerPanelsModel, AnswersOfAnEarlierStopAreDropped) {
    stopAtTheEnd();
    tree.load(0);
    tree.clear();
    ASSERT_TRUE(waitUntil([&] { return tree.pendingRequests() == 0; }));
    EXPECT_EQ(tree.rowCount(), 0);
}

// The watched expressions are evaluated at every stop in its scope; between stops their values
// are kept and marked stale; one the engine cannot evaluate shows the reason.
TEST_F(DebuggerPanelsModel, WatchesAreEvaluatedAgainAtEachStop) {
    WatchListModel watches;
    watches.setSession(&session);
    watches.setExpressions({QStringLiteral("$i"), QStringLiteral("$sum * 10"), QStringLiteral("$i +")});
    breakpoints.set(indexPath(), page::kLoopBody);
    request();
    const struct {
        const char* i;
        const char* sumTimesTen;
    } stopsExpected[] = {{"0", "0"}, {"1", "0"}, {"2", "20"}};
    for (const auto& expected : stopsExpected) {
        SCOPED_TRACE(expected.i);
        ASSERT_TRUE(waitForBreak()) << errors.join(QLatin1Char('\n')).toStdString();
        QSignalSpy refreshed(&watches, &WatchListModel::refreshed);
        watches.refresh();
        ASSERT_TRUE(waitUntil([&] { return !refreshed.isEmpty(); }));
        EXPECT_EQ(watches.valueAt(0), QString::fromLatin1(expected.i));
        EXPECT_EQ(watches.valueAt(1), QString::fromLatin1(expected.sumTimesTen));
        EXPECT_TRUE(watches.data(watches.index(2, 1), WatchListModel::ErrorRole).toBool());
        EXPECT_FALSE(watches.valueAt(2).isEmpty());
        EXPECT_FALSE(watches.data(watches.index(0, 1), WatchListModel::StaleRole).toBool());
        ASSERT_TRUE(session.run());
        watches.markStale();
        EXPECT_TRUE(watches.data(watches.index(0, 1), WatchListModel::StaleRole).toBool());
        EXPECT_EQ(watches.valueAt(0), QString::fromLatin1(expected.i));
    }
    EXPECT_EQ(watches.evaluations(), 3 * 3);
    breakpoints.clear();
    ASSERT_TRUE(waitForBreak() || waitForEnd());
    session.stop();
}

// The launcher checks for Xdebug, listens where it is asked (or on a free port when that one is
// taken, saying so), and runs a server of its own with Xdebug on: the address it gives, loaded,
// stops at the breakpoint.
TEST(DebugLauncher, ServesThePageWithXdebugAndFallsBackFromATakenPort) {
    if (!xdebugInstalled()) GTEST_SKIP() << "php with Xdebug is not installed";
    TempDir dir;
    const QString page = dir.write(QStringLiteral("site/a/strona.php"), "<?php\n$x = 5;\necho \"x=$x\";\n");
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    DebugSession session;
    BreakpointModel breakpoints;
    session.setBreakpoints(&breakpoints);
    breakpoints.set(page, 3);
    DebugLauncher launcher(session);
    launcher.setPreferredPort(taken.serverPort());
    QSignalSpy ready(&launcher, &DebugLauncher::ready);
    QSignalSpy failed(&launcher, &DebugLauncher::failed);
    QSignalSpy notes(&launcher, &DebugLauncher::note);
    QSignalSpy stops(&session, &DebugSession::breakAt);
    launcher.prepare({QStringLiteral("php"), page, dir.file(QStringLiteral("site")),
                      QStringLiteral(WERTAN_ROUTER_SCRIPT)});
    EXPECT_TRUE(ready.isEmpty()) << "ready comes later, never during prepare()";
    ASSERT_TRUE(waitUntil([&] { return !ready.isEmpty() || !failed.isEmpty(); }));
    ASSERT_TRUE(failed.isEmpty()) << failed.first().at(0).toString().toStdString();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.first().at(0).toString().contains(QString::number(taken.serverPort())));
    EXPECT_NE(session.port(), taken.serverPort());
    const QUrl address = ready.first().at(0).toUrl();
    EXPECT_EQ(address.path(), QStringLiteral("/a/strona.php"));
    EXPECT_TRUE(address.query().contains(debugTriggerName()));

    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(address));
    ASSERT_TRUE(waitUntil([&] { return !stops.isEmpty(); }));
    EXPECT_EQ(stops.first().at(1).toInt(), 3);
    session.run();
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->readAll(), "x=5");
    delete reply;

    // A second run reuses the server.
    const qint64 pid = launcher.server().processId();
    launcher.prepare({QStringLiteral("php"), page, dir.file(QStringLiteral("site")),
                      QStringLiteral(WERTAN_ROUTER_SCRIPT)});
    ASSERT_TRUE(waitUntil([&] { return ready.size() == 2 || !failed.isEmpty(); }));
    EXPECT_EQ(launcher.server().processId(), pid);
    launcher.stopServer();
    session.close();
}

// PHP without Xdebug (here: a program that is no PHP at all) ends the preparation with a Polish reason.
TEST(DebugLauncher, MissingPhpIsReportedNotRun) {
    DebugSession session;
    DebugLauncher launcher(session);
    QSignalSpy failed(&launcher, &DebugLauncher::failed);
    launcher.prepare({QStringLiteral("/nonexistent/php"), QStringLiteral("/tmp/a.php"),
                      QStringLiteral("/tmp"), QString()});
    ASSERT_TRUE(waitUntil([&] { return !failed.isEmpty(); }));
    EXPECT_TRUE(failed.first().at(0).toString().contains(QStringLiteral("php-xdebug")));
    EXPECT_EQ(session.state(), DebugSession::State::Off);
}
