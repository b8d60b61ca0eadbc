// The generator dialogs through the real main window: the HTML tab's buttons open them, their
// values last for the run, the choice lists follow the grids, and the lines reach the document.
#include "generators/ui/document_type_dialog.h"
#include "generators/ui/font_window.h"
#include "generators/ui/form_element_dialogs.h"
#include "generators/ui/meta_dialog.h"
#include "generators/ui/table_generator_dialog.h"
#include "generators/ui/value_grid_editor.h"
#include "projects/ui/project_windows.h"
#include "shell/main_window_harness.h"
#include "text/win1250.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace wertan;
using namespace wertan::test;

namespace {

// Each test drives a full main window from MainWindowHarness. prompts both supplies queued answers
// (colour, cancel, files) to the choosers the window opens and records which prompts were asked.
class GeneratorDialogs : public MainWindowHarness {
protected:
    // The generators write the document's own line end: these tests work in a CR LF document. They
    // check the HTML 4 of old, so HTML5 (on for a new user) is turned off; Html5GeneratorDialogs
    // turns it on again.
    void SetUp() override {
        MainWindowHarness::SetUp();
        ws().activeEditor()->setLineEnd(LineEnd::CrLf);
        setHtml5(false);
    }
    void setHtml5(bool on) {
        window->currentSettings().change([on](UserSettings& s) { s.html5 = on; });
    }
    // The active document holds the text with the caret after the given number of characters.
    void documentWithCaret(const char* text, int line, int column) {
        CodeEditor* editor = ws().activeEditor();
        editor->setDocumentBytes(text);
        editor->setCursorPosition(line, column);
    }
    // Clicks the HTML tab's button.
    void clickHtmlButton(const char* name) {
        auto* button = window->findChild<QToolButton*>(QString::fromLatin1(name));
        // ASSERT in a void helper only leaves the helper; the test goes on and fails later at the
        // missing dialog.
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    // The dialogs exist as children of the window before their buttons are clicked, so the first
    // child of the type is the one. EXPECT rather than ASSERT, because ASSERT cannot be used in a
    // function that returns a value.
    template <typename T> T* dialog() {
        T* found = window->findChild<T*>();
        EXPECT_NE(found, nullptr);
        return found;
    }
    // Types into a cell of a value grid as the user would: the cell's editor, then Enter.
    void typeInCell(ValueGridEditor* grid, int row, int column, const QString& text) {
        QTableWidget* table = grid->table();
        table->setFocus();
        table->setCurrentCell(row, column); // moving to a cell opens its editor
        const QModelIndex index = table->model()->index(row, column);
        // If moving did not open an editor, editItem opens one, so the cast below finds a
        // QLineEdit either way.
        if (!table->indexWidget(index)) table->editItem(table->item(row, column));
        auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(index));
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the cell takes the text after the key press
        ASSERT_EQ(table->item(row, column)->text(), text);
        ASSERT_TRUE(table->window()->isVisible()) << "Enter in a cell must not insert and close the dialog";
    }
    // The item texts of a combo box, in order, for comparing whole choice lists.
    QStringList entries(QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Shows a dialog and makes it the active window so that focus moves inside it.
    void activate(QWidget* w) {
        // The choice-list tests depend on focus leaving the grid, which needs the dialog to be
        // active; the ASSERT fails the helper if it never becomes active.
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
};

} // namespace

// The buttons are direct children of the first tool page, sorted by left edge to read them in
// screen order; only the first 13 hints are compared, so the last button's hint is unchecked.
TEST_F(GeneratorDialogs, TheHtmlTabHoldsTheGeneratorButtonsInOrderWithTheirHints) {
    QWidget* page = window->toolPages()->widget(0);
    ASSERT_EQ(window->toolPages()->tabText(0), QStringLiteral("HTML"));
    QList<QToolButton*> buttons = page->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    std::sort(buttons.begin(), buttons.end(),
              [](QToolButton* a, QToolButton* b) { return a->geometry().left() < b->geometry().left(); });
    QStringList names, hints;
    for (QToolButton* b : buttons) {
        names << b->objectName();
        hints << b->statusTip();
    }
    EXPECT_EQ(names, QStringList({"BtnHTML_Table", "BtnInsertNewhForm", "BtnH_FEdit", "BtnH_FMemo",
                                  "BtnH_FChecked", "BtnH_FRadio", "BtnH_FComboBox", "BtnH_FButton",
                                  "BtnInserthFormEnd", "BtnHTML_Version", "BtnHTML_Meta", "BtnHTML_Font",
                                  "BtnHTML_InsertColor", "BtnStyleTags"}));
    EXPECT_EQ(hints.mid(0, 13),
              QStringList({"Wstawia tabelę HTML'a.", "Wstawia początek formularza.", "Wstawia pole tekstowe.",
                           "Wstawia pole tekstowe wieloliniowe.", "Wstawia pole wielokrotnego wyboru opcji.",
                           "Wstawia pole wyboru opcji.", "Wstawia rozwijane pole wyboru.", "Wstawia przycisk",
                           "Wstawia koniec formularza.", "Wstawia wersję HTML'a. ", "Wstawia tagi <META>",
                           "Wstawia czcionkę.", "Wstawia kolor."}));
}

// Pairs each HTML button with the object name of the window it shows, and titles holds the
// expected titles in the same order, indexed by i. The form end, colour and style buttons are not
// in the list.
TEST_F(GeneratorDialogs, EveryButtonOpensItsWindowAndNoneAnswersNotAvailable) {
    const std::pair<const char*, const char*> buttons[] = {
        {"BtnHTML_Table", "FormCreate_Table"},      {"BtnInsertNewhForm", "FormInsertBeginHForm"},
        {"BtnH_FEdit", "FormInserthFEdit"},         {"BtnH_FMemo", "FormInserthFMemo"},
        {"BtnH_FChecked", "FormInserthFCheck"},     {"BtnH_FRadio", "FormInserthFRadio"},
        {"BtnH_FComboBox", "FormInserthFComboBox"}, {"BtnH_FButton", "FormInserthFButton"},
        {"BtnHTML_Version", "FormHTML_DocVer"},     {"BtnHTML_Meta", "FormCreate_Meta"},
        {"BtnHTML_Font", "FormHTML_Font"},
    };
    const QStringList titles = {"Utwórz tabelę",         "Wstaw początek formularza",
                                "Wstaw pole tekstowe",   "Wstaw wieloliniowe pole tekstowe ",
                                "Wstaw pola zaznaczane", "Wstaw grupę pól zaznaczanych",
                                "Wstaw pole wyboru",     "Wstaw przycisk",
                                "Określ wersje HTML'a:", "Utwórz sekcje <META>",
                                "Wstaw czcionkę"};
    int i = 0;
    for (const auto& [button, form] : buttons) {
        SCOPED_TRACE(button);
        auto* w = window->findChild<QWidget*>(QString::fromLatin1(form));
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isVisible());
        clickHtmlButton(button);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), titles[i++]);
        w->close();
    }
    // No message and no prompt the test did not expect came up during all the clicks.
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Message).isEmpty());
    EXPECT_TRUE(prompts.unexpected().isEmpty());
}

