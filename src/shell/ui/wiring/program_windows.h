#pragma once
// The program's windows other than the main window, created once at start-up in a fixed order.
#include <QList>
#include <QStringList>
#include <functional>

namespace wertan {

class BrowserWiring;
class DebuggerWiring;
class FindInFilesWiring;
class IndexWiring;
class MainWindow;
class ProjectWindows;
class ServerControl;

// Creates the other windows (hidden) and runs their creation steps in the program's order; they
// live as children of the main window for the whole run.
void createProgramWindows(MainWindow& main, const QStringList& arguments);

// The HTML generators: table, form elements, document type, META, font, and the colour command.
void createGeneratorsWindows(MainWindow& main);
// The local servers: their settings files, the "Serwery" tool window and configuration dialog, the
// "Serwery" menu's commands, the automatic start and the stop at exit.
ServerControl* createServersWindows(MainWindow& main);
// The browser of the "Przeglądaj" page with the preview, the browser menu, the mini browser and the
// help commands.
BrowserWiring* createBrowserWindows(MainWindow& main);
// Whether the browser page is being shown for help, so that the switch to it is no preview of the
// active document; false again once the switch is over.
bool browserShownForHelp(const BrowserWiring& browser);
// A debug run's page: the browser page is shown (no preview of the active document) and loads the
// address; or only shown again, with the page it holds (the run's output).
void loadDebugPage(BrowserWiring& browser, const QString& address);
void showBrowserPageAsIs(BrowserWiring& browser);
// The step debugger: breakpoints in the editors' margins, kept with the project or the last
// session; the "Debugowanie" commands; the variables, call stack and watch panels.
DebuggerWiring* createDebuggerWindows(MainWindow& main);
// The syntax check of saved PHP documents: its error mark in the editor and its status bar text.
void createSaveCheck(MainWindow& main);

// The FTP site list and options, the remote browser and its commands; remote documents are
// stored back through it.
void createFtpWindows(MainWindow& main);
// The project windows: new project, directories, insert directory, add and remove file, project
// files; the project commands and the workspace's project hooks.
ProjectWindows* createProjectsWindows(MainWindow& main);
// The index of the project's code (the open project's folder, else the document root, else the
// active document's folder), kept up to date on saves and edits; completion of its symbols and
// go to definition with its way back.
IndexWiring* createIndexWindows(MainWindow& main);
// Find and replace in files: the dialog, the results panel and the replacement of checked matches.
FindInFilesWiring* createFindInFilesWindows(MainWindow& main);
// The about box, and the self-test window, whose test runs as it is made.
void createSelfTestWindows(MainWindow& main);
// The PHP hint window and the "Funkcje" window with the PHP 3 catalogue.
void createCatalogueWindows(MainWindow& main);
// The class library: the class pages of the tool area, the preprocessing panel, the class wizard.
void createClasslibWindows(MainWindow& main);
// Never losing typing: the recovery journals of changed documents, the watch on the files of open
// documents with its questions, and the list of documents open at exit.
void createRecoveryWindows(MainWindow& main);

// What the user chose in the recovery window.
struct RecoveryChoice {
    enum Outcome { Undecided, Restore, Discard } outcome = Undecided;
    QList<int> chosen; // indices of the documents to bring back
};
struct RecoveredDocument;
using RecoveryChooser = std::function<RecoveryChoice(const QList<RecoveredDocument>&)>;
// At start: offers the documents of runs that ended without closing their journals, with the
// chooser (the recovery window in the program), and reports damaged journals. Undecided keeps the
// journals for the next start.
void offerRecovery(MainWindow& main, const RecoveryChooser& choose);
// The recovery window as the chooser.
RecoveryChooser recoveryWindowChooser(MainWindow& main);
// At start, when the option is on: the documents open at the last exit, in their order, the active
// one active, each caret where it was; files that are gone are named in one note.
void reopenLastSession(MainWindow& main);

} // namespace wertan
