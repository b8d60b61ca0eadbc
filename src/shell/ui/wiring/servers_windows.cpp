// The local servers' windows and commands: the server control with its two settings files, the
// "Serwery" tool window, the configuration dialog and the "Serwery" menu's commands.
#include "browser/ui/browser_frame.h"
#include "platform/program_files.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "servers/preview_error_page.h"
#include "servers/server_control.h"
#include "servers/ui/server_config_dialog.h"
#include "servers/ui/server_lamp.h"
#include "servers/ui/servers_tool_window.h"
#include "settings/program_options.h"
#include "shell/ui/docking.h"
#include "shell/ui/main_window.h"
#include "shell/ui/wiring/program_windows.h"
#include "text/win1250.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace wertan {

namespace {

// Where the servers keep the test address between runs.
const QString kServersKey = QStringLiteral("\\Software\\Wertan PHP\\Servers");

// A note in the main window's hint panel.
void statusNote(MainWindow& main, const QString& text) {
    QStatusTipEvent tip(text);
    QApplication::sendEvent(&main, &tip);
}

class ServersWiring : public QObject {
public:
    ServersWiring(MainWindow& main, ServerControl* control, ServersToolWindow* tool,
                  ServerConfigDialog* dialog)
        : QObject(&main), main_(main), control_(control), tool_(tool), dialog_(dialog) {}

    QAction* action(CommandId id) const { return main_.action(id); }

    // The pairs that fit the types are visible; "Pasek narzędzi" is enabled while the tool window's
    // buttons fit the types.
    void adjustMenu() {
        const ServerMenuState m = control_->menuState();
        for (const auto& [name, visible] :
             {std::pair{cmd::ApacheStart, m.apachePair}, std::pair{cmd::ApacheStop, m.apachePair},
              std::pair{cmd::HttpStart, m.customHttpPair}, std::pair{cmd::HttpStop, m.customHttpPair},
              std::pair{cmd::PhpServerStart, m.phpServerPair}, std::pair{cmd::PhpServerStop, m.phpServerPair},
              std::pair{cmd::MysqlStart, m.mysqlPair}, std::pair{cmd::MysqlStop, m.mysqlPair},
              std::pair{cmd::DataServerStart, m.customDataPair},
              std::pair{cmd::DataServerStop, m.customDataPair}})
            action(name)->setVisible(visible);
        action(cmd::ServersToolBar)->setEnabled(m.toolBarEnabled);
        const bool php = m.phpServerPair;
        tool_->setCommands({action(php ? cmd::PhpServerStart : cmd::ApacheStart),
                            action(php ? cmd::PhpServerStop : cmd::ApacheStop), action(cmd::MysqlStop),
                            action(cmd::MysqlStart), action(cmd::ServerOptions)},
                           php);
        refreshState();
    }

    // Each server's commands follow its state: start while it is stopped (or failed), stop while it
    // runs, neither while a command is under way.
    void refreshState() {
        const ServerState http = control_->httpState();
        const ServerState data = control_->dataState();
        const bool httpStart =
            http == ServerState::Stopped || http == ServerState::Failed || http == ServerState::Foreign;
        const bool httpStop = http == ServerState::Running;
        const bool dataStart = data == ServerState::Stopped || data == ServerState::Failed;
        const bool dataStop = data == ServerState::Running;
        for (const CommandId id : {cmd::ApacheStart, cmd::HttpStart, cmd::PhpServerStart})
            action(id)->setEnabled(httpStart);
        for (const CommandId id : {cmd::ApacheStop, cmd::HttpStop, cmd::PhpServerStop})
            action(id)->setEnabled(httpStop);
        for (const CommandId id : {cmd::MysqlStart, cmd::DataServerStart})
            action(id)->setEnabled(dataStart);
        for (const CommandId id : {cmd::MysqlStop, cmd::DataServerStop})
            action(id)->setEnabled(dataStop);
        tool_->setButtonsEnabled(httpStart, httpStop, dataStop, dataStart);
        const QString httpLine = control_->httpStateLine();
        const QString dataLine = control_->dataStateLine();
        tool_->setHttpState(http, httpLine);
        tool_->setDataState(data, dataLine);
        httpLamp_->setState(http, httpLine);
        dataLamp_->setState(data, dataLine);
    }

