/*
 * Turns server settings into the programs and argument lists that start and stop Apache, MySQL and
 * a custom server. It writes Apache's own small configuration and checks what the user typed for
 * program folders and custom programs. Paths stored as std::string pass through fromWin1250 on the
 * way out, and checkServerFolders stores a cleaned folder back with toWin1250. The checking
 * functions return an empty string or false and leave a Polish reason in the optional error
 * pointer. apacheOffer reads an Apache configuration folder to suggest a test address and document
 * root, and serverMenuState maps the two server types to menu pairs.
 */
#include "servers/server_commands.h"

#include "text/win1250.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace wertan {

// The separator is always appended, so folder "/usr/sbin" and "apachectl" give
// "/usr/sbin/apachectl" on Unix.
QString programInFolder(const std::string& folder, const char* name) {
    return fromWin1250(folder) + QDir::separator() + QString::fromLatin1(name);
}

QStringList splitParameters(const QString& parameters) {
    return QProcess::splitCommand(parameters);
}

namespace {
// The file option goes before -k. File "/x/apache2.conf" with verb "start" gives "apachectl -f
// /x/apache2.conf -k start". With no file only "-k start" is passed, and apachectl uses its
// default configuration.
ServerCommand apacheCommand(const HttpServerSettings& s, const QString& configFile, const char* verb) {
    QStringList arguments;
    if (!configFile.isEmpty()) arguments << QStringLiteral("-f") << configFile;
    arguments << QStringLiteral("-k") << QString::fromLatin1(verb);
    return {programInFolder(s.apacheFolder, "apachectl"), arguments};
}

// The address Apache listens at for a host of the test address: loopback names as their addresses.
QString listenAddress(const QString& host, int port) {
    if (host == QLatin1String("localhost") || host.isEmpty()) return QStringLiteral("127.0.0.1:%1").arg(port);
    if (host.contains(QLatin1Char(':'))) return QStringLiteral("[%1]:%2").arg(host).arg(port);
    if (QHostAddress().setAddress(host)) return QStringLiteral("%1:%2").arg(host).arg(port);
    return QString::number(port); // a name of this machine: every address
}
} // namespace

ServerCommand apacheStartCommand(const HttpServerSettings& s, const QString& configFile) {
    return apacheCommand(s, configFile, "start");
}

ServerCommand apacheStopCommand(const HttpServerSettings& s, const QString& configFile) {
    return apacheCommand(s, configFile, "stop");
}

QString apacheConfigurationFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("apache2.conf"));
}

