#pragma once
// The FTP servers hosts run, started by the tests over TLS: vsftpd (installed from Debian),
// ProFTPD with mod_tls and Pure-FTPd (unpacked from Debian's packages by
// scripts/ftp-servers.sh, as they conflict with vsftpd and with each other). Each runs on a free
// port of 127.0.0.1 with a throw-away configuration, certificate and login in a folder of its
// own, and dies with the test process.
//
// The login's root folder holds "www", which the login may write. vsftpd serves it as the
// anonymous login (the user "ftp" the vsftpd package makes), whose password must be the one of the list
// (vsftpd's virtual users need a PAM module that cannot run a helper under it); the other two have a user of
// their own file.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace wertan::test {

enum class FtpServerKind { Vsftpd, Proftpd, PureFtpd };

enum class TlsSetting {
    Default,  // the server's own TLS defaults, TLS offered
    Strict,   // the strictest: TLS required on every connection, strong ciphers only, and what
              // else the server can demand (session reuse, a proper end of TLS on uploads)
    Tls12,    // as Default, the server's TLS limited to version 1.2
    Implicit, // TLS from the first byte (vsftpd and ProFTPD)
};

const char* serverName(FtpServerKind kind);

class TlsFtpServer {
public:
    TlsFtpServer(FtpServerKind kind, TlsSetting setting);
    ~TlsFtpServer();
    TlsFtpServer(const TlsFtpServer&) = delete;
    TlsFtpServer& operator=(const TlsFtpServer&) = delete;

    bool running() const { return port_ != 0; }
    // The server's program cannot be had on this machine: the tests are skipped, saying why.
    bool unavailable() const { return unavailable_; }
    QString error() const { return error_; }
    quint16 port() const { return port_; }
    std::string login() const;
    static std::string password() { return "tajne"; }
    // The login's root folder on disk; its "www" folder is writable.
    QString rootFolder() const;
    // The server's own logs, for a failing test's message.
    QString logs() const;
    // Stops the server at once, with the sessions it runs (as a crash or a kill would).
    void stop();

private:
    bool prepare();
    bool writeVsftpd(const QString& config);
    bool writeProftpd(const QString& config);
    QStringList pureFtpdArguments();
    bool start();
    QString work(const QString& name) const;

    FtpServerKind kind_;
    TlsSetting setting_;
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    bool unavailable_ = false;
    QString error_;
};

} // namespace wertan::test