    void saveLog() {
        FileDialogRequest request;
        request.title = QStringLiteral("Zapisz dziennik serwerów");
        request.filter = QStringLiteral("Pliki tekstowe (*.txt)|*.txt|Wszystkie pliki (*)|*");
        request.defaultExtension = QStringLiteral("txt");
        request.fileName = QStringLiteral("serwery.txt");
        const QString path = main_.services().prompts.saveFile(request);
        if (path.isEmpty()) return;
        QString error;
        if (!control_->log().save(path, &error))
            main_.services().prompts.error(
                QStringLiteral("Nie można zapisać dziennika serwerów do pliku %1.\n%2").arg(path, error));
    }

    void toggleToolBar() {
        QAction* item = action(cmd::ServersToolBar);
        // The item is checkable: its check has already flipped.
        if (!item->isChecked()) {
            tool_->close();
        } else {
            dockWindow(main_, tool_);
        }
    }

    MainWindow& main_;
    ServerControl* control_;
    ServersToolWindow* tool_;
    ServerConfigDialog* dialog_;
    ServerLamp* httpLamp_ = nullptr; // in the status bar
    ServerLamp* dataLamp_ = nullptr;
};

void autostartWhenIdle(ServerControl* control, int delayMs = 0) {
    QTimer::singleShot(delayMs, control, [control] {
        if (QApplication::activeModalWidget())
            autostartWhenIdle(control, 200);
        else
            control->autostartPhpServer();
        control->refreshStates();
    });
}

// The status bar's lamps: the HTTP server and the database server.
void addStatusLamps(MainWindow& main, ServersWiring* wiring) {
    auto* lamps = new QWidget(main.statusBar());
    lamps->setObjectName(QStringLiteral("ServerLamps"));
    auto* lampRow = new QHBoxLayout(lamps);
    lampRow->setContentsMargins(4, 0, 4, 0);
    lampRow->setSpacing(3);
    wiring->httpLamp_ = new ServerLamp(lamps);
    wiring->httpLamp_->setObjectName(QStringLiteral("LampHttpServer"));
    lampRow->addWidget(wiring->httpLamp_);
    lampRow->addWidget(new QLabel(QStringLiteral("WWW"), lamps));
    wiring->dataLamp_ = new ServerLamp(lamps);
    wiring->dataLamp_->setObjectName(QStringLiteral("LampDataServer"));
    lampRow->addSpacing(4);
    lampRow->addWidget(wiring->dataLamp_);
    lampRow->addWidget(new QLabel(QStringLiteral("SQL"), lamps));
    main.statusBar()->addPermanentWidget(lamps);
}

// A document root chosen with the servers goes where the program options keep it, so the options
// dialog and the next run have it too. False after telling why it could not be kept.
bool keepDocumentRoot(ShellServices& services, const QString& root) {
    const QString path = services.paths.userFile(programfiles::kOptions);
    std::size_t lost = 0;
    const std::string encoded = toWin1250(QDir::toNativeSeparators(root), &lost);
    QString error;
    if (lost > 0) {
        error = QStringLiteral("Ścieżka dostępu \"%1\" zawiera znaki spoza strony kodowej Windows-1250, "
                               "których plik opcji nie może przechować.")
                    .arg(root);
    } else {
        ProgramOptionsRecord record;
        QString readError;
        if (!readProgramOptions(path, &record, &readError))
            record = recordFromForm(initialProgramOptionsForm());
        record.documentRoot = encoded;
        if (writeProgramOptions(path, record, &error)) return true;
    }
    services.prompts.error(error);
    return false;
}

// "Opcje...": the dialog shows the settings in force; "OK" writes them and the kept test address.
void connectOptionsDialog(MainWindow& main, ServerControl* control, ServersWiring* wiring,
                          ServerConfigDialog* dialog) {
    ShellServices& services = main.services();
    CurrentSettings& settings = main.currentSettings();
    main.commands().setHandler(cmd::ServerOptions, [dialog, control, &settings] {
        // The fields show the settings in force: what an earlier "Anuluj" dropped is gone.
        if (!dialog->isVisible()) {
            dialog->setFields(control->http(), control->data());
            dialog->setTestUrl(settings.values().testUrl);
            dialog->setDocumentRoot(settings.values().documentRoot);
        }
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    });
    dialog->apacheOffer = [] {
        return apacheOffer(QStringLiteral("/etc/apache2"), QDir::homePath(), QDir::home().dirName());
    };
    dialog->onConfirm = [control, wiring, dialog, &settings, &services](const HttpServerSettings& http,
                                                                        const DataServerSettings& data) {
        if (const QString root = dialog->documentRoot();
            !root.isEmpty() && root != QDir::cleanPath(settings.values().documentRoot) &&
            !keepDocumentRoot(services, root))
            return false;
        if (const QString url = dialog->testUrl(); !url.isEmpty() && url != settings.values().testUrl) {
            settings.change([&url](UserSettings& s) { s.testUrl = url; });
            services.settingsStore.writeText(kServersKey, QStringLiteral("TestUrl"), url);
        }
        if (const QString root = dialog->documentRoot();
            !root.isEmpty() && root != QDir::cleanPath(settings.values().documentRoot))
            settings.change([&root](UserSettings& s) { s.documentRoot = root; });
        control->http() = http;
        control->data() = data;
        if (!control->writeSettings()) return false;
        // Another HTTP type hides the built-in server's commands: a running one ends now rather than
        // hold its port out of the user's reach.
        if (http.type != HttpServerType::BuiltInPhp) control->stopPhpServer();
        wiring->adjustMenu();
        return true;
    };
}

// A preview the local server did not give shows a Polish page about that server instead of the
// browser's own error page. The browsers are made after the servers.
void showPolishErrorPages(MainWindow& main, ServerControl* control) {
    QTimer::singleShot(0, control, [&main, control] {
        for (BrowserFrame* frame : main.findChildren<BrowserFrame*>())
            frame->setErrorPage([&main, control](const QString& address, const QString& reason, int status) {
                if (!isLocalServerAddress(address, main.settings().testUrl)) return QString();
                PreviewFailure failure;
                failure.address = address;
                failure.browserError = reason;
                failure.httpStatus = status;
                failure.serverName = control->httpName();
                failure.state = control->httpState();
                failure.stateLine = control->httpStateLine();
                switch (control->http().type) {
                case HttpServerType::Apache:
                    failure.startCommand = QStringLiteral("Serwery > Uruchom Apache Server");
                    failure.lastMessage = control->httpServer().lastMessage();
                    break;
                case HttpServerType::Custom:
                    failure.startCommand = QStringLiteral("Serwery > Uruchom HTTP Serwer");
                    failure.lastMessage = control->httpServer().lastMessage();
                    break;
                case HttpServerType::BuiltInPhp:
                    failure.startCommand = QStringLiteral("Serwery > Uruchom wbudowany serwer PHP");
                    break;
                }
                return previewErrorPage(failure);
            });
    });
}

} // namespace

