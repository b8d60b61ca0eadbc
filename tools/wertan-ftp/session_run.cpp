/*
 * Runs the wertan-ftp commands over FTP, FTP over TLS or SFTP through the program's remote
 * session. runSession turns the options into an endpoint, decides which unverified servers to
 * trust, connects, and then hands each command to run in order until one fails. Each command
 * starts one job of the session, and await blocks in its own event loop until that job reports
 * done. The trust callback and the connection's error report share refusal and refusedNew, so the
 * tool can explain a refused server in its own words. The session is always disconnected after a
 * successful connection, even when a command failed.
 */
#include "session_run.h"

#include "ftp/ftp_session.h"
#include "ftp/known_servers.h"
#include "ftp/local_names.h"
#include "ftp/remote_document.h"
#include "ftp/remote_listing.h"
#include "ftp/remote_sessions.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <netdb.h>
#include <termios.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <iostream>

namespace wertan::ftptool {

namespace {

using namespace wertan::ftp;

// The job's end, awaited in a loop of its own: the tool has nothing else to do meanwhile.
struct Finished {
    // Filled from the job when it is done; ok stays false until then, and size stays -1 when the
    // job gives none.
    bool ok = false;
    QString error;
    std::string directory;
    RemoteListing listing;
    std::int64_t size = -1;
};

// Blocks until the job emits done, copying its outcome before the local loop quits; the loop is
// the connection's context, so the lambda lives only as long as the wait.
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
    // Without a terminal there is no one to ask, so the key is tried without a passphrase answer.
    if (!isatty(STDIN_FILENO)) return std::nullopt;
    writeErr((again ? "Błędne hasło. Hasło do klucza " : "Hasło do klucza ") + keyFile.toStdString() + ": ");
    termios saved{};
    // Echo is switched off only when the terminal settings could be read, so that they can be
    // restored exactly afterwards.
    const bool quiet = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        termios hidden = saved;
        hidden.c_lflag &= tcflag_t(~ECHO);
        // TCSAFLUSH also drops any input typed before the prompt, so stale keystrokes do not
        // become the passphrase.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    }
    std::string line;
    const bool read = bool(std::getline(std::cin, line));
    // Restored before anything else, so that a failed read does not leave the terminal silent.
    if (quiet) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The user's Enter was not echoed, so the newline is written here to end the prompt's line.
    writeErr("\n");
    // End of input, such as Ctrl-D, gives no passphrase rather than an empty one.
    if (!read) return std::nullopt;
    return QString::fromStdString(line);
}

// Command-line bytes are taken in the system's local 8-bit encoding for local file names.
QString localName(const std::string& bytes) {
    return QString::fromLocal8Bit(bytes.data(), qsizetype(bytes.size()));
}

// The port of --port: a number, or for FTP a service name the system knows ("ftp" is 21); the
// protocol's default when none is given.
std::optional<quint16> portOf(const std::string& text, RemoteProtocol protocol) {
    // For example, "2121" gives 2121, while "0" and "70000" give nothing and cause exit code 2.
    if (text.empty()) return defaultPort(protocol);
    bool numeric = false;
    const uint number = QString::fromStdString(text).toUInt(&numeric);
    if (numeric) {
        if (number == 0 || number > 65535) return std::nullopt;
        return quint16(number);
    }
    // SFTP accepts only a number.
    if (protocol == RemoteProtocol::Sftp) return std::nullopt;
    // "ftp" in any letter case is 21 without asking the system, so it works even where the
    // services database lacks it.
    if (QString::fromStdString(text).compare(QStringLiteral("ftp"), Qt::CaseInsensitive) == 0) return 21;
    // The name is lowercased before the lookup, so "FTPS" finds the entry for "ftps".
    if (const servent* service =
            getservbyname(QString::fromStdString(text).toLower().toLatin1().constData(), "tcp"))
        return quint16(ntohs(quint16(service->s_port)));
    return std::nullopt;
}

// One name per line, with folders marked by a trailing slash.
void printListing(const RemoteListing& listing) {
    std::string text;
    for (const RemoteItem& item : listing.items)
        text += item.name + (item.isFolder() ? "/\n" : "\n");
    writeOut(text);
}

// Runs one command; false when it failed (the reason is written to standard error).
bool run(RemoteSession& session, RemoteProtocol protocol, const Command& command) {
    // A name matching no branch leaves finished at ok == false with an empty error, so such a
    // command fails with just its name written.
    const std::string& name = command.name;
    Finished finished;
    if (name == "ls") {
        // The folder to return to, so that "ls DIR" lists DIR without leaving the session's
        // current folder changed.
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
        // The return runs whether or not the listing succeeded; the command's result is the
        // listing's.
        if (!command.args.empty()) await(session.changeFolder(back));
    } else if (name == "pwd") {
        writeOut(session.currentDirectory() + "\n");
        // Answered from the session's own state, with no job and no server round trip.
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
        // A local folder as the target means "put the file into it" under the remote name's last
        // part.
        if (QFileInfo(local).isDir()) {
            // SFTP servers send names in UTF-8; FTP names are taken as Windows-1250.
            std::optional<QString> inside;
            if (protocol == RemoteProtocol::Sftp) {
                const QString name = displayName(remoteNameOf(command.args[0]));
                if (isSafeLocalName(name)) inside = local + QLatin1Char('/') + name;
            } else {
                inside = localFileInFolder(local, command.args[0]);
            }
            if (!inside) {
                writeErr("wertan-ftp: get: nazwa z serwera nie wskazuje pliku w katalogu " + command.args[1] +
                         ": " + command.args[0] + "\n");
                return false;
            }
            local = *inside;
        }
        finished = await(session.get(command.args[0], local));
    } else if (name == "put") {
        finished = await(session.put(localName(command.args[0]), command.args[1]));
    } else if (name == "rm") {
        finished = await(session.remove(command.args[0]));
    }
    // Each job-based branch ends here, so a failure is reported once, with the command's name.
    if (!finished.ok) writeErr("wertan-ftp: " + name + ": " + finished.error.toStdString() + "\n");
    return finished.ok;
}

} // namespace

