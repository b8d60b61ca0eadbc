/*
 * Keeps a running log of an FTP connection in a read-only, unwrapped text view that stays above
 * other windows, and lets the user save that log as a text file. appendLine adds each line as its
 * own paragraph with its own colour and weight and keeps the newest line in view. saveAs asks
 * prompts_ for a path, passes the plain text through toWin1250 and toCrLfLines, and writes it with
 * writeFileAtomically.
 */
#include "ftp/ui/ftp_status_window.h"

#include "platform/prompts.h"
#include "text/document_text.h"
#include "text/win1250.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace wertan {

FtpStatusWindow::FtpStatusWindow(Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), prompts_(prompts) {
    setObjectName(QStringLiteral("FormFtpStatus"));
    setWindowTitle(QStringLiteral("Status połączenia z serwerem FTP"));
    log_ = new QTextEdit(this);
    log_->setObjectName(QStringLiteral("RichEditStatus"));
    log_->setAccessibleName(QStringLiteral("Przebieg połączenia"));
    log_->setReadOnly(true);
    log_->setLineWrapMode(QTextEdit::NoWrap);
    save_ = new QPushButton(QStringLiteral("Zapisz jako..."), this);
    save_->setObjectName(QStringLiteral("BtnSaveAs"));
    save_->setToolTip(QStringLiteral("Zapisuje wynik testu do pliku tekstowego."));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("BtnOK"));
    // Return closes the window whichever button had the focus; saving is a click or Alt+Z away.
    save_->setText(QStringLiteral("&Zapisz jako..."));
    save_->setAutoDefault(false);
    ok_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(log_, 1);
    column->addLayout(buttons);
    resize(560, 380);
    connect(save_, &QPushButton::clicked, this, &FtpStatusWindow::saveAs);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void FtpStatusWindow::appendLine(const QString& text, const QColor& colour, Style style) {
    QTextCharFormat format;
    format.setForeground(colour);
    // Style is tested as bit flags: Bold and Italic each switch on one attribute, so a value
    // carrying both bits sets both.
    format.setFontWeight(style & Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style & Italic);
    QTextCursor cursor(log_->document());
    cursor.movePosition(QTextCursor::End);
    // A new block is opened only once there is text, so the log never begins with an empty
    // paragraph.
    if (!log_->document()->isEmpty()) cursor.insertBlock();
    cursor.insertText(text, format);
    // The line's format went only through the local cursor; the view's own current format is set
    // back to black for whatever it inserts next.
    log_->setTextColor(Qt::black);
    log_->moveCursor(QTextCursor::End);
    // The newest line in view, from its start: the cursor at its end would scroll to the right.
    log_->horizontalScrollBar()->setValue(0);
}

QString FtpStatusWindow::plainText() const {
    return log_->toPlainText();
}

void FtpStatusWindow::saveAs() {
    FileDialogRequest request;
    request.filter = QStringLiteral("Plik tekstowy (*.TXT)|*.txt");
    request.defaultExtension = QStringLiteral("txt");
    request.fileName = QStringLiteral("ftpstatus.txt");
    const QString path = prompts_.saveFile(request);
    // An empty path means the user cancelled the file dialog, and nothing is written.
    if (path.isEmpty()) return;
    QString error;
    // A failed write leaves no partial file behind only as far as writeFileAtomically provides it;
    // the error text it fills is shown as it is.
    if (!writeFileAtomically(path, toCrLfLines(toWin1250(plainText())), &error)) prompts_.error(error);
}

} // namespace wertan
