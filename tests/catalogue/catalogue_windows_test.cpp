// The "Funkcje" window and the "Podpowiedzi PHP" window on a private program folder, offscreen.
#include "catalogue/ui/functions_window.h"
#include "catalogue/ui/hint_window.h"
#include "platform/program_paths.h"
#include "platform/scripted/scripted_prompts.h"
#include "support/temp_dir.h"
#include "widgets/web_view.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace wertan {
namespace {

// PHP3 catalogue in the file's line format: a group opens with #zksubtreebegin, is named by
// #zksubtreename(...), lists one function per line and closes with #zksubtreeend, with CR LF line
// ends. Both groups are given out of order so that sorting can be checked.
const QByteArray kPhp3 =
    "#zksubtreebegin\r\n#zksubtreename(Ci\xb9gi znak\xf3w)\r\nstrlen(string str)\r\n"
    "chr(int ascii)\r\n#zksubtreeend\r\n#zksubtreebegin\r\n#zksubtreename(Matematyka)\r\n"
    "abs(mixed number)\r\npi()\r\n#zksubtreeend\r\n";
// PHP4 catalogue sharing strlen with PHP3, so a version switch can show that a line already in the
// completion list is not added again; array_map occurs only here.
const QByteArray kPhp4 = "#zksubtreebegin\r\n#zksubtreename(Tablice)\r\narray_map(callback, array)\r\n"
                         "#zksubtreeend\r\n#zksubtreebegin\r\n#zksubtreename(Ci\xb9gi znak\xf3w)\r\n"
                         "strlen(string str)\r\n#zksubtreeend\r\n";

// Flattens the tree into each group name followed by its entries indented by two spaces, so a
// whole tree compares as one list.
QStringList treeTexts(const QTreeWidget* tree) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* group = tree->topLevelItem(i);
        texts << group->text(0);
        for (int j = 0; j < group->childCount(); ++j)
            texts << QStringLiteral("  ") + group->child(j)->text(0);
    }
    return texts;
}

// Fixture writing both catalogues into a temporary program folder, data/functions.dat for PHP3 and
// data/functions2.dat for PHP4. The window docks into a bare widget with a vertical layout, and
// its insert callback collects text in a list instead of an editor.
class FunctionsWindowTest : public ::testing::Test {
protected:
    // paths is built from folder's path, so folder must stay declared before paths, because
    // members are initialised in declaration order.
    FunctionsWindowTest() : paths(folder.path()) {
        folder.write(QStringLiteral("data/functions.dat"), kPhp3);
        folder.write(QStringLiteral("data/functions2.dat"), kPhp4);
        area.setLayout(new QVBoxLayout);
        area.resize(250, 500);
        // The window is given paths, prompts and completion, so they have to outlive it; declaring
        // window last makes it the first member destroyed.
        window = std::make_unique<FunctionsWindow>(
            paths, prompts, completion, [this](const QString& t) { inserted << t; }, &area, &owner);
    }

    test::TempDir folder;
    ProgramPaths paths;
    ScriptedPrompts prompts;
    QStringList completion;
    QStringList inserted;
    QWidget owner;
    QWidget area;
    std::unique_ptr<FunctionsWindow> window;
};

