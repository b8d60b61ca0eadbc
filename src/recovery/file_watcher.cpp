#include "recovery/file_watcher.h"

#include "documents/document_manager.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace wertan {

namespace {
// How long a file must stay gone to count as removed: git, editors and tools that replace a file
// remove it and write it again within milliseconds.
constexpr int kRemovalGraceMs = 400;
} // namespace

FileWatcher::FileWatcher(DocumentManager& documents, QObject* parent)
    : QObject(parent), documents_(documents) {
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &FileWatcher::checkPath);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& folder) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (QFileInfo(it->path).absolutePath() == folder) check(it.key(), *it);
    });
    for (Document* document : documents_.documents())
        observe(document);
    connect(&documents_, &DocumentManager::documentAdded, this, [this](Document* d, int) { observe(d); });
    connect(&documents_, &DocumentManager::documentRemoved, this, &FileWatcher::untrack);
}

// Each document is connected once: a saved-as or renamed document is tracked at its new path.
void FileWatcher::observe(Document* document) {
    connect(document, &Document::originChanged, this, [this, document] { track(document); });
    track(document);
}

void FileWatcher::track(Document* document) {
    untrack(document);
    if (!document->origin().isLocal() || document->origin().path().isEmpty()) return;
    const QString path = QFileInfo(document->origin().path()).absoluteFilePath();
    const FileStamp now = fileStamp(path);
    entries_.insert(document, {path, now, now, !now.exists});
    watch(path);
}

void FileWatcher::untrack(Document* document) {
    const auto it = entries_.find(document);
    if (it == entries_.end()) return;
    const QString path = it->path;
    entries_.erase(it);
    for (const Entry& other : std::as_const(entries_))
        if (other.path == path) return;
    watcher_.removePath(path);
}

void FileWatcher::watch(const QString& path) {
    if (QFileInfo::exists(path) && !watcher_.files().contains(path)) watcher_.addPath(path);
    const QString folder = QFileInfo(path).absolutePath();
    if (!watcher_.directories().contains(folder)) watcher_.addPath(folder);
}

void FileWatcher::noteCurrent(Document* document) {
    const auto it = entries_.find(document);
    if (it == entries_.end()) return;
    it->known = it->reported = fileStamp(it->path);
    it->removalReported = !it->known.exists;
    watch(it->path);
}

bool FileWatcher::changedOnDisk(const Document* document) const {
    const auto it = entries_.find(const_cast<Document*>(document));
    if (it == entries_.end()) return false;
    const FileStamp now = fileStamp(it->path);
    return now.exists && now != it->known;
}

void FileWatcher::checkAll() {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        check(it.key(), *it);
}

void FileWatcher::checkPath(const QString& path) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->path == path) check(it.key(), *it);
}

void FileWatcher::check(Document* document, Entry& entry) {
    const FileStamp now = fileStamp(entry.path);
    // A file replaced by a rename is a new file: the old watch ended with the old one.
    watch(entry.path);
    if (!now.exists) {
        if (entry.removalReported || entry.removalPending) return;
        entry.removalPending = true;
        QTimer::singleShot(kRemovalGraceMs, this, [this, document] { confirmRemoval(document); });
        return;
    }
    entry.removalPending = false;
    entry.removalReported = false;
    if (now == entry.known || now == entry.reported) return;
    entry.reported = now;
    emit fileChanged(document);
}

void FileWatcher::confirmRemoval(Document* document) {
    // The document may have been closed meanwhile: its entry is then gone too.
    const auto it = entries_.find(document);
    if (it == entries_.end() || !it->removalPending) return;
    it->removalPending = false;
    const FileStamp now = fileStamp(it->path);
    if (now.exists) {
        check(document, *it);
        return;
    }
    if (it->removalReported) return;
    it->removalReported = true;
    it->reported = now;
    emit fileRemoved(document);
}

} // namespace wertan
