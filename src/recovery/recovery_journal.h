#pragma once
// The recovery journal of one document. While the document holds unsaved changes its text is
// journalled: where the text starts from, then only the edits, gathered in memory and handed to
// the writer's thread at most half a second after the first of them, so that every keystroke is
// on the disk within a second and typing never waits for it. A save, a return to the saved text
// or the document's end removes the journal.
//
// A document read from a local file starts from that file: when it is read or saved the file is
// checked on another thread (its stamp, its checksum, the length of its decoded text), and while
// every change of the text since is an edit the journal heard, the journal holds a reference to
// the file and the edits. Otherwise (an untitled or remote document, a file changed since, a text
// replaced whole) the journal starts from a snapshot of the text, read from the editor in pieces
// while the program is idle and written by the writer's thread as it comes: no copy of the whole
// text is made on the typing thread.
#include "recovery/journal_base.h"
#include "recovery/journal_format.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace wertan {

class Document;
class JournalWriter;

class RecoveryJournal : public QObject {
    Q_OBJECT
public:
    // How the journal reads the document's text (UTF-8, as the editor holds it) and caret.
    struct TextAccess {
        std::function<qint64()> length;
        // The bytes [position, position + length) of the text.
        std::function<QByteArray(qint64 position, qint64 length)> piece;
        std::function<qint64()> caret;
        // Has every edit made so far recorded (the editor may report some a moment late).
        std::function<void()> settle;
    };
    // Edits gathered in memory are written at most this long after the first of them.
    static constexpr int kDelayMs = 500;
    // A snapshot is read from the editor this much at a time.
    static constexpr qint64 kPieceBytes = 2 << 20;

    RecoveryJournal(Document* document, QString path, JournalHeader header, JournalWriter& writer,
                    QObject* parent = nullptr);
    // The document's end removes its journal.
    ~RecoveryJournal() override;

    const QString& path() const { return path_; }
    // Until the text can be read nothing is journalled.
    void setTextAccess(TextAccess access);

    // The editor replaced `removed` bytes at `position` by `inserted`.
    void recordEdit(qint64 position, qint64 removed, std::string_view inserted);
    // The whole text was replaced in a way no edit reports: the next write takes a new snapshot.
    void recordTextReset();
    // Writes what is pending now instead of after the delay (a snapshot goes on in idle time).
    void flush();
    // Writes what is pending now and waits for what the journal needs first: the check of the
    // document's file, every piece of a snapshot. The writer may still be writing on return.
    void flushNow();
    // Whether a journal file exists or is about to.
    bool isOpen() const { return open_ || copy_.active; }
    // Whether the journal holds a reference to the document's file rather than its text.
    bool startsFromFile() const { return open_ && openOnBase_; }

private:
    enum class BasePhase { None, Probing, Ready };

    void schedule();
    void discard();
    JournalDescription description() const;
    // Takes the document's file as the base, when the text is that file's text now.
    void captureBase();
    void dropBase();
    void onProbed(const BaseProbe& probe);
    void onChangedChanged(bool changed);
    void writeOnBase();
    // A new snapshot, read in pieces: the text as it was when it began, with the edits made to the
    // part already read written after it.
    void startSnapshot();
    void copyPiece();
    void finishSnapshot();
    void abandonSnapshot();

    Document* document_;
    QString path_;
    JournalHeader header_;
    JournalWriter& writer_;
    TextAccess access_;
    QTimer delay_;
    QTimer pieceTimer_;

    // A journal file holds the text up to the edits handed to the writer.
    bool open_ = false;
    bool openOnBase_ = false;
    // A file exists at the path, maybe of an earlier text; a discard removes it.
    bool fileExists_ = false;
    // Edit records not yet handed to the writer; without an open journal, every edit since the base.
    std::string pending_;
    bool pendingWrite_ = false;
    // Bytes of edits written after the start; past the text's own size a new snapshot is cheaper
    // to read back than the edits.
    std::uint64_t editBytes_ = 0;
    std::uint64_t textBytes_ = 0;
    QDateTime lastChange_;

    struct {
        BasePhase phase = BasePhase::None;
        BaseCandidate candidate;
        JournalBase base;
        std::shared_ptr<BaseProbeTicket> ticket;
        bool editHeard = false; // since the capture
        bool waitedFor = false; // a write waits for the probe's result
    } base_;

    struct {
        bool active = false;
        qint64 position = 0; // read so far, in the present text
        std::uint64_t written = 0;
        std::string edits; // made to the part already read
    } copy_;
};

} // namespace wertan
