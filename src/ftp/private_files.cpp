/*
 * Keeps files and folders that hold FTP data private to their owner on Unix: files at mode 0600,
 * and folders at 0700, owned by the effective user and not symbolic links. writePrivateFile makes
 * sure the target is already private before the atomic write replaces it, and narrows it again
 * afterwards. makeFtpWorkingFolder falls back to a fresh mkdtemp folder when the per-user name
 * cannot be used. localCopyFolder gives each host, port, login and remote folder its own folder
 * under the working folder. On other systems the mode checks are skipped.
 */
#include "ftp/private_files.h"

#include "text/file_bytes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace wertan::ftp {

namespace {
QString systemReason(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}
} // namespace

bool keepFilePrivate(const QString& path) {
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // A file that does not exist counts as private; any other stat failure gives false with errno
    // set.
    if (::stat(name.constData(), &info) != 0) return errno == ENOENT;
    // Masking with 07777 includes the setuid, setgid and sticky bits, so only a mode of exactly
    // 0600 passes without a chmod.
    if ((info.st_mode & 07777) == 0600) return true;
    return ::chmod(name.constData(), 0600) == 0;
#else
    Q_UNUSED(path);
    return true;
#endif
}

bool writePrivateFile(const QString& path, std::string_view bytes, QString* error) {
#ifdef Q_OS_UNIX
    // The atomic write keeps the mode of the file it replaces: narrow it first, or create the
    // file empty with mode 0600, so that the new bytes land in a private file.
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL creates the file only when it is absent, empty and with mode 0600, which the umask
    // can only narrow; an existing file is narrowed instead.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    } else if (errno == EEXIST) {
        // The errno reported here is the one left by the failed stat or chmod.
        if (!keepFilePrivate(path)) {
            if (error)
                *error = QStringLiteral("Nie można zapisać pliku %1.\n%2")
                             .arg(QDir::toNativeSeparators(path), systemReason(errno));
            return false;
        }
    } else {
        if (error)
            *error = QStringLiteral("Nie można zapisać pliku %1.\n%2")
                         .arg(QDir::toNativeSeparators(path), systemReason(errno));
        return false;
    }
#endif
    if (!writeFileAtomically(path, bytes, error)) return false;
    // Narrowed once more after the write; its outcome does not change the result.
    keepFilePrivate(path);
    return true;
}

bool ensurePrivateFolder(const QString& path, QString* error) {
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("Nie można przygotować katalogu plików FTP %1.\n%2")
                         .arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    // An existing path is accepted here and checked below.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return fail(systemReason(errno));
    struct stat info {};
    // lstat rather than stat, so a symbolic link is seen as a link and refused instead of
    // followed.
    if (::lstat(name.constData(), &info) != 0) return fail(systemReason(errno));
    if (S_ISLNK(info.st_mode)) return fail(QStringLiteral("Ścieżka jest dowiązaniem symbolicznym."));
    if (!S_ISDIR(info.st_mode)) return fail(systemReason(ENOTDIR));
    if (info.st_uid != ::geteuid()) return fail(QStringLiteral("Katalog należy do innego użytkownika."));
    if ((info.st_mode & 07777) != 0700 && ::chmod(name.constData(), 0700) != 0)
        return fail(systemReason(errno));
    return true;
#else
    if (QDir().mkpath(path)) return true;
    if (error) *error = QStringLiteral("Nie można utworzyć katalogu %1.").arg(QDir::toNativeSeparators(path));
    return false;
#endif
}

QString makeFtpWorkingFolder(const QString& parent, QString* error) {
#ifdef Q_OS_UNIX
    // The effective user id in the name gives each user a separate fixed folder.
    const QString fixed = QDir(parent).filePath(QStringLiteral("wertanphp-ftp-%1").arg(::geteuid()));
#else
    const QString fixed = QDir(parent).filePath(QStringLiteral("wertanphp-ftp"));
#endif
    QString reason;
    if (ensurePrivateFolder(fixed, &reason)) return fixed;
#ifdef Q_OS_UNIX
    // The name is taken (by another user, or by a link someone planted): make a fresh folder.
    QByteArray pattern = QFile::encodeName(QDir(parent).filePath(QStringLiteral("wertanphp-ftp-XXXXXX")));
    // mkdtemp replaces the XXXXXX and creates the folder with mode 0700; its path is returned
    // instead of the fixed one.
    if (::mkdtemp(pattern.data())) return QFile::decodeName(pattern);
#endif
    // Only the fixed folder's failure reason is reported.
    if (error) *error = reason;
    return {};
}

QString makeFtpWorkingFolder(QString* error) {
    return makeFtpWorkingFolder(QDir::tempPath(), error);
}

QString localCopyFolder(const QString& workingFolder, std::string_view host, std::string_view port,
                        std::string_view login, std::string_view remoteFolder) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Each part is followed by a NUL byte, so host ab with port c hashes differently from host a
    // with port bc.
    for (std::string_view part : {host, port, login, remoteFolder}) {
        hash.addData(QByteArrayView(part.data(), qsizetype(part.size())));
        hash.addData(QByteArrayView("\0", 1));
    }
    // The first 16 hex digits, 64 bits of the SHA-1, name the folder; the same four parts always
    // give the same folder.
    return QDir(workingFolder).filePath(QString::fromLatin1(hash.result().toHex().left(16)));
}

} // namespace wertan::ftp
