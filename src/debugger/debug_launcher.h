#pragma once
// Gets a debug run ready: checks once that PHP has Xdebug, has the session listen (on the port
// asked for, else on a free one), and runs a built-in PHP server of its own with Xdebug on, serving
// the page's folder on a free loopback port; then gives the page's address with the trigger for the
// browser to load. The preview's server is not touched: Xdebug stays off for every other run. The
// server is kept for the next run and follows a new folder. Nothing waits: each step answers by
// signal, and ready() or failed() comes later, never during prepare().
#include "servers/builtin_php_server.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

namespace wertan {

class DebugSession;
class XdebugCheck;

class DebugLauncher : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString phpProgram = QStringLiteral("php");
        QString pagePath;     // the page's file
        QString servedFolder; // served as the site's root; the page lies under it
        QString routerScript;
    };
    explicit DebugLauncher(DebugSession& session, QObject* parent = nullptr);
    ~DebugLauncher() override;

    // The port the session listens on when it is free (0: any free port).
    void setPreferredPort(quint16 port) { preferredPort_ = port; }
    void prepare(const Request& request);
    bool isPreparing() const { return preparing_; }
    // Ends the server of the debug runs (the session is the caller's); a preparation under way is
    // given up, without ready() or failed().
    void stopServer();
    BuiltInPhpServer& server() { return server_; }

    // The address of a page under the served folder on the server's port, with the trigger.
    static QUrl pageAddress(const QString& pagePath, const QString& servedFolder, int port);

signals:
    void ready(const QUrl& address);
    // Why the run cannot start (Polish).
    void failed(const QString& message);
    // Something the user should know that does not stop the run (Polish).
    void note(const QString& message);

private:
    void afterCheck();
    void startServer();
    void fail(const QString& message);

    DebugSession& session_;
    BuiltInPhpServer server_;
    QPointer<XdebugCheck> check_;
    Request request_;
    quint16 preferredPort_ = 9003;
    bool xdebugKnown_ = false;
    bool preparing_ = false;
    quint16 serverClientPort_ = 0;
};

} // namespace wertan
