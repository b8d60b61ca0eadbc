#pragma once
// The file a journalled document was read from, as the base of its journal. While the text is that
// file's text plus the edits heard since it was read, the journal holds a reference to the file
// and the edits instead of a copy of the text. The file is read again and checked off the typing
// thread when the document is read or saved, and once more before a recovery applies the edits.
#include "recovery/journal_format.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace wertan {

// What the program knows of a file it has just read into an editor (or written from it).
struct BaseCandidate {
    QString path;
    FileStamp stamp;       // taken when the program read or wrote the file
    qint64 textLength = 0; // of the editor's UTF-8 text then
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false;
};

// The file checked: the base it makes, or why it cannot be one.
struct BaseProbe {
    bool ok = false;
    JournalBase base;
    QString reason; // Polish, when not ok
};

// The length in UTF-8 of a file's bytes decoded as the editor decodes them.
qint64 decodedTextLength(std::string_view bytes, TextEncoding encoding, bool byteOrderMark);

// Reads the file: it must still have the candidate's stamp from start to end, and decode to text of
// the candidate's length. `cancelled` is looked at between pieces.
BaseProbe probeBase(const BaseCandidate& candidate, const std::atomic<bool>* cancelled = nullptr);

// One probe running on another thread for an object of the typing thread. The result is handed to
// `done` on the receiver's thread unless the probe was cancelled first; `wait` takes the result at
// once instead (the queued hand-over then does nothing). Made with std::make_shared: the hand-over
// keeps it alive.
class BaseProbeTicket : public std::enable_shared_from_this<BaseProbeTicket> {
public:
    BaseProbeTicket(QObject* receiver, std::function<void(const BaseProbe&)> done);
    void cancel();
    bool isCancelled() const { return cancelled_; }
    const std::atomic<bool>* cancelFlag() const { return &cancelled_; }
    // Called on the probe's thread with the result.
    void finish(BaseProbe result);
    // Blocks until the probe finished; the result, or nothing when it was cancelled.
    std::optional<BaseProbe> wait();

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    std::atomic<bool> cancelled_{false};
    bool done_ = false;
    bool taken_ = false;
    QObject* receiver_;
    std::function<void(const BaseProbe&)> deliver_;
    BaseProbe result_;
};

// A base checked again when its journal is read back.
struct BaseCheck {
    enum class Outcome {
        Same,        // the file as it was read
        SameContent, // a new time or inode, but the same size and checksum: the text is the same
        Changed,     // other content, or gone
    };
    Outcome outcome = Outcome::Changed;
    QString reason;    // Polish: what differs, or the system's reason the file cannot be read
    std::string bytes; // the file's bytes when it is usable
};
BaseCheck checkBase(const JournalBase& base);

} // namespace wertan
