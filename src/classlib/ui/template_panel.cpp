/*
 * Reads a template file's lines, asks buildTemplateForm for its classes and one row per parameter,
 * and lays each row out as a caption above an input, followed by the "Katalog" and "Wstaw jako"
 * rows. open resets every piece of state and must come before insert, and picking another class in
 * the combo box tears the rows down and rebuilds them for that class. insert reads the inputs back
 * by position (object name first, parameters in between, directory and mode last), so it depends
 * on the order in which buildRows adds them. Closing or hiding the panel deletes the rows, and all
 * work on the document goes through the function members set by the owner.
 */
#include "classlib/ui/template_panel.h"

#include "classlib/class_catalogue.h"
#include "classlib/class_insertion.h"
#include "platform/prompts.h"
#include "text/file_bytes.h"
#include "text/win1250.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValidator>

namespace wertan {

namespace {
// Limits typing to a length while leaving a longer initial text whole: an edit may not make a
// text beyond the limit longer than it already is.
class LengthLimit : public QValidator {
public:
    LengthLimit(QLineEdit* edit, int limit) : QValidator(edit), edit_(edit), limit_(limit) {}
    State validate(QString& input, int&) const override {
        // The edit is accepted when the new text fits the limit, or when it is shorter than the
        // current text, so an over-long initial text can only shrink. With limit 5 and a
        // 7-character text, deleting to 6 is accepted and typing to 8 is rejected. Replacing a
        // selection so the length stays at 7 is also rejected.
        if (input.size() <= limit_ || input.size() < edit_->text().size()) return Acceptable;
        return Invalid;
    }

private:
    // The edit is read for its current text on each validation. The validator is parented to it,
    // so it lives exactly as long as the edit.
    QLineEdit* edit_;
    int limit_;
};

// Template text is Windows-1250 bytes; q turns it into a QString for display, and toWin1250
// converts back wherever values go to the template layer.
QString q(const std::string& win1250) {
    return fromWin1250(win1250);
}
} // namespace

TemplatePanel::TemplatePanel(Prompts& prompts, QWidget* parent) : QWidget(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("TemplatePanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    classList_ = new QComboBox(this);
    classList_->setObjectName(QStringLiteral("ClassList"));
    classList_->setAccessibleName(QStringLiteral("Klasa"));
    classList_->setToolTip(QStringLiteral("Dostępne klasy."));
    layout->addWidget(classList_);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    rowsArea_ = new QWidget(scroll);
    rowsLayout_ = new QGridLayout(rowsArea_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setColumnStretch(0, 1);
    // A stretch on a far-off row keeps the caption and input rows packed at the top of the scroll
    // area.
    rowsLayout_->setRowStretch(1000, 1);
    scroll->setWidget(rowsArea_);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    insert_ = new QPushButton(QStringLiteral("&Wstaw"), this);
    insert_->setToolTip(QStringLiteral("Potwierdza wprowadzone zmiany i wstawia obiekt do dokumentu."));
    cancel_ = new QPushButton(QStringLiteral("&Anuluj"), this);
    cancel_->setToolTip(QStringLiteral("Anuluje wprowadzone zmiany i zamyka okno."));
    buttons->addWidget(insert_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    connect(insert_, &QPushButton::clicked, this, &TemplatePanel::insert);
    connect(cancel_, &QPushButton::clicked, this, &TemplatePanel::cancel);
    // activated fires only on a user's choice. The guard stops a rebuild from starting while
    // buildRows is refilling the list, and the class name is read before the rows are removed.
    connect(classList_, &QComboBox::activated, this, [this](int index) {
        if (buildingRows_ || index < 0) return;
        const std::string chosen = toWin1250(classList_->itemText(index));
        removeRows();
        buildRows(chosen);
    });
}

void TemplatePanel::open(const QString& templatePath) {
    path_ = templatePath;
    lines_.clear();
    classList_->clear();
    // Every earlier row is deleted and the form reset, so a failed read below leaves an empty
    // panel with "Wstaw" disabled.
    removeRows();
    form_ = TemplateForm{};
    // The panel is docked and shown before the file is read, so a read error appears over the
    // opened panel.
    if (showDocked) showDocked();
    show();
    std::string bytes;
    QString error;
    if (!readFileBytes(templatePath, &bytes, &error)) {
        insert_->setEnabled(false);
        prompts_.error(QStringLiteral("Nie można otworzyć pliku %1: %2").arg(templatePath, error));
        return;
    }
    lines_ = splitTextLines(bytes);
    // An empty class name lets buildTemplateForm choose the class; the list is filled on this
    // first build.
    buildRows({});
}

void TemplatePanel::buildRows(const std::string& wantedClass) {
    buildingRows_ = true;
    form_ = buildTemplateForm(lines_, wantedClass, propertyName_);
    insert_->setEnabled(true);
    if (form_.classMode) {
        // The default object name comes from the combo box's current text. On the first build
        // after open that text is still empty, because the list is refilled below; after a user's
        // choice it is the chosen class.
        auto* name = new QLineEdit(q(objectNameFor(toWin1250(classList_->currentText()))));
        addRow(QStringLiteral("Nazwa"), name);
        // Only the first build fills the class list. A rebuild for a chosen class keeps the list
        // the user picked from.
        if (wantedClass.empty()) {
            classList_->clear();
            for (const std::string& c : form_.classes)
                classList_->addItem(q(c));
        }
        for (const TemplateRow& row : form_.rows) {
            const QString hint = q(row.propertyName);
            QWidget* input = nullptr;
            // An Integer item gets a spin box with spinSetup's range and value, a Text item gets a
            // line edit, and any other kind gets a combo box of listItems.
            switch (row.item.kind) {
            case ProcessItem::Integer: {
                auto* spin = new QSpinBox;
                const SpinSetup setup = spinSetup(row.item);
                spin->setRange(setup.minimum, setup.maximum);
                spin->setValue(setup.value);
                input = spin;
                break;
            }
            case ProcessItem::Text: {
                auto* edit = new QLineEdit(q(row.item.text));
                // A maxLength of zero or less sets no limit.
                if (row.item.maxLength > 0) edit->setValidator(new LengthLimit(edit, row.item.maxLength));
                input = edit;
                break;
            }
            default: {
                auto* list = new QComboBox;
                for (const std::string& item : listItems(row.item))
                    list->addItem(q(item));
                input = list;
                break;
            }
            }
            // The tooltip is data as well as a hint: insert reads it back as the property name for
            // this value.
            input->setToolTip(hint);
            addRow(q(row.label), input, q(row.label));
        }
    }
    if (!form_.error.empty()) {
        // A template with a bad number gives no partial object: the rows read so far stay to show
        // where it stopped, but nothing can be inserted.
        insert_->setEnabled(false);
        buildingRows_ = false;
        prompts_.error(q(form_.error));
        return;
    }
    auto* directory = new QComboBox;
    directory->setEditable(true);
    if (projectDirectories) directory->addItems(projectDirectories());
    // The first directory is selected; with none, no item is selected and the editable text stays
    // empty.
    directory->setCurrentIndex(directory->count() > 0 ? 0 : -1);
    addRow(QStringLiteral("Katalog"), directory);
    auto* mode = new QComboBox;
    mode->addItems({QStringLiteral("require"), QStringLiteral("include"), QStringLiteral("(brak)")});
    mode->setCurrentIndex(0);
    addRow(QStringLiteral("Wstaw jako"), mode);
    const int selected = classList_->findText(q(form_.selectedClass));
    // An empty selectedClass leaves no class selected, and so does a name that findText cannot
    // find (it returns -1).
    classList_->setCurrentIndex(form_.selectedClass.empty() ? -1 : selected);
    buildingRows_ = false;
}

void TemplatePanel::addRow(const QString& label, QWidget* input, const QString& hint) {
    // Each row takes two grid rows, the caption at 2*row and the input at 2*row+1. The third row
    // (row 2) uses grid rows 4 and 5.
    const int row = static_cast<int>(inputs_.size());
    auto* caption = new QLabel(label, rowsArea_);
    if (!hint.isEmpty()) caption->setToolTip(hint);
    input->setParent(rowsArea_);
    // Label above its input: the docking area is narrow.
    rowsLayout_->addWidget(caption, 2 * row, 0);
    rowsLayout_->addWidget(input, 2 * row + 1, 0);
    // rowWidgets_ alternates caption and input, which rowLabels relies on.
    rowWidgets_ << caption << input;
    inputs_ << input;
}

void TemplatePanel::removeRows() {
    // Deleting a widget also takes it out of the grid layout, so the rows area is empty
    // afterwards.
    for (QWidget* widget : rowWidgets_)
        delete widget;
    rowWidgets_.clear();
    inputs_.clear();
}

QStringList TemplatePanel::rowLabels() const {
    QStringList labels;
    // The loop steps through caption/input pairs and collects only the captions.
    for (int i = 0; i + 1 < rowWidgets_.size(); i += 2)
        labels << static_cast<QLabel*>(rowWidgets_[i])->text();
    return labels;
}

QLineEdit* TemplatePanel::objectNameInput() const {
    // Only in class mode is the first input the "Nazwa" edit.
    return form_.classMode && !inputs_.isEmpty() ? qobject_cast<QLineEdit*>(inputs_.first()) : nullptr;
}

QComboBox* TemplatePanel::directoryInput() const {
    // buildRows adds "Katalog" second to last and "Wstaw jako" last.
    return inputs_.size() >= 2 ? qobject_cast<QComboBox*>(inputs_[inputs_.size() - 2]) : nullptr;
}

QComboBox* TemplatePanel::modeInput() const {
    return inputs_.isEmpty() ? nullptr : qobject_cast<QComboBox*>(inputs_.last());
}

void TemplatePanel::insert() {
    QComboBox* directory = directoryInput();
    QComboBox* mode = modeInput();
    // When insertion is disabled, rows are missing or the document operations are not connected,
    // the panel just closes and nothing is written.
    if (!insert_->isEnabled() || !directory || !mode || !insertAtLine || !documentContains) {
        closePanel();
        return;
    }
    // A refusal returns before anything changes: the panel stays open with its answers.
    if (prepareTarget && !prepareTarget()) return;
    // Class mode: the object and its properties, appended to the end of the document inside PHP.
    // A file that names no class gives no object line (it would not be PHP).
    if (form_.classMode && !form_.selectedClass.empty()) {
        std::vector<RowValue> values;
        // Index 1 skips "Nazwa", and i + 2 < size stops before the last two rows. With five inputs
        // (Nazwa, two parameters, Katalog, mode), i takes the values 1 and 2.
        for (int i = 1; i + 2 < inputs_.size(); ++i) {
            QWidget* input = inputs_[i];
            std::string value;
            // A spin box value goes through integerValue and a line edit through textValue; a
            // combo box's text is used as it stands.
            if (auto* spin = qobject_cast<QSpinBox*>(input))
                value = integerValue(spin->value());
            else if (auto* edit = qobject_cast<QLineEdit*>(input))
                value = textValue(toWin1250(edit->text()));
            else if (auto* list = qobject_cast<QComboBox*>(input))
                value = toWin1250(list->currentText());
            values.push_back({toWin1250(input->toolTip()), value});
        }
        const std::string object = toWin1250(objectNameInput()->text());
        // Without documentBytes, the document counts as not ending inside PHP.
        const bool endsInPhp = documentBytes && endsInsidePhp(documentBytes());
        for (const std::string& line :
             objectBlock(objectLines(object, form_.selectedClass, values), endsInPhp))
            insertAtLine(line, -1);
    }
    // The include line at the top unless the document already has it. "(brak)" writes nothing.
    const std::string dir = toWin1250(directory->currentText());
    const std::string line =
        includeLine(toWin1250(mode->currentText()), dir, toWin1250(QFileInfo(path_).fileName()));
    // The include line goes in as the first line. An empty line, or one the document already
    // contains (letter case ignored), is skipped.
    if (!line.empty() && !documentContains(line)) insertAtLine(line, 0);
    const QString templatePath = path_;
    // Both values are copied before closePanel, because closing deletes the directory combo box
    // with the other rows.
    const QString directoryText = directory->currentText();
    closePanel();
    if (addToProject)
        addToProject(directoryText, templatePath);
    else
        prompts_.message(QStringLiteral("Nie otwarto projektu: plik klasy %1 nie został skopiowany do "
                                        "katalogu projektu.")
                             .arg(QFileInfo(templatePath).fileName()));
}

void TemplatePanel::cancel() {
    closePanel();
}

void TemplatePanel::closePanel() {
    // hide() also triggers hideEvent, which removes the rows again; the second pass finds empty
    // lists.
    classList_->clear();
    removeRows();
    hide();
}

void TemplatePanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Rows are removed on every hide, including when the window around the panel is closed.
    removeRows();
    // Only a hide caused by the program itself gives the room back. A spontaneous hide, one that
    // comes from the window system, leaves the dock area as it is.
    if (leftDock && !event->spontaneous()) leftDock();
}

} // namespace wertan
