#include "platform/program_paths.h"

#include "platform/program_files.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace wertan {

namespace {
// The configuration folder holds the lists flat under their own names; the server settings keep
// their folder, since both are named path.dat.
const struct {
    const QString* relativePath;
    const char* userName;
} kSettingsFiles[] = {
    {&programfiles::kOptions, "prog.dat2"},
    {&programfiles::kReopenList, "reloaddoc.dat2"},
    {&programfiles::kFtpOptions, "ftp.dat2"},
    {&programfiles::kSites, "sftp.dat2"},
    {&programfiles::kWebServerSettings, "httpserv/path.dat"},
    {&programfiles::kDatabaseServerSettings, "dataserv/path.dat"},
    {&programfiles::kClassCatalogue, "class.cls"},
};

QString withSeparator(QString directory) {
    directory = nativeSeparators(std::move(directory));
    if (!directory.endsWith(QDir::separator())) directory += QDir::separator();
    return directory;
}

// Relative paths may still be written with backslashes (the class catalogue stores them so).
QString normalised(const QString& relativePath) {
    QString key = relativePath;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return key;
}
} // namespace

QString nativeSeparators(QString path) {
#ifdef Q_OS_WIN
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
#else
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return path;
}

ProgramPaths::ProgramPaths(QString directory)
    : directory_(withSeparator(std::move(directory))), configDirectory_(directory_),
      dataDirectory_(directory_), stateDirectory_(directory_ + QStringLiteral("state") + QDir::separator()) {}

ProgramPaths::ProgramPaths(QString directory, QString configDirectory, QString dataDirectory,
                           QString stateDirectory)
    : directory_(withSeparator(std::move(directory))),
      configDirectory_(withSeparator(std::move(configDirectory))),
      dataDirectory_(withSeparator(std::move(dataDirectory))),
      stateDirectory_(stateDirectory.isEmpty() ? dataDirectory_ : withSeparator(std::move(stateDirectory))) {}

ProgramPaths ProgramPaths::forCurrentUser(const QString& programDirectory) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Qt names no state folder before 6.7; the XDG rule is followed by hand.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return ProgramPaths(programDirectory, config + QStringLiteral("/wertanphp"),
                        data + QStringLiteral("/wertanphp"), state + QStringLiteral("/wertanphp"));
}

std::optional<QString> ProgramPaths::settingsFileName(const QString& relativePath) {
    const QString key = normalised(relativePath);
    for (const auto& entry : kSettingsFiles)
        if (key.compare(*entry.relativePath, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(entry.userName);
    return std::nullopt;
}

QString ProgramPaths::deliveredFile(const QString& relativePath) const {
    return directory_ + nativeSeparators(relativePath);
}

QString ProgramPaths::userFile(const QString& relativePath) const {
    if (!hasUserFolders()) return deliveredFile(relativePath);
    if (const std::optional<QString> name = settingsFileName(relativePath))
        return configDirectory_ + nativeSeparators(*name);
    return dataDirectory_ + nativeSeparators(relativePath);
}

QString ProgramPaths::file(const QString& relativePath) const {
    const QString delivered = deliveredFile(relativePath);
    if (!hasUserFolders()) return delivered;
    // Only a file stands in for a delivered one: the user's data folder may hold a folder of the
    // same name (his own classes beside the delivered "zklib") that must not hide the delivered one.
    const QString own = userFile(relativePath);
    if (QFileInfo(own).isFile()) return own;
    if (settingsFileName(relativePath) && !QFileInfo::exists(delivered)) return own;
    return delivered;
}

} // namespace wertan
