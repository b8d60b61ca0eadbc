// The class library's windows through the real main window: the class pages and their refresh,
// the preprocessing panel's rows and insertion, and the class wizard from its command.
#include "classlib/ui/class_wizard_dialog.h"
#include "classlib/ui/template_panel.h"
#include "index/project_index.h"
#include "settings/user_settings.h"
#include "shell/main_window_harness.h"
#include "shell/ui/wiring/index_windows.h"
#include "text/win1250.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace wertan;
using namespace wertan::test;

namespace {

using ClasslibWindows = MainWindowHarness;

// Folder of the test templates, such as koszyk.php, given as a compile-time definition.
const QString kFixtures = QStringLiteral(WERTAN_CLASSLIB_FIXTURES);

QString tabText(QTabWidget* tabs, int i) {
    return tabs->tabText(i);
}

// Splits on LF and drops one CR before it, so "a\r\nb\r\n" gives {"a","b"} and "a\n\nb" gives
// {"a","","b"}. A final line end adds no empty last line, because the loop stops once start
// reaches the size. A lone CR is kept inside the line.
std::vector<std::string> documentLines(const std::string& bytes) {
    // Lines ended by LF or CR LF (the document keeps its own line ends).
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        // When no LF was found, end is the size, so start passes the size and the loop ends.
        start = end + 1;
    }
    return lines;
}

} // namespace

// The catalogue adds pages 2 and 3 after the two fixed pages; without it only two pages exist (see
// the next test).
TEST_F(ClasslibWindows, ClassPagesFromTheCatalogueAndTheirRefresh) {
    QTabWidget* pages = window->toolPages();
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(tabText(pages, 2), QStringLiteral("Bazy danych"));
    EXPECT_EQ(tabText(pages, 3), QStringLiteral("Strona WWW"));
    EXPECT_EQ(pages->currentIndex(), 3); // the last class page is active after start-up
    auto* strip = qobject_cast<QScrollArea*>(pages->widget(2));
    ASSERT_NE(strip, nullptr);
    const QList<QToolButton*> buttons = strip->widget()->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 3);
    for (int i = 0; i < buttons.size(); ++i) {
        // Buttons sit 32 pixels apart and are 30 wide, leaving a 2-pixel gap: the third button
        // starts at x = 64.
        EXPECT_EQ(buttons[i]->geometry(), QRect(32 * i, 0, 30, 30));
        EXPECT_FALSE(buttons[i]->icon().isNull());
    }
    EXPECT_EQ(buttons[0]->toolTip(), QStringLiteral("baza"));
    EXPECT_EQ(buttons[0]->statusTip(), QStringLiteral("zklib/baza/baza.php")); // this system's separators
    // A readable catalogue raises no error prompt at start-up.
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Error).isEmpty());

    // The refresh rebuilds the class pages from the catalogue; the page count and order stay the
    // same.
    run(cmd::ClassesRefresh);
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(tabText(pages, 0), QStringLiteral("HTML"));
    EXPECT_EQ(tabText(pages, 2), QStringLiteral("Bazy danych"));

    // A class button opens its template in the panel docked in the left area.
    // The old buttons are gone after the refresh; take the new ones.
    auto fresh = qobject_cast<QScrollArea*>(pages->widget(2))->widget()->findChildren<QToolButton*>();
    fresh[0]->click();
    auto* panel = window->findChild<TemplatePanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isHidden());
    // The panel is placed inside the docking area, not in a separate window.
    EXPECT_TRUE(window->dockingArea()->isAncestorOf(panel));
    EXPECT_TRUE(panel->templatePath().endsWith(QStringLiteral("zklib/baza/baza.php")));
    EXPECT_EQ(panel->classList()->currentText(), QStringLiteral("zkbaza"));
    // The first row is the object name and the last two are the copy folder and the insertion
    // mode, with the template's own rows in between.
    EXPECT_EQ(panel->rowLabels().first(), QStringLiteral("Nazwa"));
    EXPECT_EQ(panel->rowLabels().mid(panel->rowLabels().size() - 2),
              (QStringList{QStringLiteral("Katalog"), QStringLiteral("Wstaw jako")}));
}

