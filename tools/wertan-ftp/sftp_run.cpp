/*
 * Runs the wertan-ftp commands over SFTP alone, using the SFTP session type directly rather than
 * choosing a session by protocol. runSftp builds the endpoint from the options, trusts only known
 * host keys or, with --accept-new, new ones, and connects. Each command then starts one job, and
 * await blocks in a local event loop until that job is done. The first failing command stops the
 * rest, and the session is disconnected whether or not a command failed. The exit code is 0 when
 * every step succeeded and 1 otherwise.
 */
#include "sftp_run.h"

#include "ftp/remote_document.h"
#include "ftp/remote_listing.h"
#include "ftp/sftp_session.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include <termios.h>
#include <unistd.h>

#include <iostream>

namespace wertan::ftptool {

namespace {

using namespace wertan::ftp;

// The job's end, awaited in a loop of its own: the tool has nothing else to do meanwhile.
struct Finished {
    // Copied from the job once it is done; ok is false until then, and size stays -1 when the job
    // reports none.
    bool ok = false;
    QString error;
    std::string directory;
    RemoteListing listing;
    std::int64_t size = -1;
};

// Waits in its own event loop for the job's done signal; the loop is the connection's context, so
// the handler is dropped when the wait ends.
Finished await(RemoteJob* job) {
    Finished finished;
    QEventLoop loop;
    QObject::connect(job, &RemoteJob::done, &loop, [&] {
        finished.ok = job->succeeded();
        finished.error = job->error();
        finished.directory = job->directory;
        finished.listing = job->listing;
        finished.size = job->size;
        loop.quit();
    });
    loop.exec();
    return finished;
}

// A passphrase typed at the terminal without echo; nothing without a terminal.
std::optional<QString> askPassphrase(const QString& keyFile, bool again) {
    // With no terminal on standard input, nothing is asked and no passphrase is given.
    if (!isatty(STDIN_FILENO)) return std::nullopt;
    writeErr((again ? "Błędne hasło. Hasło do klucza " : "Hasło do klucza ") + keyFile.toStdString() + ": ");
    termios saved{};
    // Echo is hidden only when the current settings could be saved, so they can be put back
    // unchanged.
    const bool quiet = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        termios hidden = saved;
        hidden.c_lflag &= tcflag_t(~ECHO);
        // TCSAFLUSH discards input typed before the prompt, keeping it out of the passphrase.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    }
    std::string line;
    const bool read = bool(std::getline(std::cin, line));
    if (quiet) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // Ends the prompt's line, since the Enter key was not echoed.
    writeErr("\n");
    // End of input gives no passphrase rather than an empty string.
    if (!read) return std::nullopt;
    return QString::fromStdString(line);
}

// Command-line bytes are read in the system's local 8-bit encoding.
QString localName(const std::string& bytes) {
    return QString::fromLocal8Bit(bytes.data(), qsizetype(bytes.size()));
}

// Each entry on its own line, with folders ending in a slash.
void printListing(const RemoteListing& listing) {
    std::string text;
    for (const RemoteItem& item : listing.items)
        text += item.name + (item.isFolder() ? "/\n" : "\n");
    writeOut(text);
}

// Runs one command; false when it failed (the reason is written to standard error).
bool run(SftpSession& session, const Command& command) {
    // An unknown command name keeps finished's ok == false and empty error, so it fails with only
    // its name in the message.
    const std::string& name = command.name;
    Finished finished;
    if (name == "ls") {
        // Remembered, so that "ls DIR" can go back to the current folder after listing DIR.
        const std::string back = session.currentDirectory();
        if (!command.args.empty()) {
            finished = await(session.changeFolder(command.args[0]));
            if (!finished.ok) {
                writeErr("wertan-ftp: ls: " + finished.error.toStdString() + "\n");
                return false;
            }
        }
        finished = await(session.list());
        if (finished.ok) printListing(finished.listing);
        // The session returns to the saved folder whatever the listing's outcome; only the listing
        // decides the result.
        if (!command.args.empty()) await(session.changeFolder(back));
    } else if (name == "pwd") {
        writeOut(session.currentDirectory() + "\n");
        // Taken from the session's state without a job.
        return true;
    } else if (name == "cd") {
        finished = await(session.changeFolder(command.args[0]));
    } else if (name == "mkdir") {
        finished = await(session.makeFolder(command.args[0]));
    } else if (name == "size") {
        finished = await(session.fileSize(command.args[0]));
        if (finished.ok) writeOut(std::to_string(finished.size) + "\n");
    } else if (name == "get") {
        QString local = localName(command.args[1]);
        if (QFileInfo(local).isDir()) {
            // SFTP servers send names in UTF-8.
            const QString inside = displayName(remoteNameOf(command.args[0]));
            // A name that is not a single plain file name is refused, so a download into a folder
            // stays inside that folder.
            if (!isSafeLocalName(inside)) {
                writeErr("wertan-ftp: get: nazwa z serwera nie wskazuje pliku w katalogu " + command.args[1] +
                         ": " + command.args[0] + "\n");
                return false;
            }
            // For example, "get /pub/a.txt out" with out a folder saves to out/a.txt.
            local += QLatin1Char('/') + inside;
        }
        finished = await(session.get(command.args[0], local));
    } else if (name == "put") {
        finished = await(session.put(localName(command.args[0]), command.args[1]));
    } else if (name == "rm") {
        finished = await(session.remove(command.args[0]));
    }
    // The one error report for every job-based command.
    if (!finished.ok) writeErr("wertan-ftp: " + name + ": " + finished.error.toStdString() + "\n");
    return finished.ok;
}

} // namespace

int runSftp(const Options& options) {
    RemoteEndpoint endpoint;
    endpoint.protocol = RemoteProtocol::Sftp;
    endpoint.host = options.host;
    // The port text is taken only as a decimal number; a name or empty text converts to 0.
    endpoint.port = quint16(QString::fromStdString(options.port).toUInt());
    endpoint.login = options.user;
    endpoint.password = options.password;
    endpoint.keyFile = localName(options.keyFile);
    SftpSession session;
    session.setEndpoint(endpoint);
    QObject::connect(&session, &RemoteSession::logLine,
                     [](const QString& line) { writeErr(line.toStdString() + "\n"); });
    bool refusedNew = false;
    // Host keys in ~/.ssh/known_hosts are trusted; a new one only with --accept-new (and then
    // added there); a changed one never.
    session.onUntrustedServer = [&](const ServerIdentity& identity,
                                    const RemoteSession::TrustAnswer& answer) {
        // Only a first-seen key is accepted, and only with --accept-new; a changed key is refused
        // even then.
        if (options.acceptNew && !identity.changed) {
            writeErr("wertan-ftp: zaufano nowemu kluczowi serwera, odcisk " + identity.fingerprint + "\n");
            answer(true);
            return;
        }
        // Recorded so the connection error can end with the hint about --accept-new.
        refusedNew = true;
        answer(false);
    };
    session.onPassphrase = [](const QString& keyFile, bool again,
                              const RemoteSession::PassphraseAnswer& answer) {
        answer(askPassphrase(keyFile, again));
    };
    const Finished connected = await(session.connectToServer());
    // A refused key, a wrong passphrase and an unreachable server all end here with code 1.
    if (!connected.ok) {
        writeErr("wertan-ftp: połączenie: " + connected.error.toStdString() +
                 (refusedNew ? "; aby mu zaufać, użyj opcji --accept-new" : "") + "\n");
        return 1;
    }
    bool allOk = true;
    for (const Command& command : options.commands) {
        // Stops at the first failed command; the later ones are skipped.
        if (!run(session, command)) {
            allOk = false;
            break;
        }
    }
    // Disconnecting is attempted even when a command failed; its own failure also makes the exit
    // code 1.
    const Finished ended = await(session.disconnectFromServer());
    if (!ended.ok) {
        writeErr("wertan-ftp: zakończenie sesji: " + ended.error.toStdString() + "\n");
        allOk = false;
    }
    return allOk ? 0 : 1;
}

} // namespace wertan::ftptool
