// The step debugger in the main window, driven by the keys a user presses: F9 sets a breakpoint in
// a page of a document root made by the test, F5 runs the page with real PHP and Xdebug and stops
// there with its variables shown, F10 steps one line, F5 runs the page to its end and the browser
// page shows what it printed. The breakpoints stay for the next start.
#include "browser/ui/browser_frame.h"
#include "debugger/breakpoints.h"
#include "debugger/debug_launch.h"
#include "debugger/debug_session.h"
#include "debugger/ui/debugger_panels.h"
#include "debugger/variable_tree.h"
#include "debugger/watch_list.h"
#include "focused_keys.h"
#include "servers/server_control.h"
#include "shell/ui/wiring/debugger_windows.h"
#include "support/settle.h"
#include "widgets/web_view.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

namespace wertan::test {
namespace {

bool phpHasXdebug() {
    if (QStandardPaths::findExecutable(QStringLiteral("php")).isEmpty()) return false;
    QProcess php;
    php.start(QStringLiteral("php"), {QStringLiteral("-dxdebug.mode=off"), QStringLiteral("-m")});
    return php.waitForFinished(20000) && phpModulesListXdebug(php.readAll());
}

// The page's lines: 4 adds to the total in the loop, 3 is the loop's head.
const QByteArray kPage = "<?php\n"
                         "$total = 0;\n"
                         "for ($i = 0; $i < 3; $i++) {\n"
                         "    $total += $i;\n"
                         "}\n"
                         "echo \"wynik=$total\";\n";
const QByteArray kBasket = "<?php\n"
                           "class Koszyk {\n"
                           "    private array $pozycje = [];\n"
                           "    public function dodaj(string $nazwa, float $cena): void {\n"
                           "        $this->pozycje[$nazwa] = $cena;\n"
                           "    }\n"
                           "}\n"
                           "$koszyk = new Koszyk();\n"
                           "foreach (['chleb' => 4.5, 'mleko' => 3.2] as $nazwa => $cena) {\n"
                           "    $koszyk->dodaj($nazwa, $cena);\n"
                           "}\n"
                           "echo 'gotowe';\n";
// Its line inside the method, and the call of the method.
constexpr int kBasketInMethod = 5;
constexpr int kBasketCall = 10;
constexpr int kBasketEcho = 12;
constexpr int kLoopHead = 3;
constexpr int kLoopBody = 4;

class DebuggerWindow : public FocusedKeysHarness {
protected:
    void SetUp() override {
        FocusedKeysHarness::SetUp();
        root = dir.file(QStringLiteral("www"));
        page = dir.write(QStringLiteral("www/petla.php"), kPage);
        window->currentSettings().change([&](UserSettings& s) { s.documentRoot = root; });
    }
    DebuggerWiring& debugger() { return *window->parts().debugger; }
    CodeEditor* openPage() {
        DocumentPage* p = ws().openDocument(page, QStringLiteral(".PHP"));
        return p ? p->editor() : nullptr;
    }
    // Puts the caret on a 1-based line with the keys: Ctrl+Home, then Down.
    void caretToLine(int line) {
        press(Qt::Key_Home, Qt::ControlModifier);
        for (int i = 1; i < line; ++i)
            press(Qt::Key_Down);
    }
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 30000) {
        return QTest::qWaitFor(condition, timeoutMs);
    }
    QString variableValue(const QString& name) {
        VariableTreeModel& tree = debugger().variables();
        const QModelIndex row = tree.find(name);
        return row.isValid() ? tree.data(row.siblingAtColumn(VariableTreeModel::ValueColumn)).toString()
                             : QString();
    }
    QString browserText() {
        auto* frame = window->mainPageControl()->widget(1)->findChild<BrowserFrame*>();
        if (!frame || !frame->view()) return {};
        QString text;
        bool done = false;
        frame->view()->toPlainText([&](const QString& t) {
            text = t;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 5000)) return {};
        return text;
    }