// With the caret at column 3 of "abcdef", the line break goes in at the caret: "abc" stays above,
// and the tag starts the next line before "def", with the caret right after the tag.
TEST_F(GeneratorDialogs, FormStartKeepsItsValuesAndPutsItsLineBelowTheCaret) {
    documentWithCaret("abcdef", 0, 3);
    clickHtmlButton("BtnInsertNewhForm");
    auto* form = dialog<FormStartDialog>();
    form->actionEdit()->setText(QStringLiteral("wyślij.php"));
    form->methodBox()->setCurrentText(QStringLiteral("GET"));
    form->insertButton()->click();
    EXPECT_FALSE(form->isVisible());
    // activeText gives the document bytes, so the expected text is converted with toWin1250 before
    // comparing.
    EXPECT_EQ(activeText(),
              toWin1250(QStringLiteral("abc\r\n<FORM ACTION=\"wyślij.php\" METHOD=\"GET\">def")));
    EXPECT_EQ(ws().activeEditor()->caretLine(), 2);
    EXPECT_EQ(
        ws().activeEditor()->caretLineBytes().substr(0, std::size_t(ws().activeEditor()->caretColumn() - 1)),
        toWin1250(QStringLiteral("<FORM ACTION=\"wyślij.php\" METHOD=\"GET\">")));

    // Opened again: the values typed last are there; "Anuluj" inserts nothing.
    clickHtmlButton("BtnInsertNewhForm");
    EXPECT_EQ(form->actionEdit()->text(), QStringLiteral("wyślij.php"));
    EXPECT_EQ(form->methodBox()->currentText(), QStringLiteral("GET"));
    const std::string before = activeText();
    form->cancelButton()->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(activeText(), before);

    // The form end is written at once, in the tag case of the moment.
    window->currentSettings().change([&](UserSettings& s) { s.lowerCaseTags = true; });
    clickHtmlButton("BtnInserthFormEnd");
    // before ends in "def"; the form end goes in before it with a line break, in lower case as
    // just set, and without a dialog.
    EXPECT_EQ(activeText(), before.substr(0, before.size() - 3) + "\r\n</form>def");
}