// Without the catalogue file a restart disables the Classes menu and builds no class page. It
// shows no error either, so a missing catalogue is silent.
TEST_F(ClasslibWindows, MissingCatalogueDisablesTheClassMenu) {
    QFile::remove(programDir + QStringLiteral("/data/classes/class.cls"));
    start({});
    EXPECT_FALSE(window->menu(menus::Classes)->isEnabled());
    EXPECT_EQ(window->toolPages()->count(), 2);
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Error).isEmpty());
}

TEST_F(ClasslibWindows, BrokenCatalogueIsReportedAndBuildsNoPage) {
    QFile file(programDir + QStringLiteral("/data/classes/class.cls"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The last line of this catalogue cannot be read; the single error must quote its text "dwie".
    file.write("//\r\n//\r\n//\r\nx\r\n//\r\n//\r\ndwie\r\n");
    file.close();
    // Prompts from the first start are cleared, so only the errors of the restart are counted.
    prompts.clear();
    start({});
    EXPECT_EQ(window->toolPages()->count(), 2);
    ASSERT_EQ(prompts.askedTexts(AskedPrompt::Kind::Error).size(), 1);
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Error).first().contains(QStringLiteral("dwie")));
}

// A page that ends in HTML, saved, with no project open: the object lines get their own PHP
// block and the template is copied beside the page (a second copy asks before replacing it).
TEST_F(ClasslibWindows, KoszykInsertedTwice) {
    auto* panel = window->findChild<TemplatePanel*>();
    ASSERT_NE(panel, nullptr);
    const QString page = fileIn(QStringLiteral("strona/index.php"), "<html>\r\n</html>");
    // ".PHP" is the document type the page is opened with.
    ws().openDocument(page, QStringLiteral(".PHP"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The template is reopened each round, because an insertion hides the panel and drops its
        // inputs (checked at the end of the round).
        panel->open(kFixtures + QStringLiteral("/koszyk.php"));
        EXPECT_EQ(panel->rowLabels(),
                  (QStringList{QStringLiteral("Nazwa"), QStringLiteral("ilość"), QStringLiteral("kolor"),
                               QStringLiteral("Katalog"), QStringLiteral("Wstaw jako")}));
        EXPECT_EQ(panel->classList()->currentText(), QStringLiteral("koszyk"));
        // "$new" is the default object name when no class has been chosen again.
        EXPECT_EQ(panel->objectNameInput()->text(), QStringLiteral("$new"));
        // Row 1 becomes a spin box taken from the template: range 1 to 10, start value 2. Its
        // tooltip holds the property name "ilosc", which differs from the label "ilość".
        auto* spin = qobject_cast<QSpinBox*>(panel->rowInputs()[1]);
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->minimum(), 1);
        EXPECT_EQ(spin->maximum(), 10);
        EXPECT_EQ(spin->value(), 2);
        EXPECT_EQ(spin->toolTip(), QStringLiteral("ilosc"));
        auto* list = qobject_cast<QComboBox*>(panel->rowInputs()[2]);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentText(), QStringLiteral("czerwony"));
        EXPECT_EQ(panel->modeInput()->currentText(), QStringLiteral("require"));
        // With folder "inc" and mode "include", the include line reads include('inc/koszyk.php').
        panel->directoryInput()->setEditText(QStringLiteral("inc"));
        panel->modeInput()->setCurrentText(QStringLiteral("include"));
        // In the second round the template copy already exists. Answering No to the replace
        // question keeps the first copy.
        if (round == 1) prompts.queueAnswer(Answer::No); // keep the copy made the first time
        panel->insertButton()->click();
        EXPECT_TRUE(panel->isHidden());
        EXPECT_TRUE(panel->rowInputs().isEmpty());
    }
    // The second block follows the first block's "?>", so it is outside PHP again.
    EXPECT_EQ(documentLines(activeText()),
              (std::vector<std::string>{"<?php include('inc/koszyk.php'); ?>", "<html>", "</html>", "<?php",
                                        "$new = new koszyk;", "$new->ilosc=2;", "$new->kolor=czerwony;", "?>",
                                        "<?php", "$new = new koszyk;", "$new->ilosc=2;",
                                        "$new->kolor=czerwony;", "?>"}));
    // The copy must be byte for byte the fixture template.
    EXPECT_EQ(readAll(dir.file(QStringLiteral("strona/inc/koszyk.php"))),
              readAll(kFixtures + QStringLiteral("/koszyk.php")));
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Message).isEmpty());
    // The queued No must have been used, which shows that the replace question was asked in the
    // second round.
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// The class file copied beside the document is read by the index at once: the inserted class is
// known (and its use not marked unknown) without waiting for the next start.
TEST_F(ClasslibWindows, TheIndexKnowsAnInsertedClassAtOnce) {
    const QString root = dir.file(QStringLiteral("strona"));
    const QString page = fileIn(QStringLiteral("strona/index.php"), "<?php echo 1; ?>\r\n");
    // The document root is set to the page's folder, so the index covers the folder that receives
    // the copy.
    window->currentSettings().change([&root](UserSettings& s) { s.documentRoot = root; });
    ws().openDocument(page, QStringLiteral(".PHP"));
    index::ProjectIndex& projectIndex = window->parts().index->index();
    // The index must finish building and know the page before the insertion. Otherwise the later
    // check could pass because of the first build.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !projectIndex.isBuilding() && projectIndex.snapshot()->file(page) != nullptr; }, 20000));
    ASSERT_TRUE(projectIndex.snapshot()->classes("koszyk").empty());

    auto* panel = window->findChild<TemplatePanel*>();
    ASSERT_NE(panel, nullptr);
    panel->open(kFixtures + QStringLiteral("/koszyk.php"));
    // Without a folder set, the template is copied straight beside the page.
    panel->insertButton()->click();
    ASSERT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("strona/koszyk.php"))));
    // The index learns the class from the new file while the window stays open, without a restart.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !projectIndex.snapshot()->classes("koszyk").empty(); }, 20000));
}

