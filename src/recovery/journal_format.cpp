/*
 * Encodes and decodes recovery journals: a start line with the format number, then framed records
 * whose CRC-32 covers type and payload. Encoders return each record as one string for the caller
 * to append, and a snapshot can also be built as head, text and tail. parseJournal checks each
 * frame and hands it to takeRecord, which fills a ParsedJournal, replaying edits after a snapshot
 * into an EditedText gap buffer while edits after a base are only stored. resolveWithBase later
 * decodes the base file's bytes and applies those stored edits.
 */
#include "recovery/journal_format.h"

#include "text/win1250.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstring>

namespace wertan {

namespace {
// The start line is this prefix, the format number in decimal and a newline.
const std::string_view kStartPrefix = "WERTANPHP-JOURNAL ";

// Each letter is a record's type byte; takeRecord accepts other bytes only as skippable lower-case
// types from format 2 on.
enum RecordType : char { Header = 'H', Description = 'D', Snapshot = 'S', Edit = 'E', Base = 'B' };

// Type byte, 8-byte little-endian payload length, payload, 4-byte little-endian CRC of type and payload.
constexpr std::size_t kFrame = 1 + 8 + 4;

// Little-endian: putNumber(out, 300, 2) appends 0x2C then 0x01, and number reads them back as 300.
// number expects the caller to have checked that at + bytes lies inside in.
void putNumber(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

std::uint64_t number(std::string_view in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint64_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return value;
}

// Used as the starting value of the payload's CRC, so the stored sum runs over the type byte and
// then the payload, and a changed type byte fails the check too.
std::uint32_t typeCrc(char type) {
    return crc32(std::string_view(&type, 1));
}

std::string record(RecordType type, std::string_view payload) {
    std::string out;
    out.reserve(kFrame + payload.size());
    out.push_back(char(type));
    putNumber(out, payload.size(), 8);
    out.append(payload);
    putNumber(out, crc32(payload, typeCrc(type)), 4);
    return out;
}

std::string json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// ok is false for invalid JSON or a top level that is not an object; the object returned is then
// empty.
QJsonObject object(std::string_view payload, bool* ok) {
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(payload.data(), qsizetype(payload.size())), &error);
    *ok = error.error == QJsonParseError::NoError && document.isObject();
    return document.object();
}

// 64-bit numbers go into JSON as decimal strings: a JSON number is a double and loses digits.
QString bigNumber(qint64 value) {
    return QString::number(value);
}

// A missing key or a non-numeric string gives false and sets *value to 0.
bool readBigNumber(const QJsonObject& o, const char* key, qint64* value) {
    bool ok = false;
    *value = o.value(QLatin1String(key)).toString().toLongLong(&ok);
    return ok;
}

// A text being rebuilt from its start and edits: a gap buffer, so that a run of edits near each
// other (typing) moves only the bytes between them, whatever the text's size.
class EditedText {
public:
    void assign(std::string_view text) {
        buffer_.assign(text);
        gapStart_ = gapEnd_ = buffer_.size();
    }
    std::uint64_t size() const { return buffer_.size() - (gapEnd_ - gapStart_); }
    // False when the edit does not fit the text.
    bool replace(std::uint64_t position, std::uint64_t removed, std::string_view inserted) {
        // Tested as a subtraction so that a huge removed cannot overflow position + removed; a
        // failed test leaves the text as it was.
        if (position > size() || removed > size() - position) return false;
        // Example: on "abcdef", replace(2, 1, "XY") moves the empty gap to 2, widens it over 'c',
        // grows it because 1 byte cannot take 2, and copies "XY" in, giving "abXYdef".
        moveGap(std::size_t(position));
        gapEnd_ += std::size_t(removed);
        if (gapEnd_ - gapStart_ < inserted.size()) grow(inserted.size());
        std::copy(inserted.begin(), inserted.end(), buffer_.begin() + std::ptrdiff_t(gapStart_));
        gapStart_ += inserted.size();
        return true;
    }
    // The gap is erased first, so the string moved out is exactly the text.
    std::string take() {
        buffer_.erase(gapStart_, gapEnd_ - gapStart_);
        gapStart_ = gapEnd_ = buffer_.size();
        return std::move(buffer_);
    }
    std::string copy() const {
        std::string out(buffer_, 0, gapStart_);
        out.append(buffer_, gapEnd_);
        return out;
    }

private:
    // Left: the n bytes before the gap move up to end at its far edge; right: the n bytes after it
    // move down to its start. The gap's width stays.
    void moveGap(std::size_t position) {
        char* data = buffer_.data();
        if (position < gapStart_) {
            const std::size_t n = gapStart_ - position;
            std::memmove(data + gapEnd_ - n, data + position, n);
            gapStart_ -= n;
            gapEnd_ -= n;
        } else if (position > gapStart_) {
            const std::size_t n = position - gapStart_;
            std::memmove(data + gapStart_, data + gapEnd_, n);
            gapStart_ += n;
            gapEnd_ += n;
        }
    }
    // Adds at least an eighth of the buffer plus 4096 bytes, so typing rarely reallocates; the
    // text after the gap goes to the new end so the added room joins the gap. Example: a 6-byte
    // buffer needing 2 bytes grows by 4096.
    void grow(std::size_t needed) {
        const std::size_t extra = std::max<std::size_t>(needed, buffer_.size() / 8 + 4096);
        const std::size_t after = buffer_.size() - gapEnd_;
        buffer_.resize(buffer_.size() + extra);
        char* data = buffer_.data();
        std::memmove(data + buffer_.size() - after, data + gapEnd_, after);
        gapEnd_ = buffer_.size() - after;
    }

