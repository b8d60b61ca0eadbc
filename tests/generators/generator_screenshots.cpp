// Pictures of the generator dialogs for docs/screenshots. Runs only when WERTAN_SCREENSHOT_DIR
// names the folder to write them to.
#include "generators/ui/document_type_dialog.h"
#include "generators/ui/font_window.h"
#include "generators/ui/form_element_dialogs.h"
#include "generators/ui/meta_dialog.h"
#include "generators/ui/table_generator_dialog.h"
#include "generators/ui/value_grid_editor.h"
#include "shell/main_window_harness.h"
#include "support/settle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

using namespace wertan;
using namespace wertan::test;

namespace {

using GeneratorScreenshots = MainWindowHarness;

// Fills a value grid row by row. Row 0 is written in place and must already exist, with an item in
// every column the rows use, because item(r, c) is written straight away.
void fillGrid(ValueGridEditor* grid, const QList<QStringList>& rows) {
    for (int r = 0; r < rows.size(); ++r) {
        // Each later row is first appended with the grid's own add button, as a user would, so the
        // grid's handlers run. For example, three rows take two clicks.
        if (r > 0) grid->addButton()->click();
        for (int c = 0; c < rows[r].size(); ++c)
            grid->table()->item(r, c)->setText(rows[r][c]);
    }
}

} // namespace

// Each dialog is opened from its toolbar button, filled with sample values and grabbed as a PNG
// into the chosen folder.
TEST_F(GeneratorScreenshots, DialogsForTheDocumentation) {
    const QString folder = qEnvironmentVariable("WERTAN_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set WERTAN_SCREENSHOT_DIR to write the pictures";
    const QDir out(folder);
    // Settles pending events first, so layout and painting are done before the grab. A failed save
    // fails the test, naming the file. The widget is then hidden but not destroyed, so it stays a
    // child of the window.
    auto shoot = [&](QWidget* w, const char* name) {
        settle();
        EXPECT_TRUE(w->grab().save(out.filePath(QString::fromLatin1(name)))) << name;
        w->hide();
    };
    // Finds a tool button by its object name, clicks it and settles, so the dialog it opens exists
    // before findChild looks for it.
    auto click = [&](const char* button) {
        window->findChild<QToolButton*>(QString::fromLatin1(button))->click();
        settle();
    };

    click("BtnInsertNewhForm");
    auto* form = window->findChild<FormStartDialog*>();
    form->actionEdit()->setText(QStringLiteral("zapisz.php"));
    shoot(form, "form_start_dialog.png");

    click("BtnH_FEdit");
    auto* field = window->findChild<TextFieldDialog*>();
    field->nameEdit()->setText(QStringLiteral("nazwisko"));
    field->valueEdit()->setText(QStringLiteral("Kowalski"));
    shoot(field, "text_field_dialog.png");

    click("BtnH_FMemo");
    auto* area = window->findChild<TextAreaDialog*>();
    area->nameEdit()->setText(QStringLiteral("opis"));
    area->valueEdit()->setPlainText(QStringLiteral("Zażółć gęślą jaźń\nDruga linia"));
    shoot(area, "text_area_dialog.png");

    click("BtnH_FButton");
    shoot(window->findChild<ButtonDialog*>(), "button_dialog.png");

    click("BtnH_FComboBox");
    auto* list = window->findChild<SelectionListDialog*>();
    list->nameEdit()->setText(QStringLiteral("miasto"));
    fillGrid(list->values(), {{"Kraków"}, {"Łódź"}, {"Poznań"}});
    // Adding and removing an empty row leaves three rows, but it runs the rebuild that the
    // selection chooser depends on.
    list->values()->addButton()->click();
    list->values()->removeButton()->click(); // rebuilds the chooser
    // The index is chosen only after the rebuild, so it counts among the chooser's current
    // entries.
    list->selectedBox()->setCurrentIndex(2);
    shoot(list, "selection_list_dialog.png");

    click("BtnH_FChecked");
    auto* checks = window->findChild<CheckBoxGroupDialog*>();
    checks->nameEdit()->setText(QStringLiteral("zainteresowania"));
    fillGrid(checks->values(), {{"sport", "Sport"}, {"muzyka", "Muzyka"}});
    checks->separateLinesBox()->setChecked(true);
    shoot(checks, "check_boxes_dialog.png");

    click("BtnH_FRadio");
    auto* radio = window->findChild<RadioGroupDialog*>();
    radio->nameEdit()->setText(QStringLiteral("odpowiedz"));
    fillGrid(radio->values(), {{"tak", "Tak"}, {"nie", "Nie"}});
    // Same add/remove pair as for the selection list, so the radio group's chooser is rebuilt
    // before index 1 is chosen.
    radio->values()->addButton()->click();
    radio->values()->removeButton()->click();
    radio->selectedBox()->setCurrentIndex(1);
    shoot(radio, "radio_group_dialog.png");

    click("BtnHTML_Table");
    auto* table = window->findChild<TableGeneratorDialog*>();
    table->rowsEdit()->setText(QStringLiteral("3"));
    table->columnsEdit()->setText(QStringLiteral("2"));
    table->positionBox()->setCurrentIndex(2);
    table->borderBox()->setValue(1);
    table->widthBox()->setValue(100);
    table->widthUnitButton()->click();
    // The colour answer must be queued before the swatch is clicked. The swatch's colour prompt
    // then takes it from the harness instead of waiting for a user.
    prompts.queueColor(0xCCEEFF);
    table->colourSwatch()->click();
    table->attachmentBox()->setChecked(true);
    shoot(table, "table_dialog.png");

    click("BtnHTML_Meta");
    auto* meta = window->findChild<MetaDialog*>();
    meta->authorEdit()->setText(QStringLiteral("Jan Kowalski"));
    meta->descriptionEdit()->setPlainText(QStringLiteral("Strona o programowaniu w PHP."));
    meta->generatorInfoBox()->setChecked(true);
    shoot(meta, "meta_dialog.png");

    click("BtnHTML_Version");
    shoot(window->findChild<DocumentTypeDialog*>(), "document_type_dialog.png");

    click("BtnHTML_Font");
    auto* font = window->findChild<FontWindow*>();
    shoot(font, "font_panel.png");
    // shoot hid the font window, so the same button is clicked again to show it. The FontWindow
    // pointer found above is reused, then switched to its second form for the next picture.
    click("BtnHTML_Font");
    font->switchButton()->click();
    font->baseFontBox()->setChecked(true);
    shoot(font, "font_tool_window.png");
}
