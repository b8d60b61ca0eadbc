/*
 * A window listing the open project's files. Its side buttons either call actions supplied by the
 * owner (add, remove, directories, open) or switch the window into a rename or move mode. In a
 * mode, the list and the other commands are disabled and the row chosen on entry is remembered. A
 * group box for the new name or the target directory appears, and OK carries out the operation
 * through Project, while Cancel returns to the normal state. In the normal state OK writes the
 * file list and closes the dialog; refresh() reloads the list and is also called by the owner when
 * other dialogs change the files.
 */
#include "projects/ui/project_files_dialog.h"

#include "platform/prompts.h"
#include "projects/project.h"
#include "projects/ui/dialog_parts.h"
#include "widgets/ui_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace wertan {

// Builds the widgets, lays them out and wires the signals, then ends in the normal state with
// rename and move disabled, because no row is selected yet.
ProjectFilesDialog::ProjectFilesDialog(Project& project, Prompts& prompts, Actions actions, QWidget* parent)
    : QDialog(parent, Qt::Dialog), project_(project), prompts_(prompts), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("FormProjFiles"));
    setWindowTitle(QStringLiteral("Pliki projektu"));
    setSizeGripEnabled(true);
    resize(560, 380);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListFiles"));
    list_->setAccessibleName(QStringLiteral("Pliki projektu"));
    setHint(list_, QStringLiteral("Lista plików projektu."));

    add_ = hintedButton(QStringLiteral("&Dodaj plik..."), "BtnAddFile",
                        QStringLiteral("Dodaje nowy plik do projektu."), this);
    remove_ = hintedButton(QStringLiteral("&Usuń plik..."), "BtnRemoveFile",
                           QStringLiteral("Usuwa plik z projektu."), this);
    directories_ =
        hintedButton(QStringLiteral("&Katalogi..."), "BtnDirs",
                     QStringLiteral("Otwiera okno, w którym można edytować katalogi projektu."), this);
    rename_ = hintedButton(QStringLiteral("&Zmień nazwę"), "BtnRename",
                           QStringLiteral("Umożliwia zmianę nazwy wskazanego pliku."), this);
    move_ = hintedButton(QStringLiteral("&Przenieś..."), "BtnMove",
                         QStringLiteral("Umożliwia przeniesienie pliku projektu."), this);
    open_ = hintedButton(QStringLiteral("&Otwórz"), "BtnOpen",
                         QStringLiteral("Otwiera wskazany plik do edycji."), this);
    ok_ = hintedButton(QStringLiteral("&OK"), "BtnOK",
                       QStringLiteral("Potwierdza wprowadzone zmiany i zapisuje dane o plikach projektu."),
                       this);
    cancel_ = hintedButton(QStringLiteral("&Anuluj"), "BtnCancel",
                           QStringLiteral("Anuluje wprowadzone zmiany i zamyka okno."), this);
    // The icons come from the application's style; setMode later copies the rename or move icon
    // onto OK, and leaveMode restores the standard OK icon.
    QStyle* style = QApplication::style();
    rename_->setIcon(style->standardIcon(QStyle::SP_FileDialogDetailedView));
    move_->setIcon(style->standardIcon(QStyle::SP_ArrowRight));
    open_->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    ok_->setIcon(style->standardIcon(QStyle::SP_DialogOkButton));
    cancel_->setIcon(style->standardIcon(QStyle::SP_DialogCancelButton));

    renameGroup_ = new QGroupBox(QStringLiteral("Nowa nazwa pliku:"), this);
    renameGroup_->setObjectName(QStringLiteral("GroupRename"));
    newName_ = new QLineEdit(renameGroup_);
    newName_->setObjectName(QStringLiteral("EditNewName"));
    setHint(newName_, QStringLiteral("Wpisz tutaj nową nazwę pliku."));
    (new QHBoxLayout(renameGroup_))->addWidget(newName_);
    moveGroup_ = new QGroupBox(QStringLiteral("Wpisz albo wybierz katalog docelowy:"), this);
    moveGroup_->setObjectName(QStringLiteral("GroupMove"));
    targetDir_ = new QComboBox(moveGroup_);
    targetDir_->setObjectName(QStringLiteral("ComboTargetDir"));
    targetDir_->setEditable(true);
    // With NoInsert, typed text never becomes a list item, but confirm still reads it through
    // currentText(), so a new directory can be typed.
    targetDir_->setInsertPolicy(QComboBox::NoInsert);
    setHint(targetDir_,
            QStringLiteral(
                "Wybierz, albo wprowadź nowy katalog, do którego wskazany plik ma zostać przeniesiony."));
    (new QHBoxLayout(moveGroup_))->addWidget(targetDir_);

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {add_, remove_, directories_, rename_, move_, open_}) {
        b->setMinimumWidth(b->sizeHint().width() + 12); // room for the text beside the picture
        side->addWidget(b);
    }
    side->addStretch(1);
    auto* upper = new QHBoxLayout;
    upper->addWidget(list_, 1);
    upper->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(upper, 1);
    column->addWidget(renameGroup_);
    column->addWidget(moveGroup_);
    column->addLayout(buttons);

    connect(list_, &QListWidget::itemClicked, this, &ProjectFilesDialog::selectionClicked);
    // Both signals lead to selectionClicked, so selecting with the keyboard enables the entry
    // commands just as clicking does.
    connect(list_, &QListWidget::itemSelectionChanged, this, &ProjectFilesDialog::selectionClicked);
    connect(list_, &QListWidget::itemDoubleClicked, this, &ProjectFilesDialog::openSelected);
    // Any of the actions may be empty; each handler calls its action only when one was supplied.
    connect(add_, &QPushButton::clicked, this, [this] {
        if (actions_.addFile) actions_.addFile();
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        if (actions_.removeFile) actions_.removeFile();
    });
    connect(directories_, &QPushButton::clicked, this, [this] {
        if (actions_.directories) actions_.directories();
    });
    connect(rename_, &QPushButton::clicked, this, &ProjectFilesDialog::enterRename);
    connect(move_, &QPushButton::clicked, this, &ProjectFilesDialog::enterMove);
    connect(open_, &QPushButton::clicked, this, &ProjectFilesDialog::openSelected);
    connect(ok_, &QPushButton::clicked, this, &ProjectFilesDialog::confirm);
    connect(cancel_, &QPushButton::clicked, this, &ProjectFilesDialog::cancel);
    // False keeps rename and move disabled until selectionClicked sees a selected row.
    leaveMode(false);
}

