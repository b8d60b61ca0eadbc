#include "shell/user_files.h"

#include "ftp/ftp_options.h"
#include "ftp/ftp_sites.h"
#include "ftp/private_files.h"
#include "platform/program_files.h"
#include "settings/program_options.h"
#include "text/document_text.h"
#include "text/error_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <functional>
#include <unistd.h>

namespace wertan {

namespace {

// A file an older version wrote into the program folder: a regular file of this user in a folder
// he may write (an installed, read-only tree holds no such file of his).
bool leftByOlderVersion(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink()) return false;
    if (info.ownerId() != static_cast<uint>(::geteuid())) return false;
    return QFileInfo(info.absolutePath()).isWritable();
}

bool makeFolder(const QString& path, QStringList* errors) {
    if (QFileInfo(path).isDir()) return true;
    if (QDir().mkpath(path)) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return true;
    }
    const int cause = errno;
    *errors << QStringLiteral("Nie można utworzyć katalogu %1: %2")
                   .arg(QDir::toNativeSeparators(path), polishErrorReason(cause));
    return false;
}

bool copyPrivately(const QString& from, const QString& to, QString* error) {
    std::string bytes;
    return readFileBytes(from, &bytes, error) && ftp::writePrivateFile(to, bytes, error);
}

} // namespace

UserFilesSetup prepareUserFiles(const ProgramPaths& paths) {
    UserFilesSetup setup;
    if (!paths.hasUserFolders() || QFileInfo::exists(paths.configDirectory())) return setup;
    setup.firstStart = true;
    if (!makeFolder(paths.configDirectory(), &setup.errors)) return setup;

    // The files the program writes, with the defaults of a first start (none for the reopen list,
    // which starts empty without its file; the server settings come from the delivered tree).
    const struct {
        const QString& relativePath;
        std::function<bool(const QString& path, QString* error)> makeDefault;
        // The server settings are delivered: every user starts from them (or from what an older
        // version changed in them).
        bool delivered = false;
    } files[] = {
        {programfiles::kOptions,
         [](const QString& path, QString* error) {
             return writeProgramOptions(path, recordFromForm(initialProgramOptionsForm()), error);
         }},
        {programfiles::kReopenList, nullptr},
        {programfiles::kFtpOptions,
         [](const QString& path, QString* error) {
             return ftp::writeOptionsFile(path, ftp::FtpOptions{}, error);
         }},
        {programfiles::kSites,
         [](const QString& path, QString* error) { return ftp::writeSiteFile(path, {}, error); }},
        {programfiles::kWebServerSettings, nullptr, true},
        {programfiles::kDatabaseServerSettings, nullptr, true},
    };
    for (const auto& file : files) {
        const QString& relative = file.relativePath;
        const QString target = paths.userFile(relative);
        const QString old = paths.deliveredFile(relative);
        if (!makeFolder(QFileInfo(target).absolutePath(), &setup.errors)) continue;
        const bool delivered = file.delivered;
        QString error;
        if (delivered ? QFileInfo(old).isFile() : leftByOlderVersion(old)) {
            if (copyPrivately(old, target, &error)) {
                if (!delivered) setup.takenOver << relative;
                continue;
            }
            setup.errors << error;
            continue;
        }
        if (!file.makeDefault) continue;
        if (file.makeDefault(target, &error))
            setup.made << relative;
        else
            setup.errors << error;
    }
    return setup;
}

} // namespace wertan
