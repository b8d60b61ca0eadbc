/*
 * Shows the real Qt dialogs behind the prompt interfaces. The blocking questions use Qt's static
 * dialog helpers or exec(). The Later variants build a box that deletes itself, open it without a
 * loop of its own and pass the answer to a callback, and they return a function that withdraws the
 * box. Every dialog is parented by owner(), which picks the modal dialog or the active window the
 * user is working in.
 */
#include "platform/qt/qt_prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace wertan {

namespace {
// Uses the application name when one is set, and otherwise a fixed program name.
QString caption() {
    return QApplication::applicationName().isEmpty() ? QStringLiteral("Wertan PHP")
                                                     : QApplication::applicationName();
}

// Fields left empty keep the dialog's own defaults, and the filter text is turned into Qt name
// filters first.
void prepare(QFileDialog& dialog, const FileDialogRequest& request) {
    const QStringList filters = qtNameFilters(request.filter);
    dialog.setNameFilters(filters);
    // The descriptions already name their patterns as the system writes them.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!request.defaultExtension.isEmpty()) dialog.setDefaultSuffix(request.defaultExtension);
    if (!request.directory.isEmpty()) dialog.setDirectory(request.directory);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (!request.title.isEmpty()) dialog.setWindowTitle(request.title);
}
} // namespace

// A box opens over the modal dialog that asked (the editor options over their colour chooser),
// else over the window the user works in (a tool window that stays above the others, such as the
// FTP status), else over the main window, so the window manager keeps it above the window it
// belongs to.
QWidget* QtPrompts::owner() const {
    // Example: with no modal dialog open, a visible active window is returned at once. With a
    // modal dialog open, the active window is returned only when it is that dialog or a child of
    // it; any other active window gives way to the modal dialog.
    QWidget* modal = QApplication::activeModalWidget();
    // The active window counts when no modal dialog is open, or when it belongs to that dialog
    // (the status window of the remote browser).
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        for (QWidget* w = active; w; w = w->parentWidget())
            if (!modal || w == modal) return active;
    if (modal) return modal;
    // This is null before setParent() is called, and the box then has no owner.
    return parent_;
}

void QtPrompts::message(const QString& text) {
    QMessageBox::information(owner(), caption(), text);
}

void QtPrompts::error(const QString& text) {
    QMessageBox::critical(owner(), caption(), text);
}

Answer QtPrompts::confirm(const QString& text, Buttons buttons) {
    // Goes through the virtual confirmWithCaption, so both kinds of confirmation share one path.
    return confirmWithCaption(caption(), text, buttons);
}

namespace {
QMessageBox::StandardButtons buttonSet(Buttons buttons) {
    // YesNo and YesNoDefaultNo show the same two buttons; only their default button differs.
    return buttons == Buttons::YesNoCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                           : QMessageBox::Yes | QMessageBox::No;
}

QMessageBox::StandardButton defaultButtonOf(Buttons buttons) {
    return buttons == Buttons::YesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes;
}

Answer answerOf(int button) {
    switch (button) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Any button other than Yes or No counts as Cancel.
    default:
        return Answer::Cancel;
    }
}

// Closes a box opened without waiting, so that its answer never comes.
LaterQuestions::Withdraw withdrawing(QDialog* box) {
    // The box deletes itself on close, so the guard turns null rather than dangling once the box
    // is gone, and withdrawing after that does nothing.
    QPointer<QDialog> guard(box);
    return [guard] {
        if (!guard) return;
        // The box is disconnected before it closes, so its finished slot does not run and the
        // callback is never called.
        guard->disconnect();
        guard->close();
    };
}
} // namespace

Answer QtPrompts::confirmWithCaption(const QString& title, const QString& text, Buttons buttons) {
    return answerOf(
        QMessageBox::question(owner(), title, text, buttonSet(buttons), defaultButtonOf(buttons)));
}