// Drops any unfinished rename or move without applying it and reloads the list before showing; the
// window is shown without modality.
void ProjectFilesDialog::showWindow() {
    leaveMode(false);
    refresh();
    show();
    raise();
    activateWindow();
}

// Signals are blocked so that clear() and addItems() do not fire itemSelectionChanged and
// re-enable commands through selectionClicked. Example: in rename mode with row 3 current, a
// reloaded list of 5 entries gets row 3 back, while a list of 2 gets no row.
void ProjectFilesDialog::refresh() {
    const int row = list_->currentRow();
    const QSignalBlocker block(list_);
    list_->clear();
    list_->addItems(project_.files());
    // The row is restored only inside a mode, which is why confirm calls refresh before leaveMode.
    // In the normal state the reload leaves no row chosen, so the entry commands are disabled
    // below.
    if (row >= 0 && row < list_->count() && mode_ != Mode::Normal) list_->setCurrentRow(row);
    if (mode_ == Mode::Normal) {
        rename_->setEnabled(false);
        move_->setEnabled(false);
        open_->setEnabled(false);
    }
}

// Does nothing inside a mode, because setMode has disabled the commands and they must stay
// disabled. A current item that is no longer selected (a Ctrl-click deselect, for example) counts
// as no selection.
void ProjectFilesDialog::selectionClicked() {
    if (mode_ != Mode::Normal) return;
    const bool selected = list_->currentItem() && list_->currentItem()->isSelected();
    rename_->setEnabled(selected);
    move_->setEnabled(selected);
    open_->setEnabled(selected);
}