TEST_F(GeneratorDialogs, TextAreaLinesArriveOneUnderTheOtherWithTheCaretAfterTheLast) {
    documentWithCaret("<BODY>\r\n</BODY>", 0, 6);
    clickHtmlButton("BtnH_FMemo");
    auto* area = dialog<TextAreaDialog>();
    // A new text area dialog starts with 10 rows, 50 columns and no wrap.
    EXPECT_EQ(area->rowsEdit()->text(), QStringLiteral("10"));
    EXPECT_EQ(area->columnsEdit()->text(), QStringLiteral("50"));
    EXPECT_EQ(area->wrapBox()->currentText(), QStringLiteral("(brak)"));
    area->nameEdit()->setText(QStringLiteral("opis"));
    area->valueEdit()->setPlainText(QStringLiteral("Pierwsza\n\nTrzecia"));
    // lowerCaseTags is changed after the dialog opened but before insert, so the setting is read
    // when the text is made.
    window->currentSettings().change([&](UserSettings& s) { s.lowerCaseTags = true; });
    area->insertButton()->click();
    // Each line of the value, the empty one too, gets its own document line with CR LF, and the
    // opening tag keeps a trailing space.
    EXPECT_EQ(activeText(), "<BODY>\r\n<textarea name=\"opis\" rows=\"10\" cols=\"50\"> \r\nPierwsza\r\n\r\n"
                            "Trzecia\r\n</textarea>\r\n</BODY>");
    // The caret ends after "</textarea>", before the line break that precedes "</BODY>".
    EXPECT_EQ(ws().activeEditor()->caretLine(), 6);
    EXPECT_EQ(ws().activeEditor()->caretColumn(), 12);
    // The insertion marks the page as changed.
    EXPECT_TRUE(ws().activePage()->isChanged());
}

TEST_F(GeneratorDialogs, SelectionListChoicesAreRebuiltFromTheGrid) {
    clickHtmlButton("BtnH_FComboBox");
    auto* list = dialog<SelectionListDialog>();
    activate(list);
    ValueGridEditor* grid = list->values();
    // Made with one empty row and a chooser holding only "(Żadna)".
    EXPECT_EQ(grid->table()->rowCount(), 1);
    EXPECT_EQ(grid->table()->horizontalHeaderItem(0)->text(), QStringLiteral("Wartość"));
    EXPECT_EQ(entries(list->selectedBox()), QStringList({"(Żadna)"}));

    typeInCell(grid, 0, 0, QStringLiteral("a"));
    grid->addButton()->click(); // rebuilds
    typeInCell(grid, 1, 0, QStringLiteral(" "));
    grid->addButton()->click();
    typeInCell(grid, 2, 0, QStringLiteral("c"));
    // "c" in the last row is not listed yet, since nothing rebuilt the chooser after it was typed,
    // and " " was skipped at the second add.
    EXPECT_EQ(entries(list->selectedBox()), QStringList({"(Żadna)", "a"}));
    // Leaving the grid rebuilds the chooser: a value of one space is skipped.
    list->nameEdit()->setFocus();
    EXPECT_EQ(entries(list->selectedBox()), QStringList({"(Żadna)", "a", "c"}));

    // Index 2 is "c".
    list->selectedBox()->setCurrentIndex(2);
    typeInCell(grid, 1, 0, QString());
    EXPECT_EQ(list->selectedBox()->currentText(), QStringLiteral("c")); // still inside the grid
    list->nameEdit()->setText(QStringLiteral("x"));
    list->nameEdit()->setFocus(); // the rebuild shows "(Żadna)" again
    EXPECT_EQ(list->selectedBox()->currentText(), QStringLiteral("(Żadna)"));
    list->selectedBox()->setCurrentIndex(2);

    // "Wyczyść rzędy" does not rebuild this chooser; the choice stays until the next rebuild.
    documentWithCaret("", 0, 0);
    // Insert writes every row as an OPTION, the emptied row 1 too, and marks the chosen "c" as
    // SELECTED; only the chooser skips such rows.
    list->insertButton()->click();
    EXPECT_EQ(activeText(),
              "\r\n<SELECT NAME=\"x\"> \r\n<OPTION> a\r\n<OPTION> \r\n<OPTION SELECTED> c\r\n</SELECT>");
    clickHtmlButton("BtnH_FComboBox");
    grid->clearButton()->click();
    EXPECT_EQ(grid->table()->rowCount(), 1);
    EXPECT_EQ(entries(list->selectedBox()), QStringList({"(Żadna)", "a", "c"}));
    EXPECT_EQ(list->selectedBox()->currentText(), QStringLiteral("c"));
}

