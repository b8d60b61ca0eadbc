/*
 * Starts and stops a private OpenSSH sshd for the SFTP tests, and runs ssh-keygen for the tests'
 * keys. The constructor makes a temporary folder, a host key in it and a copy of the authorized
 * key, then tries start() up to three times. start() picks a free port and writes sshd_config; for
 * password logins as root it also writes a PAM service file, a password check script and a link
 * named after the service. It then runs sshd in the foreground and waits for its "Server
 * listening" line. error_ holds the reason of the last failure, and port_ stays 0 unless sshd came
 * up. stop() kills the processes below sshd first, then sshd itself; the destructor calls it and
 * removes the PAM file.
 */
#include "ssh_test_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QThread>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace wertan::test {

namespace {

// Path of the sshd binary that start() runs; with password logins it is reached through a link in
// the server folder instead.
const char* const kSshd = "/usr/sbin/sshd";

// Replaces the file's content with bytes, then sets the permissions; false if the file cannot be
// opened, the write comes up short, or the permissions cannot be set.
bool writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const bool ok = file.write(bytes) == bytes.size();
    file.close();
    return ok && file.setPermissions(permissions);
}

// Asks the system for an unused port by listening on port 0 of the loopback address. The probe
// closes when it goes out of scope, so the port is only likely, not certain, to be free when sshd
// binds it. Gives 0 when listening fails.
quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// The processes below a process, deepest first.
QList<qint64> descendants(qint64 pid) {
    QList<qint64> result;
    // Linux lists a task's direct children as space-separated PIDs in this proc file; the main
    // thread's task id equals the process id, hence the pid twice.
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!children.open(QIODevice::ReadOnly)) return result;
    for (const QByteArray& child : children.readAll().split(' ')) {
        const qint64 childPid = child.trimmed().toLongLong();
        // Empty pieces, such as the trailing separator or the empty read of a vanished process,
        // convert to 0 and are skipped.
        if (childPid <= 0) continue;
        // The child's own descendants go in before the child, so for sshd → session → sftp the
        // list reads sftp, session, and killing in list order ends the leaves first.
        result += descendants(childPid);
        result << childPid;
    }
    return result;
}

} // namespace

// Waits up to 10 s for the start and 30 s for the end, feeding input on standard input and closing
// it so that tools reading to end of input can finish. error is written only on failure, so
// callers that test it for emptiness must pass it empty.
QByteArray runTool(const QString& program, const QStringList& arguments, QString* error,
                   const QByteArray& input) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        *error = program + QStringLiteral(": ") + process.errorString();
        return {};
    }
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    // A crash or a non-zero exit sets error to the command line and its standard error; the
    // standard output is still returned.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        *error = program + QStringLiteral(" ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                 QString::fromLocal8Bit(process.readAllStandardError());
    return process.readAllStandardOutput();
}

// Any old pair is removed first, so ssh-keygen writes a fresh pair without asking about
// overwriting.
bool makeKeyPair(const QString& file, const QString& passphrase, QString* error) {
    QFile::remove(file);
    QFile::remove(file + QStringLiteral(".pub"));
    runTool(QStringLiteral("/usr/bin/ssh-keygen"),
            {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
             passphrase, QStringLiteral("-C"), QStringLiteral("wertan-test"), QStringLiteral("-f"), file},
            error);
    // Success is judged from error alone, so error must be empty on entry.
    return error->isEmpty();
}

