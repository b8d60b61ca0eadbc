/*
 * Watches a repository's HEAD, index, branch ref and packed-refs, and emits repositoryChanged only
 * when a content stamp of them differs from the last one seen. Each file-system event restarts a
 * short single-shot timer. Its timeout runs rearm, which re-adds any watched path that dropped
 * out, because git replaces files by renaming, and compares a fresh stamp with the stored one.
 * watch() stores a baseline stamp before the first rearm, so starting to watch emits nothing.
 */
#include "vcs/repository_watcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wertan::vcs {

namespace {

// The check runs 30 ms after the last event of a burst, because each event restarts the timer.
constexpr int kSettleMs = 30;
constexpr int kIndexChecksumSize = 20;

// "-" marks a file that cannot be opened, so a missing file and an empty one give different
// stamps; only the first 4096 bytes count.
QByteArray fileContents(const QString& path, qint64 limit = 4096) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArrayLiteral("-");
    return file.read(limit);
}

// Size and time of a file, and for the index its closing checksum, which changes with its content.
QByteArray fileStamp(const QString& path, bool withChecksum) {
    const QFileInfo info(path);
    if (!info.exists()) return QByteArrayLiteral("-");
    // The stamp holds the size and the modification and metadata-change times in ms, e.g.
    // "1234:…:…". For the index it adds the last 20 bytes in hex, which catches a rewrite of the
    // same size within one timestamp.
    QByteArray stamp = QByteArray::number(info.size()) + ':' +
                       QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ':' +
                       QByteArray::number(info.metadataChangeTime().toMSecsSinceEpoch());
    if (withChecksum) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.size() >= kIndexChecksumSize &&
            file.seek(file.size() - kIndexChecksumSize))
            stamp += ':' + file.read(kIndexChecksumSize).toHex();
    }
    return stamp;
}

} // namespace

RepositoryWatcher::RepositoryWatcher(QObject* parent) : QObject(parent) {
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(kSettleMs);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &RepositoryWatcher::onPathChanged);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &RepositoryWatcher::onPathChanged);
    connect(&settleTimer_, &QTimer::timeout, this, &RepositoryWatcher::rearm);
}

void RepositoryWatcher::watch(const RepositoryPlace& place) {
    const QStringList watched = watcher_.files() + watcher_.directories();
    // Everything watched before is dropped, so switching repositories leaves no stale paths.
    if (!watched.isEmpty()) watcher_.removePaths(watched);
    settleTimer_.stop();
    place_ = place;
    stamp_.clear();
    if (place_.gitDir.isEmpty()) return;
    stamp_ = stamp();
    rearm();
}

QStringList RepositoryWatcher::watchedPaths() const {
    return watcher_.files() + watcher_.directories();
}

void RepositoryWatcher::onPathChanged() {
    settleTimer_.start();
}

// The ref file HEAD points to ("refs/heads/main"), when HEAD names a branch.
QString RepositoryWatcher::refFile() const {
    const QByteArray head = fileContents(place_.gitDir + QStringLiteral("/HEAD")).trimmed();
    if (!head.startsWith("ref: ")) return {};
    const QString ref = QString::fromUtf8(head.mid(5).trimmed());
    // A target containing ".." is refused, so the watched file stays under commonDir.
    if (ref.contains(QLatin1String(".."))) return {};
    return place_.commonDir + QLatin1Char('/') + ref;
}

QByteArray RepositoryWatcher::stamp() const {
    const QString ref = refFile();
    return fileContents(place_.gitDir + QStringLiteral("/HEAD")) + '|' +
           fileStamp(place_.gitDir + QStringLiteral("/index"), true) + '|' + ref.toUtf8() + '=' +
           (ref.isEmpty() ? QByteArray() : fileContents(ref)) + '|' +
           fileStamp(place_.commonDir + QStringLiteral("/packed-refs"), false);
}

// Watches the files that exist now and the folders that will see them replaced, then tells
// whether anything that matters changed since the last look.
void RepositoryWatcher::rearm() {
    if (place_.gitDir.isEmpty()) return;
    QStringList wanted = {place_.gitDir + QStringLiteral("/HEAD"), place_.gitDir + QStringLiteral("/index"),
                          place_.commonDir + QStringLiteral("/packed-refs"), place_.gitDir, place_.commonDir};
    const QString ref = refFile();
    if (!ref.isEmpty()) {
        wanted << ref;
        // The nearest existing folder of the ref, so that a branch's first commit is seen too.
        QString folder = QFileInfo(ref).path();
        // For example, for refs/heads/team/x before team exists, the loop climbs to refs/heads; it
        // stops at subfolders of commonDir.
        while (!QFileInfo(folder).isDir() && folder.startsWith(place_.commonDir + QLatin1Char('/')))
            folder = QFileInfo(folder).path();
        wanted << folder;
    }
    const QStringList watched = watchedPaths();
    QStringList missing;
    // QFileSystemWatcher cannot watch a missing path, so only existing paths are added, and paths
    // already watched are skipped.
    for (const QString& path : std::as_const(wanted))
        if (!watched.contains(path) && !missing.contains(path) && QFileInfo::exists(path)) missing << path;
    if (!missing.isEmpty()) watcher_.addPaths(missing);
    const QByteArray now = stamp();
    if (now == stamp_) return;
    stamp_ = now;
    emit repositoryChanged();
}

} // namespace wertan::vcs
