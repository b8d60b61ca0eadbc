#include "recovery/journal_format.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <array>

namespace wertan {

namespace {
const std::string_view kStartLine = "WERTANPHP-JOURNAL 1\n";

enum RecordType : char { Header = 'H', Description = 'D', Snapshot = 'S', Edit = 'E' };

// Type byte, 8-byte little-endian payload length, payload, 4-byte little-endian CRC of type and payload.
constexpr std::size_t kFrame = 1 + 8 + 4;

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

std::string record(RecordType type, std::string_view payload) {
    std::string out;
    out.reserve(kFrame + payload.size());
    out.push_back(char(type));
    putNumber(out, payload.size(), 8);
    out.append(payload);
    const std::uint32_t crc = crc32(payload, crc32(std::string_view(&out[0], 1)));
    putNumber(out, crc, 4);
    return out;
}

std::string json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

QJsonObject object(std::string_view payload, bool* ok) {
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(payload.data(), qsizetype(payload.size())), &error);
    *ok = error.error == QJsonParseError::NoError && document.isObject();
    return document.object();
}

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

// Applies one edit record's payload to the text; false when it does not fit the text.
bool applyEdit(std::string_view payload, std::string* text) {
    if (payload.size() < 16) return false;
    const std::uint64_t position = number(payload, 0, 8);
    const std::uint64_t removed = number(payload, 8, 8);
    if (position > text->size() || removed > text->size() - position) return false;
    text->replace(position, removed, payload.substr(16));
    return true;
}
} // namespace

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (const char byte : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xff] ^ (crc >> 8);
    return ~crc;
}

std::string journalStart() {
    return std::string(kStartLine);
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

std::string snapshotRecord(std::string_view utf8) {
    return record(Snapshot, utf8);
}

std::string snapshotHead(std::size_t size) {
    std::string head(1, char(Snapshot));
    putNumber(head, size, 8);
    return head;
}

std::string snapshotTail(std::string_view utf8) {
    const char type = Snapshot;
    std::string tail;
    putNumber(tail, crc32(utf8, crc32(std::string_view(&type, 1))), 4);
    return tail;
}

std::string editRecord(const JournalEdit& edit) {
    std::string payload;
    payload.reserve(16 + edit.inserted.size());
    putNumber(payload, edit.position, 8);
    putNumber(payload, edit.removed, 8);
    payload.append(edit.inserted);
    return record(Edit, payload);
}

ParsedJournal parseJournal(std::string_view bytes) {
    ParsedJournal result;
    const auto damaged = [&result](const QString& why) {
        result.status = ParsedJournal::Status::Damaged;
        result.error = why;
        result.text.clear();
        return result;
    };
    if (bytes.substr(0, kStartLine.size()) != kStartLine)
        return damaged(QStringLiteral("to nie jest dziennik odzyskiwania tego programu"));
    std::size_t at = kStartLine.size();
    bool haveHeader = false, haveDescription = false, haveSnapshot = false;
    bool cutShort = false;
    while (at < bytes.size()) {
        const std::size_t left = bytes.size() - at;
        const std::uint64_t length = left >= 9 ? number(bytes, at + 1, 8) : 0;
        const bool complete = left >= kFrame && length <= left - kFrame;
        const std::string_view payload = complete ? bytes.substr(at + 9, length) : std::string_view();
        const bool intact =
            complete && number(bytes, at + 9 + length, 4) == crc32(payload, crc32(bytes.substr(at, 1)));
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
        bool ok = true;
        switch (type) {
        case Header: {
            const QJsonObject o = object(payload, &ok);
            result.header.pid = qint64(o.value(QStringLiteral("pid")).toDouble());
            result.header.processStart = qint64(o.value(QStringLiteral("start")).toDouble());
            result.header.bootId = o.value(QStringLiteral("boot")).toString();
            ok = ok && !haveHeader;
            haveHeader = true;
            break;
        }
        case Description:
            ok = readDescription(object(payload, &ok), &result.description) && ok;
            haveDescription = true;
            break;
        case Snapshot:
            result.text.assign(payload);
            haveSnapshot = true;
            break;
        case Edit:
            ok = haveSnapshot && applyEdit(payload, &result.text);
            break;
        default:
            ok = false;
        }
        if (!ok || !haveHeader)
            return damaged(QStringLiteral("zapis typu \"%1\" jest nieprawidłowy").arg(QLatin1Char(type)));
    }
    if (!haveSnapshot || !haveDescription) {
        if (!haveHeader) return damaged(QStringLiteral("brak nagłówka"));
        result.status = ParsedJournal::Status::NoSnapshot;
        return result;
    }
    result.status = cutShort ? ParsedJournal::Status::CutShort : ParsedJournal::Status::Complete;
    return result;
}

} // namespace wertan
