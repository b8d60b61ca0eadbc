/*
 * Builds the form element dialogs on the shared GeneratorDialog base. Each constructor adds its
 * widgets to fieldsLayout(), and each generatedLines reads them into an options value and passes
 * it, with the style, to the matching generator. Line edits and combo boxes are read through
 * editText and comboText, and value grids give their columns as strings. The selection list and
 * the radio group keep their selected-entry box filled from the grid's first column and rebuild it
 * when rows change.
 */
#include "generators/ui/form_element_dialogs.h"

#include "generators/ui/dialog_fields.h"
#include "generators/ui/value_grid_editor.h"
#include "text/win1250.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace wertan {

namespace {

// Fields grow to the dialog's width. Each call appends a new form after what fieldsLayout already
// holds, so forms and grids stack in the order they are added.
QFormLayout* addForm(QBoxLayout* fields) {
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    fields->addLayout(form);
    return form;
}

// The "Wartości" group holding a value grid.
ValueGridEditor* addValueGrid(QBoxLayout* fields, const QStringList& headers, const QString& name,
                              QWidget* parent) {
    // Stretch factor 1 gives the grid group the dialog's spare height.
    auto* group = new QGroupBox(QStringLiteral("Wartości"), parent);
    auto* grid = new ValueGridEditor(headers, name, group);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(grid);
    fields->addWidget(group, 1);
    return grid;
}

std::vector<ValueLabel> valueLabelRows(const ValueGridEditor* grid) {
    // Row i pairs the value in column 0 with the label in column 1; the number of rows follows the
    // value column.
    const std::vector<std::string> values = grid->column(0);
    const std::vector<std::string> labels = grid->column(1);
    std::vector<ValueLabel> rows;
    for (std::size_t i = 0; i < values.size(); ++i)
        rows.push_back({values[i], labels[i]});
    return rows;
}

} // namespace

// ---- Form start ----------------------------------------------------------------------------------

FormStartDialog::FormStartDialog(GeneratorOutput output, QWidget* parent)
    : GeneratorDialog(std::move(output), QStringLiteral("FormInsertBeginHForm"),
                      QStringLiteral("Wstaw początek formularza"), true, parent) {
    // Action is free text; method comes from a two-entry POST/GET list.
    QFormLayout* form = addForm(fieldsLayout());
    action_ = makeLineEdit(QStringLiteral("EditAction"), {}, this);
    action_->setMinimumWidth(260);
    method_ = makeComboBox(QStringLiteral("hmMethod"), {QStringLiteral("POST"), QStringLiteral("GET")}, false,
                           this);
    form->addRow(QStringLiteral("Akcja:"), action_);
    form->addRow(QStringLiteral("Metoda:"), method_);
}

GeneratedLines FormStartDialog::generatedLines(HtmlStyle style) const {
    // Action and method are passed as text, and formStartLines writes them.
    return formStartLines({editText(action_), comboText(method_)}, style);
}

// ---- Text field ----------------------------------------------------------------------------------

TextFieldDialog::TextFieldDialog(GeneratorOutput output, QWidget* parent)
    : GeneratorDialog(std::move(output), QStringLiteral("FormInserthFEdit"),
                      QStringLiteral("Wstaw pole tekstowe"), true, parent) {
    // One form holds the name, the default value and the label row from the base class.
    QFormLayout* form = addForm(fieldsLayout());
    name_ = makeLineEdit(QStringLiteral("hmName"), {}, this);
    name_->setMinimumWidth(240);
    value_ = makeLineEdit(QStringLiteral("hmValue"), {}, this);
    form->addRow(QStringLiteral("Nazwa:"), name_);
    form->addRow(QStringLiteral("Domyślna wartość:"), value_);
    addLabelRow(form);
}

GeneratedLines TextFieldDialog::generatedLines(HtmlStyle style) const {
    // Name, default value and label are passed in that order to textFieldLines.
    return textFieldLines({editText(name_), editText(value_), labelText()}, style);
}

// ---- Text area -----------------------------------------------------------------------------------

