#pragma once
// Whether a server answers: a connection to its Unix socket or its TCP port, tried without
// blocking, with a deadline.
#include <QObject>
#include <QProcess>
#include <QString>
#include <functional>

namespace wertan {

struct ServerEndpoint {
    QString host; // with port: a TCP port to try
    int port = 0;
    QString socketPath; // a Unix socket to try first (the database's)
    QString logFile;    // where the server writes its own errors (the database's error log), if known
    bool isValid() const { return port > 0 || !socketPath.isEmpty(); }
    // "localhost:80", "/run/mysqld/mysqld.sock", or both.
    QString describe() const;
    bool operator==(const ServerEndpoint&) const = default;
};

// Where the database server listens, as its own configuration says: the socket and port that
// my_print_defaults (in the server's folder) gives for mysqld, else the usual ones. The query runs
// in the background (at most timeoutMs); done gets the answer later, never during the call, and
// never once the context is going away. The query's process is returned (a child of the context,
// gone once it has answered) so that its owner can end it early.
QProcess* queryDatabaseEndpoint(const QString& folder, QObject* context,
                                std::function<void(const ServerEndpoint&)> done, int timeoutMs = 3000);
// Reads my_print_defaults' output ("--socket=...", "--port=...", "--log-error=..." relative to
// "--datadir=...").
ServerEndpoint databaseEndpointFrom(const QStringList& options);

// Tries the endpoint once and calls done(true) when something accepted the connection. The answer
// comes later, never during the call.
void probeServer(const ServerEndpoint& endpoint, QObject* context, std::function<void(bool)> done,
                 int timeoutMs = 1000);

} // namespace wertan