// After a PHP3 load, groups and their entries are sorted and group names are lower case, while the
// completion list holds every entry, sorted, without group names.
TEST_F(FunctionsWindowTest, LoadsTheCatalogueIntoTheSortedTreeAndTheCompletionList) {
    ASSERT_TRUE(window->loadCatalogue(PhpVersion::Php3));
    EXPECT_EQ(treeTexts(window->tree()),
              (QStringList{QStringLiteral("ciągi znaków"), QStringLiteral("  chr(int ascii)"),
                           QStringLiteral("  strlen(string str)"), QStringLiteral("matematyka"),
                           QStringLiteral("  abs(mixed number)"), QStringLiteral("  pi()")}));
    EXPECT_EQ(completion, (QStringList{QStringLiteral("abs(mixed number)"), QStringLiteral("chr(int ascii)"),
                                       QStringLiteral("pi()"), QStringLiteral("strlen(string str)")}));
    // The bold version button marks the loaded version.
    EXPECT_TRUE(window->php3Button()->font().bold());
    EXPECT_FALSE(window->php4Button()->font().bold());
    // "Odśwież" and a version switch add no second copy of a line.
    window->refreshButton()->click();
    window->php4Button()->click();
    EXPECT_EQ(completion,
              (QStringList{QStringLiteral("abs(mixed number)"), QStringLiteral("array_map(callback, array)"),
                           QStringLiteral("chr(int ascii)"), QStringLiteral("pi()"),
                           QStringLiteral("strlen(string str)")}));
    // No prompt was asked, so none of the three loads reported an error.
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(FunctionsWindowTest, TogglesChangeTheShownAndInsertedForm) {
    window->loadCatalogue(PhpVersion::Php3);
    // After sorting, group 0 holds chr and strlen, so child 1 is strlen. Emitting itemActivated
    // inserts without any key handling, and the lambda returns the text shown under the current
    // toggles.
    const auto activateStrlen = [this] {
        QTreeWidgetItem* group = window->tree()->topLevelItem(0);
        QTreeWidgetItem* entry = group->child(1);
        window->tree()->setCurrentItem(entry);
        emit window->tree()->itemActivated(entry, 0);
        return entry->text(0);
    };
    EXPECT_EQ(activateStrlen(), QStringLiteral("strlen(string str)"));
    // Switching parameters off shows and inserts the bare name.
    window->parametersToggle()->click();
    EXPECT_EQ(activateStrlen(), QStringLiteral("strlen"));
    // "(" and ")" are switched together.
    window->closeBracketToggle()->click();
    EXPECT_TRUE(window->openBracketToggle()->isChecked());
    EXPECT_EQ(activateStrlen(), QStringLiteral("strlen()"));
    window->semicolonToggle()->click();
    EXPECT_EQ(activateStrlen(), QStringLiteral("strlen();"));
    // Each inserted form is the shown text followed by a space; once the semicolon is on, a CR LF
    // follows that space as well.
    EXPECT_EQ(inserted, (QStringList{QStringLiteral("strlen(string str) "), QStringLiteral("strlen "),
                                     QStringLiteral("strlen() "), QStringLiteral("strlen(); \r\n")}));
    // Activating a group inserts nothing.
    emit window->tree()->itemActivated(window->tree()->topLevelItem(0), 0);
    EXPECT_EQ(inserted.size(), 4);
}

// Clicking a toggle reloads the version in use, here PHP4, so the tree takes the new form at once
// and both entries end in ";".
TEST_F(FunctionsWindowTest, AToggleReloadsTheCurrentVersion) {
    window->loadCatalogue(PhpVersion::Php3);
    window->php4Button()->click();
    window->semicolonToggle()->click();
    EXPECT_EQ(window->version(), PhpVersion::Php4);
    EXPECT_EQ(treeTexts(window->tree()),
              (QStringList{QStringLiteral("ciągi znaków"), QStringLiteral("  strlen(string str);"),
                           QStringLiteral("tablice"), QStringLiteral("  array_map(callback, array);")}));
}

// Deleting the PHP4 file makes the load return false and ask one error naming the file. Tree and
// completion keep their PHP3 content, yet the PHP4 button is bold, following the version asked
// for.
TEST_F(FunctionsWindowTest, AMissingCatalogueIsReportedAndKeepsTreeAndList) {
    window->loadCatalogue(PhpVersion::Php3);
    const QStringList before = treeTexts(window->tree());
    const QStringList list = completion;
    QFile::remove(folder.file(QStringLiteral("data/functions2.dat")));
    EXPECT_FALSE(window->loadCatalogue(PhpVersion::Php4));
    ASSERT_EQ(prompts.askedTexts(AskedPrompt::Kind::Error).size(), 1);
    EXPECT_TRUE(
        prompts.askedTexts(AskedPrompt::Kind::Error).first().contains(QStringLiteral("functions2.dat")));
    EXPECT_EQ(treeTexts(window->tree()), before);
    EXPECT_EQ(completion, list);
    EXPECT_TRUE(window->php4Button()->font().bold());
}

// toggleShown alternates showing and hiding. Shown with the area visible, the window docks as item
// 0 of the area's layout.
TEST_F(FunctionsWindowTest, DocksHidesFloatsAndDocksAgain) {
    area.show();
    window->toggleShown();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isDocked());
    EXPECT_EQ(area.layout()->indexOf(window.get()), 0);
    window->toggleShown();
    EXPECT_FALSE(window->isVisible());
    window->toggleShown();
    // The pin: float at 50, 80 keeping the size, then back into the area.
    const QSize size = window->size();
    // The pin floats the window as a top-level at 50, 80 with its docked size, takes it out of the
    // layout and clears dockedFlag.
    window->pinButton()->click();
    EXPECT_FALSE(window->isDocked());
    EXPECT_FALSE(window->dockedFlag());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->pos(), QPoint(50, 80));
    EXPECT_EQ(window->size(), size);
    EXPECT_EQ(area.layout()->indexOf(window.get()), -1);
    // Floating, the command shows it where it was.
    window->closeButton()->click();
    EXPECT_FALSE(window->isVisible());
    window->toggleShown();
    EXPECT_FALSE(window->isDocked());
    // A second pin click docks the window again and sets the flag.
    window->pinButton()->click();
    EXPECT_TRUE(window->isDocked());
    EXPECT_TRUE(window->dockedFlag());
    // With the docking area hidden the window floats, keeping its flag.
    window->toggleShown();
    area.hide();
    window->toggleShown();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isDocked());
    EXPECT_TRUE(window->dockedFlag());
}

