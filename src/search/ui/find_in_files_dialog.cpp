/*
 * Collects the settings for a search across files: the text to find, its replacement, three match
 * options, a file mask, and the folder. The folder is either the work folder passed to
 * setWorkFolder or one typed or picked through the chooseFolder callback. The Find and Replace
 * buttons only emit findRequested or replaceRequested. The receiver then reads matchOptions(),
 * mask() and folder(), which return what the fields hold at that moment, and can explain a refusal
 * through setNote.
 */
#include "search/ui/find_in_files_dialog.h"

#include "search/file_search.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace wertan::search {

FindInFilesDialog::FindInFilesDialog(std::function<QString(const QString&)> chooseFolder, QWidget* parent)
    : QDialog(parent), chooseFolder_(std::move(chooseFolder)) {
    setObjectName(QStringLiteral("FindInFilesDialog"));
    setWindowTitle(QStringLiteral("Znajdź w plikach"));
    setModal(false);

    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("FindText"));
    replace_ = new QLineEdit(this);
    replace_->setObjectName(QStringLiteral("ReplaceText"));
    replace_->setToolTip(QStringLiteral("W wyrażeniu regularnym \\1…\\9 (albo $1…$9) wstawia tekst grupy, "
                                        "\\0 całe dopasowanie."));
    // The mask starts as kDefaultFileMask, read as Latin-1; mask() returns whatever the field
    // holds, trimmed.
    mask_ = new QLineEdit(QString::fromLatin1(kDefaultFileMask), this);
    mask_->setObjectName(QStringLiteral("FileMask"));
    mask_->setToolTip(QStringLiteral("Maski nazw plików rozdzielone średnikami; maska z „!” na początku "
                                     "pomija pliki (np. !*.min.js). Pusta: wszystkie pliki."));
    auto* fields = new QFormLayout;
    auto* findLabel = new QLabel(QStringLiteral("&Szukaj:"), this);
    // Each buddy lets the & shortcut in its label move the focus to the field beside it.
    findLabel->setBuddy(find_);
    auto* replaceLabel = new QLabel(QStringLiteral("Zamień &na:"), this);
    replaceLabel->setBuddy(replace_);
    auto* maskLabel = new QLabel(QStringLiteral("&Maska plików:"), this);
    maskLabel->setBuddy(mask_);
    fields->addRow(findLabel, find_);
    fields->addRow(replaceLabel, replace_);
    fields->addRow(maskLabel, mask_);

    wholeWords_ = new QCheckBox(QStringLiteral("Tylko &całe słowa"), this);
    matchCase_ = new QCheckBox(QStringLiteral("&Uwzględniaj wielkość liter"), this);
    regex_ = new QCheckBox(QStringLiteral("&Wyrażenie regularne"), this);
    auto* options = new QHBoxLayout;
    options->addWidget(wholeWords_);
    options->addWidget(matchCase_);
    options->addWidget(regex_);
    options->addStretch();

    // Left without text here: setWorkFolder, called at the end of the constructor, gives it its
    // label.
    inWorkFolder_ = new QRadioButton(this);
    inChosenFolder_ = new QRadioButton(QStringLiteral("&Katalog:"), this);
    folder_ = new QLineEdit(this);
    folder_->setObjectName(QStringLiteral("Folder"));
    folder_->setAccessibleName(QStringLiteral("Katalog do przeszukania"));
    browse_ = new QPushButton(QStringLiteral("W&ybierz..."), this);
    auto* where = new QGridLayout;
    where->addWidget(inWorkFolder_, 0, 0, 1, 3);
    where->addWidget(inChosenFolder_, 1, 0);
    where->addWidget(folder_, 1, 1);
    where->addWidget(browse_, 1, 2);
    connect(browse_, &QPushButton::clicked, this, &FindInFilesDialog::browse);
    // textEdited fires only for the user's typing, not for setText, so browse checks the option
    // itself; typing a path selects it without a click on the radio button.
    connect(folder_, &QLineEdit::textEdited, this, [this] { inChosenFolder_->setChecked(true); });

    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("Note"));
    note_->setWordWrap(true);
    note_->hide();

    findButton_ = new QPushButton(QStringLiteral("&Znajdź"), this);
    // The default button answers Enter in any field, so Enter starts a plain search, not a
    // replacement.
    findButton_->setDefault(true);
    replaceButton_ = new QPushButton(QStringLiteral("Zamień z &podglądem..."), this);
    replaceButton_->setToolTip(
        QStringLiteral("Wyszukuje i pokazuje każdą zmianę; nic nie zmienia się, dopóki "
                       "nie zatwierdzisz zmian w wynikach."));
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    connect(findButton_, &QPushButton::clicked, this, &FindInFilesDialog::findRequested);
    connect(replaceButton_, &QPushButton::clicked, this, &FindInFilesDialog::replaceRequested);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(findButton_);
    buttons->addWidget(replaceButton_);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(options);
    layout->addLayout(where);
    layout->addWidget(note_);
    layout->addLayout(buttons);
    // An empty work folder here disables that option and checks the chosen-folder one until the
    // caller supplies a folder.
    setWorkFolder({});
    // 560 pixels wide, as tall as the finished layout asks.
    resize(560, sizeHint().height());
}

void FindInFilesDialog::setWorkFolder(const QString& folder) {
    workFolder_ = folder;
    const bool has = !folder.isEmpty();
    inWorkFolder_->setEnabled(has);
    inWorkFolder_->setText(has ? QStringLiteral("Katalog pro&jektu: %1").arg(QDir::toNativeSeparators(folder))
                               : QStringLiteral("Katalog pro&jektu: brak (nie ma projektu, katalogu "
                                                "dokumentów ani zapisanego dokumentu)"));
    // With no work folder the chosen folder must be used. With one, the user's choice survives
    // only while the chosen option is checked and its field holds text. For example, the first
    // call with "/p" after construction finds the field empty and switches to the work folder.
    if (!has)
        inChosenFolder_->setChecked(true);
    else if (!inChosenFolder_->isChecked() || folder_->text().isEmpty())
        inWorkFolder_->setChecked(true);
}

void FindInFilesDialog::setFindText(const QString& text) {
    find_->setText(text);
    // Selecting the whole text lets the user type over the text taken from the editor.
    find_->selectAll();
}

MatchOptions FindInFilesDialog::matchOptions() const {
    // The aggregate's order must follow MatchOptions's members; toStdString converts the fields to
    // UTF-8.
    return {find_->text().toStdString(), replace_->text().toStdString(), wholeWords_->isChecked(),
            matchCase_->isChecked(), regex_->isChecked()};
}

QString FindInFilesDialog::mask() const {
    return mask_->text().trimmed();
}

QString FindInFilesDialog::folder() const {
    // The work folder is returned as stored; a typed folder is trimmed and given '/' separators,
    // and may be empty.
    if (inWorkFolder_->isChecked()) return workFolder_;
    return QDir::fromNativeSeparators(folder_->text().trimmed());
}

void FindInFilesDialog::setNote(const QString& note) {
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
}

void FindInFilesDialog::browse() {
    // Browsing starts in the typed folder, else in the work folder, which may itself be empty.
    const QString start = folder_->text().trimmed().isEmpty() ? workFolder_ : folder_->text().trimmed();
    // Without a callback, or when the user cancels, nothing changes.
    const QString chosen = chooseFolder_ ? chooseFolder_(start) : QString();
    if (chosen.isEmpty()) return;
    folder_->setText(QDir::toNativeSeparators(chosen));
    inChosenFolder_->setChecked(true);
}

} // namespace wertan::search