    QString root;
    QString page;
};

TEST_F(DebuggerWindow, BreakpointStopStepAndRunToTheEndWithTheKeys) {
    if (!phpHasXdebug()) GTEST_SKIP() << "php with Xdebug (php-xdebug) is not installed";
    CodeEditor* editor = openPage();
    ASSERT_NE(editor, nullptr);
    showWindow();
    ASSERT_EQ(focusedEditor(), editor);
    caretToLine(kLoopBody);
    press(Qt::Key_F9);
    ASSERT_NE(debugger().breakpoints().find(page, kLoopBody), nullptr);
    EXPECT_EQ(editor->breakpointMarks(), QList<int>{kLoopBody - 1});

    press(Qt::Key_F5);
    ASSERT_TRUE(waitFor([&] { return debugger().session().isAtBreak() && !variableValue("$i").isEmpty(); }))
        << debugger().lastMessage().toStdString();
    EXPECT_EQ(window->mainPageControl()->currentIndex(), 0);
    EXPECT_EQ(ws().activeEditor(), editor);
    EXPECT_EQ(editor->executionLine(), kLoopBody - 1);
    EXPECT_EQ(variableValue("$i"), QStringLiteral("0"));
    EXPECT_EQ(variableValue("$total"), QStringLiteral("0"));
    for (QDockWidget* dock : debugger().docks())
        EXPECT_TRUE(dock->isVisible()) << dock->windowTitle().toStdString();
    EXPECT_GE(debugger().stackPanel()->list()->topLevelItemCount(), 1);

    // Resting the mouse on $total shows its value.
    const long onTotal = editor->lineStartByte(kLoopBody - 1) + 5;
    debugger().showValueAt(editor, onTotal, QPoint());
    ASSERT_TRUE(waitFor([&] { return !debugger().lastHoverText().isEmpty(); }));
    EXPECT_EQ(debugger().lastHoverText(), QStringLiteral("$total = 0"));

    // The evaluation line computes an expression where the page stopped.
    debugger().watchPanel()->evaluationLine()->setFocus();
    typeKeys(QStringLiteral("$total + 10"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] {
        return debugger().watchPanel()->evaluationResult().endsWith(QStringLiteral(" = 10"));
    })) << debugger().watchPanel()->evaluationResult().toStdString();

    press(Qt::Key_F10);
    ASSERT_TRUE(waitFor([&] {
        return debugger().session().isAtBreak() && editor->executionLine() != kLoopBody - 1 &&
               editor->executionLine() >= 0;
    }));
    EXPECT_EQ(editor->executionLine(), kLoopHead - 1);

    // The breakpoint taken off with F9, F5 runs the page to its end; the browser page shows it.
    caretToLine(kLoopBody);
    press(Qt::Key_F9);
    EXPECT_TRUE(debugger().breakpoints().breakpoints().isEmpty());
    press(Qt::Key_F5);
    ASSERT_TRUE(waitFor([&] { return debugger().session().state() == DebugSession::State::Listening; }));
    EXPECT_EQ(editor->executionLine(), -1);
    EXPECT_EQ(window->mainPageControl()->currentIndex(), 1);
    EXPECT_TRUE(waitFor([&] { return browserText().contains(QStringLiteral("wynik=3")); }))
        << browserText().toStdString();
    EXPECT_TRUE(debugger().lastMessage().contains(QStringLiteral("do końca")))
        << debugger().lastMessage().toStdString();
}

// F9 without a file on disk says why; the keys of the steps outside a stop say what to do.
TEST_F(DebuggerWindow, CommandsThatCannotWorkSayWhy) {
    showWindow();
    press(Qt::Key_F9);
    EXPECT_TRUE(debugger().breakpoints().breakpoints().isEmpty());
    EXPECT_TRUE(debugger().lastMessage().contains(QStringLiteral("zapisanym na dysku")));
    press(Qt::Key_F10);
    EXPECT_TRUE(debugger().lastMessage().contains(QStringLiteral("F5")));
    press(Qt::Key_F5);
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Message)
                    .join(QString())
                    .contains(QStringLiteral("zapisaną na dysku")));
}

