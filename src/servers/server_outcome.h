#pragma once
// What a server's control program meant by its output, and the Polish messages that tell the user,
// quoting the program's own line.
#include <QString>
#include <QStringList>

namespace wertan {

// Foreign: the server's port answers, but another program holds it.
enum class ServerState { Stopped, Starting, Running, Stopping, Failed, Foreign };
// "zatrzymany", "uruchamianie...", "działa", "zatrzymywanie...", "błąd", "port zajęty przez inny program".
QString serverStateName(ServerState state);

enum class ServerFailure {
    None,
    PortTaken,      // another program holds the port
    NoPermission,   // a port below 1024 for a normal user
    AlreadyRunning, // a start while the server runs
    NotRunning,     // a stop while it does not run
    MissingProgram, // the control program could not be started
    ExitCode,       // the program ended with an error code and none of the above
    NoAnswer,       // the port did not answer (start) or kept answering (stop) within the deadline
};

struct ServerDiagnosis {
    ServerFailure failure = ServerFailure::None;
    QString line; // the program's line that shows it; the last line said when none does
};
// Reads a control program's output for the known failure shapes.
ServerDiagnosis diagnoseServerOutput(const QStringList& lines);

struct ServerFailureDetails {
    QString server;  // "Apache"
    QString program; // the control program
    QString address; // where the server is checked ("localhost:80", a socket path)
    bool stopping = false;
    int exitCode = 0;
    int seconds = 0; // the deadline, for NoAnswer
    QString reason;  // why the program could not be started, for MissingProgram
};
// The Polish message for a failure, ending with the quoted line when there is one.
QString serverFailureMessage(const ServerDiagnosis& diagnosis, const ServerFailureDetails& details);

} // namespace wertan
