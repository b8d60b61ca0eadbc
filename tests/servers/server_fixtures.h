#pragma once
// The tests' own server instances: small scripted stand-ins for control programs, and a real
// Apache with its own configuration on a free loopback port, reached through a folder that holds
// an apachectl which points Debian's apachectl at that configuration.
#include "servers/php_server_support.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <unistd.h>

namespace wertan::test {

// A temporary folder whose path holds no space (the servers' own scripts do not quote paths).
class PlainDir {
public:
    explicit PlainDir(const QString& prefix)
        : dir_(QDir::tempPath() + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX")) {}
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    QString write(const QString& name, const QByteArray& bytes) const {
        const QString path = file(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (out.open(QIODevice::WriteOnly)) out.write(bytes);
        return path;
    }

private:
    QTemporaryDir dir_;
};

// Writes an executable shell script.
template <typename Dir> inline QString writeScript(const Dir& dir, const QString& name, const QString& body) {
    const QString path = dir.write(name, (QStringLiteral("#!/bin/sh\n") + body + QLatin1Char('\n')).toUtf8());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    return path;
}

inline bool apacheInstalled() {
    return QFileInfo(QStringLiteral("/usr/sbin/apachectl")).isExecutable() &&
           QFileInfo(QStringLiteral("/usr/lib/apache2/modules/mod_mpm_prefork.so")).exists();
}

// A real Apache of the test's own: <dir>/apache/bin/apachectl, listening on 127.0.0.1:port. Its
// folder has no space in its path: Debian's apachectl does not quote its paths.
struct ApacheInstance {
    PlainDir dir{QStringLiteral("wertan-apache")};
    int port = freePort();
    QString folder = dir.file(QStringLiteral("apache/bin"));

    ApacheInstance() {
        const QString root = dir.file(QStringLiteral("apache"));
        dir.write(QStringLiteral("apache/htdocs/index.html"), "<p>Apache testu</p>");
        // Apache's workers run as another user (www-data under root): they must reach the pages.
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                          QFileDevice::ExeOther;
        for (const QString& folder : {dir.path(), root, root + QStringLiteral("/htdocs")})
            QFile::setPermissions(folder, open);
        QFile::setPermissions(root + QStringLiteral("/htdocs/index.html"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ReadOther);
        dir.write(QStringLiteral("apache/run/.keep"), "");
        QString conf = QStringLiteral(
            "ServerRoot %1/conf\nServerName 127.0.0.1\nListen 127.0.0.1:%2\nPidFile %1/run/httpd.pid\n"
            "ErrorLog %1/error.log\nDefaultRuntimeDir %1/run\nMutex file:%1/run default\n"
            "LoadModule mpm_prefork_module /usr/lib/apache2/modules/mod_mpm_prefork.so\n"
            "LoadModule authz_core_module /usr/lib/apache2/modules/mod_authz_core.so\n"
            "DocumentRoot %1/htdocs\n<Directory %1/htdocs>\n  Require all granted\n</Directory>\n");
        if (::geteuid() == 0) conf += QStringLiteral("User www-data\nGroup www-data\n");
        dir.write(QStringLiteral("apache/conf/apache2.conf"), conf.arg(root).arg(port).toUtf8());
        writeScript(
            dir, QStringLiteral("apache/bin/apachectl"),
            QStringLiteral("APACHE_CONFDIR='%1/conf'\nexport APACHE_CONFDIR\nexec /usr/sbin/apachectl \"$@\"")
                .arg(root));
    }
    ~ApacheInstance() {
        // No server outlives its test.
        QProcess::execute(folder + QStringLiteral("/apachectl"),
                          {QStringLiteral("-k"), QStringLiteral("stop")});
        waitFor([this] { return !QFile::exists(dir.file(QStringLiteral("apache/run/httpd.pid"))); }, 10000);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/index.html").arg(port); }
};

inline bool mariadbInstalled() {
    return QFileInfo(QStringLiteral("/usr/bin/mysqld_safe")).isExecutable() &&
           QFileInfo(QStringLiteral("/usr/bin/mysqladmin")).isExecutable() &&
           !QStandardPaths::findExecutable(QStringLiteral("mariadb-install-db")).isEmpty();
}

// A real MariaDB of the test's own: its data folder made by mariadb-install-db, its socket and a
// free port in the test's folder, reached through <dir>/mysql/bin, where mysqld_safe, mysqladmin
// and my_print_defaults point Debian's programs at the test's configuration file.
struct MariaDbInstance {
    PlainDir dir{QStringLiteral("wertan-mariadb")};
    int port = freePort();
    QString folder = dir.file(QStringLiteral("mariadb/bin"));
    QString socket = dir.file(QStringLiteral("mariadb/mysqld.sock"));
    QString config = dir.file(QStringLiteral("mariadb/my.cnf"));
    QString errorLog = dir.file(QStringLiteral("mariadb/error.log"));
    bool ready = false;
    QString installLog;

    MariaDbInstance() {
        const QString root = dir.file(QStringLiteral("mariadb"));
        QString conf =
            QStringLiteral("[mysqld]\ndatadir=%1/data\nsocket=%2\nport=%3\nbind-address=127.0.0.1\n"
                           "pid-file=%1/mysqld.pid\nlog-error=%4\n")
                .arg(root, socket, QString::number(port), errorLog);
        if (::geteuid() == 0) conf += QStringLiteral("user=root\n");
        conf += QStringLiteral("[client]\nsocket=%1\nport=%2\n").arg(socket).arg(port);
        dir.write(QStringLiteral("mariadb/my.cnf"), conf.toUtf8());
        for (const char* program : {"mysqld_safe", "mysqladmin", "my_print_defaults"})
            writeScript(dir, QStringLiteral("mariadb/bin/") + QString::fromLatin1(program),
                        QStringLiteral("exec /usr/bin/%1 --defaults-file='%2' \"$@\"")
                            .arg(QString::fromLatin1(program), config));
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral("mariadb-install-db"),
                      {QStringLiteral("--defaults-file=") + config, QStringLiteral("--skip-test-db")});
        ready = install.waitForFinished(120000) && install.exitCode() == 0;
        installLog = QString::fromLocal8Bit(install.readAll());
    }
    ~MariaDbInstance() {
        // No server outlives its test.
        QProcess::execute(folder + QStringLiteral("/mysqladmin"),
                          {QStringLiteral("-u"), QStringLiteral("root"), QStringLiteral("shutdown")});
        waitFor([this] { return !QFile::exists(socket); }, 30000);
    }
};

} // namespace wertan::test