// Breakpoints move with the lines typed above them, carry a condition set by the command, and are
// there again at the next start of the program.
TEST_F(DebuggerWindow, BreakpointsMoveWithEditsAndStayForTheNextStart) {
    CodeEditor* editor = openPage();
    ASSERT_NE(editor, nullptr);
    showWindow();
    caretToLine(kLoopBody);
    press(Qt::Key_F9);
    caretToLine(2);
    press(Qt::Key_Home);
    press(Qt::Key_Return);
    ASSERT_NE(debugger().breakpoints().find(page, kLoopBody + 1), nullptr);
    EXPECT_EQ(editor->breakpointMarks(), QList<int>{kLoopBody});

    prompts.queueText(QStringLiteral("$i == 2"));
    caretToLine(kLoopBody + 1);
    run(cmd::DebugBreakpointCondition);
    const Breakpoint* conditional = debugger().breakpoints().find(page, kLoopBody + 1);
    ASSERT_NE(conditional, nullptr);
    EXPECT_EQ(conditional->condition, QStringLiteral("$i == 2"));
    run(cmd::DebugStopOnErrors);
    EXPECT_TRUE(debugger().breakpoints().stopOnExceptions());

    start({}); // the program ends and starts again
    EXPECT_EQ(debugger().breakpoints().breakpoints(),
              (QList<Breakpoint>{{breakpointPath(page), kLoopBody + 1, QStringLiteral("$i == 2")}}));
    EXPECT_TRUE(debugger().breakpoints().stopOnExceptions());
    EXPECT_TRUE(window->action(cmd::DebugStopOnErrors)->isChecked());
    CodeEditor* reopened = openPage();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->breakpointMarks(), QList<int>{kLoopBody});
}

// With a project open the breakpoints are the project's, kept beside its description; closing it
// brings back those of the last session.
TEST_F(DebuggerWindow, BreakpointsBelongToTheOpenProject) {
    const QString site = dir.file(QStringLiteral("www/sklep"));
    dir.write(QStringLiteral("www/sklep/Sklep.phq"), "// Nazwa projektu\r\nSklep\r\n// Katalog projektu\r\n" +
                                                         site.toUtf8() +
                                                         "\r\n// W root\r\nTrue\r\n// Katalogi:\r\n");
    dir.write(QStringLiteral("www/sklep/Sklep.phf"), "");
    const QString shop = dir.write(QStringLiteral("www/sklep/index.php"), kPage);
    CodeEditor* editor = openPage();
    ASSERT_NE(editor, nullptr);
    showWindow();
    caretToLine(2);
    press(Qt::Key_F9);

    prompts.queueFiles({site + QStringLiteral("/Sklep.phq")});
    run(cmd::FileOpenProject);
    EXPECT_EQ(debugger().breakpointFile(), site + QStringLiteral("/Sklep.phb"));
    EXPECT_TRUE(debugger().breakpoints().breakpoints().isEmpty());
    EXPECT_TRUE(editor->breakpointMarks().isEmpty());
    ASSERT_NE(ws().openDocument(shop, QStringLiteral(".PHP")), nullptr);
    caretToLine(kLoopBody);
    press(Qt::Key_F9);

    run(cmd::FileCloseProject);
    EXPECT_TRUE(readAll(site + QStringLiteral("/Sklep.phb")).contains("break=4\tindex.php\n"))
        << "kept relative to the project's folder";
    EXPECT_EQ(debugger().breakpoints().breakpoints(),
              (QList<Breakpoint>{{breakpointPath(page), 2, QString()}}));
    EXPECT_EQ(editor->breakpointMarks(), QList<int>{1});

    prompts.queueFiles({site + QStringLiteral("/Sklep.phq")});
    run(cmd::FileOpenProject);
    EXPECT_EQ(debugger().breakpoints().breakpoints(),
              (QList<Breakpoint>{{breakpointPath(shop), kLoopBody, QString()}}));
}

