// Debug sessions against real PHP with Xdebug: the page of debug_fixture.cpp run through the
// built-in server started for a debug run, requested with the trigger cookie.
#include "debug_fixture.h"

#include <algorithm>

using namespace wertan;
using namespace wertan::test;

namespace {

const DbgpProperty* named(const QList<DbgpProperty>& properties, const QString& name) {
    const auto it = std::find_if(properties.begin(), properties.end(),
                                 [&](const DbgpProperty& p) { return p.name == name; });
    return it == properties.end() ? nullptr : &*it;
}

class XdebugSession : public DebugFixture {};

} // namespace

// A breakpoint in the loop stops there on each pass with $i and the local array as the page holds
// them; removed, the page runs to its end and its output arrives whole.
TEST_F(XdebugSession, BreakpointStopsWithTheLoopVariableAndTheArray) {
    breakpoints.set(indexPath(), page::kLoopBody);
    request();
    BreakStop stop;
    ASSERT_TRUE(waitForBreak(&stop)) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stop.path, indexPath());
    EXPECT_EQ(stop.line, page::kLoopBody);
    EXPECT_TRUE(stop.reason.isEmpty());
    EXPECT_EQ(session.state(), DebugSession::State::Break);

    const QList<DbgpProperty> vars = locals();
    const DbgpProperty* i = named(vars, QStringLiteral("$i"));
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->type, QStringLiteral("int"));
    EXPECT_EQ(i->value, "0");
    const DbgpProperty* list = named(vars, QStringLiteral("$list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->type, QStringLiteral("array"));
    EXPECT_EQ(list->numChildren, 3);
    ASSERT_EQ(list->children.size(), 3);
    EXPECT_EQ(list->children[0].fullName, QStringLiteral("$list[\"a\"]"));
    EXPECT_EQ(list->children[0].value, "1");
    EXPECT_EQ(list->children[1].type, QStringLiteral("string"));
    EXPECT_EQ(list->children[1].value, "dwa");
    EXPECT_TRUE(list->children[2].hasChildren);
    EXPECT_EQ(list->children[2].numChildren, 2);
    // A nested array opened by its full name.
    const DbgpResult nested = await(session.property(list->children[2].fullName));
    ASSERT_TRUE(nested.ok) << nested.error.toStdString();
    ASSERT_EQ(nested.response.properties.size(), 1);
    ASSERT_EQ(nested.response.properties[0].children.size(), 2);
    EXPECT_EQ(nested.response.properties[0].children[1].value, "4");

    ASSERT_TRUE(session.run());
    ASSERT_TRUE(waitForBreak(&stop));
    EXPECT_EQ(stop.line, page::kLoopBody);
    EXPECT_EQ(value(QStringLiteral("$i")), "1");
    EXPECT_EQ(value(QStringLiteral("$sum")), "0");

    breakpoints.remove(indexPath(), page::kLoopBody);
    ASSERT_TRUE(session.run());
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(ends, QList<bool>{true});
    EXPECT_EQ(stops.size(), 2);
    EXPECT_TRUE(body.contains("sum=20")) << body.toStdString();
    EXPECT_TRUE(body.contains("end")) << body.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lost.isEmpty());
    EXPECT_EQ(session.state(), DebugSession::State::Listening);
}

