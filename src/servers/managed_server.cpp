/*
 * Runs one server's start and stop commands through the launcher and takes the outcome from probes
 * of its endpoint, not from the command alone. start() probes first; launch() then runs the
 * command and arms a deadline and, for starts, a poll timer. The command's end goes through
 * onFinished(), which reads its output and the server's own log, and then poll() and onProbe()
 * repeat until the endpoint answers (start) or falls silent (stop). probeGeneration_ is bumped
 * whenever an earlier probe's answer must be ignored, and run_ ties output and ends to the current
 * command only. A command ends in finishWith(), fail() or takeForeign(), which stop both timers.
 */
#include "servers/managed_server.h"

#include "platform/launcher.h"
#include "servers/server_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace wertan {

namespace {

// At most the last 64 KiB of the server's log is read per check, however much was written since
// the start.
constexpr qint64 kServerLogBytes = 64 * 1024;

qint64 fileSize(const QString& path) {
    // An unknown log path counts as size 0, and QFileInfo also gives 0 for a file that does not
    // exist, so a log created later is read from its beginning.
    return path.isEmpty() ? 0 : QFileInfo(path).size();
}

} // namespace

ManagedServer::ManagedServer(QString name, Launcher& launcher, ServerLog& log, QObject* parent)
    : QObject(parent), name_(std::move(name)), launcher_(launcher), log_(log) {
    // Both timers are single-shot: onProbe() re-arms the poll timer after each probe that gives no
    // result, and the deadline fires once per command.
    pollTimer_.setSingleShot(true);
    deadline_.setSingleShot(true);
    connect(&pollTimer_, &QTimer::timeout, this, &ManagedServer::poll);
    // The deadline ends a command still busy. A start that never got an answer fails, preferring a
    // port or permission error from the server's log over the last output line. A stop that never
    // saw the endpoint go quiet returns to Running.
    connect(&deadline_, &QTimer::timeout, this, [this] {
        if (state_ == ServerState::Starting) {
            if (const ServerDiagnosis logged = serverLogFailure(); logged.failure != ServerFailure::None)
                return fail(logged.failure, logged.line, ServerState::Failed);
            fail(ServerFailure::NoAnswer, lines_.isEmpty() ? QString() : lines_.last().trimmed(),
                 ServerState::Failed);
        } else if (state_ == ServerState::Stopping)
            fail(ServerFailure::NoAnswer, lines_.isEmpty() ? QString() : lines_.last().trimmed(),
                 ServerState::Running);
    });
}

ManagedServer::~ManagedServer() {
    // Lets go of the current run whether or not it still runs; release() below does so only for a
    // run that is still running.
    if (run_) run_->release();
}

void ManagedServer::release() {
    if (run_ && run_->isRunning()) run_->release();
}

void ManagedServer::setState(ServerState state) {
    if (state == state_) return;
    state_ = state;
    emit stateChanged(state);
}

void ManagedServer::refresh() {
    // An invalid endpoint cannot be probed, and while a command runs its own polling decides the
    // state.
    if (busy() || !endpoint_.isValid()) return;
    // Each probe takes a new generation. An answer that arrives after a newer probe, a start, a
    // stop or a failure has bumped the counter is dropped.
    const int generation = ++probeGeneration_;
    probeServer(endpoint_, this, [this, generation](bool answered) {
        if (generation != probeGeneration_ || busy()) return;
        if (answered) {
            if (takeForeign(false)) return;
            foreignNote_.clear();
            setState(ServerState::Running);
        } else {
            foreignNote_.clear();
            startedByUs_ = false;
            // A Failed state is kept, so the last failure stays visible until the server is seen
            // running.
            if (state_ != ServerState::Failed) setState(ServerState::Stopped);
        }
    });
}

void ManagedServer::start(const ServerCommand& command, bool interactive) {
    if (busy()) return;
    interactive_ = interactive;
    message_.clear();
    setState(ServerState::Starting);
    // Invalidates any refresh probe still outstanding, so it cannot overwrite Starting.
    ++probeGeneration_;
    // Whether something answers already decides whose server answers after the start.
    probeServer(endpoint_, this, [this, command](bool answered) {
        // Remembered for launch() and onProbe(): when the endpoint already answered, polling does
        // not begin during the command and a later answer is not counted as ours.
        answeredBefore_ = answered;
        if (answered && takeForeign(true)) return;
        if (answered)
            log_.add(name_,
                     QStringLiteral("Przed uruchomieniem coś już odpowiada (%1).").arg(endpoint_.describe()));
        launch(command);
    });
}

void ManagedServer::stop(const ServerCommand& command, bool interactive) {
    if (busy()) return;
    interactive_ = interactive;
    message_.clear();
    setState(ServerState::Stopping);
    ++probeGeneration_;
    launch(command);
}

