/*
 * Builds and runs the non-modal table dialog. The constructor lays out the column and row counts,
 * position, border and spacing fields, a background group, width and height with unit buttons, and
 * an attachment group. Its slots keep the chosen background colour in background_ and the picture
 * path in its line edit. On "Utwórz tabelę", options() gathers the fields into TableOptions and
 * tableLines turns them into lines for the current style. The lines reach the output only when no
 * error comes back. Each showing refills the attachment path list from the directories callback.
 */
#include "generators/ui/table_generator_dialog.h"

#include "generators/ui/dialog_fields.h"
#include "platform/prompts.h"
#include "text/win1250.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

namespace wertan {

namespace {

// These texts serve as both the unit button's label and its state: options() tells percent from
// pixels by comparing the button text with kPercent.
const QString kPixels = QStringLiteral("piks.");
const QString kPercent = QStringLiteral("%");

// Every spin box made here starts at 0 and never goes below it.
QSpinBox* makeSpinBox(const QString& name, int maximum, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, maximum);
    box->setValue(0);
    return box;
}

// The unit button's hint says what a click does.
void showUnit(QToolButton* button, bool percent) {
    // The text shows the current unit and the tooltip names the other one, since a click switches
    // to it.
    button->setText(percent ? kPercent : kPixels);
    button->setToolTip(percent ? QStringLiteral("Zmienia jednostkę na piksle")
                               : QStringLiteral("Zmienia jednostkę na %"));
    button->setStatusTip(button->toolTip());
}

QToolButton* makeUnitButton(const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setMinimumWidth(44);
    showUnit(button, false);
    QObject::connect(button, &QToolButton::clicked, button,
                     [button] { showUnit(button, button->text() == kPixels); });
    return button;
}

// The first local file of a drag, if it carries one.
QString droppedFile(const QMimeData* data) {
    // Null data, or data without URLs, gives an empty string, which the callers treat as nothing
    // to take.
    if (!data || !data->hasUrls()) return {};
    // Non-local URLs are skipped, so a drag carrying a web link and then a file still yields the
    // file.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

// A field after its label, which is the field's buddy.
void addLabelledField(QHBoxLayout* row, const QString& label, QWidget* field) {
    // The caption shares the field's parent widget, so both sit in the same window.
    auto* caption = new QLabel(label, field->parentWidget());
    caption->setBuddy(field);
    row->addWidget(caption);
    row->addWidget(field);
}

} // namespace

TableGeneratorDialog::TableGeneratorDialog(GeneratorOutput output, Prompts& prompts,
                                           std::function<QStringList()> directories, QWidget* parent)
    : QDialog(parent, Qt::Dialog), output_(std::move(output)), prompts_(prompts),
      directories_(std::move(directories)) {
    setObjectName(QStringLiteral("FormCreate_Table"));
    setWindowTitle(QStringLiteral("Utwórz tabelę"));
    setModal(false);

    // The counts are free text starting at "1". tableLines checks them, and any error comes back
    // through result.error.
    columns_ = makeLineEdit(QStringLiteral("EditCol"), QStringLiteral("1"), this);
    rows_ = makeLineEdit(QStringLiteral("EditRow"), QStringLiteral("1"), this);
    for (QLineEdit* edit : {columns_, rows_})
        edit->setMaximumWidth(70);
    QStringList positions;
    for (const char* position : kTablePositions)
        positions << fromWin1250(position);
    position_ = makeComboBox(QStringLiteral("hmPosTab"), positions, true, this);
    border_ = makeSpinBox(QStringLiteral("hmGrubRam"), 100, this);
    padding_ = makeSpinBox(QStringLiteral("hmGrubMar"), 100, this);
    spacing_ = makeSpinBox(QStringLiteral("hmOdsKom"), 100, this);

    // Each count's label is its field's buddy: a screen reader names the field by it.
    auto* counts = new QHBoxLayout;
    addLabelledField(counts, QStringLiteral("Kolumn:"), columns_);
    counts->addSpacing(16);
    addLabelledField(counts, QStringLiteral("Rzędów:"), rows_);
    counts->addStretch(1);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Położenie tabeli:"), position_);
    form->addRow(QStringLiteral("Grubość obramowania:"), border_);
    form->addRow(QStringLiteral("Grubość marginesów:"), padding_);
    form->addRow(QStringLiteral("Odstęp między komórkami:"), spacing_);

    // Background: a colour swatch and a picture.
    auto* background = new QGroupBox(QStringLiteral("Tło:"), this);
    swatch_ = new QPushButton(fromWin1250(kNothingChosen), background);
    swatch_->setObjectName(QStringLiteral("PanelColorTlo"));
    swatch_->setAutoDefault(false);
    swatch_->setMinimumWidth(90);
    swatch_->setToolTip(QStringLiteral("Kliknij, aby wybrać kolor tła."));
    clearColour_ = new QToolButton(background);
    clearColour_->setObjectName(QStringLiteral("BtnClearColor"));
    clearColour_->setText(QStringLiteral("×"));
    clearColour_->setToolTip(QStringLiteral("Usuwa kolor tła."));
    // Disabled until a colour is chosen, since before that there is nothing to remove.
    clearColour_->setEnabled(false);
    picture_ = makeLineEdit(QStringLiteral("BroseDialog"), fromWin1250(kNothingChosen), background);
    picture_->setMinimumWidth(220);
    // The filter lets eventFilter take file drops onto the picture field.
    picture_->installEventFilter(this);
    browse_ = new QToolButton(background);
    browse_->setObjectName(QStringLiteral("BtnBrowsePicture"));
    browse_->setText(QStringLiteral("..."));
    browse_->setToolTip(QStringLiteral("Wybiera plik obrazu."));
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(swatch_);
    colourRow->addWidget(clearColour_);
    colourRow->addStretch(1);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(picture_, 1);
    pictureRow->addWidget(browse_);
    auto* backgroundForm = new QFormLayout(background);
    backgroundForm->addRow(QStringLiteral("Kolor:"), colourRow);
    backgroundForm->addRow(QStringLiteral("Obraz:"), pictureRow);

    // Sizes run from 0 up to INT_MAX. Whether a size is in percent or pixels comes from its unit
    // button.
    width_ = makeSpinBox(QStringLiteral("hmWidth"), INT_MAX, this);
    height_ = makeSpinBox(QStringLiteral("hmHeigth"), INT_MAX, this);
    // Each sits in a row with its unit button, so the row's label does not reach it.
    width_->setAccessibleName(QStringLiteral("Szerokość tabeli"));
    height_->setAccessibleName(QStringLiteral("Wysokość tabeli"));
    widthUnit_ = makeUnitButton(QStringLiteral("BtnPiks_Proc1"), this);
    heightUnit_ = makeUnitButton(QStringLiteral("BtnPiks_Proc2"), this);
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(width_, 1);
    widthRow->addWidget(widthUnit_);
    auto* heightRow = new QHBoxLayout;
    heightRow->addWidget(height_, 1);
    heightRow->addWidget(heightUnit_);
    auto* sizeForm = new QFormLayout;
    sizeForm->addRow(QStringLiteral("Szerokość:"), widthRow);
    sizeForm->addRow(QStringLiteral("Wysokość:"), heightRow);

    auto* include = new QGroupBox(QStringLiteral("Tabela w załączniku"), this);
    attachment_ = new QCheckBox(QStringLiteral("Tabela jaka załącznik"), include);
    attachment_->setObjectName(QStringLiteral("CheckBoxAsInclude"));
    attachmentPath_ = makeComboBox(QStringLiteral("EditIncPath"), {}, false, include);
    // Enabled only while the attachment box is checked, through the toggled connection below.
    attachmentPath_->setEnabled(false);
    auto* includeLayout = new QFormLayout(include);
    includeLayout->addRow(attachment_);
    includeLayout->addRow(QStringLiteral("Ścieżka i nazwa pliku:"), attachmentPath_);

    create_ = new QPushButton(QStringLiteral("Utwórz tabelę"), this);
    create_->setObjectName(QStringLiteral("BtnCreate"));
    create_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel_->setObjectName(QStringLiteral("BtnCancel"));
    cancel_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(create_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(counts);
    layout->addLayout(form);
    layout->addWidget(background);
    layout->addLayout(sizeForm);
    layout->addWidget(include);
    layout->addLayout(buttons);

    connect(swatch_, &QPushButton::clicked, this, &TableGeneratorDialog::chooseBackgroundColour);
    connect(clearColour_, &QToolButton::clicked, this, &TableGeneratorDialog::clearBackgroundColour);
    connect(browse_, &QToolButton::clicked, this, &TableGeneratorDialog::choosePicture);
    connect(attachment_, &QCheckBox::toggled, attachmentPath_, &QWidget::setEnabled);
    connect(create_, &QPushButton::clicked, this, &TableGeneratorDialog::createTable);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TableGeneratorDialog::showDialog() {
    show();
    raise();
    activateWindow();
}

void TableGeneratorDialog::showEvent(QShowEvent* event) {
    // The attachment paths are the project's directories as they are now.
    const QString current = attachmentPath_->currentText();
    attachmentPath_->clear();
    // Without a callback the list stays empty.
    if (directories_) attachmentPath_->addItems(directories_());
    const int index = attachmentPath_->findText(current);
    attachmentPath_->setCurrentIndex(index >= 0 ? index : (attachmentPath_->count() > 0 ? 0 : -1));
    // The list is refilled before the base handler runs, so it is current when the dialog appears.
    QDialog::showEvent(event);
}

bool TableGeneratorDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picture_) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The cast also covers DragEnter, because QDragEnterEvent derives from QDragMoveEvent.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!droppedFile(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
                // Returning true keeps the line edit from handling the drag itself as a text drag.
                return true;
            }
            // Drags without a local file go on to the base filter and the line edit's own
            // handling.
            break;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString file = droppedFile(drop->mimeData());
            if (!file.isEmpty()) {
                // A drop replaces the whole field text with the file path, rather than inserting
                // text at the cursor.
                picture_->setText(file);
                drop->acceptProposedAction();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TableOptions TableGeneratorDialog::options() const {
    TableOptions o;
    o.columns = editText(columns_);
    o.rows = editText(rows_);
    o.position = comboText(position_);
    o.border = border_->value();
    o.cellPadding = padding_->value();
    o.cellSpacing = spacing_->value();
    // An empty optional means no background colour was chosen, or it was cleared.
    o.background = background_;
    // An emptied picture field means no picture, as "(Brak)" does.
    o.picture = picture_->text().trimmed().isEmpty() ? std::string(kNothingChosen) : editText(picture_);
    o.width = width_->value();
    // Read from the button text; see kPixels and kPercent.
    o.widthInPercent = widthUnit_->text() == kPercent;
    o.height = height_->value();
    o.heightInPercent = heightUnit_->text() == kPercent;
    return o;
}

void TableGeneratorDialog::createTable() {
    const TableResult result = tableLines(options(), output_.style());
    if (!result.ok()) {
        // On an error the dialog stays open with its fields unchanged, so the user can correct
        // them.
        prompts_.message(fromWin1250(result.error));
        return;
    }
    output_.lines(result.lines);
    accept();
}

void TableGeneratorDialog::chooseBackgroundColour() {
    // The chooser opens on the current colour, or on 0xFFFFFF when none is set. A cancelled
    // chooser leaves everything unchanged.
    const std::optional<std::uint32_t> colour = prompts_.chooseColor(background_.value_or(0xFFFFFF));
    if (!colour) return;
    // Only the low 24 bits are kept.
    background_ = *colour & 0xFFFFFF;
    // The stored value holds red in its low byte, then green, then blue. Example: 0x0080FF gives
    // red 255, green 128 and blue 0, so the swatch shows #ff8000.
    const QColor shown(int(*background_ & 0xFF), int((*background_ >> 8) & 0xFF),
                       int((*background_ >> 16) & 0xFF));
    // The text is cleared so the swatch shows only the colour.
    swatch_->setText(QString());
    swatch_->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid palette(dark); }")
            .arg(shown.name()));
    clearColour_->setEnabled(true);
}

void TableGeneratorDialog::clearBackgroundColour() {
    background_.reset();
    // An empty style sheet returns the swatch to its normal look before the nothing-chosen text
    // comes back.
    swatch_->setStyleSheet(QString());
    swatch_->setText(fromWin1250(kNothingChosen));
    clearColour_->setEnabled(false);
}

void TableGeneratorDialog::choosePicture() {
    FileDialogRequest request;
    request.filter = QStringLiteral("GIF i JPEG (*.gif,*.jpg,*.jpeg)|*.gif;*.jpg;*.jpeg");
    const QString current = picture_->text();
    // The current path is offered as the starting file name, unless the field still holds the
    // nothing-chosen text.
    if (current != fromWin1250(kNothingChosen)) request.fileName = current;
    const QStringList files = prompts_.openFiles(request);
    // Only the first chosen file is used. An empty result, as after a cancel, leaves the field
    // unchanged.
    if (!files.isEmpty()) picture_->setText(files.first());
}

} // namespace wertan