// Step into the function of the included file, a step over inside it, out again, and the stack
// at each place.
TEST_F(XdebugSession, StepsIntoTheIncludedFileAndOut) {
    breakpoints.set(indexPath(), page::kLoopBody);
    request();
    ASSERT_TRUE(waitForBreak());
    // The page runs under the server's router script, which adds a frame below it.
    const qsizetype pageDepth = session.stackFrames().size();
    ASSERT_TRUE(session.stepInto());
    BreakStop stop;
    ASSERT_TRUE(waitForBreak(&stop));
    EXPECT_EQ(stop.path, libPath());
    EXPECT_EQ(stop.line, page::kTwiceFirst);
    ASSERT_EQ(session.stackFrames().size(), pageDepth + 1);
    EXPECT_EQ(session.stackFrames()[0].where, QStringLiteral("twice"));
    EXPECT_EQ(session.stackFrames()[1].filePath, indexPath());
    EXPECT_EQ(session.stackFrames()[1].line, page::kLoopBody);
    // The caller's variables, one frame up.
    const DbgpResult caller = await(session.context(0, 1));
    ASSERT_TRUE(caller.ok) << caller.error.toStdString();
    EXPECT_NE(named(caller.response.properties, QStringLiteral("$list")), nullptr);

    ASSERT_TRUE(session.stepOver());
    ASSERT_TRUE(waitForBreak(&stop));
    EXPECT_EQ(stop.path, libPath());
    EXPECT_EQ(stop.line, page::kTwiceFirst + 1);
    EXPECT_EQ(value(QStringLiteral("$r")), "0");

    ASSERT_TRUE(session.stepOut());
    ASSERT_TRUE(waitForBreak(&stop));
    EXPECT_EQ(stop.path, indexPath()) << stop.line;
    EXPECT_EQ(session.stackFrames().size(), pageDepth);
    session.stop();
    ASSERT_TRUE(waitForEnd());
}