TextAreaDialog::TextAreaDialog(GeneratorOutput output, QWidget* parent)
    : GeneratorDialog(std::move(output), QStringLiteral("FormInserthFMemo"),
                      QStringLiteral("Wstaw wieloliniowe pole tekstowe "), true, parent) {
    QFormLayout* form = addForm(fieldsLayout());
    name_ = makeLineEdit(QStringLiteral("hmName"), {}, this);
    // Rows and columns stay as text, starting at 10 and 50, so the generator gets exactly what was
    // typed.
    rows_ = makeLineEdit(QStringLiteral("hmRows"), QStringLiteral("10"), this);
    columns_ = makeLineEdit(QStringLiteral("hmCols"), QStringLiteral("50"), this);
    wrap_ = makeComboBox(
        QStringLiteral("hmComboBoxWarp"),
        {fromWin1250(kNoWrap), QStringLiteral("off"), QStringLiteral("physical"), QStringLiteral("virtual")},
        true, this);
    value_ = new QPlainTextEdit(this);
    value_->setObjectName(QStringLiteral("hmValue"));
    value_->setMinimumSize(280, 90);
    // Tab moves to the next field instead of typing a tab character into the default value.
    value_->setTabChangesFocus(true);
    form->addRow(QStringLiteral("Nazwa:"), name_);
    form->addRow(QStringLiteral("Rzędów:"), rows_);
    form->addRow(QStringLiteral("Kolumn:"), columns_);
    form->addRow(QStringLiteral("Zawijanie:"), wrap_);
    form->addRow(QStringLiteral("Domyślna wartość:"), value_);
    addLabelRow(form);
}

GeneratedLines TextAreaDialog::generatedLines(HtmlStyle style) const {
    TextAreaOptions options;
    options.name = editText(name_);
    options.rows = editText(rows_);
    options.columns = editText(columns_);
    options.wrap = comboText(wrap_);
    // The plain text is converted to Windows-1250 before memoLines splits it into lines.
    options.defaultLines = memoLines(toWin1250(value_->toPlainText()));
    options.label = labelText();
    return textAreaLines(options, style);
}

// ---- Button --------------------------------------------------------------------------------------

ButtonDialog::ButtonDialog(GeneratorOutput output, QWidget* parent)
    : GeneratorDialog(std::move(output), QStringLiteral("FormInserthFButton"),
                      QStringLiteral("Wstaw przycisk"), false, parent) {
    QFormLayout* form = addForm(fieldsLayout());
    type_ = makeComboBox(QStringLiteral("hmType"), {QStringLiteral("submit"), QStringLiteral("reset")}, true,
                         this);
    type_->setMinimumWidth(200);
    // The caption starts as "Przycisk", so the field is not empty at first.
    caption_ = makeLineEdit(QStringLiteral("hmValue"), QStringLiteral("Przycisk"), this);
    form->addRow(QStringLiteral("Typ:"), type_);
    form->addRow(QStringLiteral("Napis:"), caption_);
}

GeneratedLines ButtonDialog::generatedLines(HtmlStyle style) const {
    // The button has no name field; only its type and caption reach buttonLines.
    return buttonLines({comboText(type_), editText(caption_)}, style);
}

// ---- Selection list ------------------------------------------------------------------------------

SelectionListDialog::SelectionListDialog(GeneratorOutput output, QWidget* parent)
    : GeneratorDialog(std::move(output), QStringLiteral("FormInserthFComboBox"),
                      QStringLiteral("Wstaw pole wyboru"), true, parent) {
    QFormLayout* form = addForm(fieldsLayout());
    name_ = makeLineEdit(QStringLiteral("hmName"), {}, this);
    // The size list starts with kDropDownSize alone.
    size_ = makeComboBox(QStringLiteral("hmSize"), {fromWin1250(kDropDownSize)}, true, this);
    kind_ = makeComboBox(QStringLiteral("hmComboBoxMulti"),
                         {fromWin1250(kSingleSelection), QStringLiteral("Wielopozycyjne")}, false, this);
    form->addRow(QStringLiteral("Nazwa:"), name_);
    form->addRow(QStringLiteral("Wielkość:"), size_);
    form->addRow(QStringLiteral("Rodzaj zaznaczania:"), kind_);
    addLabelRow(form);
    values_ =
        addValueGrid(fieldsLayout(), {QStringLiteral("Wartość")}, QStringLiteral("StringGridhmValue"), this);
    // A second form is added after the grid, so the selected-entry box sits below the values.
    QFormLayout* chosen = addForm(fieldsLayout());
    // Starts empty; the rebuild below fills it from the grid.
    selected_ = makeComboBox(QStringLiteral("hmSelected"), {}, false, this);
    chosen->addRow(QStringLiteral("Zaznaczona opcja:"), selected_);

    // Keeps the selected-entry box in step with the grid: it is filled once now and again on every
    // rowsEdited signal.
    auto rebuild = [this] { fillChoiceBox(selected_, choiceEntries(values_->column(0))); };
    rebuild();
    connect(values_, &ValueGridEditor::rowsEdited, this, rebuild);
}