// The panel widens the empty docking area while it is shown and gives the room back when it goes.
TEST_F(ClasslibWindows, ThePanelHasRoomInTheDockingArea) {
    window->resize(1000, 700);
    window->show();
    // The window must be shown and exposed, so layouts give real widths.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QWidget* area = window->dockingArea();
    const QString page = fileIn(QStringLiteral("strona/index.php"), "<html>\r\n</html>");
    ws().openDocument(page, QStringLiteral(".PHP"));
    QApplication::processEvents();
    // Before the panel opens, the area is within 10 pixels of its minimum width.
    ASSERT_LE(area->width(), area->minimumWidth() + 10);
    auto* panel = window->findChild<TemplatePanel*>();
    ASSERT_NE(panel, nullptr);
    panel->open(kFixtures + QStringLiteral("/koszyk.php"));
    // The failure message prints the width that was reached.
    EXPECT_TRUE(QTest::qWaitFor([&] { return area->width() >= 150; }, 5000)) << area->width();
    panel->insertButton()->click();
    // Hiding the panel on insertion shrinks the area back to near its minimum.
    EXPECT_TRUE(QTest::qWaitFor([&] { return area->width() <= area->minimumWidth() + 10; }, 5000))
        << area->width();
}

// An untitled document is asked to be saved first: No inserts nothing and keeps the panel; Yes
// with a name saves it and copies the template beside it. The document itself is never replaced.
TEST_F(ClasslibWindows, UntitledDocumentIsSavedBeforeTheCopy) {
    auto* panel = window->findChild<TemplatePanel*>();
    ws().newPhpDocument();
    ws().activeEditor()->setDocumentBytes("<p>x</p>");
    panel->open(kFixtures + QStringLiteral("/koszyk.php"));
    // No to the save question leaves the document and the panel as they were.
    prompts.queueAnswer(Answer::No);
    panel->insert();
    EXPECT_EQ(activeText(), "<p>x</p>");
    EXPECT_FALSE(panel->rowInputs().isEmpty()); // the panel keeps what was set
    ASSERT_EQ(prompts.askedTexts(AskedPrompt::Kind::Confirm).size(), 1);
    // Only one confirmation is asked, and it mentions saving ("zapisać").
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Confirm).first().contains(QStringLiteral("zapisać")));

    // The name matches the template's file name, so the copy's target is the saved document
    // itself.
    const QString saved = dir.file(QStringLiteral("nowa/koszyk.php")); // the template's own name
    QDir().mkpath(QFileInfo(saved).path());
    prompts.queueAnswer(Answer::Yes);
    // The queued file name answers the save dialog that follows the Yes.
    prompts.queueFiles({saved});
    panel->insert();
    // The untitled document now has the chosen path as its origin.
    EXPECT_EQ(ws().activePage()->document()->origin().path(), saved);
    // The copy would have replaced the document: refused, with the reason.
    const QStringList errors = prompts.askedTexts(AskedPrompt::Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("edytowany dokument")))
        << errors.first().toStdString();
    // The saved file still begins with the document's own text, not the template's.
    EXPECT_TRUE(readAll(saved).startsWith("<p>x</p>")) << readAll(saved).toStdString();
}