LaterQuestions::Withdraw QtPrompts::confirmLater(const QString& text, Buttons buttons,
                                                 std::function<void(Answer)> answered) {
    auto* box = new QMessageBox(QMessageBox::Question, caption(), text, buttonSet(buttons), owner());
    box->setObjectName(QStringLiteral("QuestionBox"));
    box->setDefaultButton(defaultButtonOf(buttons));
    // The box is deleted when it closes, whether it closes through an answer or through
    // withdrawal.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, answered = std::move(answered)] {
        QAbstractButton* clicked = box->clickedButton();
        // A box that ends without a clicked button answers Cancel.
        answered(clicked ? answerOf(box->standardButton(clicked)) : Answer::Cancel);
    });
    // Modal to its window, without a loop of its own: the caller's connections keep running.
    box->open();
    return withdrawing(box);
}

LaterQuestions::Withdraw QtPrompts::inputSecretLater(const QString& title, const QString& prompt,
                                                     std::function<void(std::optional<QString>)> answered) {
    auto* box = new QInputDialog(owner());
    box->setObjectName(QStringLiteral("SecretBox"));
    box->setWindowTitle(title);
    box->setLabelText(prompt);
    box->setTextEchoMode(QLineEdit::Password);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QInputDialog::finished, box, [box, answered = std::move(answered)](int result) {
        // Rejecting the box answers nothing, while accepting an empty text still answers an empty
        // string.
        if (result == QDialog::Accepted)
            answered(box->textValue());
        else
            answered(std::nullopt);
    });
    box->open();
    return withdrawing(box);
}

QStringList QtPrompts::openFiles(const FileDialogRequest& request) {
    QFileDialog dialog(owner());
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFiles lets the user pick several files; ExistingFile allows only one.
    dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

QString QtPrompts::saveFile(const FileDialogRequest& request) {
    QFileDialog dialog(owner());
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Cancelling, or accepting with nothing selected, gives an empty name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString QtPrompts::chooseFolder(const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(owner(), title, start);
}

std::optional<QString> QtPrompts::inputText(const QString& title, const QString& prompt,
                                            const QString& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), title, prompt, QLineEdit::Normal, initial, &ok);
    // ok is false only when the box is cancelled, so an accepted empty text is returned as an
    // empty string rather than as nothing.
    if (!ok) return std::nullopt;
    return text;
}

std::optional<QString> QtPrompts::inputSecret(const QString& title, const QString& prompt) {
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), title, prompt, QLineEdit::Password, QString(), &ok);
    if (!ok) return std::nullopt;
    return text;
}

std::optional<std::uint32_t> QtPrompts::chooseColor(std::uint32_t initial) {
    // Red sits in the low byte: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF, and the top
    // byte is ignored.
    const QColor start(int(initial & 0xFF), int((initial >> 8) & 0xFF), int((initial >> 16) & 0xFF));
    const QColor chosen = QColorDialog::getColor(start, owner());
    // Qt returns an invalid colour when the chooser is cancelled.
    if (!chosen.isValid()) return std::nullopt;
    return std::uint32_t(chosen.red()) | (std::uint32_t(chosen.green()) << 8) |
           (std::uint32_t(chosen.blue()) << 16);
}

std::optional<FontChoice> QtPrompts::chooseFont(const FontChoice& initial) {
    QFont font(initial.family);
    font.setPixelSize(initial.pixelHeight);
    font.setBold(initial.bold);
    font.setItalic(initial.italic);
    font.setUnderline(initial.underline);
    font.setStrikeOut(initial.strikeOut);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, owner());
    if (!ok) return std::nullopt;
    // The result starts from the initial choice, so the colour, which the font chooser does not
    // show, is kept.
    FontChoice result = initial;
    result.family = chosen.family();
    // A font sized in points is converted at 96 pixels per inch and rounded: 9 pt gives 9 * 96 /
    // 72 + 0.5 = 12.5, which truncates to 12.
    result.pixelHeight =
        chosen.pixelSize() > 0 ? chosen.pixelSize() : int(chosen.pointSizeF() * 96 / 72 + 0.5);
    result.bold = chosen.bold();
    result.italic = chosen.italic();
    result.underline = chosen.underline();
    result.strikeOut = chosen.strikeOut();
    return result;
}

} // namespace wertan
