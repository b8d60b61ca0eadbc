// The program's entry: welcome window, main window, the other windows, the event loop.
#include "platform/memory_release.h"
#include "platform/program_paths.h"
#include "platform/qt/keychain_secret_store.h"
#include "platform/qt/qt_keyboard_toggles.h"
#include "platform/qt/qt_launcher.h"
#include "platform/qt/qt_prompts.h"
#include "platform/settings_store.h"
#include "platform/single_instance.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/main_window.h"
#include "shell/ui/welcome_window.h"
#include "shell/ui/wiring/ftp_keyring.h"
#include "shell/ui/wiring/program_windows.h"
#include "shell/user_files.h"

#include "text/document_text.h"
#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTabWidget>
#include <QTranslator>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    wertan::releaseLargeBlocksWhenFreed();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Wertan PHP"));
    QGuiApplication::setDesktopFileName(QStringLiteral("wertanphp"));

    // Files opened from a file manager while the program runs go to the running program.
    QStringList files = QApplication::arguments();
    files.removeFirst();
    for (QString& file : files)
        file = QFileInfo(file).absoluteFilePath();
    wertan::SingleInstance instance(
        wertan::SingleInstance::socketPathForCurrentUser(QApplication::applicationDirPath()));
    if (instance.handOver(files)) return 0;
    if (QString error; !instance.listen(&error))
        std::fprintf(stderr, "wertanphp: %s; pliki otwierane później uruchomią osobny program.\n",
                     qPrintable(error));

    // Qt's own dialogs (file choosers, message box buttons) speak Polish like the rest of the program.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    auto welcome = std::make_unique<wertan::WelcomeWindow>();
    welcome->show();
    welcome->repaint();
    QApplication::processEvents();

    QApplication::setApplicationName(QStringLiteral("Wertan PHP"));
    wertan::QtPrompts dialogs;
    // The welcome window steps aside before any message of the start-up appears.
    wertan::WelcomeAwarePrompts prompts(dialogs);
    prompts.setWelcomeWindow(welcome.get());
    wertan::SettingsStore store;
    wertan::QtLauncher launcher;
    wertan::QtKeyboardToggles keyboard;
    // The program folder is only read; the user's settings and additions live in his own folders,
    // made with their defaults at his first start.
    const wertan::ProgramPaths paths =
        wertan::ProgramPaths::forCurrentUser(QApplication::applicationDirPath());
    const wertan::UserFilesSetup userFiles = wertan::prepareUserFiles(paths);
    wertan::ShellServices services{prompts, store, launcher, keyboard, paths};
    // Stored FTP and SFTP passwords go to the desktop's keyring.
    wertan::KeychainSecretStore keyring;
    wertan::setFtpSecretStore(&keyring);

    wertan::MainWindow mainWindow(services);
    dialogs.setParent(&mainWindow);
    mainWindow.show();
    mainWindow.repaint();
    for (const QString& error : userFiles.errors)
        prompts.error(error);

    mainWindow.createOtherWindows(files);
    // Each further file of the command line (several chosen in a file manager) in a tab of its own.
    wertan::DocumentWorkspace& workspace = mainWindow.workspace();
    const auto openFile = [&workspace](const QString& path) {
        workspace.openDocument(path, wertan::upperExtension(path));
    };
    for (qsizetype i = 1; i < files.size(); ++i)
        openFile(files[i]);
    // The documents open at the last exit, then what a run that ended without closing left unsaved.
    wertan::reopenLastSession(mainWindow);
    welcome.reset();
    wertan::offerRecovery(mainWindow, wertan::recoveryWindowChooser(mainWindow));
    QObject::connect(&instance, &wertan::SingleInstance::filesRequested, &mainWindow,
                     [&mainWindow, openFile](const QStringList& requested) {
                         for (const QString& path : requested)
                             openFile(path);
                         mainWindow.setWindowState((mainWindow.windowState() & ~Qt::WindowMinimized) |
                                                   Qt::WindowActive);
                         mainWindow.show();
                         mainWindow.raise();
                         mainWindow.activateWindow();
                     });

    mainWindow.toolPages()->setCurrentIndex(0);
    return QApplication::exec();
}
