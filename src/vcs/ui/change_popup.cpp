/*
 * A popup frame that shows one change hunk: a heading saying which lines changed and how, the
 * lines as they were before, and a button that takes the change back. showHunk fills the heading
 * and the text box, sizes the popup to the text, keeps it on the screen under the given point,
 * then shows it with the keyboard focus on the revert button. A click on revert hides the popup
 * and then emits revertRequested. heading() and oldLines() read the shown text back from the
 * widgets.
 */
#include "vcs/ui/change_popup.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace wertan::vcs {

namespace {

// "wiersz 4" or "wiersze 4–6" (1-based, as the user counts them).
QString linesText(int first, int count) {
    // first is 0-based and the text is 1-based, so first 3 with count 3 gives "wiersze 4–6". A
    // count of 0 or 1 gives the single-line form.
    if (count <= 1) return QStringLiteral("wiersz %1").arg(first + 1);
    return QStringLiteral("wiersze %1–%2").arg(first + 1).arg(first + count);
}

} // namespace

// Qt::Popup makes it a popup window that Qt closes when the user clicks outside it.
ChangePopup::ChangePopup(QWidget* parent) : QFrame(parent, Qt::Popup) {
    setObjectName(QStringLiteral("ChangePopup"));
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    heading_ = new QLabel(this);
    column->addWidget(heading_);
    lines_ = new QPlainTextEdit(this);
    lines_->setObjectName(QStringLiteral("ChangeOldLines"));
    lines_->setAccessibleName(QStringLiteral("Wiersze przed zmianą"));
    lines_->setReadOnly(true);
    lines_->setLineWrapMode(QPlainTextEdit::NoWrap);
    lines_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Stretch factor 1 gives the old lines any height the heading and the button row leave free.
    column->addWidget(lines_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    revert_ = new QPushButton(QStringLiteral("&Cofnij zmianę"), this);
    revert_->setObjectName(QStringLiteral("BtnRevertChange"));
    revert_->setToolTip(QStringLiteral("Przywraca wiersze z repozytorium (jeden krok cofania)."));
    auto* close = new QPushButton(QStringLiteral("&Zamknij"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    row->addWidget(revert_);
    row->addWidget(close);
    column->addLayout(row);
    connect(revert_, &QPushButton::clicked, this, [this] {
        // The popup is hidden before the signal, so it is already gone when the receiver reverts
        // the change.
        hide();
        emit revertRequested();
    });
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

QString ChangePopup::headingOf(const ChangeHunk& hunk) {
    switch (hunk.kind) {
    case ChangeKind::Added:
        // The pronoun follows the count: "go" for one line and "ich" for more.
        return QStringLiteral("Dodano %1; w repozytorium %2 nie było.")
            .arg(linesText(hunk.firstLine, hunk.lineCount),
                 hunk.lineCount == 1 ? QStringLiteral("go") : QStringLiteral("ich"));
    case ChangeKind::Changed:
        return QStringLiteral("Zmieniono %1. Przed zmianą:").arg(linesText(hunk.firstLine, hunk.lineCount));
    case ChangeKind::DeletedAfter:
        // baseLineCount is the number of lines that were removed. firstLine is used as it stands,
        // as the line after which they were removed: firstLine 5 gives "po wierszu 5", and 0 means
        // the start of the file.
        return QStringLiteral("Usunięto %1 (%2). Usunięty tekst:")
            .arg(hunk.baseLineCount == 1 ? QStringLiteral("jeden wiersz")
                                         : QStringLiteral("wiersze: %1").arg(hunk.baseLineCount))
            .arg(hunk.firstLine == 0 ? QStringLiteral("na początku pliku")
                                     : QStringLiteral("po wierszu %1").arg(hunk.firstLine));
    }
    // Reached only for a kind that none of the cases covers; the heading is then empty.
    return {};
}

void ChangePopup::showHunk(const ChangeHunk& hunk, const QString& oldLines, const QPoint& at) {
    heading_->setText(headingOf(hunk));
    lines_->setPlainText(oldLines);
    // An added hunk had no lines before, so the text box is hidden.
    lines_->setVisible(hunk.kind != ChangeKind::Added);
    const QFontMetrics metrics(lines_->font());
    int widest = 0;
    // Width is measured over at most the first 200 lines, which bounds the work for a large hunk.
    const QStringList shown = oldLines.split(QLatin1Char('\n')).mid(0, 200);
    for (const QString& line : shown)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Between 1 and 12 rows are shown; longer text scrolls. For example, 30 lines give 12 rows of
    // lineSpacing each, plus 12 pixels.
    const int rows = std::clamp(int(shown.size()), 1, 12);
    lines_->setFixedHeight(rows * metrics.lineSpacing() + 12);
    // Example: a widest line of 500 px gives 540; the width is kept between 320 and 720.
    setMinimumWidth(std::clamp(widest + 40, 320, 720));
    // The popup is resized first, so width() and height() below are the new size.
    adjustSize();
    QPoint place = at;
    // If the point is on no screen, the popup goes exactly at the point.
    if (const QScreen* screen = QGuiApplication::screenAt(at)) {
        const QRect room = screen->availableGeometry();
        // Keeps the right edge on the screen. The inner max keeps the clamp range valid when the
        // popup is wider than the screen, and it is then pinned to the left edge.
        place.setX(std::clamp(place.x(), room.left(), std::max(room.left(), room.right() - width())));
        // If the popup would run past the bottom, it is moved to end at the point, but never above
        // the screen's top.
        if (place.y() + height() > room.bottom()) place.setY(std::max(room.top(), place.y() - height()));
    }
    move(place);
    show();
    revert_->setFocus();
}

QString ChangePopup::heading() const {
    return heading_->text();
}

QString ChangePopup::oldLines() const {
    return lines_->toPlainText();
}

} // namespace wertan::vcs