// A conditional breakpoint stops only where its expression holds; one that never holds lets the
// page run to its end, which is told apart from a run that stopped.
TEST_F(XdebugSession, ConditionalBreakpointStopsOnlyWhenItHolds) {
    const struct {
        const char* condition;
        int stopsExpected;
        const char* iAtStop;
    } cases[] = {
        {"$i == 3", 1, "3"},
        {"$i > 10", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        stops.clear();
        ends.clear();
        breakpoints.clear();
        breakpoints.set(indexPath(), page::kLoopBody, QString::fromUtf8(c.condition));
        request();
        if (c.stopsExpected > 0) {
            ASSERT_TRUE(waitForBreak());
            EXPECT_EQ(value(QStringLiteral("$i")), c.iAtStop);
            ASSERT_TRUE(session.run());
        }
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(stops.size(), c.stopsExpected);
        EXPECT_EQ(ends, QList<bool>{c.stopsExpected > 0});
        EXPECT_TRUE(body.contains("sum=20")) << body.toStdString();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// "Stop on error or exception" stops at the throw with the exception named; without it the page
// fails on its own, unstopped.
TEST_F(XdebugSession, ExceptionStopsWhenAsked) {
    breakpoints.setStopOnExceptions(true);
    request(QStringLiteral("throw=1"));
    BreakStop stop;
    ASSERT_TRUE(waitForBreak(&stop)) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stop.path, indexPath());
    EXPECT_EQ(stop.line, page::kThrow);
    EXPECT_TRUE(stop.reason.contains(QStringLiteral("Wyjątek RuntimeException")))
        << stop.reason.toStdString();
    EXPECT_TRUE(stop.reason.contains(QStringLiteral("bum"))) << stop.reason.toStdString();
    session.stop();
    ASSERT_TRUE(waitForEnd());

    stops.clear();
    ends.clear();
    breakpoints.setStopOnExceptions(false);
    request(QStringLiteral("throw=1"));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(stops.isEmpty());
    EXPECT_EQ(ends, QList<bool>{false});
    EXPECT_TRUE(body.contains("sum=20")) << body.toStdString();
    EXPECT_FALSE(body.contains("end")) << body.toStdString();
}

// Stop at a break ends the page there: the reply comes, without what the page prints later.
TEST_F(XdebugSession, StopEndsTheRequest) {
    breakpoints.set(indexPath(), page::kLoopBody);
    request();
    ASSERT_TRUE(waitForBreak());
    session.stop();
    EXPECT_EQ(session.state(), DebugSession::State::Stopping);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(ends, QList<bool>{true});
    EXPECT_FALSE(body.contains("sum=")) << body.toStdString();
    EXPECT_TRUE(lost.isEmpty());
    EXPECT_EQ(session.state(), DebugSession::State::Listening);
    // Reading after the end fails with a reason instead of waiting.
    const DbgpResult late = await(session.context(0));
    EXPECT_FALSE(late.ok);
    EXPECT_TRUE(late.error.contains(QStringLiteral("zatrzymany"))) << late.error.toStdString();
}

// Run to a line: it stops there once, through a breakpoint that goes after it.
TEST_F(XdebugSession, RunsToALine) {
    breakpoints.set(indexPath(), page::kLoopBody);
    request();
    ASSERT_TRUE(waitForBreak());
    breakpoints.clear();
    ASSERT_TRUE(session.runToLine(indexPath(), page::kEcho));
    BreakStop stop;
    ASSERT_TRUE(waitForBreak(&stop));
    EXPECT_EQ(stop.line, page::kEcho);
    EXPECT_EQ(value(QStringLiteral("$sum")), "20");
    ASSERT_TRUE(session.run());
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(stops.size(), 2);
}

// An array of 100,000 elements comes a page of children at a time; a long string is cut until
// asked for whole.
TEST_F(XdebugSession, LargeArrayIsFetchedByPages) {
    breakpoints.set(indexPath(), page::kLast);
    request();
    ASSERT_TRUE(waitForBreak());
    const DbgpProperty* big = named(locals(), QStringLiteral("$big"));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->numChildren, 100000);
    EXPECT_LE(big->children.size(), session.pageSize());

    const struct {
        int page;
        const char* firstValue;
    } pages[] = {{0, "1"}, {1, "101"}, {999, "99901"}};
    for (const auto& p : pages) {
        const DbgpResult r = await(session.property(QStringLiteral("$big"), p.page));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_EQ(r.response.properties.size(), 1);
        const DbgpProperty& array = r.response.properties[0];
        EXPECT_EQ(array.numChildren, 100000);
        EXPECT_EQ(array.page, p.page);
        EXPECT_EQ(array.pageSize, session.pageSize());
        EXPECT_EQ(array.pageCount(), 1000);
        ASSERT_EQ(array.children.size(), session.pageSize()) << p.page;
        EXPECT_EQ(array.children[0].value, p.firstValue);
    }
    // A long string comes cut at first, and whole when asked.
    const DbgpProperty* cut = named(locals(), QStringLiteral("$long"));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->size, 3000 * 7);
    EXPECT_TRUE(cut->valueCut());
    EXPECT_LT(cut->value.size(), cut->size);
    const DbgpResult whole = await(session.propertyWhole(QStringLiteral("$long")));
    ASSERT_TRUE(whole.ok) << whole.error.toStdString();
    ASSERT_EQ(whole.response.properties.size(), 1);
    EXPECT_FALSE(whole.response.properties[0].valueCut());
    EXPECT_EQ(QString::fromUtf8(whole.response.properties[0].value), QStringLiteral("żółw").repeated(3000));

    // A variable that does not exist is an error in Polish, and the session goes on.
    const DbgpResult missing = await(session.property(QStringLiteral("$nothing")));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.error.startsWith(QStringLiteral("Silnik debugowania: ")))
        << missing.error.toStdString();
    EXPECT_EQ(session.state(), DebugSession::State::Break);
    session.stop();
    ASSERT_TRUE(waitForEnd());
}

// The server going away under a stopped page is a lost connection, told once; the session waits
// for the next run.
TEST_F(XdebugSession, ServerGoneIsConnectionLost) {
    breakpoints.set(indexPath(), page::kLoopBody);
    request();
    ASSERT_TRUE(waitForBreak());
    server.stop();
    ASSERT_TRUE(waitUntil([&] { return !lost.isEmpty(); }));
    EXPECT_EQ(lost.size(), 1);
    EXPECT_TRUE(lost.first().startsWith(
        QStringLiteral("Połączenie z silnikiem debugowania (Xdebug) zostało zerwane")))
        << lost.first().toStdString();
    EXPECT_TRUE(ends.isEmpty());
    EXPECT_EQ(session.state(), DebugSession::State::Listening);
    EXPECT_TRUE(session.stackFrames().isEmpty());
}