void ManagedServer::launch(const ServerCommand& command) {
    // Per-command state is reset here. serverLogOffset_ becomes the log's current size, so only
    // lines written during this command are examined.
    lines_.clear();
    programEnded_ = false;
    exitCode_ = 0;
    program_ = command.program;
    reason_.clear();
    serverLog_ = endpoint_.logFile;
    serverLogOffset_ = fileSize(serverLog_);
    if (run_) run_->release(); // an earlier control program still watching its server
    log_.add(name_,
             QStringLiteral("$ %1 %2")
                 .arg(QDir::toNativeSeparators(command.program), command.arguments.join(QLatin1Char(' ')))
                 .trimmed());
    ProgramRun* run = launcher_.runProgram(command.program, command.arguments, this);
    run_ = run;
    connect(run, &ProgramRun::outputLine, this, [this, run](const QString& line) {
        log_.add(name_, line);
        // Every run's output goes to the servers' log, but only the current run's lines feed the
        // diagnosis.
        if (run != run_) return;
        lines_ << line;
        // mysqld_safe names the log its server writes to before the server starts.
        static const QRegularExpression loggingTo(QStringLiteral("Logging to '([^']+)'"));
        if (const QRegularExpressionMatch m = loggingTo.match(line);
            m.hasMatch() && state_ == ServerState::Starting && m.captured(1) != serverLog_) {
            serverLog_ = m.captured(1);
            serverLogOffset_ = fileSize(serverLog_);
        }
    });
    connect(run, &ProgramRun::finished, this, [this, run](bool started, int exitCode, const QString& error) {
        // Ends of a run that launch() has since replaced are ignored.
        if (run != run_) return;
        onFinished(started, exitCode, error);
    });
    // Example: with the default Timing, a start or a stop gets 30 seconds before the deadline
    // fails it.
    const int seconds = state_ == ServerState::Starting ? timing_.startSeconds : timing_.stopSeconds;
    deadline_.start(seconds * 1000);
    // A control program may stay with its server (mysqld_safe): the port is tried while it runs.
    // Not when something answered before the start: then only the program's end tells whose it is.
    if (state_ == ServerState::Starting && !answeredBefore_) pollTimer_.start(timing_.pollMs);
}

void ManagedServer::onFinished(bool started, int exitCode, const QString& error) {
    programEnded_ = true;
    exitCode_ = exitCode;
    // The program itself could not run; a failed stop leaves the server counted as Running.
    if (!started) {
        log_.add(name_, QStringLiteral("Nie można uruchomić programu: %1").arg(error));
        reason_ = error;
        return fail(ServerFailure::MissingProgram, QString(),
                    state_ == ServerState::Stopping ? ServerState::Running : ServerState::Failed);
    }
    log_.add(name_, QStringLiteral("Program zakończył pracę z kodem %1.").arg(exitCode));
    const ServerDiagnosis diagnosis = diagnoseServerOutput(lines_);
    if (state_ == ServerState::Starting) {
        // The start command reports the server already running: the state becomes Running, but
        // fail() clears startedByUs_.
        if (diagnosis.failure == ServerFailure::AlreadyRunning)
            return fail(diagnosis.failure, diagnosis.line, ServerState::Running);
        // When the command's output shows nothing wrong, the server's own log may still hold a
        // port or permission error.
        if (diagnosis.failure == ServerFailure::None)
            if (const ServerDiagnosis logged = serverLogFailure(); logged.failure != ServerFailure::None)
                return fail(logged.failure, logged.line, ServerState::Failed);
        // Example: exit code 1 with no recognised line gives ExitCode; with a recognised line,
        // that failure and its line are reported.
        if (exitCode != 0)
            return fail(diagnosis.failure == ServerFailure::None ? ServerFailure::ExitCode
                                                                 : diagnosis.failure,
                        diagnosis.line, ServerState::Failed);
    } else if (state_ == ServerState::Stopping) {
        if (diagnosis.failure == ServerFailure::NotRunning)
            return fail(diagnosis.failure, diagnosis.line, ServerState::Stopped);
        if (exitCode != 0)
            return fail(diagnosis.failure == ServerFailure::None ? ServerFailure::ExitCode
                                                                 : diagnosis.failure,
                        diagnosis.line, ServerState::Running);
    } else {
        // Neither starting nor stopping means a deadline or a probe already ended the command, so
        // its late end changes nothing.
        return;
    }
    // A clean end is not trusted alone: the endpoint is probed to confirm that the server answers
    // (start) or has gone (stop).
    poll();
}

void ManagedServer::poll() {
    // Nothing to do once the command already has a result.
    if (!busy()) return;
    const int generation = ++probeGeneration_;
    probeServer(endpoint_, this, [this, generation](bool answered) {
        if (generation == probeGeneration_) onProbe(answered);
    });
}

