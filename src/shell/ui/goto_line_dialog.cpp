/*
 * The "Idź do linii" dialog has a line-number spin box, a combo of the open documents' captions, a
 * five-row preview of lines around the number, and a jump that moves the active editor. prepare
 * fills the combo and chosenLines_ from the active page, sets the spin box's range and first
 * value, and draws the preview; chooseDocument swaps chosenLines_ and the range when another
 * document is picked. Value changes, key releases, focus loss and clicks all call refreshPreview,
 * which draws only when gate_ allows it; the event filter feeds gate_ typed characters and clicks.
 */
#include "shell/ui/goto_line_dialog.h"

#include "editor/ui/code_editor.h"
#include "editor/ui/editor_environment.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/documents/editor_lines.h"
#include "shell/ui/main_window.h"

#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace wertan {

namespace {
// Five preview rows, of which row 2 (the middle one, two rows above and two below) gets the light
// yellow background.
constexpr int kPreviewRows = 5;
constexpr int kMiddleRow = 2;
const QColor kMiddleRowColour(255, 255, 225); // light yellow
} // namespace

GotoLineDialog::GotoLineDialog(MainWindow& main)
    : QDialog(&main, Qt::Dialog | Qt::WindowStaysOnTopHint), main_(main) {
    setObjectName(QStringLiteral("FormGoNoLineNumber"));
    setWindowTitle(QStringLiteral("Idź do linii"));

    auto* numberRow = new QHBoxLayout;
    number_ = new QSpinBox(this);
    number_->setObjectName(QStringLiteral("SpinLineNumber"));
    number_->setMinimumWidth(90);
    auto* numberLabel = new QLabel(QStringLiteral("Numer linii:"), this);
    numberLabel->setBuddy(number_);
    numberRow->addWidget(numberLabel);
    numberRow->addWidget(number_);
    numberRow->addStretch(1);

    auto* documentsGroup = new QGroupBox(QStringLiteral("W pliki projektu:"), this);
    documents_ = new QComboBox(documentsGroup);
    documents_->setObjectName(QStringLiteral("ComboDocuments"));
    auto* groupLayout = new QVBoxLayout(documentsGroup);
    groupLayout->addWidget(documents_);

    preview_ = new QTableWidget(kPreviewRows, 2, this);
    preview_->setObjectName(QStringLiteral("GridPreview"));
    preview_->setAccessibleName(QStringLiteral("Podgląd linii"));
    preview_->horizontalHeader()->hide();
    preview_->verticalHeader()->hide();
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->setSelectionMode(QAbstractItemView::NoSelection);
    preview_->setFocusPolicy(Qt::NoFocus);
    preview_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont)); // code lines as in the editor
    preview_->setColumnWidth(0, 50);
    preview_->horizontalHeader()->setStretchLastSection(true);
    preview_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    preview_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Four pixels of padding over the font height: a 16-pixel font gives 20-pixel rows.
    const int rowHeight = preview_->fontMetrics().height() + 4;
    for (int r = 0; r < kPreviewRows; ++r) {
        preview_->setRowHeight(r, rowHeight);
        for (int c = 0; c < 2; ++c) {
            // Every cell item is made once here; refreshPreview and rowNumber/rowText only read
            // and set texts and depend on these items existing.
            auto* cell = new QTableWidgetItem;
            cell->setBackground(r == kMiddleRow ? kMiddleRowColour : QColor(Qt::white));
            cell->setForeground(QColor(Qt::black));
            cell->setTextAlignment(c == 0 ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                          : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
            preview_->setItem(r, c, cell);
        }
    }
    // The height fits exactly five rows plus the frame above and below, which is why both scroll
    // bars are off: 20-pixel rows give 100 pixels plus twice the frame width.
    preview_->setFixedSize(360, rowHeight * kPreviewRows + 2 * preview_->frameWidth());

    go_ = new QPushButton(QStringLiteral("&Idź"), this);
    go_->setObjectName(QStringLiteral("BtnGo"));
    go_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Anuluj"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(go_);
    buttons->addWidget(cancel);

    auto* column = new QVBoxLayout(this);
    column->addLayout(numberRow);
    column->addWidget(documentsGroup);
    column->addWidget(preview_);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize); // a fixed-size dialog

    connect(go_, &QPushButton::clicked, this, &GotoLineDialog::jump);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(number_, &QSpinBox::valueChanged, this, &GotoLineDialog::refreshPreview);
    connect(documents_, &QComboBox::activated, this, &GotoLineDialog::chooseDocument);
    // The filter goes on the spin box and on its inner line edit, so a key press reaches the gate
    // whichever of the two receives it; key release and focus loss only count on the spin box.
    number_->installEventFilter(this);
    if (QLineEdit* edit = number_->findChild<QLineEdit*>()) edit->installEventFilter(this);
}