QString apacheConfiguration(const ApacheSite& site) {
    // cleanPath removes trailing slashes and "." parts before the paths enter the directives. The
    // folder is also ServerRoot, under which the run and logs paths are built.
    const QString folder = QDir::cleanPath(site.folder);
    const QString root = QDir::cleanPath(site.documentRoot);
    const QDir modules(site.modulesFolder);
    QString text =
        QStringLiteral("# Apache of Wertan PHP: the test address's port over the document root. The "
                       "program writes\n# this file before each start; changes here do not last.\n"
                       "ServerRoot \"%1\"\nServerName %2\nListen %3\nPidFile \"%1/run/httpd.pid\"\n"
                       "ErrorLog \"%1/logs/error.log\"\nDefaultRuntimeDir \"%1/run\"\n")
            .arg(folder, site.host.isEmpty() ? QStringLiteral("localhost") : site.host,
                 listenAddress(site.host, site.port));
    // Each of these five modules gets a LoadModule line only when its .so file exists in
    // modulesFolder, so a module the system lacks is left out instead of being named as a missing
    // file.
    for (const char* module : {"mpm_prefork", "authz_core", "dir", "mime", "alias"})
        if (const QString file = QStringLiteral("mod_%1.so").arg(QString::fromLatin1(module));
            modules.exists(file))
            text += QStringLiteral("LoadModule %1_module \"%2\"\n")
                        .arg(QString::fromLatin1(module), modules.filePath(file));
    // PHP's module (libphp8.2.so and the like), the newest when there are several.
    const QStringList php = modules.entryList({QStringLiteral("libphp*.so")}, QDir::Files, QDir::Name);
    // Entries are sorted by name and the last one is taken, so libphp7.4.so and libphp8.2.so give
    // libphp8.2.so. Without any match no PHP module line is written.
    if (!php.isEmpty())
        text += QStringLiteral("LoadModule php_module \"%1\"\n").arg(modules.filePath(php.last()));
    // For a user other than root no User or Group lines are written.
    if (site.asRoot) text += QStringLiteral("User www-data\nGroup www-data\n");
    // The document root is open to all, with DirectoryIndex trying index.php first. PHP's handler
    // covers .php, .php3, .php4, .phtml and .inc files; the doubled backslash becomes a single
    // "\." in the written file.
    text += QStringLiteral("TypesConfig /etc/mime.types\nDocumentRoot \"%1\"\n<Directory \"%1\">\n"
                           "    Require all granted\n    AllowOverride None\n</Directory>\n"
                           "DirectoryIndex index.php index.php3 index.html index.htm\n"
                           "<FilesMatch \"\\.(php|php3|php4|phtml|inc)$\">\n"
                           "    SetHandler application/x-httpd-php\n</FilesMatch>\n")
                .arg(root);
    return text;
}

bool writeApacheConfiguration(const ApacheSite& site, QString* error) {
    const QDir folder(site.folder);
    // run and logs are made first because PidFile, ErrorLog and DefaultRuntimeDir point into them.
    // The first folder that cannot be made stops the call, with its native path in the reason.
    for (const char* sub : {"run", "logs"})
        if (!folder.mkpath(QString::fromLatin1(sub))) {
            if (error)
                *error = QStringLiteral("Nie można utworzyć katalogu %1 dla Apache'a.")
                             .arg(QDir::toNativeSeparators(folder.filePath(QString::fromLatin1(sub))));
            return false;
        }
    // QSaveFile writes to a temporary file and replaces apache2.conf only on commit, so a failed
    // write leaves the earlier configuration in place. Open, write and commit failures all report
    // file.errorString().
    QSaveFile file(apacheConfigurationFile(site.folder));
    if (!file.open(QIODevice::WriteOnly) || file.write(apacheConfiguration(site).toUtf8()) < 0 ||
        !file.commit()) {
        if (error)
            *error = QStringLiteral("Nie można zapisać konfiguracji Apache'a %1: %2")
                         .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
        return false;
    }
    return true;
}

ServerCommand mysqlStartCommand(const DataServerSettings& s) {
    // mysqld_safe gets no arguments at all.
    return {programInFolder(s.mysqlFolder, "mysqld_safe"), {}};
}

ServerCommand mysqlStopCommand(const DataServerSettings& s) {
    // The shutdown runs as user root, with no password argument given.
    return {programInFolder(s.mysqlFolder, "mysqladmin"),
            {QStringLiteral("-u"), QStringLiteral("root"), QStringLiteral("shutdown")}};
}

ServerCommand customStartCommand(const CustomServerPrograms& c) {
    // The program text is used as converted, without trimming or lookup; only the parameters are
    // split.
    return {fromWin1250(c.startProgram), splitParameters(fromWin1250(c.startParameters))};
}

ServerCommand customStopCommand(const CustomServerPrograms& c) {
    return {fromWin1250(c.stopProgram), splitParameters(fromWin1250(c.stopParameters))};
}

