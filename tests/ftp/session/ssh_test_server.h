#pragma once
// OpenSSH's sshd for the SFTP tests: started on a free port of 127.0.0.1 with a host key, a
// configuration and an authorized keys file of its own in a temporary folder, serving SFTP
// (internal-sftp, starting in a given folder) to the user running the tests. Everything it
// started is ended with it.
//
// Password logins need sshd to run as root with a PAM service of its own: a file in /etc/pam.d
// named for this server alone, which accepts one password through pam_exec and is removed with
// the server. sshd takes the PAM service from its program name, so it runs through a link of
// that name.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace wertan::test {

class SshServer {
public:
    struct Options {
        QString folder;            // where SFTP sessions start
        QString authorizedKey;     // a public key file allowed to log in (may be empty)
        QString password;          // a password allowed to log in (root only; empty: none)
        int loginGraceSeconds = 0; // how long sshd waits for a login (0: its default)
    };

    explicit SshServer(Options options);
    ~SshServer();
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    bool running() const { return process_.state() == QProcess::Running && port_ != 0; }
    QString error() const { return error_; }
    quint16 port() const { return port_; }
    QString hostKeyFile() const { return dir_.filePath(QStringLiteral("host_key")); }
    // The host key's line for a known hosts file ("[127.0.0.1]:port type base64").
    QByteArray knownHostsLine() const;
    // The host key's SHA-256 fingerprint as ssh-keygen prints it ("SHA256:...").
    QString fingerprint() const;
    // The user the server lets in.
    static QString user();
    // Whether password logins can be tested here (only as root).
    static bool passwordsPossible();

    // Ends every connection the server has, as a crash or a network failure would.
    void dropConnections();

private:
    bool start();
    void stop();

    Options options_;
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    QString error_;
    QString pamService_; // the /etc/pam.d file to remove
};

// Runs a program and gives its standard output; the error says why it failed.
QByteArray runTool(const QString& program, const QStringList& arguments, QString* error,
                   const QByteArray& input = {});

// Makes an Ed25519 key pair (file and file.pub) with a passphrase (may be empty).
bool makeKeyPair(const QString& file, const QString& passphrase, QString* error);

} // namespace wertan::test