TEST_F(ClasslibWindows, ChoosingTheClassAgainAndTypedValues) {
    auto* panel = window->findChild<TemplatePanel*>();
    panel->open(kFixtures + QStringLiteral("/koszyk.php"));
    // Choosing the class again rebuilds the object name from the class name, which gives
    // $koszyknew instead of $new.
    emit panel->classList()->activated(0);
    EXPECT_EQ(panel->objectNameInput()->text(), QStringLiteral("$koszyknew"));
    EXPECT_EQ(panel->classList()->currentText(), QStringLiteral("koszyk"));
    ASSERT_EQ(panel->rowInputs().size(), 5);
    // 50 is clamped to the spin's maximum of 10, which shows up as ilosc=10.
    qobject_cast<QSpinBox*>(panel->rowInputs()[1])->setValue(50); // the spin keeps its limit
    // Index 1 of the list is "zielony"; the default was "czerwony".
    qobject_cast<QComboBox*>(panel->rowInputs()[2])->setCurrentIndex(1);
    // With mode "(brak)" no include line is written.
    panel->modeInput()->setCurrentText(QStringLiteral("(brak)"));
    // This page uses LF only and ends inside an open PHP block, so the object lines are added with
    // no <?php ... ?> around them.
    ws().openDocument(fileIn(QStringLiteral("strony/a.php"), "<?php\n"), QStringLiteral(".PHP"));
    panel->insert();
    // The page ends inside PHP: the lines go in as they are.
    EXPECT_EQ(documentLines(activeText()),
              (std::vector<std::string>{"<?php", "$koszyknew = new koszyk;", "$koszyknew->ilosc=10;",
                                        "$koszyknew->kolor=zielony;"}));
}

TEST_F(ClasslibWindows, TextLengthLimitAndPlainMode) {
    auto* panel = window->findChild<TemplatePanel*>();
    // The template has one text row "opis" with a length limit of 5 and an initial text longer
    // than that.
    const QString textTemplate =
        fileIn(QStringLiteral("tekst.php"),
               "<?php\r\n// #zkPHP\r\n// #zkClassBegin\r\n// #zkClassName(T)\r\n"
               "// #zkPHPBegin #zkText(Opis) #zkName(opis)\r\n// #zkString\r\n"
               "// #zkStringLeng(5)\r\n// #zkStringText(Dlugi tekst)\r\n// #zkPHPEnd\r\n");
    panel->open(textTemplate);
    auto* edit = qobject_cast<QLineEdit*>(panel->rowInputs()[1]);
    ASSERT_NE(edit, nullptr);
    // The initial text is shown whole and in lower case, even though it is longer than the limit.
    EXPECT_EQ(edit->text(), QStringLiteral("dlugi tekst")); // the initial text in full
    edit->setFocus();
    edit->end(false);
    // Typing at the end adds nothing while the text is already past the limit.
    QTest::keyClicks(edit, QStringLiteral("xy"));
    EXPECT_EQ(edit->text(), QStringLiteral("dlugi tekst"));
    edit->clear();
    // Typing nine characters into the empty field keeps only the first five, "ab'cd".
    QTest::keyClicks(edit, QStringLiteral("ab'cdefgh"));
    EXPECT_EQ(edit->text(), QStringLiteral("ab'cd"));
    // An empty page needs its own PHP block. The default mode "require" with no folder gives
    // require('tekst.php'), and class T is written as "new t".
    ws().openDocument(fileIn(QStringLiteral("strony/b.php"), ""), QStringLiteral(".PHP"));
    panel->insert();
    // The quote is escaped for the single-quoted string.
    EXPECT_EQ(documentLines(activeText()),
              (std::vector<std::string>{"<?php require('tekst.php'); ?>", "<?php", "$new = new t;",
                                        "$new->opis='ab\\'cd';", "?>"}));

    const QString plain = fileIn(QStringLiteral("zwykly.php"), "<?php\r\nfunction f() {}\r\n");
    panel->open(plain);
    // A template without class markers gives only the folder and mode rows and no class to choose.
    EXPECT_EQ(panel->rowLabels(), (QStringList{QStringLiteral("Katalog"), QStringLiteral("Wstaw jako")}));
    EXPECT_EQ(panel->classList()->count(), 0);
    ws().activeEditor()->setDocumentBytes("x");
    panel->insert();
    // For such a template, only the include line is put before the document's text.
    EXPECT_EQ(documentLines(activeText()),
              (std::vector<std::string>{"<?php require('zwykly.php'); ?>", "x"}));
}

