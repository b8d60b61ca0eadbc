/*
 * A dialog that edits a directory list in place: the open project's list through open(), or
 * another list through openFor(). Each change goes straight into the target list. `shownCopy_`
 * holds the list as it was when shown, and "&Anuluj" restores it. "&Dodaj katalog" appends the
 * input text. Typing in the input and then leaving it replaces the selected entry. "&OK" takes
 * that pending edit and, only for the project's list, creates the directories on disk.
 */
#include "projects/ui/project_dirs_dialog.h"

#include "projects/project.h"
#include "projects/ui/dialog_parts.h"
#include "widgets/ui_helpers.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace wertan {

ProjectDirsDialog::ProjectDirsDialog(Project& project, QWidget* parent)
    : QDialog(parent, Qt::Dialog), project_(project) {
    setObjectName(QStringLiteral("FormProjDirs"));
    setWindowTitle(QStringLiteral("Katalogi projektu"));
    resize(420, 360);

    auto* mainCaption = new QLabel(QStringLiteral("Katalog główny:"), this);
    mainDirectory_ = new QLabel(this);
    mainDirectory_->setObjectName(QStringLiteral("LabelMainDir"));
    mainDirectory_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = mainDirectory_->font();
    bold.setBold(true);
    mainDirectory_->setFont(bold);

    auto* group = new QGroupBox(QStringLiteral("Nowy katalog:"), this);
    name_ = new QLineEdit(group);
    name_->setObjectName(QStringLiteral("EditDirName"));
    setHint(name_, QStringLiteral("Podaj nazwę nowego katalogu."));
    // The filter catches the input losing focus, which is when a typed change is written into the
    // selected entry.
    name_->installEventFilter(this);
    auto* groupRow = new QHBoxLayout(group);
    groupRow->addWidget(name_);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListDirs"));
    list_->setAccessibleName(QStringLiteral("Katalogi projektu"));
    setHint(list_, QStringLiteral("Lista katalogów projektu."));

    add_ = hintedButton(QStringLiteral("&Dodaj katalog"), "BtnAddDir",
                        QStringLiteral("Dodaje nowy katalog do listy katalogów projektu."), this);
    remove_ = hintedButton(QStringLiteral("&Usuń katalog"), "BtnRemoveDir",
                           QStringLiteral("Usuwa wskazany plik z katalogów projektu."), this);
    // These two leave the keyboard focus in the input, so that clicking them does not count as
    // finishing an edit of the selected entry.
    add_->setFocusPolicy(Qt::NoFocus);
    remove_->setFocusPolicy(Qt::NoFocus);
    ok_ = hintedButton(QStringLiteral("&OK"), "BtnOK",
                       QStringLiteral("Potwierdza wprowadzone zmiany i zapisuje dane katalogów projektu."),
                       this);
    cancel_ = hintedButton(QStringLiteral("&Anuluj"), "BtnCancel",
                           QStringLiteral("Anuluje wprowadzone zmiany i zamyka okno."), this);

    auto* grid = new QGridLayout(this);
    auto* captionRow = new QHBoxLayout;
    captionRow->addWidget(mainCaption);
    captionRow->addWidget(mainDirectory_, 1);
    grid->addLayout(captionRow, 0, 0, 1, 2);
    grid->addWidget(group, 1, 0);
    auto* side = new QVBoxLayout;
    side->addWidget(add_);
    side->addWidget(remove_);
    grid->addLayout(side, 1, 1);
    grid->addWidget(list_, 2, 0);
    auto* okColumn = new QVBoxLayout;
    okColumn->addWidget(ok_);
    okColumn->addWidget(cancel_);
    okColumn->addStretch(1);
    grid->addLayout(okColumn, 2, 1);
    grid->setRowStretch(2, 1);

    connect(add_, &QPushButton::clicked, this, &ProjectDirsDialog::addDirectory);
    connect(remove_, &QPushButton::clicked, this, &ProjectDirsDialog::removeDirectory);
    connect(ok_, &QPushButton::clicked, this, &ProjectDirsDialog::confirm);
    connect(cancel_, &QPushButton::clicked, this, &ProjectDirsDialog::cancel);
    // textEdited fires only on typing, not on setText. So picking an entry fills the input without
    // counting as an edit.
    connect(name_, &QLineEdit::textEdited, this, [this] { editPending_ = true; });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        name_->setText(item->text());
        editPending_ = false;
    });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row below zero comes when the current row is cleared; there is then no entry to copy.
        if (row < 0) return;
        name_->setText(list_->item(row)->text());
        editPending_ = false;
    });
}

