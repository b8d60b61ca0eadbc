/*
 * Keeps the project's symbols and publishes them as immutable IndexSnapshot values. Every change
 * runs as a task on serial_, a one-thread pool, so files_ and documents_ are touched by one task
 * at a time; workers_ only reads files in parallel inside build. setRoot bumps generation_, each
 * task carries the generation it was queued under and drops its work once that has moved on, and
 * publish swaps the snapshot under mutex_ only if its generation is still current. An open
 * document's symbols stand in for its file's, and a cache per root lets a build reuse the symbols
 * of unchanged files.
 */
#include "index/project_index.h"

#include "index/index_cache.h"
#include "index/source_text.h"
#include "index/symbol_scanner.h"

#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

namespace wertan::index {

namespace {

const QStringList& phpPatterns() {
    static const QStringList patterns = {"*.php", "*.php3", "*.php4", "*.php5", "*.phtml", "*.inc"};
    return patterns;
}

std::shared_ptr<const FileSymbols> readSymbols(const QString& path) {
    std::string text;
    QString error;
    // An unreadable file gets empty symbols rather than none, so it stays in the index.
    if (!readPhpSource(path, &text, &error)) return std::make_shared<FileSymbols>();
    return std::make_shared<FileSymbols>(scanText(text));
}

} // namespace

bool isPhpFileName(const QString& name) {
    // Each pattern without its "*" is matched as an ending in any case, e.g. "View.PHTML" matches
    // ".phtml".
    for (const QString& p : phpPatterns())
        if (name.endsWith(p.mid(1), Qt::CaseInsensitive)) return true;
    return false;
}

ProjectIndex::ProjectIndex(QObject* parent) : QObject(parent), snapshot_(std::make_shared<IndexSnapshot>()) {
    cacheDirectory_ = defaultCacheDirectory();
    serial_.setMaxThreadCount(1);
    workers_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

ProjectIndex::~ProjectIndex() {
    // The new generation makes running tasks give up, clear drops the queued ones, and both pools
    // are waited for before the members they use are destroyed.
    ++generation_;
    serial_.clear();
    serial_.waitForDone();
    workers_.waitForDone();
}

void ProjectIndex::setCacheDirectory(const QString& directory) {
    std::lock_guard lock(mutex_);
    cacheDirectory_ = directory;
}

QString ProjectIndex::cacheDirectory() const {
    std::lock_guard lock(mutex_);
    return cacheDirectory_;
}

QString ProjectIndex::root() const {
    std::lock_guard lock(mutex_);
    return root_;
}

std::shared_ptr<const IndexSnapshot> ProjectIndex::snapshot() const {
    std::lock_guard lock(mutex_);
    return snapshot_;
}

BuildStats ProjectIndex::lastBuild() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

void ProjectIndex::setRoot(const QString& folder) {
    const QString root = QFileInfo(folder).absoluteFilePath();
    QString cache;
    {
        std::lock_guard lock(mutex_);
        root_ = root;
        cache = cacheDirectory_;
    }
    const int generation = ++generation_;
    building_ = true;
    // Queued tasks of the earlier root are dropped; a task already running sees the new generation
    // and stops.
    serial_.clear();
    serial_.start([this, generation, root, cache] { build(generation, root, cache); });
}

void ProjectIndex::fileChanged(const QString& path) {
    // The task keeps the current generation, so a later setRoot discards it.
    const int generation = generation_;
    const QString file = QFileInfo(path).absoluteFilePath();
    serial_.start([this, generation, file] { update(generation, file, nullptr, true, false); });
}

void ProjectIndex::documentTextChanged(const QString& path, SharedText text) {
    const int generation = generation_;
    const QString file = QFileInfo(path).absoluteFilePath();
    // The text is scanned on the serial thread and released before update, so it is not held while
    // the snapshot is built.
    serial_.start([this, generation, file, text = std::move(text)]() mutable {
        auto symbols = isTooLargeToIndex(qint64(text.view().size()))
                           ? std::make_shared<FileSymbols>()
                           : std::make_shared<FileSymbols>(scanText(text.view()));
        text = {};
        update(generation, file, std::move(symbols), false, false);
    });
}

void ProjectIndex::documentSymbolsChanged(const QString& path, FileSymbols symbols) {
    const int generation = generation_;
    const QString file = QFileInfo(path).absoluteFilePath();
    auto shared = std::make_shared<const FileSymbols>(std::move(symbols));
    serial_.start([this, generation, file, shared] { update(generation, file, shared, false, false); });
}

void ProjectIndex::documentClosed(const QString& path) {
    const int generation = generation_;
    const QString file = QFileInfo(path).absoluteFilePath();
    serial_.start([this, generation, file] { update(generation, file, nullptr, false, true); });
}

void ProjectIndex::build(int generation, QString root, QString cacheDirectory) {
    QElapsedTimer timer;
    timer.start();
    std::vector<FileEntry> found;
    QDirIterator it(root, phpPatterns(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Gives up between files as soon as a newer root was set.
        if (generation != generation_) return;
        const QFileInfo info = it.fileInfo();
        found.push_back(
            FileEntry{info.absoluteFilePath(), info.size(), info.lastModified().toMSecsSinceEpoch(), {}});
    }
    std::map<QString, FileEntry> cached;
    std::vector<FileEntry> cacheFiles;
    const QString cacheFile = cacheDirectory.isEmpty() ? QString() : indexCacheFile(cacheDirectory, root);
    const bool cacheUsed = !cacheFile.isEmpty() && readIndexCache(cacheFile, root, &cacheFiles);
    for (FileEntry& f : cacheFiles)
        cached.emplace(f.path, std::move(f));
    std::vector<std::size_t> toRead;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const auto c = cached.find(found[i].path);
        // Cached symbols are reused only when both the size and the modification time match.
        if (c != cached.end() && c->second.size == found[i].size && c->second.modified == found[i].modified)
            found[i].symbols = c->second.symbols;
        else if (isTooLargeToIndex(found[i].size))
            found[i].symbols = std::make_shared<const FileSymbols>();
        else if (!documents_.count(found[i].path)) // an open document stands for it
            toRead.push_back(i);
    }
    const int total = int(toRead.size());
    std::atomic<int> done{0};
    // Progress is told about every 1%: with 250 files to read, step is 2, so it is told at 2, 4,
    // ... 250.
    const int step = std::max(1, total / 100);
    emit progress(0, total);
    // The workers tell their progress one at a time: a receiver connected directly (a test's spy)
    // hears the signal on the workers' threads and must not hear two at once.
    std::mutex progressTold;
    // Each call writes only its own found[i], so the entries need no lock.
    QtConcurrent::blockingMap(&workers_, toRead, [&](std::size_t i) {
        if (generation != generation_) return;
        found[i].symbols = readSymbols(found[i].path);
        const int n = ++done;
        if (n % step == 0 || n == total) {
            std::lock_guard lock(progressTold);
            emit progress(n, total);
        }
    });
    if (generation != generation_) return;
    // The cache is written when anything was read, when the cached and found file counts differ,
    // or when no cache was read.
    const bool changed = !toRead.empty() || cached.size() != found.size() || !cacheUsed;
    files_.clear();
    for (FileEntry& f : found) {
        // A file that an open document stands for keeps null symbols; publish takes the
        // document's.
        if (!f.symbols && !documents_.count(f.path)) f.symbols = std::make_shared<FileSymbols>();
        files_.emplace(f.path, std::move(f));
    }
    {
        std::lock_guard lock(mutex_);
        // Files not read count as coming from the cache, too-large files and files of open
        // documents among them. The time is filled in after publish, so it includes building the
        // snapshot.
        stats_ = BuildStats{int(found.size()), total, int(found.size()) - total, 0, cacheUsed};
    }
    publish(generation, changed);
    {
        std::lock_guard lock(mutex_);
        stats_.milliseconds = timer.elapsed();
    }
    building_ = false;
    emit ready();
}

void ProjectIndex::update(int generation, QString path, std::shared_ptr<const FileSymbols> document,
                          bool fromDisk, bool closed) {
    if (generation != generation_) return;
    if (closed) documents_.erase(path);
    if (document) documents_[path] = document;
    // While a document stands for its file the file's own symbols are not kept (a large file's would
    // be held twice) nor read when it is saved; they are read again when the document closes.
    const bool open = documents_.count(path) != 0;
    const auto file = files_.find(path);
    // A closed document whose file had its symbols dropped forces the file to be read again.
    if (closed && file != files_.end() && !file->second.symbols) fromDisk = true;
    if (fromDisk) {
        const QString root = this->root();
        const QFileInfo info(path);
        // Appending '/' keeps a sibling folder from matching: root "/p/app" does not take
        // "/p/app2/x.php".
        const bool inside = !root.isEmpty() && path.startsWith(root + '/');
        // A file that is gone, is outside the root or is not a PHP file leaves the index.
        if (inside && info.isFile() && isPhpFileName(path))
            files_[path] = FileEntry{path, info.size(), info.lastModified().toMSecsSinceEpoch(),
                                     open                             ? nullptr
                                     : isTooLargeToIndex(info.size()) ? std::make_shared<const FileSymbols>()
                                                                      : readSymbols(path)};
        else
            files_.erase(path);
    } else if (document && file != files_.end()) {
        // A document now stands for the file, so the file's own symbols are dropped.
        file->second.symbols.reset();
    }
    // Only changes read from disk rewrite the cache.
    publish(generation, fromDisk);
    emit updated(path);
}

// Builds the snapshot's file list: document symbols win over a file's own, null symbols become
// empty ones, and documents without a file are added with size and time 0. The snapshot is built
// outside the lock and swapped in only if the generation is still current.
void ProjectIndex::publish(int generation, bool saveCache) {
    std::vector<FileEntry> files;
    files.reserve(files_.size() + documents_.size());
    for (const auto& [path, entry] : files_) {
        files.push_back(entry);
        if (auto d = documents_.find(path); d != documents_.end()) files.back().symbols = d->second;
        if (!files.back().symbols) files.back().symbols = std::make_shared<const FileSymbols>();
    }
    for (const auto& [path, symbols] : documents_)
        if (!files_.count(path)) files.push_back(FileEntry{path, 0, 0, symbols});
    QString root, cacheDirectory;
    {
        std::lock_guard lock(mutex_);
        root = root_;
        cacheDirectory = cacheDirectory_;
    }
    auto next = std::make_shared<const IndexSnapshot>(root, std::move(files));
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_) return;
        snapshot_ = std::move(next);
    }
    // No cache is written unless asked for, or without a cache folder or a root.
    if (!saveCache || cacheDirectory.isEmpty() || root.isEmpty()) return;
    std::vector<FileEntry> disk;
    disk.reserve(files_.size());
    // A file whose symbols are not kept (an open document stands for it) is left out: the next
    // start reads it.
    for (const auto& [path, entry] : files_)
        if (entry.symbols) disk.push_back(entry);
    QString error;
    // A failed write is reported by the signal; the new snapshot is already published.
    if (!writeIndexCache(indexCacheFile(cacheDirectory, root), root, disk, &error))
        emit cacheError(QStringLiteral("Nie można zapisać pamięci podręcznej indeksu: %1").arg(error));
}

} // namespace wertan::index