TEST_F(GeneratorDialogs, RadioChoicesFollowClearingAndTheGridKeepsItsLimits) {
    clickHtmlButton("BtnH_FRadio");
    auto* radio = dialog<RadioGroupDialog>();
    activate(radio);
    ValueGridEditor* grid = radio->values();
    // Radio grids have a second column for the label written after each button.
    EXPECT_EQ(grid->table()->horizontalHeaderItem(1)->text(), QStringLiteral("Napis"));
    typeInCell(grid, 0, 0, QStringLiteral("t"));
    typeInCell(grid, 0, 1, QStringLiteral("Tak"));
    grid->addButton()->click();
    typeInCell(grid, 1, 0, QStringLiteral("n"));
    typeInCell(grid, 1, 1, QStringLiteral("Nie"));
    radio->nameEdit()->setFocus();
    EXPECT_EQ(entries(radio->selectedBox()), QStringList({"(Żadna)", "t", "n"}));

    // A row dragged by its number moves with its label.
    grid->table()->verticalHeader()->moveSection(1, 0);
    EXPECT_EQ(grid->table()->item(0, 0)->text(), QStringLiteral("n"));
    EXPECT_EQ(grid->table()->item(0, 1)->text(), QStringLiteral("Nie"));
    EXPECT_EQ(grid->table()->verticalHeader()->logicalIndex(0), 0);
    radio->nameEdit()->setText(QStringLiteral("odp"));
    radio->separateLinesBox()->setChecked(true);
    radio->selectedBox()->setCurrentText(QStringLiteral("t"));
    documentWithCaret("", 0, 0);
    radio->insertButton()->click();
    // Separate lines end each label with " <BR>"; the row now first (n) comes first, and the
    // chosen t is marked checked.
    EXPECT_EQ(activeText(), "\r\n<INPUT TYPE=\"radio\" NAME=\"odp\" VALUE=\"n\"> Nie <BR>"
                            "\r\n<INPUT TYPE=\"radio\" NAME=\"odp\" VALUE=\"t\" checked> Tak <BR>");

    // Here "Wyczyść rzędy" rebuilds the chooser.
    clickHtmlButton("BtnH_FRadio");
    // Reopening keeps the group name.
    EXPECT_EQ(radio->nameEdit()->text(), QStringLiteral("odp"));
    grid->clearButton()->click();
    EXPECT_EQ(entries(radio->selectedBox()), QStringList({"(Żadna)"}));
    EXPECT_EQ(grid->table()->rowCount(), 1);
    // Clearing leaves one row with empty cells.
    EXPECT_EQ(grid->table()->item(0, 1)->text(), QString());

    // 200 value rows at most; "Usuń rząd" on the last row only empties it.
    for (int i = 0; i < 250; ++i)
        grid->addButton()->click();
    EXPECT_EQ(grid->table()->rowCount(), 200);
    for (int i = 0; i < 250; ++i)
        grid->removeButton()->click();
    // Removing stops at one row.
    EXPECT_EQ(grid->table()->rowCount(), 1);
    typeInCell(grid, 0, 0, QStringLiteral("x"));
    // On the only row, remove empties the cells, and the chooser loses the value.
    grid->removeButton()->click();
    EXPECT_EQ(grid->table()->rowCount(), 1);
    EXPECT_EQ(grid->table()->item(0, 0)->text(), QString());
    EXPECT_EQ(entries(radio->selectedBox()), QStringList({"(Żadna)"}));
}

TEST_F(GeneratorDialogs, CheckBoxesAndButtonKeepTheirValuesBetweenOpenings) {
    clickHtmlButton("BtnH_FChecked");
    auto* checks = dialog<CheckBoxGroupDialog>();
    activate(checks);
    checks->nameEdit()->setText(QStringLiteral("k"));
    typeInCell(checks->values(), 0, 0, QStringLiteral("1"));
    typeInCell(checks->values(), 0, 1, QStringLiteral("Jeden"));
    checks->separateLinesBox()->setChecked(true);
    documentWithCaret("", 0, 0);
    checks->insertButton()->click();
    // Here the label is followed directly by <BR>, unlike the radio group's " <BR>".
    EXPECT_EQ(activeText(), "\r\n<INPUT TYPE=\"checkbox\" NAME=\"k\" VALUE=\"1\"> Jeden<BR>");
    clickHtmlButton("BtnH_FChecked");
    EXPECT_EQ(checks->values()->table()->item(0, 1)->text(), QStringLiteral("Jeden"));
    EXPECT_TRUE(checks->separateLinesBox()->isChecked());
    checks->close();

    clickHtmlButton("BtnH_FButton");
    auto* button = dialog<ButtonDialog>();
    // A new button dialog starts with type submit and caption Przycisk.
    EXPECT_EQ(button->typeBox()->currentText(), QStringLiteral("submit"));
    EXPECT_EQ(button->captionEdit()->text(), QStringLiteral("Przycisk"));
    // The type box is editable, and its text is what gets written.
    button->typeBox()->setEditText(QStringLiteral("button"));
    button->captionEdit()->setText(QStringLiteral("Oblicz"));
    documentWithCaret("", 0, 0);
    button->insertButton()->click();
    EXPECT_EQ(activeText(), "\r\n<INPUT TYPE=\"button\" VALUE=\"Oblicz\">");
    clickHtmlButton("BtnH_FButton");
    // The typed type is kept for the next opening.
    EXPECT_EQ(button->typeBox()->currentText(), QStringLiteral("button"));
}

