/*
 * Computes change marks and diffs of documents against a file's base in a thread pool and hands
 * each answer back to the service's own thread by a queued call. refresh records each request
 * under a growing ticket, and at most one computation per document runs; start moves the waiting
 * request into a pool task. The task reads the base through BaseCache, shared with the tasks by
 * shared_ptr and guarded by a mutex, then posts finished, which starts the next waiting request or
 * emits marksReady. Debouncer is a single-shot timer that callers restart on each edit.
 */
#include "vcs/change_marks.h"

#include <QMutex>
#include <QMutexLocker>

namespace wertan::vcs {

// The bases read so far, by file and kind, shared with the background work.
class BaseCache {
public:
    // The lock is released during readBase, so a slow git read does not block other callers. Two
    // tasks missing the same key both read it, and the later insert replaces the earlier.
    std::shared_ptr<const BaseText> get(const QString& filePath, DiffBase base) {
        const QString key = keyOf(filePath, base);
        quint64 generation = 0;
        {
            QMutexLocker lock(&mutex_);
            const auto found = bases_.constFind(key);
            if (found != bases_.cend()) return found.value();
            generation = generation_;
        }
        auto read = std::make_shared<const BaseText>(readBase(filePath, base));
        QMutexLocker lock(&mutex_);
        // A base read while it was being forgotten may be out of date: use it once, keep it not.
        if (generation == generation_) bases_.insert(key, read);
        return read;
    }
    // Raising the generation makes every read begun before this call skip storing its result; an
    // empty path clears the bases of all files.
    void forget(const QString& filePath) {
        QMutexLocker lock(&mutex_);
        ++generation_;
        if (filePath.isEmpty()) {
            bases_.clear();
            return;
        }
        bases_.remove(keyOf(filePath, DiffBase::Index));
        bases_.remove(keyOf(filePath, DiffBase::Head));
    }

private:
    // The prefix letter keeps a file's index base and HEAD base under distinct keys.
    static QString keyOf(const QString& filePath, DiffBase base) {
        return (base == DiffBase::Index ? QLatin1Char('i') : QLatin1Char('h')) + filePath;
    }
    QMutex mutex_;
    quint64 generation_ = 0;
    QHash<QString, std::shared_ptr<const BaseText>> bases_;
};

namespace {

// Status, place and branch are copied whatever the status; hunks are computed only for a found
// base.
ChangeMarks marksFrom(const BaseText& base, std::string_view bytes) {
    ChangeMarks marks;
    marks.status = base.status;
    marks.place = base.place;
    marks.branch = base.branch;
    if (base.status == BaseStatus::Found) marks.hunks = changedLines(base.bytes, bytes);
    return marks;
}

std::string_view viewOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

ChangeMarks computeChangeMarks(const QString& filePath, std::string_view bytes, DiffBase base) {
    return marksFrom(readBase(filePath, base), bytes);
}

DiffText computeDiffText(const QString& filePath, std::string_view bytes) {
    const BaseText base = readBase(filePath, DiffBase::Head);
    DiffText diff;
    diff.status = base.status;
    diff.path = base.place.relativePath;
    if (base.status != BaseStatus::Found) return diff;
    const std::string patch = unifiedDiff(base.bytes, bytes, diff.path.toStdString());
    diff.patch = QByteArray(patch.data(), static_cast<qsizetype>(patch.size()));
    return diff;
}

ChangeMarksService::ChangeMarksService(QObject* parent)
    : QObject(parent), cache_(std::make_shared<BaseCache>()) {
    qRegisterMetaType<wertan::vcs::ChangeMarks>();
    qRegisterMetaType<wertan::vcs::DiffText>();
    // Two threads serve all documents and all diff requests together.
    pool_.setMaxThreadCount(2);
}

ChangeMarksService::~ChangeMarksService() {
    // Pool tasks capture this, so none may still run once the members are destroyed.
    pool_.waitForDone();
}

void ChangeMarksService::setDiffBase(DiffBase base) {
    diffBase_ = base;
    cache_->forget({});
}

void ChangeMarksService::refresh(quint64 document, const QString& filePath, SharedText bytes,
                                 quint64 revision, bool holdsFile) {
    DocumentState& state = documents_[document];
    state.latestTicket = ++nextTicket_;
    state.pending = {filePath, std::move(bytes), revision, holdsFile};
    state.hasPending = true;
    // One computation per document at a time: a request made meanwhile waits, and replaces any
    // request that was waiting before it.
    if (state.runningTicket == 0) start(document, state);
}

// Example: request 1 runs; requests 2 and 3 arrive, 3 replacing 2 as pending; finishing 1 starts 3
// and drops 1's answer; finishing 3 emits marksReady. The base kind is copied now, so a later
// setDiffBase does not change this computation.
void ChangeMarksService::start(quint64 document, DocumentState& state) {
    Request request = std::move(state.pending);
    state.hasPending = false;
    const quint64 ticket = state.latestTicket;
    state.runningTicket = ticket;
    const DiffBase base = diffBase_;
    pool_.start([this, cache = cache_, document, ticket, base, request = std::move(request)] {
        ChangeMarks marks;
        // A document that holds its file, which git finds unchanged, has no marks: its base (for a
        // large file a copy as large, and git's work to unpack it) is read once it is edited.
        BaseText unchanged;
        if (request.holdsFile && !request.filePath.isEmpty() &&
            fileMatchesBase(request.filePath, &unchanged)) {
            marks.status = unchanged.status;
            marks.place = unchanged.place;
            marks.branch = unchanged.branch;
        } else {
            marks = marksFrom(*cache->get(request.filePath, base), request.bytes.view());
        }
        QMetaObject::invokeMethod(
            this,
            [this, document, ticket, revision = request.revision, marks = std::move(marks)] {
                finished(document, ticket, revision, marks);
            },
            Qt::QueuedConnection);
    });
}

void ChangeMarksService::finished(quint64 document, quint64 ticket, quint64 revision,
                                  const ChangeMarks& marks) {
    const auto found = documents_.find(document);
    // A document forgotten meanwhile (and perhaps asked about again since) drops the answer.
    if (found == documents_.end() || found.value().runningTicket != ticket) return;
    DocumentState& state = found.value();
    state.runningTicket = 0;
    // A newer request is waiting, so this answer is already stale: it is dropped and the waiting
    // request starts.
    if (state.hasPending) {
        start(document, state);
        return;
    }
    if (ticket == state.latestTicket) emit marksReady(document, revision, marks);
}

void ChangeMarksService::requestDiff(quint64 document, const QString& filePath, const QByteArray& bytes) {
    // Diff requests are not ticketed: each is answered, and two for one document may finish in
    // either order.
    pool_.start([this, document, filePath, bytes] {
        DiffText diff = computeDiffText(filePath, viewOf(bytes));
        QMetaObject::invokeMethod(
            this, [this, document, diff = std::move(diff)] { emit diffReady(document, diff); },
            Qt::QueuedConnection);
    });
}

void ChangeMarksService::invalidate(const QString& filePath) {
    cache_->forget(filePath);
}

// A task still running for the document then finds no state, or a new state whose running ticket
// differs, and its answer is dropped.
void ChangeMarksService::forget(quint64 document) {
    documents_.remove(document);
}

Debouncer::Debouncer(int milliseconds, QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setInterval(milliseconds);
    connect(&timer_, &QTimer::timeout, this, &Debouncer::fired);
}

void Debouncer::trigger() {
    timer_.start();
}

// Does nothing when no trigger waits, so a save without edits does not fire.
void Debouncer::flush() {
    if (!timer_.isActive()) return;
    timer_.stop();
    emit fired();
}

void Debouncer::cancel() {
    timer_.stop();
}

} // namespace wertan::vcs