// Name of the effective user, the account the tests' sshd lets in; empty when the system has no
// passwd entry for it.
QString SshServer::user() {
    const passwd* entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

// Password logins need a file in /etc/pam.d and sshd running as root, so only an effective uid of
// 0 allows them.
bool SshServer::passwordsPossible() {
    return geteuid() == 0;
}

// The server's own files lie in a folder without spaces (not under a test's TMPDIR, which may
// hold some), as neither sshd's nor PAM's configuration quotes paths.
SshServer::SshServer(Options options)
    : options_(std::move(options)), dir_(QStringLiteral("/tmp/wertan-sshd-XXXXXX")) {
    // Without the folder, error_ is set and no start is tried, so running() stays false.
    if (!dir_.isValid()) {
        error_ = QStringLiteral("brak folderu tymczasowego");
        return;
    }
    if (!makeKeyPair(hostKeyFile(), {}, &error_)) return;
    // If authorizedKey is empty or cannot be copied, no authorized_keys file exists and no key can
    // log in.
    QFile::copy(options_.authorizedKey, dir_.filePath(QStringLiteral("authorized_keys")));
    // A port found free may be taken before sshd binds it: a few tries.
    for (int attempt = 0; attempt < 3 && !running(); ++attempt)
        start();
}

// The PAM file lies outside the temporary folder, so it is removed here; the folder's own files go
// with dir_.
SshServer::~SshServer() {
    stop();
    if (!pamService_.isEmpty()) QFile::remove(pamService_);
}

// Each attempt clears the last error and takes a new port, so a retry from the constructor does
// not reuse a port that was taken.
bool SshServer::start() {
    error_.clear();
    port_ = freePort();
    QString program = QString::fromLatin1(kSshd);
    const bool password = !options_.password.isEmpty() && passwordsPossible();
    // The service file, its check script and the sshd link are made once per server; retries reuse
    // them because pamService_ is already set.
    if (password && pamService_.isEmpty()) {
        // The name joins the test process id and this object's address in hex, so servers of
        // parallel test processes, or several servers in one process, do not share an /etc/pam.d
        // file.
        const QString service = QStringLiteral("wertan-test-sshd-%1-%2")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(quintptr(this), 0, 16);
        const QString check = dir_.filePath(QStringLiteral("check-password"));
        // With expose_authtok, pam_exec hands the typed password to this script on standard input,
        // and the script's exit status decides the auth step.
        writeFile(check,
                  "#!/bin/sh\n# The password comes on standard input, ended by a NUL.\n"
                  "[ \"$(tr -d '\\000')\" = '" +
                      options_.password.toUtf8() + "' ]\n",
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        pamService_ = QStringLiteral("/etc/pam.d/") + service;
        // Only the first auth line can fail; the other lines accept everything except password
        // changes, which they refuse.
        if (!writeFile(pamService_,
                       "auth required pam_exec.so expose_authtok quiet " + QFile::encodeName(check) +
                           "\nauth required pam_permit.so\naccount required pam_permit.so\n"
                           "session required pam_permit.so\npassword required pam_deny.so\n",
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::ReadOther)) {
            error_ = QStringLiteral("nie można zapisać ") + pamService_;
            return false;
        }
        QFile::link(program, dir_.filePath(service));
    }
    // The link bears the service's name and points at the real sshd; its path is rebuilt from
    // pamService_ so that retries find it too.
    if (password) program = dir_.filePath(QFileInfo(pamService_).fileName());
    // sshd as root wants its privilege separation folder, which the system makes when it runs
    // sshd as a service.
    if (geteuid() == 0) QDir().mkpath(QStringLiteral("/run/sshd"));
    const QString config = dir_.filePath(QStringLiteral("sshd_config"));
    QByteArray text;
    // sshd listens on the loopback address only, on the port freePort found.
    text += "ListenAddress 127.0.0.1:" + QByteArray::number(port_) + "\n";
    text += "HostKey " + QFile::encodeName(hostKeyFile()) + "\n";
    text += "PidFile " + QFile::encodeName(dir_.filePath(QStringLiteral("sshd.pid"))) + "\n";
    text +=
        "AuthorizedKeysFile " + QFile::encodeName(dir_.filePath(QStringLiteral("authorized_keys"))) + "\n";
    // StrictModes no lets sshd use the key files in the temporary folder without checking their
    // owners and modes; MaxStartups 50 raises how many unauthenticated connections sshd accepts at
    // once.
    text += "StrictModes no\nPermitRootLogin yes\nPubkeyAuthentication yes\nMaxStartups 50\n";
    if (options_.loginGraceSeconds > 0)
        text += "LoginGraceTime " + QByteArray::number(options_.loginGraceSeconds) + "\n";
    text += password ? "UsePAM yes\nPasswordAuthentication yes\nKbdInteractiveAuthentication yes\n"
                     : "UsePAM no\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n";
    // The start folder goes through a link, as sshd does not unquote a path holding spaces there.
    const QString start = dir_.filePath(QStringLiteral("start"));
    // A link left by an earlier try is removed first, since QFile::link does not replace an
    // existing file.
    QFile::remove(start);
    QFile::link(options_.folder, start);
    text += "Subsystem sftp internal-sftp -d " + QFile::encodeName(start) + "\n";
    writeFile(config, text, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // -D keeps sshd in the foreground as process_'s child, -e sends its log to standard error
    // (merged into the read channel here), and -f names the configuration.
    process_.start(program, {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config});
    if (!process_.waitForStarted(10000)) {
        error_ = program + QStringLiteral(": ") + process_.errorString();
        return false;
    }
    QByteArray output;
    // Reads the merged output until sshd says it listens, exits, or 15 s pass; the 200 ms waits
    // let the loop recheck the state and the deadline.
    QDeadlineTimer deadline(15000);
    while (!output.contains("Server listening") && !deadline.hasExpired() &&
           process_.state() == QProcess::Running) {
        process_.waitForReadyRead(200);
        output += process_.readAll();
    }
    if (!output.contains("Server listening")) {
        error_ = QStringLiteral("sshd nie wystartował: ") + QString::fromLocal8Bit(output);
        // A failed start is stopped and port_ reset, so running() is false and the constructor may
        // try again.
        stop();
        port_ = 0;
        return false;
    }
    return true;
}

// Kills every process below sshd, deepest first, while the listening sshd itself stays up for new
// connections.
void SshServer::dropConnections() {
    if (process_.state() != QProcess::Running) return;
    for (qint64 pid : descendants(process_.processId()))
        ::kill(pid_t(pid), SIGKILL);
    // sshd reaps its children; give it the moment it takes.
    for (int i = 0; i < 50 && !descendants(process_.processId()).isEmpty(); ++i)
        QThread::msleep(20);
}

// Clients are dropped first so that no session process outlives sshd; then SIGTERM, and SIGKILL if
// sshd has not ended within 5 s.
void SshServer::stop() {
    if (process_.state() == QProcess::NotRunning) return;
    dropConnections();
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

// The .pub file reads "type base64 comment"; the first two fields make the entry, under the
// bracketed host:port form used for a port other than 22. Empty when the file is missing or has
// fewer than two fields.
QByteArray SshServer::knownHostsLine() const {
    QFile file(hostKeyFile() + QStringLiteral(".pub"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> parts = file.readAll().split(' ');
    if (parts.size() < 2) return {};
    return "[127.0.0.1]:" + QByteArray::number(port_) + ' ' + parts[0] + ' ' + parts[1].trimmed() + '\n';
}

// ssh-keygen -l prints "bits fingerprint comment (type)", so the second field is the fingerprint;
// a failed run gives empty output and so an empty string.
QString SshServer::fingerprint() const {
    QString error;
    const QByteArray out = runTool(QStringLiteral("/usr/bin/ssh-keygen"),
                                   {QStringLiteral("-l"), QStringLiteral("-E"), QStringLiteral("sha256"),
                                    QStringLiteral("-f"), hostKeyFile() + QStringLiteral(".pub")},
                                   &error);
    const QList<QByteArray> parts = out.split(' ');
    return parts.size() > 1 ? QString::fromLatin1(parts[1]) : QString();
}

} // namespace wertan::test