TEST_F(ClasslibWindows, BadTemplatesAreReported) {
    auto* panel = window->findChild<TemplatePanel*>();
    // A missing file keeps the panel shown with no rows, and the error names the file.
    panel->open(dir.file(QStringLiteral("brak.php")));
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(panel->rowInputs().isEmpty());
    ASSERT_EQ(prompts.askedTexts(AskedPrompt::Kind::Error).size(), 1);
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Error).first().contains(QStringLiteral("brak.php")));

    const QString bad =
        fileIn(QStringLiteral("zla.php"), "<?php\r\n// #zkPHP #zkClassBegin\r\n// #zkClassBegin "
                                          "#zkClassName(k)\r\n// #zkPHPBegin #zkIntValue(dwa)\r\n"
                                          "// #zkPHPEnd\r\n");
    // A template the preprocessor rejects adds a second error and disables the Insert button.
    panel->open(bad);
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::Error).size(), 2);
    EXPECT_FALSE(panel->insertButton()->isEnabled());
    ws().activeEditor()->setDocumentBytes("x");
    // Calling insert() directly also leaves the document unchanged after the rejected template.
    panel->insert();
    EXPECT_EQ(activeText(), "x");
    // Cancel hides the panel.
    panel->cancel();
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(ClasslibWindows, WizardDefaultsIntoANewDocument) {
    run(cmd::ToolsClassWizard);
    auto* wizard = window->findChild<ClassWizardDialog*>();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Kreator CLASS"));
    EXPECT_EQ(wizard->page(), 0);
    EXPECT_FALSE(wizard->backButton()->isVisible());
    // The first page shows a decoded picture.
    EXPECT_FALSE(wizard->picture()->pixmap().isNull());
    const int before = ws().count();
    QList<int> visited;
    // Forward is clicked until the wizard closes. The button text is "Zakończ" only on page 7.
    while (wizard->isVisible()) {
        visited << wizard->page();
        if (wizard->page() == 7)
            EXPECT_EQ(wizard->forwardButton()->text(), QStringLiteral("Zakończ"));
        else
            EXPECT_EQ(wizard->forwardButton()->text(), QStringLiteral("Dalej"));
        wizard->forwardButton()->click();
    }
    // With the default answers page 6 is skipped.
    EXPECT_EQ(visited, (QList<int>{0, 1, 2, 3, 4, 5, 7}));
    // The default target is a new document, so exactly one document is added.
    ASSERT_EQ(ws().count(), before + 1);
    EXPECT_EQ(documentLines(activeText()),
              (std::vector<std::string>{"class nazwaklasy {", " var ;", " function nazwaklasy(){", " ", " }",
                                        " function (){", " ", " }", " ", " ", "}"}));

    // Answers stay; the next opening starts on the first page.
    run(cmd::ToolsClassWizard);
    // The wizard keeps its answers but starts again on page 0.
    EXPECT_EQ(wizard->page(), 0);
    wizard->reject();
}