ServerControl* createServersWindows(MainWindow& main) {
    ShellServices& services = main.services();
    CurrentSettings& settings = main.currentSettings();
    auto* control = new ServerControl(
        {services.launcher, services.prompts, services.paths.userFile(programfiles::kWebServerSettings),
         services.paths.userFile(programfiles::kDatabaseServerSettings),
         services.paths.file(programfiles::kServerRouter),
         [&settings] { return settings.values().documentRoot; },
         [&settings] { return settings.values().testUrl; },
         [&settings, &services](const QString& url) {
             settings.change([&url](UserSettings& s) { s.testUrl = url; });
             services.settingsStore.writeText(kServersKey, QStringLiteral("TestUrl"), url);
         },
         services.paths.userFile(programfiles::kApacheFolder)},
        &main);
    control->setObjectName(QStringLiteral("ServerControl"));
    auto* tool = new ServersToolWindow(&main);
    tool->hide();
    auto* dialog = new ServerConfigDialog(services.prompts, &main);
    auto* wiring = new ServersWiring(main, control, tool, dialog);

    addStatusLamps(main, wiring);

    // The log: every line in the servers window, saved on the user's request.
    QObject::connect(&control->log(), &ServerLog::added, tool,
                     [tool](const ServerLogEntry& entry) { tool->appendLog(ServerLog::format(entry)); });
    QObject::connect(tool, &ServersToolWindow::saveLogRequested, wiring, [wiring] { wiring->saveLog(); });

    // The "Serwery" menu: the HTTP pairs, the database pairs, "Opcje...", "Pasek narzędzi", each
    // group after a separator.
    if (QMenu* menu = main.menu(menus::Servers)) {
        menu->insertSeparator(main.action(cmd::MysqlStart));
        menu->insertSeparator(main.action(cmd::ServerOptions));
        menu->insertSeparator(main.action(cmd::ServersToolBar));
    }
    QAction* toolBar = main.action(cmd::ServersToolBar);
    toolBar->setCheckable(true);
    toolBar->setStatusTip(QStringLiteral("Pokazuje pasek z przyciskami do obsługi serwerów."));
    main.commands().setHandler(cmd::ServersToolBar, [wiring] { wiring->toggleToolBar(); });
    QObject::connect(tool, &ServersToolWindow::closed, toolBar, [toolBar] { toolBar->setChecked(false); });

    const std::pair<CommandId, void (ServerControl::*)()> handlers[] = {
        {cmd::ApacheStart, &ServerControl::startApache},
        {cmd::ApacheStop, &ServerControl::stopApache},
        {cmd::HttpStart, &ServerControl::startCustomHttp},
        {cmd::HttpStop, &ServerControl::stopCustomHttp},
        {cmd::MysqlStart, &ServerControl::startMysql},
        {cmd::MysqlStop, &ServerControl::stopMysql},
        {cmd::DataServerStart, &ServerControl::startCustomData},
        {cmd::DataServerStop, &ServerControl::stopCustomData},
        {cmd::PhpServerStop, &ServerControl::stopPhpServer}};
    for (const auto& [id, member] : handlers)
        main.commands().setHandler(id, [control, member] { (control->*member)(); });
    main.commands().setHandler(cmd::PhpServerStart, [control] { control->startPhpServer(); });
    connectOptionsDialog(main, control, wiring, dialog);
    QObject::connect(control, &ServerControl::stateChanged, wiring, [wiring] { wiring->refreshState(); });
    // Notes (a server that failed while the program started, the created document root) go to
    // the status bar; the log has them too.
    QObject::connect(control, &ServerControl::note, &main,
                     [&main](const QString& text) { statusNote(main, text); });
    // Servers stopped or started outside the program: checked again now and then.
    auto* recheck = new QTimer(control);
    recheck->setInterval(10000);
    QObject::connect(recheck, &QTimer::timeout, control, &ServerControl::refreshStates);
    recheck->start();

    // The test address of the last run (kept when it was set in "Opcje..." or moved with the
    // built-in server).
    if (const auto url = services.settingsStore.readText(kServersKey, QStringLiteral("TestUrl"));
        url && !url->isEmpty())
        settings.change([&url](UserSettings& s) { s.testUrl = *url; });

    // Reading: a file that cannot be read is reported and ends the reading; the menu then stays
    // as it is and nothing starts by itself.
    const bool read = control->readSettings();
    dialog->setFields(control->http(), control->data());
    wiring->refreshState();
    if (read) {
        wiring->adjustMenu();
        control->autostart();
        // The built-in server serves the document root, which the program options give later in
        // the start-up: it starts once the windows are made and no start-up message is open.
        autostartWhenIdle(control);
    }
    // Before a preview the built-in server catches up with a changed document root or test address.
    QObject::connect(main.mainPageControl(), &QTabWidget::currentChanged, control, [control](int index) {
        if (index == 1) control->followSettings();
    });
    showPolishErrorPages(main, control);
    // The servers with automatic start stop with the program, and the built-in server ends.
    // The servers window comes back where the last run left it open.
    if (services.settingsStore.readInt(kServersKey, QStringLiteral("ToolWindow")).value_or(0) == 1 &&
        control->menuState().toolBarEnabled)
        QTimer::singleShot(0, wiring, [wiring, toolBar] {
            if (toolBar->isChecked()) return;
            toolBar->setChecked(true);
            wiring->toggleToolBar();
        });
    QObject::connect(&main, &MainWindow::closing, control, [control, toolBar, &settings, &services] {
        services.settingsStore.writeText(kServersKey, QStringLiteral("TestUrl"), settings.values().testUrl);
        services.settingsStore.writeInt(kServersKey, QStringLiteral("ToolWindow"),
                                        toolBar->isChecked() ? 1 : 0);
        control->stopAtExit();
    });
    return control;
}

} // namespace wertan