GeneratedLines SelectionListDialog::generatedLines(HtmlStyle style) const {
    SelectionListOptions options;
    options.name = editText(name_);
    options.size = comboText(size_);
    options.selectionKind = comboText(kind_);
    // The values come from the grid's only column, and the selected entry is whatever text the
    // rebuilt box shows.
    options.values = values_->column(0);
    options.selected = comboText(selected_);
    options.label = labelText();
    return selectionListLines(options, style);
}

// ---- Check boxes ---------------------------------------------------------------------------------

CheckBoxGroupDialog::CheckBoxGroupDialog(GeneratorOutput output, QWidget* parent)
    : GeneratorDialog(std::move(output), QStringLiteral("FormInserthFCheck"),
                      QStringLiteral("Wstaw pola zaznaczane"), false, parent) {
    QFormLayout* form = addForm(fieldsLayout());
    name_ = makeLineEdit(QStringLiteral("hmName"), {}, this);
    form->addRow(QStringLiteral("Nazwa:"), name_);
    // Two columns, value then caption, read back in pairs by valueLabelRows.
    values_ = addValueGrid(fieldsLayout(), {QStringLiteral("Wartość"), QStringLiteral("Napis")},
                           QStringLiteral("StringGridCheck"), this);
    separate_ = new QCheckBox(QStringLiteral("W osobnych liniach"), this);
    separate_->setObjectName(QStringLiteral("hmInsertBR"));
    fieldsLayout()->addWidget(separate_);
}

GeneratedLines CheckBoxGroupDialog::generatedLines(HtmlStyle style) const {
    // Check boxes pass the name, the value and label rows, and the separate-lines flag; there is
    // no selected entry.
    return checkBoxGroupLines({editText(name_), valueLabelRows(values_), separate_->isChecked()}, style);
}

// ---- Radio group ---------------------------------------------------------------------------------

RadioGroupDialog::RadioGroupDialog(GeneratorOutput output, QWidget* parent)
    : GeneratorDialog(std::move(output), QStringLiteral("FormInserthFRadio"),
                      QStringLiteral("Wstaw grupę pól zaznaczanych"), true, parent) {
    QFormLayout* form = addForm(fieldsLayout());
    name_ = makeLineEdit(QStringLiteral("hmName"), {}, this);
    form->addRow(QStringLiteral("Nazwa:"), name_);
    values_ = addValueGrid(fieldsLayout(), {QStringLiteral("Wartość"), QStringLiteral("Napis")},
                           QStringLiteral("StringGridRadio"), this);
    // As in the selection list, a second form after the grid holds the chosen entry.
    QFormLayout* chosen = addForm(fieldsLayout());
    selected_ = makeComboBox(QStringLiteral("hmSelected"), {}, false, this);
    chosen->addRow(QStringLiteral("Zaznaczona pozycja:"), selected_);
    separate_ = new QCheckBox(QStringLiteral("W osobnych liniach"), this);
    separate_->setObjectName(QStringLiteral("hmInsertBR"));
    fieldsLayout()->addWidget(separate_);

    auto rebuild = [this] { fillChoiceBox(selected_, choiceEntries(values_->column(0))); };
    rebuild();
    connect(values_, &ValueGridEditor::rowsEdited, this, rebuild);
    // Also rebuilt on rowsCleared, so clearing the grid refills the choice box from the emptied
    // column.
    connect(values_, &ValueGridEditor::rowsCleared, this, rebuild);
}

GeneratedLines RadioGroupDialog::generatedLines(HtmlStyle style) const {
    RadioGroupOptions options;
    options.name = editText(name_);
    // Rows pair the column 0 values with the column 1 labels.
    options.rows = valueLabelRows(values_);
    // The chosen entry is passed as its text, not as its index.
    options.selected = comboText(selected_);
    options.separateLines = separate_->isChecked();
    return radioGroupLines(options, style);
}

} // namespace wertan
