// The functions window, the hint window and the PHP variables menu used through the main window.
#include "catalogue/ui/functions_window.h"
#include "catalogue/ui/hint_window.h"
#include "editor/ui/completion_list.h"
#include "shell/main_window_harness.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace wertan {
namespace {

// Fixture over the main-window harness. Both accessors look up a catalogue window among the main
// window's children by type, so each returns nullptr when the main window holds no such child.
class CatalogueMainWindowTest : public test::MainWindowHarness {
protected:
    FunctionsWindow* functions() { return window->findChild<FunctionsWindow*>(); }
    HintWindow* hints() { return window->findChild<HintWindow*>(); }
};

// Starting the main window loads the PHP3 catalogue while the functions window stays hidden. The
// completion list it fills must keep every line once and stay in case-insensitive order.
TEST_F(CatalogueMainWindowTest, StartLoadsThePhp3CatalogueIntoTheCompletionList) {
    ASSERT_NE(functions(), nullptr);
    EXPECT_FALSE(functions()->isVisible());
    const QStringList& list = window->editorEnvironment().phpCompletionWords();
    EXPECT_GT(list.size(), 100);
    EXPECT_TRUE(list.contains(QStringLiteral("strlen($string)")));
    // Sorted and each line once, also after more loads.
    functions()->loadCatalogue(PhpVersion::Php3);
    // Dropping duplicates from a copy leaves the size unchanged only if no line occurred twice.
    QStringList sorted = list;
    sorted.removeDuplicates();
    EXPECT_EQ(sorted.size(), list.size());
    // Neighbours are compared ignoring case, so a capitalised entry may sit between lower-case
    // ones without failing the order.
    for (int i = 1; i < list.size(); ++i)
        EXPECT_LE(list[i - 1].compare(list[i], Qt::CaseInsensitive), 0) << list[i - 1].toStdString();
}

// The InsertFunctions command toggles the functions window: the first run shows it docked in the
// main window's docking area, and the second run hides it.
TEST_F(CatalogueMainWindowTest, FunctionsCommandDocksTheWindowAndAnEntryGoesIntoTheDocument) {
    window->show();
    run(cmd::InsertFunctions);
    ASSERT_TRUE(functions()->isVisible());
    EXPECT_TRUE(functions()->isDocked());
    EXPECT_EQ(functions()->parentWidget(), window->dockingArea());
    // Column 6 lies between the two spaces of "<?php  ?>". The inserted form ends in a space, so
    // "<?php " + "strlen($string) " + " ?>" gives the expected text with two spaces before the
    // closing mark.
    ws().activeEditor()->setDocumentBytes("<?php  ?>");
    ws().activeEditor()->setCursorPosition(0, 6);
    QTreeWidget* tree = functions()->tree();
    QTreeWidgetItem* strlen = nullptr;
    // Groups are the top-level items and functions are their children, so one level of nesting is
    // searched; the outer loop stops once the entry is found.
    for (int i = 0; i < tree->topLevelItemCount() && !strlen; ++i)
        for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
            if (tree->topLevelItem(i)->child(j)->text(0) == QStringLiteral("strlen($string)"))
                strlen = tree->topLevelItem(i)->child(j);
    ASSERT_NE(strlen, nullptr);
    tree->setCurrentItem(strlen);
    tree->setFocus();
    // Return on the focused tree activates its current item, and activation is what inserts the
    // entry.
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(activeText(), "<?php strlen($string)  ?>");
    // One undoable step.
    ws().activeEditor()->undo();
    EXPECT_EQ(activeText(), "<?php  ?>");
    run(cmd::InsertFunctions);
    EXPECT_FALSE(functions()->isVisible());
}

// Hint lookups run only while the hint window is shown, so typing while it is hidden must not emit
// pageRequested.
TEST_F(CatalogueMainWindowTest, HintsFollowTheCaretWhileTheWindowIsShown) {
    window->show();
    ws().activeEditor()->setDocumentBytes("");
    ws().activeEditor()->setFocus();
    QSignalSpy requested(hints(), &HintWindow::pageRequested);
    QTest::keyClicks(ws().activeEditor(), QStringLiteral("str"));
    EXPECT_TRUE(requested.isEmpty()); // hidden: no lookups
    run(cmd::ViewPhpHints);
    ASSERT_TRUE(hints()->isVisible());
    EXPECT_EQ(hints()->parentWidget(), window->dockingArea());
    // With "str" already typed, "len" completes the word strlen, whose page is then requested.
    QTest::keyClicks(ws().activeEditor(), QStringLiteral("len"));
    ASSERT_FALSE(requested.isEmpty());
    // Only the end of the requested page is checked, so the program folder's location does not
    // matter.
    EXPECT_TRUE(requested.last().first().toString().endsWith(QStringLiteral("function.strlen.html")));
    // Inside the word, away from the line end, moving the caret loads nothing again.
    // The editor reports caret moves when it updates its view.
    const auto moveCaret = [this](int index) {
        ws().activeEditor()->setCursorPosition(0, index);
        // The editor reports caret moves when it updates its view, so a repaint and a short wait
        // are needed before the hint window sees the new column.
        ws().activeEditor()->viewport()->repaint();
        QTest::qWait(20);
    };
    ws().activeEditor()->setDocumentBytes("x = strlen($a);");
    // Column 6 of "x = strlen($a);" falls inside strlen, so strlen becomes the hint word.
    moveCaret(6);
    EXPECT_EQ(hints()->lastHintWord(), "strlen");
    // The count is saved so that the next moves, still inside the same word, can be shown to
    // request nothing.
    const auto count = requested.size();
    moveCaret(7);
    moveCaret(8);
    EXPECT_EQ(hints()->lastHintWord(), "strlen");
    EXPECT_EQ(requested.size(), count);
    run(cmd::ViewPhpHints);
    EXPECT_FALSE(hints()->isVisible());
}

// Every non-separator action of the PHP variables menu must carry the status tip "Wstawia" and
// insert exactly its own text; the names and their order are fixed at these ten.
TEST_F(CatalogueMainWindowTest, VariablesMenuInsertsEachOfItsTenNames) {
    QMenu* vars = window->menu(menus::PhpVariables);
    ASSERT_NE(vars, nullptr);
    QStringList names;
    for (QAction* a : vars->actions()) {
        if (a->isSeparator()) continue;
        names << a->text();
        EXPECT_EQ(a->statusTip(), QStringLiteral("Wstawia"));
        // The document is cleared before each trigger, so its text afterwards is just what that
        // one action inserted.
        ws().activeEditor()->setDocumentBytes("");
        a->trigger();
        EXPECT_EQ(QString::fromStdString(activeText()), a->text());
    }
    EXPECT_EQ(names, (QStringList{"$QUERY_STRING", "$HTTP_GET_VARS", "$HTTP_POST_VARS", "$HTTP_COOKIE_VARS",
                                  "$PHP_SELF", "$HTTP_REFERER", "$REMOTE_ADDR", "$REMOTE_HOST", "$HTTP_HOST",
                                  "$HTTP_USER_AGENT"}));
}

} // namespace
} // namespace wertan