TEST_F(GeneratorDialogs, TableRefusesCountsThatAreNotWholeNumbersAndInsertsNothing) {
    documentWithCaret("x", 0, 1);
    clickHtmlButton("BtnHTML_Table");
    auto* table = dialog<TableGeneratorDialog>();
    // A decimal comma is not a whole number, so the dialog stays open, writes nothing and shows
    // one message naming the field and the value. Position index 2 is what later gives the
    // <CENTER> wrapper.
    table->rowsEdit()->setText(QStringLiteral("2,5"));
    table->positionBox()->setCurrentIndex(2);
    table->createButton()->click();
    EXPECT_EQ(activeText(), "x");
    EXPECT_TRUE(table->isVisible());
    ASSERT_EQ(prompts.askedTexts(AskedPrompt::Kind::Message).size(), 1);
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::Message).first(),
              QStringLiteral("Pole \"Rzędów:\" musi zawierać liczbę całkowitą, a zawiera \"2,5\". "
                             "Nie wstawiono tabeli."));

    table->rowsEdit()->setText(QStringLiteral("2"));
    table->columnsEdit()->setText(QStringLiteral("2"));
    // Border 1 gives BORDER="1", and the 2×2 cells each hold one space.
    table->borderBox()->setValue(1);
    table->createButton()->click();
    EXPECT_FALSE(table->isVisible());
    EXPECT_EQ(activeText(),
              "x\r\n<CENTER>\r\n<TABLE  BORDER=\"1\">\r\n<TR>\r\n<TD> </TD>\r\n<TD> </TD>\r\n</TR>\r\n"
              "<TR>\r\n<TD> </TD>\r\n<TD> </TD>\r\n</TR>\r\n</TABLE>\r\n</CENTER>");
    EXPECT_EQ(ws().activeEditor()->caretLine(), 13);
    EXPECT_EQ(ws().activeEditor()->caretColumn(), 10);
}

TEST_F(GeneratorDialogs, TableUnitsColourPictureAndAttachmentList) {
    // The attachment list holds the open project's directories.
    QStringList& projectDirs = window->parts().projects->project().directories();
    projectDirs = QStringList{QStringLiteral("img"), QStringLiteral("inc")};
    clickHtmlButton("BtnHTML_Table");
    auto* table = dialog<TableGeneratorDialog>();
    // The attachment list is filled when the dialog is shown and stays off with its box.
    EXPECT_EQ(entries(table->attachmentPathBox()), QStringList({"img", "inc"}));
    EXPECT_FALSE(table->attachmentPathBox()->isEnabled());
    // Checking the attachment box enables the path list.
    table->attachmentBox()->setChecked(true);
    EXPECT_TRUE(table->attachmentPathBox()->isEnabled());

    // A unit button flips its caption; its hint says what the next click does.
    QToolButton* unit = table->widthUnitButton();
    // The width unit starts at pixels.
    EXPECT_EQ(unit->text(), QStringLiteral("piks."));
    EXPECT_EQ(unit->toolTip(), QStringLiteral("Zmienia jednostkę na %"));
    unit->click();
    EXPECT_EQ(unit->text(), QStringLiteral("%"));
    EXPECT_EQ(unit->toolTip(), QStringLiteral("Zmienia jednostkę na piksle"));
    table->widthBox()->setValue(100);
    table->heightBox()->setValue(50);

    // The swatch: a chosen colour clears the caption; a cancelled chooser changes nothing.
    EXPECT_EQ(table->colourSwatch()->text(), QStringLiteral("(Brak)"));
    // The queued 0x0000FF comes out as #FF0000 in the table below, byte order reversed as in the
    // colour command test.
    prompts.queueColor(0x0000FF);
    table->colourSwatch()->click();
    EXPECT_EQ(table->colourSwatch()->text(), QString());
    // The cancelled second chooser keeps the colour from the first, as the bgcolor in the output
    // shows.
    prompts.queueCancel();
    table->colourSwatch()->click();

    // The picture: from the chooser with its filter, or dropped.
    prompts.queueFiles({QStringLiteral("/strony/tlo.gif")});
    table->pictureButton()->click();
    EXPECT_EQ(table->pictureEdit()->text(), QStringLiteral("/strony/tlo.gif"));
    ASSERT_EQ(prompts.asked().back().kind, AskedPrompt::Kind::OpenFiles);
    // The filter has a "description|patterns" form, pinned here exactly.
    EXPECT_EQ(prompts.asked().back().fileRequest.filter,
              QStringLiteral("GIF i JPEG (*.gif,*.jpg,*.jpeg)|*.gif;*.jpg;*.jpeg"));

    window->currentSettings().change([&](UserSettings& s) { s.lowerCaseTags = true; });
    documentWithCaret("", 0, 0);
    table->createButton()->click();
    // The percent unit gives width="100%", the pixel height a bare 50, and lower case follows the
    // setting just made; with no counts typed, one row with one cell is written.
    EXPECT_EQ(activeText(),
              "\r\n<table  bgcolor=\"#FF0000\" width=\"100%\" height=\"50\" background=\"/strony/tlo.gif\">"
              "\r\n<tr>\r\n<td> </td>\r\n</tr>\r\n</table>");

    // Opened again: everything as left; the list is filled anew from the directories of now.
    projectDirs = QStringList{QStringLiteral("css")};
    clickHtmlButton("BtnHTML_Table");
    EXPECT_EQ(entries(table->attachmentPathBox()), QStringList({"css"}));
    EXPECT_EQ(table->widthUnitButton()->text(), QStringLiteral("%"));
    EXPECT_EQ(table->widthBox()->value(), 100);
    EXPECT_TRUE(table->attachmentBox()->isChecked());
    EXPECT_TRUE(prompts.unexpected().isEmpty());
}