TEST_F(ClasslibWindows, WizardGridButtonsShowTheShortHintAndTheLongOneInTheStatusBar) {
    auto* wizard = window->findChild<ClassWizardDialog*>();
    for (const QString& grid : {QStringLiteral("VariableGrid"), QStringLiteral("FunctionGrid")}) {
        // Each grid button's object name is the grid's name followed by the button text.
        auto* add = wizard->findChild<QPushButton*>(grid + QStringLiteral("Dodaj rząd"));
        ASSERT_NE(add, nullptr) << grid.toStdString();
        EXPECT_EQ(add->toolTip(), QStringLiteral("Dodaj rząd"));
        // The tooltip holds the short hint and the status tip holds the long one.
        EXPECT_EQ(add->statusTip(), QStringLiteral("Dodaje rząd do tabeli."));
    }
}

TEST_F(ClasslibWindows, WizardGridsChooserAndInsertionAtTheCaret) {
    auto* wizard = window->findChild<ClassWizardDialog*>();
    run(cmd::ToolsClassWizard);
    QTableWidget* vars = wizard->variableGrid();
    for (int i = 0; i < 250; ++i)
        ClassWizardDialog::addGridRow(vars);
    // A grid stops growing at 200 rows.
    EXPECT_EQ(vars->rowCount(), 200);
    ClassWizardDialog::clearGridRows(vars);
    // Clearing leaves one empty row, and removing never goes below one row.
    EXPECT_EQ(vars->rowCount(), 1);
    ClassWizardDialog::removeGridRow(vars);
    EXPECT_EQ(vars->rowCount(), 1);
    ClassWizardDialog::addGridRow(vars);
    vars->setItem(0, 0, new QTableWidgetItem(QStringLiteral("$a")));
    vars->setItem(0, 1, new QTableWidgetItem(QStringLiteral("1")));
    vars->setItem(1, 0, new QTableWidgetItem(QStringLiteral("$b")));
    // Turning on variable comments adds a third column for the comment.
    wizard->box(QStringLiteral("VariableComments"))->setChecked(true);
    EXPECT_EQ(vars->columnCount(), 3);
    vars->setItem(0, 2, new QTableWidgetItem(QStringLiteral("licznik")));

    wizard->chooseVariables();
    TwoListChooser* chooser = wizard->chooser();
    ASSERT_TRUE(chooser->isVisible());
    // The chooser offers the names from the grid's first column, in row order.
    EXPECT_EQ(chooser->available(), (QStringList{QStringLiteral("$a"), QStringLiteral("$b")}));
    chooser->availableList()->item(1)->setSelected(true);
    chooser->moveSelected(true);
    chooser->accept();
    // Moving $b to the chosen side and accepting makes it the only constructor variable.
    EXPECT_EQ(wizard->constructorVariables(), QStringList{QStringLiteral("$b")});
    wizard->chooseVariables();
    // An already chosen name is no longer offered.
    EXPECT_EQ(chooser->available(), QStringList{QStringLiteral("$a")});
    chooser->reject();
    // After rejecting the chooser the constructor variable list is empty.
    EXPECT_TRUE(wizard->constructorVariables().isEmpty());

    wizard->box(QStringLiteral("Variables"))->setChecked(false);
    wizard->chooseVariables();
    // With variables turned off, the chooser does not open and a message says the class has no
    // variables.
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::Message),
              QStringList{QStringLiteral("Tworzona przez Ciebie klasa, nie ma zmiennych!")});
    wizard->box(QStringLiteral("Variables"))->setChecked(true);

    wizard->box(QStringLiteral("VariableComments"))->setChecked(false);
    // Turning comments off removes the third column again, so "licznik" is not written.
    EXPECT_EQ(vars->columnCount(), 2);
    wizard->box(QStringLiteral("Functions"))->setChecked(false);
    wizard->box(QStringLiteral("Constructor"))->setChecked(false);
    wizard->intoCurrentDocumentButton()->setChecked(true);
    ws().activeEditor()->setDocumentBytes("<?php");
    // The caret is put after "<?php", where the class text is inserted.
    ws().activeEditor()->setCursorPosition(0, 5);
    const int before = ws().count();
    wizard->finish();
    // Inserting into the current document adds no new document.
    EXPECT_EQ(ws().count(), before);
    EXPECT_EQ(documentLines(activeText()), (std::vector<std::string>{"<?php", "class nazwaklasy {",
                                                                     " var $a = 1;", " var $b;", " ", "}"}));
}
