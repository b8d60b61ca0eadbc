// The class library's windows: the class pages of the tool area (from data\classes\class.cls),
// the preprocessing panel in the docking area, and the class wizard.
#include "classlib/class_catalogue.h"
#include "classlib/ui/class_catalogue_dialogs.h"
#include "classlib/ui/class_pages.h"
#include "classlib/ui/class_wizard_dialog.h"
#include "classlib/ui/template_panel.h"
#include "editor/ui/code_editor.h"
#include "index/project_index.h"
#include "platform/program_files.h"
#include "platform/prompts.h"
#include "projects/add_to_project.h"
#include "projects/ui/project_windows.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/main_window.h"
#include "shell/ui/wiring/index_windows.h"
#include "shell/ui/wiring/program_windows.h"
#include "text/document_text.h"
#include "text/win1250.h"

#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QTabWidget>

namespace wertan {

namespace {

// Where "&Wstaw" copies a class's template and attachments: into a directory of the open project,
// else beside the active document (saved first when it is untitled).
void connectClassTargets(MainWindow& main, TemplatePanel* panel) {
    DocumentWorkspace& workspace = main.workspace();
    Prompts& prompts = main.services().prompts;
    ProjectWindows* projectWindows = main.parts().projects;
    const auto projectOpen = [projectWindows] {
        return projectWindows && projectWindows->project().isOpen();
    };
    // The local file of the active document; empty for an untitled or remote one.
    const auto documentPath = [&workspace]() -> QString {
        DocumentPage* page = workspace.activePage();
        if (!page || page->document()->isRemote()) return QString();
        const QString path = page->document()->origin().path();
        return QFileInfo(path).isAbsolute() ? path : QString();
    };
    // With no project open the template is copied beside the document, so the include line (a path
    // relative to the page) finds it; an untitled document has no folder yet.
    panel->prepareTarget = [&workspace, &prompts, projectOpen, documentPath] {
        if (projectOpen()) return true;
        DocumentPage* page = workspace.activePage();
        if (!page) {
            prompts.message(QStringLiteral("Nie ma otwartego dokumentu, do którego można wstawić klasę."));
            return false;
        }
        if (page->document()->isRemote()) {
            prompts.message(
                QStringLiteral("Dokument jest na serwerze FTP: plik klasy nie może zostać skopiowany "
                               "obok niego. Otwórz projekt albo zapisz dokument na dysku."));
            return false;
        }
        if (!documentPath().isEmpty()) return true;
        if (prompts.confirm(
                QStringLiteral("Dokument nie został jeszcze zapisany. Plik klasy zostanie "
                               "skopiowany do katalogu dokumentu, więc najpierw trzeba go zapisać. "
                               "Zapisać dokument teraz?"),
                Buttons::YesNo) != Answer::Yes)
            return false;
        return workspace.saveDocumentAs();
    };
    if (projectWindows)
        panel->projectDirectories = [projectWindows, projectOpen] {
            return projectOpen() ? projectWindows->project().directories() : QStringList();
        };
    const QString libraryDir = main.services().paths.file(QStringLiteral("zklib"));
    // The index hears of the files the program saves; the class files copied here are read again at
    // once, so that the inserted class is known (not marked unknown) before the next start.
    const auto copied = [&main](const AddToProjectResult& result) {
        if (IndexWiring* index = main.parts().index)
            for (const QString& path : result.listed)
                if (QFileInfo(path).isAbsolute() && index::isPhpFileName(path))
                    index->index().fileChanged(path);
        return !result.listed.isEmpty();
    };
    panel->addToProject = [projectWindows, projectOpen, documentPath, &prompts, libraryDir,
                           copied](const QString& directory, const QString& templatePath) {
        if (projectOpen())
            return copied(projectWindows->addToProjectFunction()(directory, templatePath, true));
        const QString path = documentPath();
        if (path.isEmpty()) return false;
        AddToProjectRequest request;
        const QString folder = QFileInfo(path).absolutePath();
        request.dir =
            directory.trimmed().isEmpty() ? folder : folder + QLatin1Char('/') + directory.trimmed();
        request.source = templatePath;
        request.libraryDir = libraryDir;
        request.keepFile = path;
        if (!QDir().mkpath(request.dir)) {
            prompts.error(
                QStringLiteral("Nie można utworzyć katalogu %1.").arg(QDir::toNativeSeparators(request.dir)));
            return false;
        }
        return copied(addToProject(request, prompts));
    };
}

} // namespace

void createClasslibWindows(MainWindow& main) {
    DocumentWorkspace& workspace = main.workspace();
    Prompts& prompts = main.services().prompts;

    // The preprocessing panel lives in the docking area, hidden until a class button opens a file.
    auto* panel = new TemplatePanel(prompts, main.dockingArea());
    panel->hide();
    if (QLayout* layout = main.dockingArea()->layout()) layout->addWidget(panel);
    panel->insertAtLine = [&workspace](const std::string& line, int index) {
        workspace.insertAtLine(line, index);
    };
    panel->documentContains = [&workspace](const std::string& line) {
        return workspace.documentContains(line);
    };
    // The area widens once the panel is shown, and narrows again when it goes.
    const auto fitArea = [&main] {
        QMetaObject::invokeMethod(&main, &MainWindow::fitDockingArea, Qt::QueuedConnection);
    };
    panel->showDocked = [&main, fitArea] {
        main.dockingArea()->show();
        fitArea();
    };
    panel->leftDock = fitArea;
    panel->documentBytes = [&workspace] {
        CodeEditor* editor = workspace.activeEditor();
        return editor ? editor->documentBytes() : std::string();
    };
    connectClassTargets(main, panel);
    const ProgramPaths& paths = main.services().paths;
    auto* pages = new ClassPages(
        main.toolPages(), main.toolPages()->count(),
        [&paths](const QString& relative) { return paths.file(relative); }, prompts,
        [panel](const QString& path) { panel->open(path); }, &main);
    // The delivered catalogue is read until the user changes it; then his own copy is.
    const QString catalogueName = programfiles::kClassCatalogue;
    const QString cataloguePath = paths.file(catalogueName);
    if (!QFileInfo::exists(cataloguePath)) {
        if (QMenu* classes = main.menu(menus::Classes)) classes->setEnabled(false);
    } else {
        // The note stands while the catalogue is read and its pages are built.
        const QString reading = QStringLiteral("Wczytuję tagi zkPHP...");
        main.setStatusPanel(StatusPanel::Hint, reading);
        std::string bytes;
        QString error;
        if (!readFileBytes(cataloguePath, &bytes, &error)) {
            prompts.error(QStringLiteral("Nie można odczytać pliku %1: %2").arg(cataloguePath, error));
        } else {
            CatalogueReadResult read = readCatalogue(bytes);
            if (!read.ok) {
                prompts.error(
                    QStringLiteral("Błąd w pliku %1: %2").arg(cataloguePath, fromWin1250(read.error)));
            } else {
                pages->catalogue() = std::move(read.tabs);
                pages->build();
            }
        }
        if (main.statusPanelText(StatusPanel::Hint) == reading)
            main.setStatusPanel(StatusPanel::Hint, QString());
    }
    main.commands().setHandler(cmd::ClassesRefresh, [pages] { pages->refresh(); });

    // The class manager, the add-class dialog and the create-init-file dialog edit the catalogue
    // the pages are built from; the manager's "&OK" writes it, "&Odśwież" shows it.
    auto* manager = new ClassManagerDialog(pages->catalogue(), paths.userFile(catalogueName), prompts, &main);
    main.commands().setHandler(cmd::ClassesManager, [manager] { manager->showManager(); });
    // Classes the user adds go to his data folder.
    auto* addClass = new AddClassDialog(pages->catalogue(), paths.dataDirectory(), prompts, &main);
    main.commands().setHandler(cmd::ClassesAdd, [addClass] { addClass->showDialog(); });
    // The new class's template and attachments are copied by the projects' add operation.
    if (ProjectWindows* projects = main.parts().projects) {
        auto* createInit = new CreateInitFileDialog(
            prompts,
            [projects](const QString& directory, const QString& source) {
                const AddToProjectResult result = projects->addToProjectFunction()(directory, source, true);
                return result.completed && result.errors.isEmpty();
            },
            &main);
        main.commands().setHandler(cmd::ClassesCreateInit, [createInit] { createInit->showDialog(); });
    }

    // The class wizard.
    auto* wizard =
        new ClassWizardDialog(prompts, paths.deliveredFile(programfiles::kClassWizardFolder), &main);
    wizard->intoNewDocument = [&workspace](const std::vector<std::string>& lines) {
        DocumentPage* page = workspace.newPhpDocument();
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += (i ? "\n" : "") + lines[i]; // a new document's line end
        if (page && page->editor()) page->editor()->setDocumentBytes(text);
    };
    wizard->insertLine = [&workspace](const std::string& line) { workspace.insertLine(line); };
    main.commands().setHandler(cmd::ToolsClassWizard, [wizard] { wizard->start(); });
}

} // namespace wertan
