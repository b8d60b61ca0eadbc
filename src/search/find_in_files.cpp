/*
 * Runs a find-in-files search on a thread pool and writes chosen replacements on a single
 * background thread, reporting both back to the UI thread through queued calls. FindInFiles::start
 * builds a shared Run, and the first worker searches the open documents, lists the folder's files
 * and drops those already searched as documents. It then starts helpers that claim file indexes
 * from one atomic counter. The last worker to end posts the summary. Every queued report checks
 * that its Run is still run_, so results from a replaced search are dropped.
 */
#include "search/find_in_files.h"

#include "text/error_text.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wertan::search {

namespace {

// Progress is posted after every 32nd file and after the last one, which keeps the UI thread's
// queue short.
constexpr int kProgressEvery = 32;

// Reads a whole regular file into a buffer the worker keeps between files, so the search allocates
// only for the largest file. False with the reason's error number.
bool readInto(const QString& path, std::string* buffer, std::size_t* size, int* code) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *code = errno;
        return false;
    }
    // Non-regular files are refused with EINVAL instead of being read.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *code = S_ISREG(st.st_mode) ? errno : EINVAL;
        ::close(fd);
        return false;
    }
    std::size_t total = 0;
    // Example: an empty buffer and a 10000-byte file give max(0, 10096) = 10096 bytes. A read
    // returning 0 then ends the loop, and a file that grew fills the buffer, which then doubles.
    for (;;) {
        // Room for the reported size and one byte more, which tells whether the file has grown.
        if (buffer->size() < std::size_t(st.st_size) + 1 || total == buffer->size())
            buffer->resize(std::max(buffer->size() * 2, std::size_t(st.st_size) + 4096));
        const ssize_t got = ::read(fd, buffer->data() + total, buffer->size() - total);
        if (got < 0) {
            if (errno == EINTR) continue;
            *code = errno;
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        total += std::size_t(got);
    }
    ::close(fd);
    *size = total;
    return true;
}

bool isUnder(const QString& path, const QString& folder) {
    // The appended '/' keeps folder "/a/b" from taking "/a/bc/x".
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

} // namespace

// State shared by all workers of one search. Counters are atomic. errors is guarded by errorsLock,
// and finished is only touched on the UI thread.
struct FindInFiles::Run {
    explicit Run(TextMatcher m) : matcher(std::move(m)) {}
    TextMatcher matcher;
    SearchRequest request;
    FileMask mask;
    QStringList files;
    QSet<QString> documentPaths;
    std::atomic<bool> stop{false};
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<int> workers{0};
    std::atomic<int> matched{0};
    std::atomic<int> binary{0};
    std::atomic<std::size_t> matches{0};
    QMutex errorsLock;
    QStringList errors;
    bool finished = false; // on the UI thread
};