// What goes wrong around a run is told in the variables panel and the status bar, never in a box:
// PHP without Xdebug (with the command that installs it), and a page that ends without a stop.
TEST_F(DebuggerWindow, ProblemsOfARunAreToldInThePanel) {
    const QString noXdebug =
        dir.write(QStringLiteral("bin/php"), "#!/bin/sh\necho '[PHP Modules]'\necho Core\n");
    QFile::setPermissions(noXdebug, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const struct {
        const char* what;
        QString php;
        bool needsXdebug;
        QString expected;
    } cases[] = {
        {"no Xdebug", noXdebug, false, QStringLiteral("sudo apt install php-xdebug")},
        {"no stop", QStringLiteral("php"), true,
         QStringLiteral("nie dochodząc do żadnego punktu przerwania")},
    };
    CodeEditor* editor = openPage();
    ASSERT_NE(editor, nullptr);
    showWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsXdebug && !phpHasXdebug()) continue;
        window->parts().servers->http().phpProgram = c.php.toStdString();
        press(Qt::Key_F5);
        EXPECT_TRUE(waitFor([&] { return debugger().lastMessage().contains(c.expected); }))
            << debugger().lastMessage().toStdString();
        EXPECT_TRUE(debugger().variablesPanel()->message().contains(c.expected));
        EXPECT_FALSE(debugger().session().isAtBreak());
    }
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Message).isEmpty());
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Error).isEmpty());
}

// "Debuguj stronę..." runs a page chosen on the disk, not open in the editor, and stops at its
// breakpoint; a choice of nothing starts nothing.
TEST_F(DebuggerWindow, APageChosenOnTheDiskRunsUnderTheDebugger) {
    if (!phpHasXdebug()) GTEST_SKIP() << "php with Xdebug (php-xdebug) is not installed";
    showWindow();
    prompts.queueCancel();
    window->commands().trigger(cmd::DebugChoosePage);
    EXPECT_EQ(debugger().session().state(), DebugSession::State::Off);

    debugger().breakpoints().set(page, kLoopBody);
    prompts.queueFiles({page});
    window->commands().trigger(cmd::DebugChoosePage);
    EXPECT_EQ(prompts.asked().back().fileRequest.directory, root);
    ASSERT_TRUE(waitFor([&] { return debugger().session().isAtBreak() && !variableValue("$i").isEmpty(); }))
        << debugger().lastMessage().toStdString();
    EXPECT_EQ(variableValue("$i"), QStringLiteral("0"));
    // The stop opens the page in the editor at its line.
    ASSERT_NE(ws().activeEditor(), nullptr);
    EXPECT_EQ(ws().activeEditor()->executionLine(), kLoopBody - 1);
    press(Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_TRUE(waitFor([&] { return !debugger().session().isAtBreak(); }));
}

} // namespace
} // namespace wertan::test

namespace wertan::test {
namespace {

// A frame chosen in the call stack shows its place in the editor and its variables.
TEST_F(DebuggerWindow, AFrameOfTheStackShowsItsPlaceAndVariables) {
    if (!phpHasXdebug()) GTEST_SKIP() << "php with Xdebug (php-xdebug) is not installed";
    page = dir.write(QStringLiteral("www/koszyk.php"), kBasket);
    CodeEditor* editor = openPage();
    ASSERT_NE(editor, nullptr);
    showWindow();
    caretToLine(kBasketInMethod);
    press(Qt::Key_F9);
    press(Qt::Key_F5);
    ASSERT_TRUE(waitFor([&] {
        return debugger().session().isAtBreak() && !variableValue("$this").isEmpty();
    })) << debugger().lastMessage().toStdString();
    QTreeWidget* stack = debugger().stackPanel()->list();
    ASSERT_GE(stack->topLevelItemCount(), 2);
    EXPECT_EQ(stack->topLevelItem(0)->text(0), QStringLiteral("Koszyk->dodaj"));
    // The page's frames only: the built-in server's router that runs the page is left out.
    for (int i = 0; i < stack->topLevelItemCount(); ++i)
        EXPECT_NE(stack->topLevelItem(i)->text(1), QStringLiteral("router.php"));
    // The caller's frame chosen with the keys in the list.
    stack->setFocus();
    press(Qt::Key_Down);
    ASSERT_TRUE(waitFor([&] { return !variableValue("$koszyk").isEmpty(); }));
    EXPECT_EQ(variableValue("$koszyk"), QStringLiteral("Koszyk"));
    EXPECT_TRUE(variableValue("$this").isEmpty());
    EXPECT_EQ(editor->executionLine(), kBasketCall - 1);
    EXPECT_EQ(editor->caretLine(), kBasketCall);
    EXPECT_EQ(QApplication::focusWidget(), stack) << "the keys stay in the list";
    press(Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return debugger().session().state() == DebugSession::State::Listening; }));
}