void ProjectDirsDialog::open() {
    // `target_` points into the project's list, so that list must outlive the showing.
    target_ = &project_.directories();
    createOnConfirm_ = true;
    mainDirectory_->setText(project_.state().projectDir);
    showModal();
}

void ProjectDirsDialog::openFor(QStringList* list, const QString& mainDirectory) {
    target_ = list;
    createOnConfirm_ = false;
    mainDirectory_->setText(mainDirectory);
    showModal();
}

void ProjectDirsDialog::showModal() {
    shownCopy_ = *target_;
    editPending_ = false;
    name_->clear();
    refreshList(-1);
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    name_->setFocus();
}

void ProjectDirsDialog::refreshList(int current) {
    // The blocker keeps clear and setCurrentRow from firing currentRowChanged, which would
    // overwrite the input with an entry's text.
    const QSignalBlocker block(list_);
    list_->clear();
    if (target_) list_->addItems(*target_);
    list_->setCurrentRow(current);
    // A row of -1 also drops any selection. Both takeEdit and removeDirectory need a selected
    // entry, so neither acts right after a refresh.
    if (current < 0) list_->clearSelection();
}

void ProjectDirsDialog::takeEdit() {
    const int row = list_->currentRow();
    // An edit is taken only when there was typing since the last pick and the current row is in
    // range and selected. For example, selecting entry 2 "img", typing "images" and pressing "&OK"
    // makes entry 2 "images".
    if (editPending_ && target_ && row >= 0 && row < target_->size() && list_->item(row)->isSelected()) {
        (*target_)[row] = name_->text();
        list_->item(row)->setText(name_->text());
    }
    editPending_ = false;
}

bool ProjectDirsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == name_ && event->type() == QEvent::FocusOut) takeEdit();
    return QDialog::eventFilter(watched, event);
}

void ProjectDirsDialog::addDirectory() {
    // At 255 entries adding silently does nothing. Below that, any text is appended, even an empty
    // one or one already listed.
    if (!target_ || target_->size() >= kMaxProjectDirectories) return;
    target_->append(name_->text());
    editPending_ = false;
    // The new entry becomes the current row, and since no edit is pending, leaving the input will
    // not overwrite it.
    refreshList(int(target_->size()) - 1);
}

void ProjectDirsDialog::removeDirectory() {
    const int row = list_->currentRow();
    if (!target_ || row < 0 || row >= target_->size() || !list_->item(row)->isSelected()) return;
    target_->removeAt(row);
    editPending_ = false;
    // After a removal nothing is selected, so a second click removes nothing until an entry is
    // picked.
    refreshList(-1);
}

void ProjectDirsDialog::confirm() {
    takeEdit();
    // Directories are created only for the open project's list; for a list prepared through
    // openFor nothing is made on disk.
    if (createOnConfirm_) project_.createDirectories();
    done(QDialog::Accepted);
}

void ProjectDirsDialog::cancel() {
    // The list goes back to what it was when shown, which undoes every add, remove and edit of
    // this showing.
    if (target_) *target_ = shownCopy_;
    editPending_ = false;
    done(QDialog::Rejected);
}

// Closing the window or pressing Esc takes a pending edit and keeps every change made so far; only
// "&Anuluj" restores the list.
void ProjectDirsDialog::reject() {
    takeEdit();
    done(QDialog::Rejected);
}

} // namespace wertan