int runSession(const Options& options) {
    // Expects options.protocol to be a name protocolFromName knows; the dereference takes that for
    // granted.
    const RemoteProtocol protocol = *protocolFromName(options.protocol);
    const std::optional<quint16> port = portOf(options.port, protocol);
    if (!port) {
        // A bad port is a usage error and ends with code 2, before anything is connected.
        writeErr("wertan-ftp: nieznany port lub usługa: " + options.port + "\n");
        return 2;
    }
    RemoteEndpoint endpoint;
    endpoint.protocol = protocol;
    endpoint.host = options.host;
    endpoint.port = *port;
    endpoint.login = options.user;
    endpoint.password = options.password;
    // The key file's name is converted from local bytes, like the file names of get and put.
    endpoint.keyFile = localName(options.keyFile);
    endpoint.passive = options.passive;

    // Certificates that do not verify are trusted only when seen before, or on --accept-new; SFTP
    // host keys are kept in ~/.ssh/known_hosts by the session itself.
    const bool tls = protocol == RemoteProtocol::FtpExplicitTls || protocol == RemoteProtocol::FtpImplicitTls;
    // The remembered certificate fingerprints are read only for the TLS protocols; a file that
    // cannot be loaded stops the run with code 1.
    KnownServers known(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       QStringLiteral("/wertan/znane-serwery"));
    QString knownError;
    if (tls && !known.load(&knownError)) {
        writeErr("wertan-ftp: " + knownError.toStdString() + "\n");
        return 1;
    }
    // The remembered fingerprint for this host and port goes to the session, which can then accept
    // a certificate it has already seen.
    if (tls) endpoint.trustedFingerprint = known.fingerprint(options.host, *port);

    QString unavailable;
    // A null session means the protocol cannot be used in this build or system; unavailable holds
    // the reason.
    const std::unique_ptr<RemoteSession> made = createRemoteSession(protocol, &unavailable);
    if (!made) {
        writeErr("wertan-ftp: " + unavailable.toStdString() + "\n");
        return 1;
    }
    RemoteSession& session = *made;
    session.setEndpoint(endpoint);
    // The session's log lines go to standard error, so standard output holds only the commands'
    // answers.
    QObject::connect(&session, &RemoteSession::logLine,
                     [](const QString& line) { writeErr(line.toStdString() + "\n"); });
    std::string refusal;     // why a certificate was refused
    bool refusedNew = false; // a host key was refused
    // A server seen for the first time is trusted only with --accept-new (and remembered); a
    // changed certificate or key never.
    session.onUntrustedServer = [&](const ServerIdentity& identity,
                                    const RemoteSession::TrustAnswer& answer) {
        // Refusal cases: a changed certificate or key even with --accept-new, and a new one
        // without it; SFTP only records the refusal because the session's own error already names
        // the key.
        if (identity.changed || !options.acceptNew) {
            if (!tls)
                refusedNew = true;
            else if (identity.changed)
                refusal = "certyfikat serwera różni się od zapamiętanego (odcisk SHA-256 " +
                          identity.fingerprint + ", zapamiętany " + identity.previousFingerprint +
                          "); połączenie odrzucone";
            else
                refusal = "certyfikat serwera nie jest zaufany (" + identity.problems.toStdString() +
                          "; odcisk SHA-256 " + identity.fingerprint +
                          "); aby mu zaufać, użyj opcji --accept-new";
            // After answer(false), the connection job fails, and the text set above replaces its
            // error in the report.
            answer(false);
            return;
        }
        if (tls) {
            QString saveError;
            // A fingerprint that cannot be saved is only reported; the connection still goes
            // ahead, and the next run will ask again.
            if (!known.remember(options.host, *port, identity.fingerprint, &saveError))
                writeErr("wertan-ftp: nie zapamiętano certyfikatu: " + saveError.toStdString() + "\n");
            writeErr("wertan-ftp: zaufano nowemu certyfikatowi serwera, odcisk SHA-256 " +
                     identity.fingerprint + "\n");
        } else {
            writeErr("wertan-ftp: zaufano nowemu kluczowi serwera, odcisk " + identity.fingerprint + "\n");
        }
        answer(true);
    };
    session.onPassphrase = [](const QString& keyFile, bool again,
                              const RemoteSession::PassphraseAnswer& answer) {
        // Asked again with again == true after a wrong passphrase, for as long as the session
        // keeps calling.
        answer(askPassphrase(keyFile, again));
    };
    // The trust and passphrase callbacks run while this wait is in progress, from the same event
    // loop.
    const Finished connected = await(session.connectToServer());
    if (!connected.ok) {
        // The tool's own reason for a refused certificate; for a refused host key, the session's
        // with the way to trust it.
        if (!refusal.empty())
            writeErr("wertan-ftp: połączenie: " + refusal + "\n");
        else
            writeErr("wertan-ftp: połączenie: " + connected.error.toStdString() +
                     (refusedNew ? "; aby mu zaufać, użyj opcji --accept-new" : "") + "\n");
        // With no connection there is nothing to disconnect, so the run ends here.
        return 1;
    }
    bool allOk = true;
    for (const Command& command : options.commands) {
        // The first failing command ends the loop; the commands after it are not run.
        if (!run(session, protocol, command)) {
            allOk = false;
            break;
        }
    }
    // Disconnecting is attempted even after a failed command, so the server session is closed in
    // both cases.
    const Finished ended = await(session.disconnectFromServer());
    if (!ended.ok) {
        writeErr("wertan-ftp: zakończenie sesji: " + ended.error.toStdString() + "\n");
        allOk = false;
    }
    // Code 1 for a failed command or a failed disconnect, 0 only when everything succeeded.
    return allOk ? 0 : 1;
}

} // namespace wertan::ftptool
