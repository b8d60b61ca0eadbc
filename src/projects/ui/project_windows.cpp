/*
 * Owns the single Project, built over state_, and creates every project dialog once with the same
 * parent, handing each the project and callbacks into the rest of the program. Menu commands
 * arrive as methods. Those that can change which project is open refresh the files window and call
 * afterCommand, which reapplies the command state and emits projectCommandDone. leaveOpenProject
 * guards opening, closing and the new-project dialog against losing unsaved changes.
 */
#include "projects/ui/project_windows.h"

#include "platform/prompts.h"
#include "projects/ui/add_file_dialog.h"
#include "projects/ui/insert_dir_window.h"
#include "projects/ui/new_project_dialog.h"
#include "projects/ui/project_dirs_dialog.h"
#include "projects/ui/project_files_dialog.h"
#include "projects/ui/remove_file_dialog.h"
#include "settings/user_settings.h"
#include "text/file_bytes.h"

#include <QFileInfo>
#include <QWidget>

namespace wertan {

// state_ is declared before project_, so it is constructed first and project_ can be built over
// it. dirs_ is made first because the new-project and add dialogs take a reference to it.
ProjectWindows::ProjectWindows(ProjectWindowsEnvironment environment)
    : QObject(environment.parent), env_(std::move(environment)), project_(state_) {
    setObjectName(QStringLiteral("ProjectWindows"));
    QWidget* parent = env_.parent;
    dirs_ = new ProjectDirsDialog(project_, parent);
    // The refresh lambda uses files_, which is created further down; it can only run after the
    // constructor has finished.
    newProject_ = new NewProjectDialog(
        project_, env_.settings, env_.prompts, *dirs_, [this] { return leaveOpenProject(); },
        [this] {
            files_->refresh();
            afterCommand();
        },
        parent);
    insertDir_ = new InsertDirWindow(project_, env_.insertText, parent);
    // The add dialog gets addToProjectFunction() before files_ exists, which is why that function
    // checks files_ before refreshing.
    addFile_ = new AddFileDialog(project_, env_.prompts, *dirs_, addToProjectFunction(), parent);
    removeFile_ = new RemoveFileDialog(project_, env_.prompts, env_.isOpenInTab, parent);
    // These actions route the files window's buttons to the other dialogs and to the program's
    // document opener.
    ProjectFilesDialog::Actions actions;
    actions.openDocument = env_.openDocument;
    actions.addFile = [this] { addFile_->open(); };
    actions.removeFile = [this] { removeFile_->open(); };
    actions.directories = [this] { dirs_->open(); };
    files_ = new ProjectFilesDialog(project_, env_.prompts, std::move(actions), parent);
    // The project files window shows what the add and remove dialogs changed.
    for (QDialog* changer : std::initializer_list<QDialog*>{addFile_, removeFile_})
        connect(changer, &QDialog::finished, files_, &ProjectFilesDialog::refresh);
}

ProjectWindows::~ProjectWindows() = default;

QString ProjectWindows::unsavedChangesQuestion(const QString& projectName) {
    return QStringLiteral("Projekt \"%1\" został zmieniony (katalogi albo lista plików). Zapisać zmiany?")
        .arg(projectName);
}

// Runs after each command that may change the open project, so menu states and listeners follow
// the project.
void ProjectWindows::afterCommand() {
    if (env_.applyCommandState) env_.applyCommandState();
    emit projectCommandDone();
}

// No unsaved changes lets the caller go on at once. A failed save shows its error and returns
// false, so the caller stops. Any answer other than Yes or No, such as Cancel, also keeps the
// project.
bool ProjectWindows::leaveOpenProject() {
    if (!project_.hasUnsavedChanges()) return true;
    switch (
        env_.prompts.confirm(unsavedChangesQuestion(project_.state().projectName), Buttons::YesNoCancel)) {
    case Answer::Yes: {
        QString error;
        if (project_.save(&error)) return true;
        env_.prompts.error(error);
        return false;
    }
    case Answer::No:
        return true;
    default:
        return false;
    }
}

void ProjectWindows::newProject() {
    newProject_->open();
}

// An empty result (the chooser cancelled) opens nothing; of several chosen files only the first is
// opened.
void ProjectWindows::openProject() {
    if (!leaveOpenProject()) return;
    FileDialogRequest request;
    request.filter = QStringLiteral("Projekt Wertana PHP (*.PHQ)|*.phq");
    request.defaultExtension = QStringLiteral("phq");
    const QStringList chosen = env_.prompts.openFiles(request);
    if (!chosen.isEmpty()) openProjectFile(chosen.first());
}

// The files window and command state are updated whether or not the open succeeded.
bool ProjectWindows::openProjectFile(const QString& path) {
    QString error;
    const bool opened = project_.open(path, &error);
    if (!opened) env_.prompts.error(error);
    files_->refresh();
    afterCommand();
    return opened;
}

// Without an open project nothing is saved, but the command state is still reapplied.
void ProjectWindows::saveProject() {
    QString error;
    if (project_.isOpen() && !project_.save(&error)) env_.prompts.error(error);
    afterCommand();
}

// The files window is hidden, then refreshed so it holds no entries of the closed project.
void ProjectWindows::closeProject() {
    if (!leaveOpenProject()) return;
    project_.close();
    files_->hide();
    files_->refresh();
    afterCommand();
}

void ProjectWindows::fileListCheck() {
    QString error;
    if (!project_.fileListCheck(env_.prompts, &error)) env_.prompts.error(error);
}

void ProjectWindows::writeAtExit() {
    QString error;
    if (!project_.writeAtExit(&error)) env_.prompts.error(error);
}

void ProjectWindows::appendSavedFile(const QString& path) {
    QString error;
    if (!project_.appendFile(path, &error)) env_.prompts.error(error);
    files_->refresh();
}

void ProjectWindows::showAddFile() {
    addFile_->open();
}

void ProjectWindows::showRemoveFile() {
    removeFile_->open();
}

void ProjectWindows::showFiles() {
    files_->showWindow();
}

void ProjectWindows::showDirectories() {
    dirs_->open();
}

void ProjectWindows::showInsertDirectory() {
    insertDir_->showWindow();
}

// A missing to-do list is first created empty by writing zero bytes; if that fails, the error
// names the path and nothing is opened.
void ProjectWindows::openToDoList() {
    if (!project_.isOpen()) return;
    const QString path = project_.toDoListPath();
    if (!QFileInfo::exists(path)) {
        QString error;
        if (!writeFileAtomically(path, std::string_view(), &error)) {
            env_.prompts.error(
                QStringLiteral("Nie można utworzyć listy zadań projektu %1: %2").arg(path, error));
            return;
        }
    }
    env_.openDocument(path);
}

// The returned function refreshes the files window after each add, but only once that window
// exists.
ProjectWindows::AddFunction ProjectWindows::addToProjectFunction() {
    return [this](const QString& dir, const QString& source, bool followAttachments) {
        AddToProjectResult result =
            project_.addFile(dir, source, followAttachments, env_.libraryDir, env_.prompts);
        if (files_) files_->refresh();
        return result;
    };
}

} // namespace wertan
