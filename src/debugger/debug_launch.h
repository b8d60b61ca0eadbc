#pragma once
// What a debug run needs around the engine: the PHP settings that switch Xdebug on for that run
// only (and off for every other run), the trigger the browser sends so that the page connects,
// the check whether Xdebug is installed (`php -m`, in the background), and the Polish messages of
// the ways a debug run goes wrong. No PHP configuration file is touched: the settings go on the
// command line of the server started for the run.
#include "servers/builtin_php_server.h"
#include "servers/server_settings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QProcess;

namespace wertan {

// The setting every PHP run outside a debug session gets: Xdebug does nothing (without it
// Debian's package makes each run several times slower).
QString xdebugOffSetting();
// The settings of a debug run's server: debugging on a trigger, to our client at 127.0.0.1:port.
QStringList xdebugDebugSettings(quint16 clientPort);
// The same settings as PHP command-line options ("-dname=value").
QStringList phpSettingOptions(const QStringList& settings);

// The built-in server of a debug run: the preview server's configuration with Xdebug on.
BuiltInServerConfig debugServerConfig(const BuiltInServerConfig& preview, quint16 clientPort);

// The trigger the browser sends: the cookie (name=value) and the same as a query item.
QString debugTriggerName();
QString debugTriggerValue();
QByteArray debugTriggerCookieHeader();
// The address with the trigger in its query (kept once). Under the built-in server every request
// runs the router script, so the cookie makes each picture and style of the page a debug run of its
// own (ending without a stop); the query item starts one for the page alone.
QUrl withDebugTrigger(const QUrl& address);

// True when `php -m` lists Xdebug among the Zend extensions or modules.
bool phpModulesListXdebug(const QByteArray& phpModulesOutput);

// Polish messages.
QString xdebugMissingMessage(const QString& phpProgram);
QString debugPortTakenMessage(quint16 port, const QString& reason);
QString pageEndedWithoutBreakMessage(const QString& page);
QString debugConnectionLostMessage(const QString& reason);
// For Apache or another server the program does not start: what the user has to set and send.
QString externalServerDebugNote(quint16 clientPort);
// The note when a debug run's page is ready: it runs on the built-in server; when the user's chosen
// web server is another one (Apache), what that server's PHP needs is said too.
QString debugRunReadyNote(const QString& pageName, HttpServerType chosenServer, quint16 clientPort);

// Checks in the background whether the PHP program has Xdebug.
class XdebugCheck : public QObject {
    Q_OBJECT
public:
    explicit XdebugCheck(QObject* parent = nullptr);
    ~XdebugCheck() override;
    // Runs `php -dxdebug.mode=off -m`; finished() comes later, never during this call.
    void start(const QString& phpProgram);
    bool isRunning() const { return process_ != nullptr; }

signals:
    // installed: Xdebug is listed; message: Polish, empty when installed.
    void finished(bool installed, const QString& message);

private:
    QProcess* process_ = nullptr;
};

} // namespace wertan
