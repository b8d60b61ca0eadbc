#include "servers/server_commands.h"

#include "text/win1250.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace wertan {

QString programInFolder(const std::string& folder, const char* name) {
    return fromWin1250(folder) + QDir::separator() + QString::fromLatin1(name);
}

QStringList splitParameters(const QString& parameters) {
    return QProcess::splitCommand(parameters);
}

ServerCommand apacheStartCommand(const HttpServerSettings& s) {
    return {programInFolder(s.apacheFolder, "apachectl"), {QStringLiteral("-k"), QStringLiteral("start")}};
}

ServerCommand apacheStopCommand(const HttpServerSettings& s) {
    return {programInFolder(s.apacheFolder, "apachectl"), {QStringLiteral("-k"), QStringLiteral("stop")}};
}

ServerCommand mysqlStartCommand(const DataServerSettings& s) {
    return {programInFolder(s.mysqlFolder, "mysqld_safe"), {}};
}

ServerCommand mysqlStopCommand(const DataServerSettings& s) {
    return {programInFolder(s.mysqlFolder, "mysqladmin"),
            {QStringLiteral("-u"), QStringLiteral("root"), QStringLiteral("shutdown")}};
}

ServerCommand customStartCommand(const CustomServerPrograms& c) {
    return {fromWin1250(c.startProgram), splitParameters(fromWin1250(c.startParameters))};
}

ServerCommand customStopCommand(const CustomServerPrograms& c) {
    return {fromWin1250(c.stopProgram), splitParameters(fromWin1250(c.stopParameters))};
}

QString serverProgramFolder(const QString& typed, const QStringList& programs, QString* error) {
    const QString path = QDir::cleanPath(typed.trimmed());
    const QFileInfo info(path);
    QString folder = path;
    if (info.isFile() && programs.contains(info.fileName())) folder = info.absolutePath();
    QStringList missing;
    for (const QString& program : programs) {
        const QFileInfo candidate(QDir(folder).filePath(program));
        if (!candidate.isFile() || !candidate.isExecutable()) missing << program;
    }
    if (!typed.trimmed().isEmpty() && QFileInfo(folder).isDir() && missing.isEmpty()) return folder;
    if (error) {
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
    if (text.isEmpty() || text == QLatin1String("/")) {
        reason = QStringLiteral("nie podano programu %1.").arg(ofRole);
    } else if (!text.contains(QLatin1Char('/'))) {
        // A bare name is looked up on the PATH, as the launcher does.
        if (!QStandardPaths::findExecutable(text).isEmpty()) return text;
        reason = QStringLiteral("programu %1 \u201E%2\u201D nie ma w żadnym katalogu ze zmiennej PATH.")
                     .arg(ofRole, text);
    } else {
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

bool checkServerFolders(HttpServerSettings* http, DataServerSettings* data, QString* error) {
    if (http->type == HttpServerType::Apache) {
        QString reason;
        const QString folder =
            serverProgramFolder(fromWin1250(http->apacheFolder), {QStringLiteral("apachectl")}, &reason);
        if (folder.isEmpty()) {
            if (error) *error = QStringLiteral("Serwer Apache: ") + reason;
            return false;
        }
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
    ApacheOffer offer{QStringLiteral("http://localhost/"), QStringLiteral("/var/www/html")};
    const QDir sites(config.filePath(QStringLiteral("sites-enabled")));
    for (const QString& name : sites.entryList({QStringLiteral("*.conf")}, QDir::Files, QDir::Name)) {
        QFile file(sites.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = QString::fromLocal8Bit(raw).trimmed();
            if (!line.startsWith(QLatin1String("DocumentRoot"), Qt::CaseInsensitive)) continue;
            QString root = line.mid(12).trimmed();
            if (root.size() > 1 && root.startsWith(QLatin1Char('"')) && root.endsWith(QLatin1Char('"')))
                root = root.mid(1, root.size() - 2);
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
    m.toolBarEnabled = http.type != HttpServerType::Custom && data.type == DataServerType::MySql;
    return m;
}

} // namespace wertan