bool GotoLineDialog::numberFromZero() const {
    // The gutter's zeroStart option decides whether line numbers start at 0 or 1, both in the
    // range and in the preview's numbers.
    return main_.editorEnvironment().options().gutter.zeroStart;
}

void GotoLineDialog::prepare() {
    DocumentWorkspace& workspace = main_.workspace();
    // The gate is reset first, so input from an earlier opening does not affect this one.
    gate_ = GotoPreviewGate();
    documents_->clear();
    // Items go in tab order, so a combo index is also a workspace page index, which chooseDocument
    // relies on.
    for (int i = 0; i < workspace.count(); ++i)
        documents_->addItem(workspace.page(i)->document()->caption());
    documents_->setCurrentIndex(workspace.activeIndex());
    chosenLines_ = editorLines(workspace.activeEditor());
    const bool fromZero = numberFromZero();
    const GotoLineBounds bounds = boundsOnOpen(int(chosenLines_.size()), fromZero);
    // Blocking signals keeps setRange and setValue from each firing refreshPreview halfway
    // through; the preview is drawn once, at the end.
    const QSignalBlocker block(number_);
    number_->setRange(bounds.lowest, bounds.highest);
    number_->setEnabled(bounds.enabled);
    number_->setValue(firstLineNumber(fromZero));
    refreshPreview();
}

void GotoLineDialog::open() {
    prepare();
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    // Focus and selection go to the number, so typed digits replace the starting value.
    number_->setFocus();
    number_->selectAll();
}

void GotoLineDialog::chooseDocument(int index) {
    DocumentPage* page = main_.workspace().page(index);
    // A missing page leaves an empty line list, and the bounds are then worked out for zero lines.
    chosenLines_ = page ? editorLines(page->editor()) : QStringList();
    const GotoLineBounds bounds = boundsForChosenDocument(int(chosenLines_.size()), numberFromZero());
    // Signals are not blocked here, so a clamped value emits valueChanged and refreshes the
    // preview before the explicit refresh below.
    number_->setRange(bounds.lowest, bounds.highest); // a value outside is brought inside
    number_->setEnabled(bounds.enabled);
    refreshPreview();
}

void GotoLineDialog::refreshPreview() {
    if (!gate_.allowsRefresh()) return;
    const auto rows = previewRows(number_->value(), int(chosenLines_.size()), numberFromZero());
    for (int r = 0; r < kPreviewRows; ++r) {
        const GotoPreviewRow& row = rows[std::size_t(r)];
        // A row that is not shown gets blank cells; a shown row with a negative lineIndex keeps
        // its number but shows no text.
        preview_->item(r, 0)->setText(row.shown ? QString::number(row.number) : QString());
        preview_->item(r, 1)->setText(row.shown && row.lineIndex >= 0 ? chosenLines_.at(row.lineIndex)
                                                                      : QString());
    }
}

QString GotoLineDialog::rowNumber(int row) const {
    return preview_->item(row, 0)->text();
}

QString GotoLineDialog::rowText(int row) const {
    return preview_->item(row, 1)->text();
}

void GotoLineDialog::jump() {
    CodeEditor* editor = main_.workspace().activeEditor();
    if (editor) {
        const GotoLineJump target =
            jumpTarget(number_->value(), int(editorLines(editor).size()), numberFromZero());
        // target.line counts from 0 while gotoLineColumn takes a line counted from 1; the caret
        // keeps its column, and the view then scrolls so topLine is the first visible line.
        editor->gotoLineColumn(target.line + 1, editor->caretColumn());
        editor->setFirstVisibleLine(target.topLine);
    }
    // The dialog is accepted even when no editor is active.
    accept();
}

bool GotoLineDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Only a character below 0x80 reaches the gate as itself; any other typed character is
        // passed as '\0', and keys without text (arrows, Shift) are not passed at all.
        if (!typed.isEmpty() && typed[0].unicode() < 0x80)
            gate_.characterTyped(char(typed[0].unicode()));
        else if (!typed.isEmpty())
            gate_.characterTyped('\0'); // a character that is no digit
        break;
    }
    case QEvent::KeyRelease:
        if (watched == number_) refreshPreview();
        break;
    case QEvent::FocusOut:
        if (watched == number_) refreshPreview();
        break;
    case QEvent::MouseButtonPress:
        gate_.clickedInBox();
        break;
    default:
        break;
    }
    // Events are never consumed here: they always continue to the normal handling.
    return QDialog::eventFilter(watched, event);
}

void GotoLineDialog::mousePressEvent(QMouseEvent* event) {
    // Clicks on the dialog itself, outside the child widgets, also redraw the preview.
    refreshPreview(); // a click on the dialog's background
    QDialog::mousePressEvent(event);
}

} // namespace wertan
