#pragma once
// What identifies one state of a file on the disk: its size, modification time and inode. A file
// written again gets a new modification time; a file replaced by a rename gets a new inode.
#include <QString>
#include <QtGlobal>

struct stat;

namespace wertan {

struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file; a missing file or anything else has `exists` false.
FileStamp fileStamp(const QString& path);
// The stamp from a stat() result.
FileStamp fileStamp(const struct stat& info);

} // namespace wertan