TEST_F(GeneratorDialogs, MetaSectionArrivesLineByLine) {
    documentWithCaret("<HEAD>", 0, 6);
    clickHtmlButton("BtnHTML_Meta");
    auto* meta = dialog<MetaDialog>();
    // The date shown is the one the Creation-Date line carries below.
    EXPECT_EQ(meta->dateEdit()->date(), QDate(2000, 12, 3));
    EXPECT_EQ(meta->languageBox()->currentText(), QStringLiteral("(Nie określaj)"));
    meta->authorEdit()->setText(QStringLiteral("Łukasz"));
    meta->descriptionEdit()->setPlainText(QStringLiteral("Dwie\nlinie"));
    meta->refreshBox()->setValue(5);
    meta->refreshPageEdit()->setText(QStringLiteral("index.php"));
    meta->createButton()->click();
    EXPECT_FALSE(meta->isVisible());
    // The content-type line comes first though nothing set it; the description's line break
    // becomes CR LF inside the attribute; refresh joins the seconds and the page as "5;
    // url=index.php".
    EXPECT_EQ(fromWin1250(activeText()),
              QStringLiteral(
                  "<HEAD>\r\n<META HTTP-EQUIV=\"content-type\" CONTENT=\"text/html;charset=windows-1250\">"
                  "\r\n<META NAME=\"Description\" CONTENT=\"Dwie\r\nlinie\">"
                  "\r\n<META NAME=\"Author\" CONTENT=\"Łukasz\">"
                  "\r\n<META HTTP-EQUIV=\"Creation-Date\" CONTENT=\"2000-12-03\">"
                  "\r\n<META HTTP-EQUIV=\"Refresh\" CONTENT=\"5; url=index.php\">"));
    EXPECT_EQ(ws().activeEditor()->caretLine(), 7);

    clickHtmlButton("BtnHTML_Meta");
    EXPECT_EQ(meta->authorEdit()->text(), QStringLiteral("Łukasz"));
    meta->clearDescriptionButton()->click();
    EXPECT_TRUE(meta->descriptionEdit()->toPlainText().isEmpty());
    // The author field takes at most 200 characters.
    EXPECT_EQ(meta->authorEdit()->maxLength(), 200);
}