// Does nothing without a valid current row. The row is remembered because the list is disabled
// during the mode and refresh may rebuild it. OK takes the mode's caption and the icon of the
// button that entered the mode.
void ProjectFilesDialog::setMode(Mode mode) {
    const int row = list_->currentRow();
    if (row < 0 || row >= project_.files().size()) return;
    mode_ = mode;
    remembered_ = row;
    for (QWidget* w : std::initializer_list<QWidget*>{list_, remove_, add_, directories_, move_, rename_})
        w->setEnabled(false);
    QPushButton* picture = mode == Mode::Rename ? rename_ : move_;
    ok_->setText(mode == Mode::Rename ? QStringLiteral("&Zmień nazwę") : QStringLiteral("&Przenieś"));
    ok_->setIcon(picture->icon());
    renameGroup_->setVisible(mode == Mode::Rename);
    moveGroup_->setVisible(mode == Mode::Move);
    if (mode == Mode::Rename) {
        // The field starts with the entry's name part, fully selected, so typing replaces it.
        newName_->setText(fileNamePart(project_.files().at(row)));
        newName_->setFocus();
        newName_->selectAll();
    } else {
        // The combo is refilled from the project's directories each time. With none, the index is
        // -1 and value(0) yields an empty string, so the edit text is empty and confirm then
        // ignores OK.
        targetDir_->clear();
        targetDir_->addItems(project_.directories());
        targetDir_->setCurrentIndex(project_.directories().isEmpty() ? -1 : 0);
        targetDir_->setEditText(project_.directories().value(0));
        targetDir_->setFocus();
    }
}

void ProjectFilesDialog::enterRename() {
    setMode(Mode::Rename);
}

void ProjectFilesDialog::enterMove() {
    setMode(Mode::Move);
}

// Clears the mode and the remembered row and hides both groups. The flag re-enables rename and
// move: cancel passes true because its row is still current, and the other callers pass false.
void ProjectFilesDialog::leaveMode(bool entryCommandsEnabled) {
    mode_ = Mode::Normal;
    remembered_ = -1;
    for (QWidget* w : std::initializer_list<QWidget*>{list_, remove_, add_, directories_})
        w->setEnabled(true);
    rename_->setEnabled(entryCommandsEnabled);
    move_->setEnabled(entryCommandsEnabled);
    ok_->setText(QStringLiteral("&OK"));
    ok_->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton));
    renameGroup_->hide();
    moveGroup_->hide();
}

// Normal: a failed write shows the error and keeps the window open, and a successful one closes it
// as accepted. Move: an empty directory does nothing and keeps the mode, and only
// MoveResult::Failed counts as failure, so every other result refreshes and leaves the mode.
void ProjectFilesDialog::confirm() {
    QString error;
    switch (mode_) {
    case Mode::Normal:
        if (!project_.writeFileList(&error)) {
            prompts_.error(error);
            return;
        }
        done(QDialog::Accepted);
        return;
    case Mode::Rename:
        if (!project_.renameFile(remembered_, newName_->text(), &error)) {
            prompts_.error(error);
            return; // the mode stays, so the name can be put right
        }
        break;
    case Mode::Move: {
        const QString directory = targetDir_->currentText();
        if (directory.isEmpty()) return;
        if (project_.moveFile(remembered_, directory, &error) == Project::MoveResult::Failed) {
            prompts_.error(error);
            return;
        }
        break;
    }
    }
    refresh(); // still in the mode: the entry stays selected
    leaveMode(false);
}

// In a mode, Cancel only abandons the operation and keeps the window open; otherwise it closes the
// dialog as rejected.
void ProjectFilesDialog::cancel() {
    if (mode_ == Mode::Normal) {
        done(QDialog::Rejected);
        return;
    }
    leaveMode(true);
}

// Escape comes here: any mode is left before closing, so the next showing starts in the normal
// state.
void ProjectFilesDialog::reject() {
    leaveMode(false);
    done(QDialog::Rejected);
}

// Used by both the Open button and a double-click. The current row is checked against the
// project's list, and the entry is resolved by the project into the path given to openDocument.
void ProjectFilesDialog::openSelected() {
    const int row = list_->currentRow();
    if (row < 0 || row >= project_.files().size() || !actions_.openDocument) return;
    actions_.openDocument(project_.resolve(project_.files().at(row)));
}

} // namespace wertan
