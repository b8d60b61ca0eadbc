/*
 * Runs vsftpd, ProFTPD or Pure-FTPd as a local FTP server with TLS for tests, each in its own
 * temporary folder. The constructor checks for root and for the program, then prepare() writes
 * what does not depend on the port: certificate copies, password files and an OpenSSL
 * configuration. start() picks a free port, writes the configuration or arguments for that port,
 * launches the server and waits until it accepts a connection; the constructor tries this up to
 * three times. A failure leaves an error text, and stop() kills the server's sessions before the
 * listener.
 */
#include "tls_ftp_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace wertan::test {

namespace {

// The unpacked servers lie under the root subfolder of this compile-time folder, at their usual
// system paths.
const QString kServersDir = QStringLiteral(WERTAN_FTP_SERVERS_DIR);
const QString kVsftpd = QStringLiteral("/usr/sbin/vsftpd");

// Maps a system path into the unpacked tree, e.g. "/usr/sbin/proftpd" becomes kServersDir +
// "/root/usr/sbin/proftpd".
QString unpacked(const QString& path) {
    return kServersDir + QStringLiteral("/root") + path;
}

// Runs a program to its end; its standard output, or an error.
bool runTool(const QString& program, const QStringList& arguments, QString* error,
             QByteArray* output = nullptr, const QByteArray& input = {}) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        *error = program + QStringLiteral(": ") + process.errorString();
        return false;
    }
    // The input is written and the channel closed, so a tool that reads standard input sees its
    // end; most callers pass none.
    process.write(input);
    process.closeWriteChannel();
    // Waits up to five minutes; the exit status and code checked below decide success.
    process.waitForFinished(300000);
    const QByteArray out = process.readAllStandardOutput();
    if (output) *output = out;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                 QString::fromLocal8Bit(process.readAllStandardError() + out);
        return false;
    }
    return true;
}

// ProFTPD and Pure-FTPd, unpacked once per test run; empty when they are there.
QString unpackServers() {
    // A static local is initialised once per process, so the check and the script run at most once
    // per run, and a failure is remembered and handed to every later server.
    static const QString failure = [] {
        // If all three files are already there, an earlier unpack is reused and the script is
        // skipped.
        if (QFileInfo::exists(unpacked(QStringLiteral("/usr/sbin/proftpd"))) &&
            QFileInfo::exists(unpacked(QStringLiteral("/usr/lib/proftpd/mod_tls.so"))) &&
            QFileInfo::exists(unpacked(QStringLiteral("/usr/sbin/pure-ftpd"))))
            return QString();
        QString error;
        runTool(QStringLiteral("/bin/bash"),
                {QStringLiteral(WERTAN_SOURCE_DIR "/scripts/ftp-servers.sh"), kServersDir}, &error);
        return error;
    }();
    return failure;
}

// One self-signed certificate for every server of the run.
struct Certificate {
    QString certificate;
    QString key;
    QString error;
};

const Certificate& certificate() {
    static QTemporaryDir dir(QStringLiteral("/tmp/wertan-ftp-cert-XXXXXX"));
    // Made on the first call only; the static folder keeps both files until the process ends, and
    // a failed openssl run leaves its text in error for every caller.
    static const Certificate made = [] {
        Certificate c;
        c.certificate = dir.filePath(QStringLiteral("cert.pem"));
        c.key = dir.filePath(QStringLiteral("key.pem"));
        // A self-signed 2048-bit RSA certificate with an unencrypted key (-nodes), valid for two
        // days, whose common name is the address the servers listen on.
        runTool(QStringLiteral("openssl"),
                {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", c.key, "-out", c.certificate,
                 "-days", "2", "-subj", "/CN=127.0.0.1/O=Wertan test"},
                &c.error);
        return c;
    }();
    return made;
}