TEST_F(GeneratorDialogs, DocumentTypeGoesToTheCaretWithoutALineBreak) {
    documentWithCaret("ab", 0, 1);
    // The declaration replaces the selected "b" and gets no line break before it.
    ws().activeEditor()->setSelection(0, 1, 0, 2); // "b" selected
    clickHtmlButton("BtnHTML_Version");
    auto* type = dialog<DocumentTypeDialog>();
    EXPECT_TRUE(type->isModal());
    // Seven versions without HTML5; index 5 gives the HTML 2.0 declaration written below, two
    // spaces after PUBLIC included.
    EXPECT_EQ(type->versionBox()->count(), 7);
    EXPECT_EQ(type->versionBox()->currentIndex(), 0);
    type->versionBox()->setCurrentIndex(5);
    window->currentSettings().change(
        [&](UserSettings& s) { s.lowerCaseTags = true; }); // declarations are never case-changed
    type->okButton()->click();
    EXPECT_FALSE(type->isVisible());
    EXPECT_EQ(activeText(), "a<!DOCTYPE HTML PUBLIC  \"-//IETF//DTD HTML 2.0//EN\">");
    clickHtmlButton("BtnHTML_Version");
    // The choice is kept, and cancel inserts nothing.
    EXPECT_EQ(type->versionBox()->currentIndex(), 5);
    type->cancelButton()->click();
    EXPECT_EQ(activeText(), "a<!DOCTYPE HTML PUBLIC  \"-//IETF//DTD HTML 2.0//EN\">");
}

TEST_F(GeneratorDialogs, FontPanelClosesAfterInsertingAndTheToolWindowStays) {
    documentWithCaret("", 0, 0);
    clickHtmlButton("BtnHTML_Font");
    auto* font = dialog<FontWindow>();
    // Opened from the button, the font window is a panel: it shows its close button and sits right
    // under the button.
    EXPECT_TRUE(font->isPanel());
    EXPECT_TRUE(font->closeButton()->isVisibleTo(font));
    auto* fontButton = window->findChild<QToolButton*>(QStringLiteral("BtnHTML_Font"));
    EXPECT_EQ(font->pos(), fontButton->mapToGlobal(QPoint(0, fontButton->height())));
    EXPECT_EQ(font->faceBox()->currentText(), QString());
    font->insertButton()->click();
    // With nothing chosen, the output holds Black, size -7 and three spaces between the tags, and
    // the panel closes.
    EXPECT_EQ(activeText(), "<FONT COLOR=\"Black\" SIZE=\"-7\">   </FONT>");
    EXPECT_FALSE(font->isVisible());

    // As a tool window it stays open; a colour from "Dodatkowy..." is used until the list changes.
    clickHtmlButton("BtnHTML_Font");
    // switchButton turns the panel into a tool window, which stays open after insert and hides its
    // close button.
    font->switchButton()->click();
    EXPECT_FALSE(font->isPanel());
    EXPECT_TRUE(font->isVisible());
    EXPECT_FALSE(font->closeButton()->isVisibleTo(font));
    // The queued 0xFF0000 becomes #0000FF below, as in the colour command test.
    prompts.queueColor(0xFF0000);
    font->extraColourButton()->click();
    EXPECT_TRUE(font->colourFromSwatch());
    // BASEFONT instead of FONT; with size mode index 0 the output has no SIZE.
    font->baseFontBox()->setChecked(true);
    font->sizeModeBox()->setCurrentIndex(0);
    documentWithCaret("", 0, 0);
    font->insertButton()->click();
    EXPECT_EQ(activeText(), "<BASEFONT COLOR=\"#0000FF\">");
    EXPECT_TRUE(font->isVisible());

    font->basicColourBox()->setCurrentIndex(9); // Red
    // Choosing from the basic list drops the swatch colour.
    EXPECT_FALSE(font->colourFromSwatch());
    documentWithCaret("", 0, 0);
    font->insertButton()->click();
    EXPECT_EQ(activeText(), "<BASEFONT COLOR=\"Red\">");
    font->close();
}