    std::string buffer_;
    std::size_t gapStart_ = 0, gapEnd_ = 0;
};

const char* kindName(DocumentOrigin::Kind kind) {
    switch (kind) {
    case DocumentOrigin::Kind::Local:
        return "local";
    case DocumentOrigin::Kind::Remote:
        return "remote";
    case DocumentOrigin::Kind::Untitled:
        break;
    }
    return "untitled";
}

// Only the three named protocols are matched by name; any other key, an empty one included, reads
// as plain Ftp.
RemoteProtocol protocolOfKey(const QString& key) {
    for (RemoteProtocol protocol :
         {RemoteProtocol::FtpExplicitTls, RemoteProtocol::FtpImplicitTls, RemoteProtocol::Sftp})
        if (key == QLatin1String(remoteProtocolName(protocol))) return protocol;
    return RemoteProtocol::Ftp;
}

const char* lineEndName(LineEnd end) {
    return end == LineEnd::CrLf ? "crlf" : end == LineEnd::Cr ? "cr" : "lf";
}

bool readDescription(const QJsonObject& o, JournalDescription* d) {
    const QString kind = o.value(QStringLiteral("kind")).toString();
    const QString path = o.value(QStringLiteral("path")).toString();
    if (kind == QStringLiteral("local")) {
        d->origin = DocumentOrigin::local(path);
    } else if (kind == QStringLiteral("remote")) {
        if (o.contains(QStringLiteral("host"))) {
            RemoteOrigin site;
            site.host = o.value(QStringLiteral("host")).toString().toStdString();
            site.port = o.value(QStringLiteral("port")).toString().toStdString();
            site.login = o.value(QStringLiteral("login")).toString().toStdString();
            site.remoteFile = o.value(QStringLiteral("remoteFile")).toString().toStdString();
            site.localCopy = o.value(QStringLiteral("localCopy")).toString();
            site.protocol = protocolOfKey(o.value(QStringLiteral("protocol")).toString());
            d->origin = DocumentOrigin::remote(path, site);
        } else {
            d->origin = DocumentOrigin::remote(path);
        }
    } else if (kind == QStringLiteral("untitled")) {
        d->origin = DocumentOrigin::untitled(path);
    } else {
        return false;
    }
    d->caption = o.value(QStringLiteral("caption")).toString();
    const QString encoding = o.value(QStringLiteral("encoding")).toString();
    if (encoding == QStringLiteral("utf-8"))
        d->format.encoding = TextEncoding::Utf8;
    else if (encoding == QStringLiteral("windows-1250"))
        d->format.encoding = TextEncoding::Windows1250;
    else
        return false;
    d->format.byteOrderMark = o.value(QStringLiteral("bom")).toBool();
    const QString end = o.value(QStringLiteral("lineEnd")).toString();
    if (end == QStringLiteral("crlf"))
        d->format.lineEnd = LineEnd::CrLf;
    else if (end == QStringLiteral("cr"))
        d->format.lineEnd = LineEnd::Cr;
    else if (end == QStringLiteral("lf"))
        d->format.lineEnd = LineEnd::Lf;
    else
        return false;
    d->caret = qint64(o.value(QStringLiteral("caret")).toDouble());
    d->lastChange = QDateTime::fromMSecsSinceEpoch(qint64(o.value(QStringLiteral("changed")).toDouble()));
    return true;
}

// Every field is read and the base filled even when one fails; only the return value says whether
// it is usable. The CRC, stored as a decimal string, is cut back to 32 bits here.
bool readBase(const QJsonObject& o, JournalBase* base) {
    base->path = o.value(QStringLiteral("path")).toString();
    qint64 crc = 0, inode = 0;
    const bool numbers = readBigNumber(o, "size", &base->stamp.size) &&
                         readBigNumber(o, "modified", &base->stamp.modifiedNs) &&
                         readBigNumber(o, "inode", &inode) && readBigNumber(o, "crc", &crc) &&
                         readBigNumber(o, "textLength", &base->textLength);
    base->stamp.exists = true;
    base->stamp.inode = quint64(inode);
    base->crc = std::uint32_t(crc);
    const QString encoding = o.value(QStringLiteral("encoding")).toString();
    base->encoding = encoding == QStringLiteral("utf-8") ? TextEncoding::Utf8 : TextEncoding::Windows1250;
    base->byteOrderMark = o.value(QStringLiteral("bom")).toBool();
    return numbers && !base->path.isEmpty() &&
           (encoding == QStringLiteral("utf-8") || encoding == QStringLiteral("windows-1250"));
}

// An edit record's payload; false when it is too short to be one.
bool readEdit(std::string_view payload, JournalEdit* edit) {
    // 16 bytes is the fixed part, position and removed as 8 little-endian bytes each; the rest,
    // possibly empty, is the inserted text and still points into the journal's bytes.
    if (payload.size() < 16) return false;
    edit->position = number(payload, 0, 8);
    edit->removed = number(payload, 8, 8);
    edit->inserted = payload.substr(16);
    return true;
}

// The start line's format number; 0 when the bytes do not start with one.
int startFormat(std::string_view bytes, std::size_t* length) {
    // One to four digits are accepted; none, or a non-digit, gives 0, which the caller takes as
    // not a journal, and *length is left untouched then. Example: the prefix plus "2\n" gives 2
    // with a length of 20.
    if (bytes.substr(0, kStartPrefix.size()) != kStartPrefix) return 0;
    const std::size_t end = bytes.find('\n', kStartPrefix.size());
    if (end == std::string_view::npos || end - kStartPrefix.size() > 4) return 0;
    int format = 0;
    for (std::size_t i = kStartPrefix.size(); i < end; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9') return 0;
        format = format * 10 + (bytes[i] - '0');
    }
    *length = end + 1;
    return format;
}

// What a journal is being read into.
struct Reading {
    // haveStart is set by a snapshot or a base; fromBase says which came last, and so whether
    // edits are applied to text or stored.
    bool haveHeader = false, haveDescription = false, haveStart = false;
    bool fromBase = false;
    EditedText text;
};

// Takes one intact record; false when it is not valid where it stands.
bool takeRecord(char type, std::string_view payload, Reading& r, ParsedJournal& result) {
    bool ok = true;
    switch (type) {
    // The fields are read even from a broken payload, coming out zero or empty; a second header
    // makes the record invalid.
    case Header: {
        const QJsonObject o = object(payload, &ok);
        result.header.pid = qint64(o.value(QStringLiteral("pid")).toDouble());
        result.header.processStart = qint64(o.value(QStringLiteral("start")).toDouble());
        result.header.bootId = o.value(QStringLiteral("boot")).toString();
        ok = ok && !r.haveHeader;
        r.haveHeader = true;
        return ok;
    }
    case Description:
        // A later description overwrites an earlier one; invalid JSON or an unknown field value
        // fails the record.
        ok = readDescription(object(payload, &ok), &result.description) && ok;
        r.haveDescription = true;
        return ok;
    case Snapshot:
        // A snapshot restarts the text: any base, stored edits and fallback text from before it
        // are dropped.
        r.text.assign(payload);
        r.haveStart = true;
        r.fromBase = false;
        result.base.reset();
        result.edits.clear();
        result.fallbackText.reset();
        return true;
    case Base: {
        if (result.format < 2) return false;
        JournalBase base;
        if (!readBase(object(payload, &ok), &base) || !ok) return false;
        // A snapshot written before stays what can come back should the file have changed.
        if (r.haveStart && !r.fromBase) result.fallbackText = r.text.copy();
        result.base = std::move(base);
        // Edits before the base belonged to the earlier start; edits after it are collected for
        // resolveWithBase.
        result.edits.clear();
        r.haveStart = true;
        r.fromBase = true;
        return true;
    }
    case Edit: {
        JournalEdit edit;
        // An edit before any start, or with too short a payload, is invalid. After a snapshot it
        // is applied at once and fails when it does not fit the text; after a base it is only
        // copied, as the text is not known until the file is read.
        if (!r.haveStart || !readEdit(payload, &edit)) return false;
        if (!r.fromBase) return r.text.replace(edit.position, edit.removed, edit.inserted);
        result.edits.push_back({edit.position, edit.removed, std::string(edit.inserted)});
        return true;
    }
    // Only lower-case bytes, and only from format 2; any other unknown type is invalid.
    default:
        // An addition of a later version that this one may pass over.
        return result.format >= 2 && type >= 'a' && type <= 'z';
    }
}
} // namespace

std::string journalStart(int format) {
    return std::string(kStartPrefix) + std::to_string(format) + '\n';
}

std::string headerRecord(const JournalHeader& header) {
    QJsonObject o;
    o.insert(QStringLiteral("pid"), double(header.pid));
    o.insert(QStringLiteral("start"), double(header.processStart));
    o.insert(QStringLiteral("boot"), header.bootId);
    return record(Header, json(o));
}

std::string descriptionRecord(const JournalDescription& d) {
    QJsonObject o;
    o.insert(QStringLiteral("kind"), QLatin1String(kindName(d.origin.kind())));
    o.insert(QStringLiteral("path"), d.origin.path());
    if (d.origin.hasSite()) {
        const RemoteOrigin& site = d.origin.site();
        o.insert(QStringLiteral("host"), QString::fromStdString(site.host));
        o.insert(QStringLiteral("port"), QString::fromStdString(site.port));
        o.insert(QStringLiteral("login"), QString::fromStdString(site.login));
        o.insert(QStringLiteral("remoteFile"), QString::fromStdString(site.remoteFile));
        o.insert(QStringLiteral("localCopy"), site.localCopy);
        o.insert(QStringLiteral("protocol"), QLatin1String(remoteProtocolName(site.protocol)));
    }
    o.insert(QStringLiteral("caption"), d.caption);
    o.insert(QStringLiteral("encoding"), d.format.encoding == TextEncoding::Utf8
                                             ? QStringLiteral("utf-8")
                                             : QStringLiteral("windows-1250"));
    o.insert(QStringLiteral("bom"), d.format.byteOrderMark);
    o.insert(QStringLiteral("lineEnd"), QLatin1String(lineEndName(d.format.lineEnd)));
    o.insert(QStringLiteral("caret"), double(d.caret));
    o.insert(QStringLiteral("changed"), double(d.lastChange.toMSecsSinceEpoch()));
    return record(Description, json(o));
}

// The 64-bit fields go in as decimal strings through bigNumber, which readBase reads back with
// readBigNumber.
std::string baseRecord(const JournalBase& base) {
    QJsonObject o;
    o.insert(QStringLiteral("path"), base.path);
    o.insert(QStringLiteral("size"), bigNumber(base.stamp.size));
    o.insert(QStringLiteral("modified"), bigNumber(base.stamp.modifiedNs));
    o.insert(QStringLiteral("inode"), bigNumber(qint64(base.stamp.inode)));
    o.insert(QStringLiteral("crc"), bigNumber(base.crc));
    o.insert(QStringLiteral("encoding"),
             base.encoding == TextEncoding::Utf8 ? QStringLiteral("utf-8") : QStringLiteral("windows-1250"));
    o.insert(QStringLiteral("bom"), base.byteOrderMark);
    o.insert(QStringLiteral("textLength"), bigNumber(base.textLength));
    return record(Base, json(o));
}

std::string snapshotRecord(std::string_view utf8) {
    return record(Snapshot, utf8);
}

// The same 9 bytes record writes before a payload; the caller follows them with the text and then
// snapshotTail, whose CRC is started from snapshotCrcStart.
std::string snapshotHead(std::uint64_t size) {
    std::string head(1, char(Snapshot));
    putNumber(head, size, 8);
    return head;
}

std::uint32_t snapshotCrcStart() {
    return typeCrc(Snapshot);
}

std::string snapshotTail(std::uint32_t crc) {
    std::string tail;
    putNumber(tail, crc, 4);
    return tail;
}

std::string lengthBytes(std::uint64_t length) {
    std::string out;
    putNumber(out, length, 8);
    return out;
}

std::string editRecord(const JournalEdit& edit) {
    std::string payload;
    payload.reserve(16 + edit.inserted.size());
    putNumber(payload, edit.position, 8);
    putNumber(payload, edit.removed, 8);
    payload.append(edit.inserted);
    return record(Edit, payload);
}

// Reads frame by frame after the start line. A frame failing its checksum ends reading quietly
// only when it is the last thing in the bytes; elsewhere the journal is damaged, and damaged
// clears any partial result.
ParsedJournal parseJournal(std::string_view bytes) {
    ParsedJournal result;
    const auto damaged = [&result](const QString& why) {
        result.status = ParsedJournal::Status::Damaged;
        result.error = why;
        result.text.clear();
        result.base.reset();
        result.edits.clear();
        result.fallbackText.reset();
        return result;
    };
    std::size_t at = 0;
    result.format = startFormat(bytes, &at);
    if (result.format == 0) return damaged(QStringLiteral("to nie jest dziennik odzyskiwania tego programu"));
    if (result.format > kJournalFormat)
        return damaged(QStringLiteral("zapisała go nowsza wersja programu (format %1)").arg(result.format));
    Reading reading;
    bool cutShort = false;
    while (at < bytes.size()) {
        const std::size_t left = bytes.size() - at;
        // The length is read only when its 8 bytes are there; complete needs the 13 framing bytes
        // plus the payload, tested as length <= left - kFrame so a huge length cannot overflow.
        // Example: with 10 bytes left no frame is complete.
        const std::uint64_t length = left >= 9 ? number(bytes, at + 1, 8) : 0;
        const bool complete = left >= kFrame && length <= left - kFrame;
        const std::string_view payload = complete ? bytes.substr(at + 9, length) : std::string_view();
        const bool intact =
            complete && number(bytes, at + 9 + length, 4) == crc32(payload, typeCrc(bytes[at]));
        if (!intact) {
            // Only the last record may be cut off or torn: the process ended while appending it.
            if (!complete || at + kFrame + length == bytes.size()) {
                cutShort = true;
                break;
            }
            return damaged(QStringLiteral("suma kontrolna zapisu nie zgadza się (bajt %1)").arg(at));
        }
        const char type = bytes[at];
        at += kFrame + length;
        // The haveHeader test comes after takeRecord, so a header as the first record passes and
        // any other first record makes the journal damaged.
        if (!takeRecord(type, payload, reading, result) || !reading.haveHeader)
            return damaged(QStringLiteral("zapis typu \"%1\" jest nieprawidłowy").arg(QLatin1Char(type)));
    }
    // Without a start or a description there is nothing to restore: NoSnapshot when a header was
    // read, damage when no record was.
    if (!reading.haveStart || !reading.haveDescription) {
        if (!reading.haveHeader) return damaged(QStringLiteral("brak nagłówka"));
        result.status = ParsedJournal::Status::NoSnapshot;
        return result;
    }
    if (!reading.fromBase) result.text = reading.text.take();
    result.status = cutShort ? ParsedJournal::Status::CutShort : ParsedJournal::Status::Complete;
    return result;
}

bool resolveWithBase(const ParsedJournal& journal, std::string_view fileBytes, std::string* text,
                     QString* error) {
    if (!journal.base) {
        *text = journal.text;
        return true;
    }
    const JournalBase& base = *journal.base;
    const std::string_view content = base.byteOrderMark ? withoutUtf8Mark(fileBytes) : fileBytes;
    EditedText edited;
    if (base.encoding == TextEncoding::Utf8)
        edited.assign(content);
    else
        edited.assign(win1250ToUtf8(content));
    // The decoded length must equal the one recorded when the base was made before any edit is
    // tried.
    if (edited.size() != std::uint64_t(base.textLength)) {
        *error = QStringLiteral("tekst pliku ma inną długość (%1 bajtów zamiast %2)")
                     .arg(edited.size())
                     .arg(base.textLength);
        return false;
    }
    // Edits apply in the order they were written; the first that does not fit stops the whole
    // text, reported with its number counted from 1.
    for (std::size_t i = 0; i < journal.edits.size(); ++i) {
        const StoredEdit& edit = journal.edits[i];
        if (!edited.replace(edit.position, edit.removed, edit.inserted)) {
            *error = QStringLiteral("zmiana nr %1 nie pasuje do tekstu pliku").arg(i + 1);
            return false;
        }
    }
    *text = edited.take();
    return true;
}

} // namespace wertan