FindInFiles::FindInFiles(QObject* parent) : QObject(parent) {
    pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

FindInFiles::~FindInFiles() {
    // Workers see stop only between files, so waitForDone lasts until each finishes the file it is
    // on.
    if (run_) run_->stop = true;
    pool_.waitForDone();
}

bool FindInFiles::start(SearchRequest request, QString* error) {
    std::optional<TextMatcher> matcher = TextMatcher::make(request.match, error);
    if (!matcher) return false;
    const QFileInfo folder(request.folder);
    if (request.folder.isEmpty() || !folder.isDir()) {
        if (error)
            *error =
                request.folder.isEmpty()
                    ? QStringLiteral("Nie wybrano katalogu do przeszukania.")
                    : QStringLiteral("Nie ma katalogu %1.").arg(QDir::toNativeSeparators(request.folder));
        return false;
    }
    // The previous run keeps running until it sees stop, but its reports are ignored once run_ is
    // replaced.
    stop();
    auto run = std::make_shared<Run>(std::move(*matcher));
    run->request = std::move(request);
    // The cleaned absolute folder is what isUnder compares the documents' cleaned paths against.
    run->request.folder = QDir::cleanPath(folder.absoluteFilePath());
    run->mask = FileMask(run->request.mask);
    run_ = run;
    pool_.start([this, run] { work(run); });
    return true;
}

void FindInFiles::stop() {
    if (run_) run_->stop = true;
}

bool FindInFiles::isRunning() const {
    return run_ && !run_->finished;
}

// The first worker: the open documents, then the folder's files, then helpers for the other cores.
void FindInFiles::work(const std::shared_ptr<Run>& run) {
    // Counting starts at 1 for this worker, which ends last, so the count cannot reach zero while
    // helpers are still being added.
    run->workers = 1;
    searchDocuments(run);
    // Documents are searched first so documentPaths is complete before their files are removed
    // from the list.
    run->files = filesUnder(run->request.folder, run->mask, &run->stop);
    if (!run->documentPaths.isEmpty())
        run->files.removeIf([&](const QString& path) { return run->documentPaths.contains(path); });
    const int total = int(run->files.size());
    QMetaObject::invokeMethod(
        this,
        [this, run, total] {
            if (run == run_) emit progress(0, total);
        },
        Qt::QueuedConnection);
    // A small folder is not worth a second thread.
    const int helpers = std::min(pool_.maxThreadCount() - 1, total / 8);
    for (int i = 0; i < helpers; ++i) {
        ++run->workers;
        pool_.start([this, run] {
            searchFiles(run);
            workerDone(run);
        });
    }
    searchFiles(run);
    workerDone(run);
}

void FindInFiles::searchFiles(const std::shared_ptr<Run>& run) {
    // Each worker keeps its own buffer, so memory grows only to the largest file it reads.
    std::string buffer;
    const int total = int(run->files.size());
    for (;;) {
        if (run->stop) break;
        // The post-increment hands each index to one worker only; indexes past total simply end
        // the loop.
        const int at = run->next++;
        if (at >= total) break;
        const QString& path = run->files[at];
        std::size_t size = 0;
        int code = 0;
        if (!readInto(path, &buffer, &size, &code)) {
            QMutexLocker lock(&run->errorsLock);
            run->errors << QStringLiteral("Nie można odczytać pliku %1: %2.")
                               .arg(QDir::toNativeSeparators(path), polishErrorReason(code));
        } else {
            FileResult result;
            switch (searchFileBytes(run->matcher, std::string_view(buffer.data(), size),
                                    run->request.asciiEncoding, &result)) {
            case FileVerdict::Matched:
                result.path = path;
                ++run->matched;
                run->matches += result.matches.size();
                QMetaObject::invokeMethod(
                    this,
                    [this, run, result = std::move(result)] {
                        if (run == run_) emit fileFound(result);
                    },
                    Qt::QueuedConnection);
                break;
            case FileVerdict::Binary:
                ++run->binary;
                break;
            case FileVerdict::NoMatch:
                break;
            }
        }
        // Unreadable files count as done too, so progress reaches total.
        const int done = ++run->done;
        if (done % kProgressEvery == 0 || done == total)
            QMetaObject::invokeMethod(
                this,
                [this, run, done, total] {
                    if (run == run_) emit progress(done, total);
                },
                Qt::QueuedConnection);
    }
}

void FindInFiles::searchDocuments(const std::shared_ptr<Run>& run) {
    for (OpenDocumentText& document : run->request.documents) {
        const QString path = QDir::cleanPath(QFileInfo(document.path).absoluteFilePath());
        // Documents outside the folder or rejected by the mask are skipped and their files, if
        // any, are searched from disk.
        if (!isUnder(path, run->request.folder) || !run->mask.matches(QFileInfo(path).fileName())) continue;
        // The path is recorded even without matches, so the file is not searched again from disk
        // and still counts as searched.
        run->documentPaths.insert(path);
        const std::vector<TextMatch> matches = run->matcher.findAll(document.utf8);
        if (matches.empty()) continue;
        FileResult result;
        result.path = path;
        result.fromDocument = true;
        result.format = document.format;
        // Size and hash come from the document's UTF-8 text, not from the file's bytes.
        result.size = document.utf8.size();
        result.hash = contentHash(document.utf8);
        result.matches = locateMatches(document.utf8, matches);
        ++run->matched;
        run->matches += result.matches.size();
        QMetaObject::invokeMethod(
            this,
            [this, run, result = std::move(result)] {
                if (run == run_) emit fileFound(result);
            },
            Qt::QueuedConnection);
    }
}

// The last worker to end reports the search's end.
void FindInFiles::workerDone(const std::shared_ptr<Run>& run) {
    if (--run->workers > 0) return;
    SearchSummary summary;
    // Documents are counted apart from the files because done counts files only.
    summary.filesSearched = run->done + int(run->documentPaths.size());
    summary.filesMatched = run->matched;
    summary.matches = run->matches;
    summary.binarySkipped = run->binary;
    {
        QMutexLocker lock(&run->errorsLock);
        summary.errors = run->errors;
    }
    // Workers add errors in no fixed order, so sorting gives a stable list.
    summary.errors.sort();
    summary.stopped = run->stop;
    QMetaObject::invokeMethod(
        this,
        [this, run, summary] {
            // finished is set for every run, including replaced ones, but only the current run
            // emits.
            run->finished = true;
            if (run == run_) emit finished(summary);
        },
        Qt::QueuedConnection);
}

ReplaceInFiles::ReplaceInFiles(QObject* parent) : QObject(parent) {
    // One thread writes the files one after another, in the order of the changes.
    pool_.setMaxThreadCount(1);
}

ReplaceInFiles::~ReplaceInFiles() {
    pool_.waitForDone();
}

bool ReplaceInFiles::start(std::vector<FileChange> changes) {
    // running_ is only read and written on the UI thread, here and in the queued lambda that
    // clears it.
    if (running_) return false;
    running_ = true;
    pool_.start([this, changes = std::move(changes)] {
        std::vector<ReplaceOutcome> outcomes;
        outcomes.reserve(changes.size());
        for (const FileChange& change : changes)
            outcomes.push_back(replaceInFile(change.file, change.chosen));
        QMetaObject::invokeMethod(
            this,
            [this, outcomes = std::move(outcomes)] {
                running_ = false;
                emit finished(outcomes);
            },
            Qt::QueuedConnection);
    });
    return true;
}

} // namespace wertan::search
