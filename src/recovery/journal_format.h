#pragma once
// The bytes of a recovery journal. A journal is a list of records after a line naming the format:
// a header (the process that wrote it), the document's description (origin, caption, text format,
// caret, time of the last change; a later one replaces an earlier one), a snapshot of the whole
// text, and the edits made after the snapshot. Each record carries a checksum, so a journal cut
// short while it was appended to loses only its last record, and any other damage is noticed.
#include "documents/document.h"
#include "text/text_format.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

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

// One edit after the snapshot: bytes [position, position + removed) replaced by `inserted`.
struct JournalEdit {
    std::uint64_t position = 0;
    std::uint64_t removed = 0;
    std::string_view inserted;
};

// Record encoders; each returns the record's bytes to be appended.
std::string journalStart(); // the line that opens every journal
std::string headerRecord(const JournalHeader& header);
std::string descriptionRecord(const JournalDescription& description);
std::string snapshotRecord(std::string_view utf8);
// The snapshot record in three pieces, so that a large text is written without being copied again:
// the head, the text itself, the tail (its checksum).
std::string snapshotHead(std::size_t size);
std::string snapshotTail(std::string_view utf8);
std::string editRecord(const JournalEdit& edit);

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
    JournalHeader header;
    JournalDescription description;
    std::string text; // UTF-8, as the editor held it
};

ParsedJournal parseJournal(std::string_view bytes);

// CRC-32 (the polynomial of zip files) of a byte range, continuing from `crc`.
std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);

} // namespace wertan
