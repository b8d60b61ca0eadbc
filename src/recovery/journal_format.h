#pragma once
// The bytes of a recovery journal. A journal is a list of records after a line naming the format:
// a header (the process that wrote it), the document's description (origin, caption, text format,
// caret, time of the last change; a later one replaces an earlier one), where the text starts
// from, and the edits made after that. The text starts either from a snapshot of the whole text
// or, for a document read from a local file, from a reference to that file as it was read (its
// size, modification time, inode and checksum), so a large file is not copied into its journal.
// Each record carries a checksum of its own bytes, so a journal cut short while it was appended
// to loses only its last record, and any other damage is noticed.
//
// Format 2 adds the file reference and reads every journal of format 1. Record types in capitals
// change the text or its description and must be understood; a record type in lower case is an
// addition a reader may skip when it does not know it.
#include "documents/document.h"
#include "recovery/file_stamp.h"
#include "text/crc32.h"
#include "text/text_format.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wertan {

// The process a journal belongs to.
struct JournalHeader {
    qint64 pid = 0;
    // The process's start in the system's clock ticks since boot, with the boot's id: together with
    // the pid they name one process, even after the pid is reused.
    qint64 processStart = 0;
    QString bootId;
};

// What the document was when its journal was last written.
struct JournalDescription {
    DocumentOrigin origin;
    QString caption;
    TextFormat format;
    qint64 caret = 0; // byte position in the UTF-8 text
    QDateTime lastChange;
};

// The file a document's text was read from, as it was read: the text is that file's bytes
// decoded in `encoding` (without the byte order mark, when it has one) and `textLength` bytes long
// in UTF-8.
struct JournalBase {
    QString path;
    FileStamp stamp;
    std::uint32_t crc = 0; // CRC-32 of the file's bytes
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false;
    qint64 textLength = 0;
    bool operator==(const JournalBase&) const = default;
};

// One edit after the start: bytes [position, position + removed) replaced by `inserted`.
struct JournalEdit {
    std::uint64_t position = 0;
    std::uint64_t removed = 0;
    std::string_view inserted;
};

// The same, owning its bytes.
struct StoredEdit {
    std::uint64_t position = 0;
    std::uint64_t removed = 0;
    std::string inserted;
};

// The version of the format this program writes.
constexpr int kJournalFormat = 2;

// Record encoders; each returns the record's bytes to be appended.
std::string journalStart(int format = kJournalFormat); // the line that opens every journal
std::string headerRecord(const JournalHeader& header);
std::string descriptionRecord(const JournalDescription& description);
std::string baseRecord(const JournalBase& base);
std::string snapshotRecord(std::string_view utf8);
// The snapshot record in pieces, so that a large text is written as it is read: the head, the
// text itself, the tail (the checksum of the record's type and text, computed over the pieces as
// they go by with snapshotCrc).
std::string snapshotHead(std::uint64_t size);
std::uint32_t snapshotCrcStart();
std::string snapshotTail(std::uint32_t crc);
std::string editRecord(const JournalEdit& edit);
// Where the length of a snapshot record whose head starts at `headOffset` is written.
constexpr std::uint64_t snapshotLengthOffset(std::uint64_t headOffset) {
    return headOffset + 1;
}
// A length as records write it (8 bytes, little-endian).
std::string lengthBytes(std::uint64_t length);

// A journal read back.
struct ParsedJournal {
    enum class Status {
        Complete,   // every record read
        CutShort,   // the last record was cut off or torn; the text is as of the one before
        NoSnapshot, // written no further than its header: nothing to bring back
        Damaged     // anything else; `error` says what
    };
    Status status = Status::Damaged;
    QString error; // Polish, for a damaged journal
    int format = 0;
    JournalHeader header;
    JournalDescription description;
    // With a snapshot: the text (UTF-8, as the editor held it). With a base: the base's text is
    // read from its file and `edits` are applied to it (resolveWithBase).
    std::string text;
    std::optional<JournalBase> base;
    std::vector<StoredEdit> edits;
    // The text as of a full snapshot written before the base, when there was one: what can still
    // come back when the base's file has changed.
    std::optional<std::string> fallbackText;
};

ParsedJournal parseJournal(std::string_view bytes);

// The text of a journal that starts from a base, from the bytes of the base's file: decoded as the
// base says, checked against its length, the edits applied. False with the reason in Polish when
// the edits do not fit that text.
bool resolveWithBase(const ParsedJournal& journal, std::string_view fileBytes, std::string* text,
                     QString* error);

} // namespace wertan