TEST_F(GeneratorDialogs, ColourCommandInsertsTheChosenColourAtTheCaret) {
    documentWithCaret("color=", 0, 6);
    prompts.queueColor(0xFF0000); // pure blue
    clickHtmlButton("BtnHTML_InsertColor");
    // Inserted at the caret, with no line break.
    EXPECT_EQ(activeText(), "color=#0000FF");
    prompts.queueCancel();
    clickHtmlButton("BtnHTML_InsertColor");
    EXPECT_EQ(activeText(), "color=#0000FF");
    // Both clicks asked for a colour, the second was cancelled, and every queued answer was used.
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::ChooseColor).size(), 2);
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// With HTML5 on, the dialogs write HTML5 and offer what belongs to it; turned off, they write HTML 4
// again (the option is read each time output is made).
TEST_F(GeneratorDialogs, WithHtml5TheDialogsWriteHtml5AndFollowTheOption) {
    setHtml5(true);
    documentWithCaret("", 0, 0);
    clickHtmlButton("BtnHTML_Version");
    auto* type = dialog<DocumentTypeDialog>();
    // HTML5 adds one entry, the bare doctype at index 0, and a language box set to Polski, which
    // adds the html element with lang="pl".
    ASSERT_EQ(type->versionBox()->count(), 8);
    EXPECT_EQ(type->versionBox()->itemText(0), QStringLiteral("<!DOCTYPE html>"));
    EXPECT_EQ(type->versionBox()->currentIndex(), 0);
    EXPECT_TRUE(type->languageBox()->isVisibleTo(type));
    EXPECT_TRUE(type->languageBox()->isEnabled());
    EXPECT_EQ(type->languageBox()->currentText(), QStringLiteral("Polski"));
    type->okButton()->click();
    EXPECT_EQ(activeText(), "<!DOCTYPE html>\r\n<html lang=\"pl\">");
    // A declaration of old is written bare, without the language.
    clickHtmlButton("BtnHTML_Version");
    // Index 1 is an old declaration: the language box turns off, and only the declaration is
    // written.
    type->versionBox()->setCurrentIndex(1);
    EXPECT_FALSE(type->languageBox()->isEnabled());
    documentWithCaret("", 0, 0);
    type->okButton()->click();
    EXPECT_EQ(activeText(), R"(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0 Final//EN">)");

    documentWithCaret("<head>", 0, 6);
    clickHtmlButton("BtnHTML_Meta");
    auto* meta = dialog<MetaDialog>();
    // utf-8 heads the charset list and is the default under HTML5.
    EXPECT_EQ(entries(meta->charsetBox()), QStringList({"utf-8", "windows-1250", "iso-8859-2"}));
    EXPECT_EQ(meta->charsetBox()->currentText(), QStringLiteral("utf-8"));
    EXPECT_FALSE(meta->languageBox()->isEnabled()); // the language is the root element's lang
    meta->createButton()->click();
    // HTML5 writes charset, a viewport line and dcterms.modified with the dialog's date instead of
    // the old META lines.
    EXPECT_EQ(activeText(), "<head>\r\n<meta charset=\"utf-8\">\r\n<meta name=\"viewport\" "
                            "content=\"width=device-width, initial-scale=1\">\r\n"
                            "<meta name=\"dcterms.modified\" content=\"2000-12-03\">");

    documentWithCaret("", 0, 0);
    clickHtmlButton("BtnH_FEdit");
    auto* field = dialog<TextFieldDialog>();
    // labelEdit exists in both modes; only its enabled state follows the option.
    ASSERT_NE(field->labelEdit(), nullptr);
    EXPECT_TRUE(field->labelEdit()->isEnabled());
    field->nameEdit()->setText(QStringLiteral("email"));
    field->labelEdit()->setText(QStringLiteral("Adres e-mail:"));
    field->insertButton()->click();
    // The label's for and the input's id both take the field's name.
    EXPECT_EQ(activeText(), "\r\n<label for=\"email\">Adres e-mail:</label> "
                            "<input type=\"text\" id=\"email\" name=\"email\">");

    documentWithCaret("", 0, 0);
    clickHtmlButton("BtnHTML_Table");
    auto* table = dialog<TableGeneratorDialog>();
    table->positionBox()->setCurrentText(QStringLiteral("Wyśrodkowana"));
    table->createButton()->click();
    // Centring becomes a style on the table instead of a CENTER element.
    EXPECT_EQ(activeText(), "\r\n<table style=\"margin-left: auto; margin-right: auto\">\r\n<tr>\r\n"
                            "<td> </td>\r\n</tr>\r\n</table>");

    documentWithCaret("", 0, 0);
    clickHtmlButton("BtnInserthFormEnd");
    // The form end is lower case here too, like all HTML5 output in this test.
    EXPECT_EQ(activeText(), "\r\n</form>");

    // Off again: HTML 4 as before, the lists of old, the label field disabled.
    setHtml5(false);
    clickHtmlButton("BtnHTML_Version");
    // The same dialog objects switch back: seven versions and no language box.
    EXPECT_EQ(type->versionBox()->count(), 7);
    EXPECT_FALSE(type->languageBox()->isVisibleTo(type));
    type->cancelButton()->click();
    clickHtmlButton("BtnHTML_Meta");
    EXPECT_EQ(entries(meta->charsetBox()), QStringList({"windows-1250", "iso-8859-2"}));
    EXPECT_TRUE(meta->languageBox()->isEnabled());
    meta->cancelButton()->click();
    clickHtmlButton("BtnH_FEdit");
    EXPECT_FALSE(field->labelEdit()->isEnabled());
    documentWithCaret("", 0, 0);
    field->insertButton()->click();
    // Under HTML 4 the field writes only NAME with the name typed earlier, and no label.
    EXPECT_EQ(activeText(), "\r\n<INPUT NAME=\"email\">");
    EXPECT_TRUE(prompts.unexpected().isEmpty());
}