QString serverProgramFolder(const QString& typed, const QStringList& programs, QString* error) {
    const QString path = QDir::cleanPath(typed.trimmed());
    const QFileInfo info(path);
    QString folder = path;
    // A typed path of one of the listed programs is reduced to its folder: "/usr/sbin/apachectl"
    // with {"apachectl"} becomes "/usr/sbin". A file not in the list stays as the folder and then
    // fails the isDir test.
    if (info.isFile() && programs.contains(info.fileName())) folder = info.absolutePath();
    QStringList missing;
    // Every listed program must be an executable file in the folder; all that are not are
    // collected for the reason.
    for (const QString& program : programs) {
        const QFileInfo candidate(QDir(folder).filePath(program));
        if (!candidate.isFile() || !candidate.isExecutable()) missing << program;
    }
    // Success needs text that is not blank, an existing folder and no missing program, since an
    // empty cleaned path would not name a folder.
    if (!typed.trimmed().isEmpty() && QFileInfo(folder).isDir() && missing.isEmpty()) return folder;
    if (error) {
        // The reason names the first case that applies: nothing typed, no such folder, or the
        // missing programs joined with commas.
        if (typed.trimmed().isEmpty())
            *error = QStringLiteral("Nie podano katalogu z programem %1.")
                         .arg(programs.join(QStringLiteral(", ")));
        else if (!QFileInfo(folder).isDir())
            *error = QStringLiteral("Katalog %1 nie istnieje. Podaj katalog, w którym leży %2.")
                         .arg(QDir::toNativeSeparators(folder), programs.join(QStringLiteral(", ")));
        else
            *error = QStringLiteral("W katalogu %1 nie ma programu %2. Podaj katalog, w którym leży %2.")
                         .arg(QDir::toNativeSeparators(folder), missing.join(QStringLiteral(", ")));
    }
    return QString();
}

QString customServerProgram(const QString& typed, bool start, QString* error) {
    const QString text = typed.trimmed();
    const QString role = start ? QStringLiteral("startowy") : QStringLiteral("kończący");
    const QString ofRole = start ? QStringLiteral("startowego") : QStringLiteral("kończącego");
    const QString path = QDir::toNativeSeparators(text);
    QString reason;
    // An empty text and a lone "/" both count as no program given.
    if (text.isEmpty() || text == QLatin1String("/")) {
        reason = QStringLiteral("nie podano programu %1.").arg(ofRole);
    } else if (!text.contains(QLatin1Char('/'))) {
        // A bare name is looked up on the PATH, as the launcher does.
        if (!QStandardPaths::findExecutable(text).isEmpty()) return text;
        reason = QStringLiteral("programu %1 \u201E%2\u201D nie ma w żadnym katalogu ze zmiennej PATH.")
                     .arg(ofRole, text);
    } else {
        // A path is checked for existence, then for being a folder, then for the execute right;
        // the first failure gives the reason, and a passing path is returned trimmed.
        const QFileInfo info(text);
        if (!info.exists())
            reason = QStringLiteral("program %1 %2 nie istnieje.").arg(role, path);
        else if (info.isDir())
            reason = QStringLiteral("%1 to katalog, a nie program %2.").arg(path, role);
        else if (!info.isExecutable())
            reason = QStringLiteral("plik %1 (program %2) nie ma prawa wykonywania.").arg(path, role);
        else
            return text;
    }
    if (error) *error = reason;
    return QString();
}

namespace {

// A custom server's start and stop programs; false with the first reason.
bool checkCustomPrograms(const CustomServerPrograms& programs, const QString& server, QString* error) {
    // The start program is checked before the stop program, and the first failure is returned with
    // the server's label in front. The checked path is not written back into the settings.
    for (const auto& [program, start] :
         {std::pair{&programs.startProgram, true}, std::pair{&programs.stopProgram, false}}) {
        QString reason;
        if (customServerProgram(fromWin1250(*program), start, &reason).isEmpty()) {
            if (error) *error = server + QStringLiteral(": ") + reason;
            return false;
        }
    }
    return true;
}

} // namespace

