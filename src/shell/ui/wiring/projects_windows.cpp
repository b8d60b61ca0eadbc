// Start-up wiring of the project windows: the project commands of the main window, the workspace's
// project hooks ("save as", "close all") and the write at the end of the program.
#include "projects/ui/project_windows.h"
#include "settings/user_settings.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/main_window.h"
#include "shell/ui/wiring/program_windows.h"
#include "text/document_text.h"

namespace wertan {

// Builds the project windows from callbacks into the workspace and main window, routes the project
// commands to their members and keeps the workspace's project folder in step with whether a
// project is open.
ProjectWindows* createProjectsWindows(MainWindow& main) {
    DocumentWorkspace& workspace = main.workspace();
    // The callbacks hold references to the workspace and main window, not copies; documents are
    // opened with the upper-case extension of their path.
    ProjectWindowsEnvironment environment{
        .settings = main.currentSettings(),
        .prompts = main.services().prompts,
        .libraryDir = main.services().paths.file(QStringLiteral("zklib\\")),
        .parent = &main,
        .openDocument =
            [&workspace](const QString& path) { workspace.openDocument(path, upperExtension(path)); },
        .isOpenInTab =
            [&workspace](const QString& caption) { return workspace.findDocumentTab(caption) >= 0; },
        .insertText = [&workspace](const QString& text) { workspace.insertText(text); },
        .applyCommandState = [&main] { main.applyProjectCommandState(); },
    };
    auto* windows = new ProjectWindows(std::move(environment));

    // Each command id is paired with a parameterless member; for example, FileSaveProject ends up
    // calling windows->saveProject() through the pointer-to-member in the loop below.
    const std::pair<CommandId, void (ProjectWindows::*)()> handlers[] = {
        {cmd::FileNewProject, &ProjectWindows::newProject},
        {cmd::FileOpenProject, &ProjectWindows::openProject},
        {cmd::FileSaveProject, &ProjectWindows::saveProject},
        {cmd::FileCloseProject, &ProjectWindows::closeProject},
        {cmd::ProjectDirs, &ProjectWindows::showDirectories},
        {cmd::ProjectAddFile, &ProjectWindows::showAddFile},
        {cmd::ProjectRemoveFile, &ProjectWindows::showRemoveFile},
        {cmd::ProjectFiles, &ProjectWindows::showFiles},
        {cmd::ProjectToDo, &ProjectWindows::openToDoList},
        {cmd::InsertProjectDir, &ProjectWindows::showInsertDirectory},
    };
    for (const auto& [name, command] : handlers)
        main.commands().setHandler(name, [windows, command] { (windows->*command)(); });

    // The project's file list takes a file saved under a new name only while a project is open.
    QObject::connect(&workspace, &DocumentWorkspace::savedUnderNewName, windows,
                     [windows](const QString& path) {
                         if (windows->project().isOpen()) windows->appendSavedFile(path);
                     });
    // When every document is closed, the windows check the project's file list.
    QObject::connect(&workspace, &DocumentWorkspace::allClosed, windows, &ProjectWindows::fileListCheck);
    auto followProject = [windows, &workspace] {
        // An empty folder tells the workspace that no project is open; otherwise it gets the open
        // project's directory.
        workspace.setProjectFolder(windows->project().isOpen() ? windows->state().projectDir : QString());
    };
    // Run once now so that the workspace matches the state at creation, and again after each
    // project command.
    followProject();
    QObject::connect(windows, &ProjectWindows::projectCommandDone, &workspace, followProject);
    // The project state is written when the main window closes.
    QObject::connect(&main, &MainWindow::closing, windows, &ProjectWindows::writeAtExit);
    main.parts().projects = windows;
    // The enabled state is set once here; later updates go through the applyCommandState callback.
    main.applyProjectCommandState();
    return windows;
}

} // namespace wertan
