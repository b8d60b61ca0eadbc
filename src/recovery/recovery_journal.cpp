#include "recovery/recovery_journal.h"

#include "documents/document.h"
#include "recovery/journal_writer.h"

namespace wertan {

namespace {
// Edits up to this size are kept as edits whatever the snapshot's size.
constexpr std::uint64_t kMinimumEditBytes = 1 << 20;
} // namespace

RecoveryJournal::RecoveryJournal(Document* document, QString path, JournalHeader header,
                                 JournalWriter& writer, QObject* parent)
    : QObject(parent), document_(document), path_(std::move(path)), header_(std::move(header)),
      writer_(writer) {
    delay_.setSingleShot(true);
    delay_.setInterval(kDelayMs);
    connect(&delay_, &QTimer::timeout, this, &RecoveryJournal::flush);
    connect(document_, &Document::changedChanged, this, [this](bool changed) {
        if (changed)
            schedule();
        else
            discard();
    });
    connect(document_, &Document::saved, this, &RecoveryJournal::discard);
    // A new name, origin or encoding is written with the next description.
    for (auto signal : {&Document::captionChanged, &Document::originChanged, &Document::formatChanged})
        connect(document_, signal, this, [this] {
            if (document_->isChanged()) {
                pendingWrite_ = true;
                schedule();
            }
        });
}

RecoveryJournal::~RecoveryJournal() {
    discard();
}

void RecoveryJournal::setTextAccess(TextAccess access) {
    access_ = std::move(access);
    if (document_->isChanged()) schedule();
}

void RecoveryJournal::recordEdit(qint64 position, qint64 removed, std::string_view inserted) {
    lastChange_ = QDateTime::currentDateTime();
    if (snapshotTaken_) {
        pending_ += editRecord({std::uint64_t(position), std::uint64_t(removed), inserted});
        pendingWrite_ = true;
    }
    schedule();
}

void RecoveryJournal::recordTextReset() {
    lastChange_ = QDateTime::currentDateTime();
    snapshotTaken_ = false;
    pending_.clear();
    schedule();
}

void RecoveryJournal::schedule() {
    // Not restarted by later edits: a long stretch of typing is written every half second.
    if (!delay_.isActive()) delay_.start();
}

void RecoveryJournal::flush() {
    delay_.stop();
    if (!access_.text) return;
    if (access_.settle) access_.settle();
    if (!document_->isChanged()) {
        discard();
        return;
    }
    if (!snapshotTaken_ || editBytes_ + pending_.size() > std::max(kMinimumEditBytes, snapshotBytes_)) {
        writeSnapshot();
        return;
    }
    if (!pendingWrite_) return;
    std::string bytes = std::move(pending_);
    pending_.clear();
    editBytes_ += bytes.size();
    bytes += descriptionRecord(description());
    pendingWrite_ = false;
    writer_.append(path_, std::move(bytes));
}

void RecoveryJournal::writeSnapshot() {
    // The one copy of the whole text on the typing thread: once when the document becomes changed,
    // and again only after as many bytes of edits as the text holds. Its checksum is the writer's.
    std::string text(access_.text());
    std::string bytes = journalStart();
    bytes += headerRecord(header_);
    bytes += descriptionRecord(description());
    snapshotBytes_ = text.size();
    editBytes_ = 0;
    pending_.clear();
    pendingWrite_ = false;
    snapshotTaken_ = true;
    writer_.replaceWithSnapshot(path_, std::move(bytes), std::move(text));
}

void RecoveryJournal::discard() {
    delay_.stop();
    pending_.clear();
    pendingWrite_ = false;
    if (!snapshotTaken_) return;
    snapshotTaken_ = false;
    writer_.remove(path_);
}

JournalDescription RecoveryJournal::description() const {
    JournalDescription d;
    d.origin = document_->origin();
    d.caption = document_->caption();
    d.format = document_->format();
    d.caret = access_.caret ? access_.caret() : 0;
    d.lastChange = lastChange_.isValid() ? lastChange_ : QDateTime::currentDateTime();
    return d;
}

} // namespace wertan