quint16 freePort() {
    QTcpServer probe;
    // Port 0 lets the system choose. The probe closes when it goes out of scope, so the port is
    // free only at that moment.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Reads the Linux /proc children list of the main thread and recurses, putting grandchildren
// before their parent: for listener 100 with session 200, whose child is 300, the result is 300,
// 200.
QList<qint64> descendants(qint64 pid) {
    QList<qint64> result;
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!children.open(QIODevice::ReadOnly)) return result;
    for (const QByteArray& child : children.readAll().split(' ')) {
        // The list is separated by spaces and ends with one; empty or unreadable pieces give 0 and
        // are skipped.
        const qint64 childPid = child.trimmed().toLongLong();
        if (childPid <= 0) continue;
        result += descendants(childPid);
        result << childPid;
    }
    return result;
}

bool writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions) {
    QFile file(path);
    // False on a failed open or a short write; otherwise the result is whether the permissions
    // could be set.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return file.setPermissions(permissions);
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kEveryone =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
    QFileDevice::ExeOther;
constexpr QFileDevice::Permissions kReadable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

// Paths in configuration files use the file system's local encoding.
QByteArray path(const QString& name) {
    return QFile::encodeName(name);
}

} // namespace

const char* serverName(FtpServerKind kind) {
    switch (kind) {
    case FtpServerKind::Vsftpd:
        return "vsftpd";
    case FtpServerKind::Proftpd:
        return "ProFTPD";
    case FtpServerKind::PureFtpd:
        return "Pure-FTPd";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

// The server's files lie in a folder without spaces: none of the three quotes paths.
TlsFtpServer::TlsFtpServer(FtpServerKind kind, TlsSetting setting)
    : kind_(kind), setting_(setting), dir_(QStringLiteral("/tmp/wertan-ftpd-XXXXXX")) {
    // unavailable_ marks a missing root or program; a failed prepare() or start() leaves only
    // error_.
    if (geteuid() != 0) {
        unavailable_ = true;
        error_ = QStringLiteral("%1 przyjmuje logowania tylko uruchomiony jako root").arg(serverName(kind));
        return;
    }
    if (kind != FtpServerKind::Vsftpd) {
        const QString failure = unpackServers();
        if (!failure.isEmpty()) {
            unavailable_ = true;
            error_ = QStringLiteral("nie można pobrać programu %1: %2").arg(serverName(kind), failure);
            return;
        }
    } else if (!QFileInfo(kVsftpd).isExecutable()) {
        unavailable_ = true;
        error_ = QStringLiteral("brak programu %1 (pakiet vsftpd)").arg(kVsftpd);
        return;
    }
    // prepare() fills error_ itself when it fails, and start() is not tried then.
    if (!prepare()) return;
    // A port found free may be taken before the server binds it: a few tries.
    for (int attempt = 0; attempt < 3 && !running(); ++attempt)
        start();
}

TlsFtpServer::~TlsFtpServer() {
    stop();
}

QString TlsFtpServer::work(const QString& name) const {
    return dir_.filePath(name);
}

QString TlsFtpServer::rootFolder() const {
    return work(QStringLiteral("root"));
}

// vsftpd allows only the anonymous login, checked against its list of accepted passwords; the
// other two use the "wertan" entry in their own password file.
std::string TlsFtpServer::login() const {
    return kind_ == FtpServerKind::Vsftpd ? "anonymous" : "wertan";
}

// The login's folders, the certificate and the login itself; the configuration is written at
// each start, with the port.
bool TlsFtpServer::prepare() {
    const Certificate& made = certificate();
    if (!made.error.isEmpty()) {
        error_ = made.error;
        return false;
    }
    QDir().mkpath(rootFolder() + QStringLiteral("/www"));
    QFile::setPermissions(dir_.path(), kReadable);
    QFile::setPermissions(rootFolder(), kReadable);
    QFile::setPermissions(rootFolder() + QStringLiteral("/www"), kEveryone);
    QFile::copy(made.certificate, work(QStringLiteral("cert.pem")));
    QFile::copy(made.key, work(QStringLiteral("key.pem")));
    // Pure-FTPd takes the key and the certificate in one file.
    QByteArray both;
    {
        QFile key(made.key);
        QFile cert(made.certificate);
        // If either file cannot be opened, both stays empty.
        if (key.open(QIODevice::ReadOnly) && cert.open(QIODevice::ReadOnly))
            both = key.readAll() + cert.readAll();
    }
    writeFile(work(QStringLiteral("both.pem")), both, kOwnerOnly);
    // The copy of the key is restricted to its owner after copying.
    QFile::setPermissions(work(QStringLiteral("key.pem")), kOwnerOnly);
    // The server's TLS limited to version 1.2 through OpenSSL's configuration.
    writeFile(work(QStringLiteral("openssl.cnf")),
              "openssl_conf = init\n[init]\nssl_conf = ssl\n[ssl]\nsystem_default = tls\n"
              "[tls]\nMaxProtocol = TLSv1.2\n",
              kOwnerOnly);
    QByteArray hash;
    // openssl passwd -6 prints a SHA-512 crypt hash of password() with a random salt; its trailing
    // newline is trimmed before the hash goes into a passwd line.
    if (!runTool(QStringLiteral("openssl"), {"passwd", "-6", QString::fromStdString(password())}, &error_,
                 &hash))
        return false;
    hash = hash.trimmed();
    switch (kind_) {
    case FtpServerKind::Vsftpd:
        // The anonymous login's accepted passwords.
        QDir().mkpath(work(QStringLiteral("empty")));
        // The anonymous login's accepted passwords, one per line.
        return writeFile(work(QStringLiteral("passwords")), QByteArray::fromStdString(password()) + '\n',
                         kOwnerOnly);
    case FtpServerKind::Proftpd:
        // Fields in passwd order: name, hash, uid and gid 65534, empty description, home set to
        // the root folder, and shell /bin/false, which passes because RequireValidShell is off.
        return writeFile(work(QStringLiteral("passwd")),
                         "wertan:" + hash + ":65534:65534::" + path(rootFolder()) + ":/bin/false\n",
                         kOwnerOnly) &&
               writeFile(work(QStringLiteral("group")), "nogroup:x:65534:\n", kOwnerOnly);
    case FtpServerKind::PureFtpd:
        // "/./" marks the folder the login is shut in.
        if (!writeFile(work(QStringLiteral("passwd")),
                       "wertan:" + hash + ":65534:65534::" + path(rootFolder()) + "/./::::::::::::\n",
                       kOwnerOnly))
            return false;
        // pure-pw mkdb turns the text file into passwd.pdb, the database the server gets with -l.
        return runTool(unpacked(QStringLiteral("/usr/bin/pure-pw")),
                       {"mkdb", work(QStringLiteral("passwd.pdb")), "-f", work(QStringLiteral("passwd"))},
                       &error_);
    }
    return false;
}

bool TlsFtpServer::writeVsftpd(const QString& config) {
    // Rewritten at each start because the port changes; background=NO keeps vsftpd in the
    // foreground, so the QProcess watches the server itself.
    QByteArray text = "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nbackground=NO\n";
    text += "listen_port=" + QByteArray::number(port_) + "\n";
    text += "anonymous_enable=YES\nlocal_enable=NO\nwrite_enable=YES\nanon_upload_enable=YES\n"
            "anon_mkdir_write_enable=YES\nanon_other_write_enable=YES\nanon_world_readable_only=NO\n"
            "anon_umask=022\nftp_username=ftp\nno_anon_password=NO\nsecure_email_list_enable=YES\n";
    text += "anon_root=" + path(rootFolder()) + "\n";
    text += "email_password_file=" + path(work(QStringLiteral("passwords"))) + "\n";
    text += "secure_chroot_dir=" + path(work(QStringLiteral("empty"))) + "\n";
    text += "vsftpd_log_file=" + path(work(QStringLiteral("vsftpd.log"))) + "\n";
    text += "dual_log_enable=YES\nlog_ftp_protocol=YES\nxferlog_enable=YES\n";
    text += "ssl_enable=YES\nallow_anon_ssl=YES\n";
    text += "rsa_cert_file=" + path(work(QStringLiteral("cert.pem"))) + "\n";
    text += "rsa_private_key_file=" + path(work(QStringLiteral("key.pem"))) + "\n";
    // Strict: TLS required for logins and data, data connections must reuse the control session,
    // HIGH ciphers only, and the older protocols off.
    if (setting_ == TlsSetting::Strict)
        text += "force_anon_logins_ssl=YES\nforce_anon_data_ssl=YES\nrequire_ssl_reuse=YES\n"
                "ssl_ciphers=HIGH\nstrict_ssl_read_eof=YES\nssl_tlsv1=NO\nssl_sslv2=NO\nssl_sslv3=NO\n";
    // Implicit: TLS from the first byte of each connection instead of after AUTH.
    if (setting_ == TlsSetting::Implicit) text += "implicit_ssl=YES\n";
    return writeFile(config, text, kOwnerOnly);
}

bool TlsFtpServer::writeProftpd(const QString& config) {
    QByteArray text = "ServerType standalone\nServerName \"Wertan test\"\nDefaultAddress 127.0.0.1\n"
                      "SocketBindTight on\nUseIPv6 off\nUser root\nGroup root\nDelayTable none\n"
                      "WtmpLog off\nUseReverseDNS off\nTransferLog none\n";
    text += "Port " + QByteArray::number(port_) + "\n";
    // The pid file, scoreboard and logs all lie in the work folder, and logs() reads them from
    // there.
    text += "PidFile " + path(work(QStringLiteral("proftpd.pid"))) + "\n";
    text += "ScoreboardFile " + path(work(QStringLiteral("scoreboard"))) + "\n";
    text += "SystemLog " + path(work(QStringLiteral("proftpd.log"))) + "\n";
    // mod_tls is loaded from the unpacked tree, beside the server program.
    text += "ModulePath " + path(unpacked(QStringLiteral("/usr/lib/proftpd"))) + "\nLoadModule mod_tls.c\n";
    text += "AuthOrder mod_auth_file.c\nRequireValidShell off\nDefaultRoot ~\nAllowOverwrite on\nUmask 022\n";
    text += "AuthUserFile " + path(work(QStringLiteral("passwd"))) + "\n";
    text += "AuthGroupFile " + path(work(QStringLiteral("group"))) + "\n";
    text += "TLSEngine on\nTLSVerifyClient off\n";
    text += "TLSLog " + path(work(QStringLiteral("tls.log"))) + "\n";
    text += "TLSRSACertificateFile " + path(work(QStringLiteral("cert.pem"))) + "\n";
    text += "TLSRSACertificateKeyFile " + path(work(QStringLiteral("key.pem"))) + "\n";
    // Data connections must resume the control connection's TLS session in every setting: that
    // is mod_tls's default (no NoSessionReuseRequired).
    if (setting_ == TlsSetting::Strict)
        text += "TLSRequired on\nTLSProtocol TLSv1.2 TLSv1.3\nTLSCipherSuite HIGH:!aNULL:!MD5\n";
    // Tls12 is limited here and also, for all three servers, through OPENSSL_CONF in start().
    if (setting_ == TlsSetting::Tls12) text += "TLSProtocol TLSv1.2\n";
    if (setting_ == TlsSetting::Implicit) text += "TLSRequired on\nTLSOptions UseImplicitSSL\n";
    return writeFile(config, text, kOwnerOnly);
}

QStringList TlsFtpServer::pureFtpdArguments() {
    // -Y 1: TLS offered; -Y 3: nothing without TLS, the data connections included.
    QStringList arguments{"-S",
                          QStringLiteral("127.0.0.1,%1").arg(port_),
                          "-l",
                          QStringLiteral("puredb:") + work(QStringLiteral("passwd.pdb")),
                          "-E",
                          "-A",
                          "-H",
                          "-2",
                          work(QStringLiteral("both.pem")),
                          "-Y",
                          setting_ == TlsSetting::Strict ? "3" : "1"};
    if (setting_ == TlsSetting::Strict)
        arguments << "-J"
                  << "HIGH:!aNULL:!MD5";
    return arguments;
}

bool TlsFtpServer::start() {
    error_.clear();
    // Each attempt takes a new port, in case another process took the previous one.
    port_ = freePort();
    const QString config = work(QStringLiteral("server.conf"));
    QString program;
    QStringList arguments;
    switch (kind_) {
    case FtpServerKind::Vsftpd:
        program = kVsftpd;
        arguments = {config};
        if (!writeVsftpd(config)) error_ = QStringLiteral("nie można zapisać ") + config;
        break;
    case FtpServerKind::Proftpd:
        program = unpacked(QStringLiteral("/usr/sbin/proftpd"));
        arguments = {"-n", "-q", "-c", config};
        if (!writeProftpd(config)) error_ = QStringLiteral("nie można zapisać ") + config;
        break;
    case FtpServerKind::PureFtpd:
        program = unpacked(QStringLiteral("/usr/sbin/pure-ftpd"));
        // Pure-FTPd gets all its settings on the command line, so there is no configuration file
        // to write.
        arguments = pureFtpdArguments();
        break;
    }
    if (!error_.isEmpty()) {
        port_ = 0;
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only Tls12 gets the OpenSSL file, which caps the server at TLS 1.2 whatever its own
    // settings.
    if (setting_ == TlsSetting::Tls12)
        environment.insert(QStringLiteral("OPENSSL_CONF"), work(QStringLiteral("openssl.cnf")));
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // The server ends with the test process, however that ends.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.start(program, arguments);
    if (!process_.waitForStarted(10000)) {
        error_ = program + QStringLiteral(": ") + process_.errorString();
        port_ = 0;
        return false;
    }
    // Ready once it takes a connection.
    QDeadlineTimer deadline(15000);
    // Each round tries a TCP connection for up to 1 s, then waits 50 ms for an exit. The loop ends
    // at the first accepted connection, after 15 s, or when the server has exited, for example
    // because its port was taken.
    while (!deadline.hasExpired() && process_.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port_);
        if (probe.waitForConnected(1000)) {
            probe.abort();
            return true;
        }
        process_.waitForFinished(50); // returns at once when the server has ended
    }
    // The error holds the server's merged output plus the end of each log it wrote.
    error_ = QStringLiteral("%1 nie wystartował: ").arg(serverName(kind_)) +
             QString::fromLocal8Bit(process_.readAll()) + logs();
    stop();
    port_ = 0;
    return false;
}

QString TlsFtpServer::logs() const {
    QString text;
    for (const char* name : {"vsftpd.log", "proftpd.log", "tls.log"}) {
        QFile log(work(QString::fromLatin1(name)));
        // At most the last 4000 bytes of each log, so a long log does not swamp the error.
        if (log.open(QIODevice::ReadOnly)) text += QString::fromLocal8Bit(log.readAll().right(4000));
    }
    return text;
}

void TlsFtpServer::stop() {
    if (process_.state() == QProcess::NotRunning) return;
    // The sessions first, so that the listener reaps them, then the listener.
    for (qint64 pid : descendants(process_.processId()))
        ::kill(pid_t(pid), SIGKILL);
    QDeadlineTimer deadline(3000);
    // The listener gets up to 3 s to reap its killed sessions, seen as an empty descendants list.
    while (!descendants(process_.processId()).isEmpty() && !deadline.hasExpired())
        process_.waitForFinished(20);
    // Then the listener itself, with up to 5 s to end.
    process_.kill();
    process_.waitForFinished(5000);
}

} // namespace wertan::test
