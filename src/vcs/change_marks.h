#pragma once
// The change marks of open documents, computed off the UI thread. A document asks for its marks
// with its current bytes and its revision (a number that grows with each edit); the answer comes
// by signal, and only the answer to the latest request of each document is delivered, so a slow
// answer never overwrites a newer one. The base of each file (its text in the index or HEAD) is
// read once and kept until the repository or the file changes.
#include "vcs/line_changes.h"
#include "vcs/repository.h"

#include "text/shared_text.h"

#include <QByteArray>
#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <memory>
#include <vector>

namespace wertan::vcs {

struct ChangeMarks {
    BaseStatus status = BaseStatus::NoRepository;
    RepositoryPlace place;
    QString branch;
    std::vector<ChangeHunk> hunks; // empty unless status is Found and the text differs
};

struct DiffText {
    BaseStatus status = BaseStatus::NoRepository;
    QString path;     // the file's path in the repository
    QByteArray patch; // the unified diff against HEAD, in the document's own bytes; "" when equal
};

// The marks of a document's bytes against the base of the file at `filePath` (synchronous; any
// thread).
ChangeMarks computeChangeMarks(const QString& filePath, std::string_view bytes,
                               DiffBase base = DiffBase::Index);

// The document's diff against HEAD (synchronous; any thread).
DiffText computeDiffText(const QString& filePath, std::string_view bytes);

class BaseCache;

class ChangeMarksService : public QObject {
    Q_OBJECT
public:
    explicit ChangeMarksService(QObject* parent = nullptr);
    // Waits for the background work that is still running (it takes milliseconds).
    ~ChangeMarksService() override;

    // The text documents are compared with (the index by default). Clears the kept bases.
    void setDiffBase(DiffBase base);
    DiffBase diffBase() const { return diffBase_; }

    // Computes the marks of one document in the background; marksReady follows unless the same
    // document asks again before it (then only the later request is answered). `holdsFile` tells
    // that the bytes are the file's as last read or saved: when git finds the file unchanged the
    // marks are known without reading its base.
    void refresh(quint64 document, const QString& filePath, SharedText bytes, quint64 revision,
                 bool holdsFile = false);
    // The document's unified diff against HEAD in the background; diffReady follows.
    void requestDiff(quint64 document, const QString& filePath, const QByteArray& bytes);
    // Forgets the kept base of one file (after it was saved) or of every file (after the
    // repository changed), so the next refresh reads it again.
    void invalidate(const QString& filePath = QString());
    // Forgets a closed document: answers still on their way for it are dropped.
    void forget(quint64 document);

signals:
    void marksReady(quint64 document, quint64 revision, const wertan::vcs::ChangeMarks& marks);
    void diffReady(quint64 document, const wertan::vcs::DiffText& diff);

private:
    struct Request {
        QString filePath;
        SharedText bytes;
        quint64 revision = 0;
        bool holdsFile = false;
    };
    struct DocumentState {
        quint64 latestTicket = 0;  // the ticket of the latest request
        quint64 runningTicket = 0; // the ticket of the computation under way, 0 for none
        bool hasPending = false;
        Request pending;
    };
    void start(quint64 document, DocumentState& state);
    void finished(quint64 document, quint64 ticket, quint64 revision, const ChangeMarks& marks);

    DiffBase diffBase_ = DiffBase::Index;
    std::shared_ptr<BaseCache> cache_;
    quint64 nextTicket_ = 0;
    QHash<quint64, DocumentState> documents_;
    QThreadPool pool_;
};

// Runs an action once typing has paused: each trigger() restarts the wait.
class Debouncer : public QObject {
    Q_OBJECT
public:
    explicit Debouncer(int milliseconds, QObject* parent = nullptr);
    void trigger();
    // Fires now when a trigger is waiting (say, on save).
    void flush();
    void cancel();
    bool isPending() const { return timer_.isActive(); }
    int interval() const { return timer_.interval(); }

signals:
    void fired();

private:
    QTimer timer_;
};

} // namespace wertan::vcs

Q_DECLARE_METATYPE(wertan::vcs::ChangeMarks)
Q_DECLARE_METATYPE(wertan::vcs::DiffText)