// Fixture writing three manual pages under pomoc/manual: function pages for strlen and
// str-replace, with a hyphen where the word has an underscore, and a control-structure page for
// while.
class HintWindowTest : public ::testing::Test {
protected:
    HintWindowTest() : paths(folder.path()) {
        folder.write(
            QStringLiteral("pomoc/manual/function.strlen.html"),
            "<html><head><meta charset=\"utf-8\"><title>strlen</title></head><body>strlen</body></html>");
        folder.write(
            QStringLiteral("pomoc/manual/function.str-replace.html"),
            "<html><head><meta charset=\"utf-8\"><title>str_replace</title></head><body></body></html>");
        folder.write(QStringLiteral("pomoc/manual/control-structures.while.html"),
                     "<html><head><title>while</title></head><body></body></html>");
        window = std::make_unique<HintWindow>(paths, nullptr, &owner);
        window->resize(320, 400);
    }

    // Waits for the view to finish a load and returns its title.
    QString loadedTitle() {
        // Waits up to 20 seconds for loadFinished; on a timeout it returns an empty title, so the
        // comparison fails instead of the test hanging.
        QSignalSpy finished(window.get(), &HintWindow::loadFinished);
        if (!finished.wait(20000)) return {};
        return window->view()->title();
    }

    test::TempDir folder;
    ProgramPaths paths;
    QWidget owner;
    std::unique_ptr<HintWindow> window;
};

TEST_F(HintWindowTest, ShowHintLoadsAPageOnceAndAgainAfterAnotherWord) {
    window->toggleShown();
    EXPECT_TRUE(window->hintsVisible());
    QSignalSpy requested(window.get(), &HintWindow::pageRequested);
    // A new word with a page requests exactly one load.
    window->showHint("strlen");
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(loadedTitle(), QStringLiteral("strlen"));
    EXPECT_EQ(window->view()->url(),
              QUrl::fromLocalFile(folder.file(QStringLiteral("pomoc/manual/function.strlen.html"))));
    // The same word again: nothing is loaded.
    window->showHint("strlen");
    EXPECT_EQ(requested.size(), 1);
    // A word without a page keeps the page and is remembered.
    window->showHint("zmienna");
    EXPECT_EQ(requested.size(), 1);
    EXPECT_EQ(window->lastHintWord(), "zmienna");
    EXPECT_EQ(window->view()->title(), QStringLiteral("strlen"));
    // Str_Replace is found under the lower-case, hyphenated file name, in spite of its capitals
    // and underscore.
    window->showHint("Str_Replace");
    ASSERT_EQ(requested.size(), 2);
    EXPECT_EQ(loadedTitle(), QStringLiteral("str_replace"));
    // Upper-case WHILE still finds the control-structures page.
    window->showHint("WHILE");
    ASSERT_EQ(requested.size(), 3);
    EXPECT_EQ(loadedTitle(), QStringLiteral("while"));
    // "Wstecz" goes back to the page before.
    window->backButton()->click();
    EXPECT_EQ(loadedTitle(), QStringLiteral("str_replace"));
}

} // namespace
} // namespace wertan
