#pragma once
// The index of a project folder, built and kept up to date in the background: the folder's PHP
// files are read by a worker per processor core, results are merged into a new snapshot, and the
// next start reads the cache instead (files whose size or time changed are read again). Nothing
// runs on the caller's thread: calls return at once and the signals tell what happened.
#include "index/index_snapshot.h"

#include "text/shared_text.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace wertan::index {

// The file names the index reads (compared without regard to case).
bool isPhpFileName(const QString& name);

// Files and documents larger than this are not read for symbols: such a file is generated (a data
// dump, compiled templates), and its symbols would cost memory several times its size and seconds
// of work at each pause. Other PHP editors stop sooner (PhpStorm at 2.5 MB, Intelephense at 1 MB by
// default). The editor, the journal, the change marks and the preview treat it as any other.
inline constexpr qint64 kLargestIndexedBytes = 20'000'000;
inline bool isTooLargeToIndex(qint64 bytes) {
    return bytes > kLargestIndexedBytes;
}

struct BuildStats {
    int files = 0;
    int parsed = 0;    // read and scanned
    int fromCache = 0; // taken from the cache unchanged
    qint64 milliseconds = 0;
    bool cacheUsed = false;
};

class ProjectIndex : public QObject {
    Q_OBJECT
public:
    explicit ProjectIndex(QObject* parent = nullptr);
    ~ProjectIndex() override; // stops the work in progress and waits for it

    // Where the cache is kept; empty keeps none. Default: defaultCacheDirectory().
    void setCacheDirectory(const QString& directory);
    QString cacheDirectory() const;

    // Starts indexing a folder (a previous build is abandoned); ready() follows.
    void setRoot(const QString& folder);
    QString root() const;

    // A file was saved or changed on disk (or removed): it is read again.
    void fileChanged(const QString& path);
    // An open document's text (UTF-8) changed: its symbols replace those of its file until it is closed.
    // The text is read on the index's thread; a shared copy is kept only until it is scanned.
    void documentTextChanged(const QString& path, SharedText text);
    void documentSymbolsChanged(const QString& path, FileSymbols symbols);
    void documentClosed(const QString& path);

    // The current state; never null (empty before the first build ends).
    std::shared_ptr<const IndexSnapshot> snapshot() const;
    bool isBuilding() const { return building_.load(); }
    BuildStats lastBuild() const;

signals:
    void progress(int done, int total);
    void ready();
    void updated(const QString& path);
    // A cache that could not be written (the index itself is fine).
    void cacheError(const QString& message);

private:
    void build(int generation, QString root, QString cacheDirectory);
    void update(int generation, QString path, std::shared_ptr<const FileSymbols> document, bool fromDisk,
                bool closed);
    void publish(int generation, bool saveCache);

    mutable std::mutex mutex_;
    std::shared_ptr<const IndexSnapshot> snapshot_;
    BuildStats stats_;
    QString root_;
    QString cacheDirectory_;
    std::atomic<int> generation_{0};
    std::atomic<bool> building_{false};
    // Used only by tasks on serial_, one at a time.
    std::map<QString, FileEntry> files_;
    std::map<QString, std::shared_ptr<const FileSymbols>> documents_;
    QThreadPool serial_;
    QThreadPool workers_;
};

} // namespace wertan::index