void ManagedServer::onProbe(bool answered) {
    if (state_ == ServerState::Starting && answered) {
        log_.add(name_, QStringLiteral("Serwer odpowiada (%1).").arg(endpoint_.describe()));
        // The server counts as ours only when nothing answered before the start.
        return finishWith(ServerState::Running, !answeredBefore_);
    }
    if (state_ == ServerState::Stopping && !answered) {
        log_.add(name_, QStringLiteral("Serwer już nie odpowiada (%1).").arg(endpoint_.describe()));
        return finishWith(ServerState::Stopped, false);
    }
    // No result yet: the endpoint is probed again after pollMs, until the deadline.
    if (busy()) pollTimer_.start(timing_.pollMs);
}

void ManagedServer::finishWith(ServerState state, bool ours) {
    deadline_.stop();
    pollTimer_.stop();
    startedByUs_ = state == ServerState::Running && ours;
    setState(state);
}

ServerDiagnosis ManagedServer::serverLogFailure() {
    if (serverLog_.isEmpty()) return {};
    QFile file(serverLog_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // A log that was emptied or replaced since the start is read from its beginning.
    if (file.size() < serverLogOffset_) serverLogOffset_ = 0;
    // Example: an offset of 10000 in a 200000-byte log reads from 134464, the last 64 KiB; an
    // offset of 190000 reads from 190000.
    const qint64 from = std::max(serverLogOffset_, file.size() - kServerLogBytes);
    file.seek(from);
    const QByteArray bytes = file.readAll();
    // The offset moves past what was read, so a later check in the same command reads only newer
    // lines.
    serverLogOffset_ = from + bytes.size();
    QStringList errors;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromLocal8Bit(raw).trimmed();
        // Only lines marked [ERROR], in any letter case, are logged and diagnosed.
        if (line.contains(QLatin1String("[ERROR]"), Qt::CaseInsensitive)) errors << line;
    }
    for (const QString& line : std::as_const(errors))
        log_.add(name_, line);
    // Only the shapes a log tells for sure: its other errors may be old or harmless.
    const ServerDiagnosis diagnosis = diagnoseServerOutput(errors);
    if (diagnosis.failure == ServerFailure::PortTaken || diagnosis.failure == ServerFailure::NoPermission)
        return diagnosis;
    return {};
}

std::optional<PortOwner> ManagedServer::foreignOwner() const {
    // Without a list of own programs, any answer counts as the server; a port of 0 or less has no
    // owner to look for.
    if (ownPrograms_.isEmpty() || endpoint_.port <= 0) return std::nullopt;
    const std::optional<PortOwner> owner = portOwner(endpoint_.port);
    // An owner whose process cannot be found (pid 0), or whose name is in the list, is not
    // foreign.
    if (!owner || owner->pid == 0 || ownPrograms_.contains(owner->name)) return std::nullopt;
    return owner;
}

bool ManagedServer::takeForeign(bool starting) {
    const std::optional<PortOwner> owner = foreignOwner();
    if (!owner) return false;
    foreignNote_ = QStringLiteral("port %1 zajmuje %2").arg(endpoint_.port).arg(describePortOwner(*owner));
    startedByUs_ = false;
    // Called from refresh(): only the state changes, with no message.
    if (!starting) {
        setState(ServerState::Foreign);
        return true;
    }
    message_ = QStringLiteral("Nie można uruchomić serwera %1: %2. Zamknij ten program albo podaj inny "
                              "port w adresie testowym (Serwery > Opcje...).")
                   .arg(name_, foreignNote_);
    log_.add(name_, message_);
    deadline_.stop();
    pollTimer_.stop();
    // The start ends as Foreign, not Failed, and failed() carries the advice to free the port or
    // change it.
    state_ = ServerState::Foreign;
    emit stateChanged(state_);
    emit failed(message_, interactive_);
    return true;
}

ServerFailureDetails ManagedServer::details() const {
    ServerFailureDetails d;
    d.server = name_;
    d.program = program_;
    d.address = endpoint_.describe();
    // stopping picks which timeout is quoted, so details() must be taken before the state changes.
    d.stopping = state_ == ServerState::Stopping;
    d.exitCode = exitCode_;
    d.seconds = d.stopping ? timing_.stopSeconds : timing_.startSeconds;
    d.reason = reason_;
    return d;
}

void ManagedServer::fail(ServerFailure failure, const QString& line, ServerState state) {
    message_ = serverFailureMessage({failure, line}, details());
    // Only the message's first line goes to the servers' log.
    log_.add(name_, message_.section(QLatin1Char('\n'), 0, 0));
    // interactive_ is read before the signals, since a handler that starts another command would
    // overwrite it.
    const bool interactive = interactive_;
    deadline_.stop();
    pollTimer_.stop();
    // Drops any probe still in flight, so it cannot change the state set here.
    ++probeGeneration_;
    // A server found running at a start is someone else's; a failed stop keeps whose it was.
    if (state != ServerState::Running || failure == ServerFailure::AlreadyRunning) startedByUs_ = false;
    state_ = state;
    emit stateChanged(state);
    emit failed(message_, interactive);
}

} // namespace wertan