// Ctrl+F11 steps into the method, Ctrl+Shift+F11 out of it, Ctrl+F10 runs to the caret's line.
TEST_F(DebuggerWindow, StepIntoOutAndRunToTheCaretWithTheKeys) {
    if (!phpHasXdebug()) GTEST_SKIP() << "php with Xdebug (php-xdebug) is not installed";
    page = dir.write(QStringLiteral("www/koszyk.php"), kBasket);
    CodeEditor* editor = openPage();
    ASSERT_NE(editor, nullptr);
    showWindow();
    caretToLine(kBasketCall);
    press(Qt::Key_F9);
    press(Qt::Key_F5);
    const auto stoppedAt = [&](int line) {
        return waitFor(
            [&] { return debugger().session().isAtBreak() && editor->executionLine() == line - 1; });
    };
    ASSERT_TRUE(stoppedAt(kBasketCall)) << debugger().lastMessage().toStdString();
    press(Qt::Key_F11, Qt::ControlModifier);
    ASSERT_TRUE(stoppedAt(kBasketInMethod)) << editor->executionLine();
    EXPECT_EQ(debugger().stackPanel()->list()->topLevelItem(0)->text(0), QStringLiteral("Koszyk->dodaj"));
    press(Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] {
        return debugger().session().isAtBreak() && editor->executionLine() >= kBasketCall - 2 &&
               editor->executionLine() != kBasketInMethod - 1;
    })) << editor->executionLine();
    // The breakpoint taken off, the run to the caret stops nowhere before it.
    caretToLine(kBasketCall);
    press(Qt::Key_F9);
    EXPECT_TRUE(debugger().breakpoints().breakpoints().isEmpty());
    caretToLine(kBasketEcho);
    press(Qt::Key_F10, Qt::ControlModifier);
    ASSERT_TRUE(stoppedAt(kBasketEcho)) << editor->executionLine();
    press(Qt::Key_F5);
    ASSERT_TRUE(waitFor([&] { return debugger().session().state() == DebugSession::State::Listening; }));
}

// The picture of a stop for docs/screenshots (a method of a class, its object opened in the
// variables). Runs only when WERTAN_SCREENSHOT_DIR names the folder to write it to.
TEST_F(DebuggerWindow, StopForTheDocumentation) {
    const QString folder = qEnvironmentVariable("WERTAN_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set WERTAN_SCREENSHOT_DIR to write the picture";
    if (!phpHasXdebug()) GTEST_SKIP() << "php with Xdebug (php-xdebug) is not installed";
    page = dir.write(QStringLiteral("www/koszyk.php"), kBasket);
    window->resize(1280, 800);
    CodeEditor* editor = openPage();
    ASSERT_NE(editor, nullptr);
    showWindow();
    caretToLine(5);
    press(Qt::Key_F9);
    press(Qt::Key_F5);
    ASSERT_TRUE(
        waitFor([&] { return debugger().session().isAtBreak() && !variableValue("$this").isEmpty(); }));
    press(Qt::Key_F5); // the second pass: the object holds one item
    ASSERT_TRUE(
        waitFor([&] { return debugger().session().isAtBreak() && variableValue("$nazwa") == "\"mleko\""; }));
    VariableTreeModel& tree = debugger().variables();
    const QModelIndex self = tree.find(QStringLiteral("$this"));
    debugger().variablesPanel()->tree()->expand(self);
    ASSERT_TRUE(waitFor([&] { return tree.rowCount(self) > 0 && tree.pendingRequests() == 0; }));
    const QModelIndex items = tree.index(0, 0, self);
    debugger().variablesPanel()->tree()->expand(items);
    ASSERT_TRUE(waitFor([&] { return tree.pendingRequests() == 0; }));
    debugger().watches().add(QStringLiteral("count($this->pozycje)"));
    ASSERT_TRUE(waitFor([&] { return debugger().watches().pendingRequests() == 0; }));
    settle();
    EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QStringLiteral("debugger-stopped.png"))));
    press(Qt::Key_F5, Qt::ShiftModifier);
}

} // namespace
} // namespace wertan::test
