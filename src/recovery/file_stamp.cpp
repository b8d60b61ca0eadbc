/*
 * Turns stat() data into a FileStamp. A failed stat() or a non-regular file gives exists false,
 * and the modification time becomes nanoseconds: 2 s plus 5 ns gives 2000000005.
 */
#include "recovery/file_stamp.h"

#include <QFile>
#include <sys/stat.h>

namespace wertan {

FileStamp fileStamp(const struct stat& info) {
    if (!S_ISREG(info.st_mode)) return {};
    return {true, qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            quint64(info.st_ino)};
}

FileStamp fileStamp(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
    return fileStamp(info);
}

} // namespace wertan