// The checks run in the order Apache, custom HTTP, MySQL, custom data, and the call returns at the
// first failure. An Apache folder already rewritten stays rewritten when a later check fails.
bool checkServerFolders(HttpServerSettings* http, DataServerSettings* data, QString* error) {
    if (http->type == HttpServerType::Apache) {
        QString reason;
        const QString folder =
            serverProgramFolder(fromWin1250(http->apacheFolder), {QStringLiteral("apachectl")}, &reason);
        if (folder.isEmpty()) {
            if (error) *error = QStringLiteral("Serwer Apache: ") + reason;
            return false;
        }
        // The cleaned folder is stored back, so "/usr/sbin/apachectl" typed by the user is stored
        // as "/usr/sbin".
        http->apacheFolder = toWin1250(folder);
    }
    if (http->type == HttpServerType::Custom &&
        !checkCustomPrograms(http->custom, QStringLiteral("Serwer HTTP (inny)"), error))
        return false;
    if (data->type == DataServerType::MySql) {
        QString reason;
        const QString folder =
            serverProgramFolder(fromWin1250(data->mysqlFolder),
                                {QStringLiteral("mysqld_safe"), QStringLiteral("mysqladmin")}, &reason);
        if (folder.isEmpty()) {
            if (error) *error = QStringLiteral("Serwer MySQL/MariaDB: ") + reason;
            return false;
        }
        data->mysqlFolder = toWin1250(folder);
    }
    if (data->type == DataServerType::Custom &&
        !checkCustomPrograms(data->custom, QStringLiteral("Serwer danych (inny)"), error))
        return false;
    return true;
}

ApacheOffer apacheOffer(const QString& configFolder, const QString& home, const QString& userName) {
    const QDir config(configFolder);
    const QString publicHtml = QDir(home).filePath(QStringLiteral("public_html"));
    if (QFileInfo::exists(config.filePath(QStringLiteral("mods-enabled/userdir.load"))) &&
        QFileInfo(publicHtml).isDir())
        return {QStringLiteral("http://localhost/~%1/").arg(userName), publicHtml};
    // Otherwise the defaults stand until a DocumentRoot line is found in sites-enabled's *.conf
    // files, read in name order. Files that cannot be opened are skipped.
    ApacheOffer offer{QStringLiteral("http://localhost/"), QStringLiteral("/var/www/html")};
    const QDir sites(config.filePath(QStringLiteral("sites-enabled")));
    for (const QString& name : sites.entryList({QStringLiteral("*.conf")}, QDir::Files, QDir::Name)) {
        QFile file(sites.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = QString::fromLocal8Bit(raw).trimmed();
            // The keyword must start the trimmed line, ignoring case, so a commented
            // "#DocumentRoot" is passed over.
            if (!line.startsWith(QLatin1String("DocumentRoot"), Qt::CaseInsensitive)) continue;
            QString root = line.mid(12).trimmed();
            if (root.size() > 1 && root.startsWith(QLatin1Char('"')) && root.endsWith(QLatin1Char('"')))
                root = root.mid(1, root.size() - 2);
            // A keyword with nothing after it leaves root empty, and the search goes on to the
            // next line.
            if (!root.isEmpty()) {
                offer.documentRoot = root;
                return offer;
            }
        }
    }
    return offer;
}

ServerMenuState serverMenuState(const HttpServerSettings& http, const DataServerSettings& data) {
    ServerMenuState m;
    m.apachePair = http.type == HttpServerType::Apache;
    m.customHttpPair = http.type == HttpServerType::Custom;
    m.phpServerPair = http.type == HttpServerType::BuiltInPhp;
    m.mysqlPair = data.type == DataServerType::MySql;
    m.customDataPair = data.type == DataServerType::Custom;
    // The tool bar needs MySQL as the data server and an HTTP type other than Custom.
    m.toolBarEnabled = http.type != HttpServerType::Custom && data.type == DataServerType::MySql;
    return m;
}

} // namespace wertan
