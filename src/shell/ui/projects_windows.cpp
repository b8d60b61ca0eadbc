// Start-up wiring of the project windows: the project commands of the main window, the workspace's
// project hooks ("save as", "close all") and the write at the end of the program.
#include "projects/ui/project_windows.h"
#include "settings/user_settings.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/main_window.h"
#include "shell/ui/program_windows.h"
#include "text/document_text.h"

namespace wertan {

// Builds the project windows from the main window's services and wires them in. The lambdas in the
// environment capture the workspace and the main window by reference, so both must outlive the
// ProjectWindows object.
void createProjectsWindows(MainWindow& main) {
    DocumentWorkspace& workspace = main.workspace();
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
    // Every command handler and workspace hook below captures this one raw pointer, so all of them
    // call into the same ProjectWindows object.
    auto* windows = new ProjectWindows(std::move(environment));

    // Each menu command name is paired with a parameterless member of ProjectWindows. The loop
    // turns each pair into a handler that calls that member on windows.
    const std::pair<const char*, void (ProjectWindows::*)()> commands[] = {
        {"MenuFile_NewProject", &ProjectWindows::newProject},
        {"MenuFile_OpenProject", &ProjectWindows::openProject},
        {"MenuFile_SaveProject", &ProjectWindows::saveProject},
        {"MenuFile_CloseProject", &ProjectWindows::closeProject},
        {"MenuProject_Dirs", &ProjectWindows::showDirectories},
        {"MenuProject_AddFile", &ProjectWindows::showAddFile},
        {"MenuProject_RemoveFile", &ProjectWindows::showRemoveFile},
        {"MenuProject_Files", &ProjectWindows::showFiles},
        {"MenuProject_ToDo", &ProjectWindows::openToDoList},
        {"MenuInsert_ProjectDir", &ProjectWindows::showInsertDirectory},
    };
    for (const auto& [name, command] : commands)
        main.setCommandHandler(QString::fromLatin1(name), [windows, command] { (windows->*command)(); });

    WorkspaceHooks& hooks = workspace.hooks();
    // A saved file is added to the project's file list only while a project is open. With no
    // project open the hook does nothing.
    hooks.appendToProjectFileList = [windows](const QString& path) {
        if (windows->project().isOpen()) windows->appendSavedFile(path);
    };
    // Gives the project's directory while a project is open, else an empty string.
    hooks.openProjectFolder = [windows] {
        return windows->project().isOpen() ? windows->state().projectDir : QString();
    };
    hooks.projectFileListCheck = [windows] { windows->fileListCheck(); };
    // The project state is written when the main window emits closing.
    QObject::connect(&main, &MainWindow::closing, windows, &ProjectWindows::writeAtExit);
    // Applied once now, so the project commands match the state before any of them is used.
    main.applyProjectCommandState();
}

} // namespace wertan
