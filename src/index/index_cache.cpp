/*
 * Saves and loads the symbols of a project's files in one binary file per project root, named from
 * a hash of the cleaned root path. The file holds `kMagic`, the scanner version and the root, then
 * each file's path, size, modification time and symbols, and then the text "end". Numbers are
 * stored in 7-bit groups, low group first, with the top bit set on all but the last group; a text
 * is stored as its length and then its bytes. After its first fault, `Reader` returns zero or
 * empty for every read, so decoding checks `ok` only per file and at the end. Any mismatch rejects
 * the whole cache.
 */
#include "index/index_cache.h"

#include "index/symbol_scanner.h"
#include "text/file_bytes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstring>

namespace wertan::index {

namespace {

constexpr std::string_view kMagic = "WERTAN-INDEX 2\n";

class Writer {
public:
    std::string out;
    // 300 is written as 0xAC (its low seven bits, 0x2C, with the top bit set), then 0x02 (300 >>
    // 7).
    void number(std::uint64_t v) {
        while (v >= 0x80) {
            out += char((v & 0x7F) | 0x80);
            v >>= 7;
        }
        out += char(v);
    }
    void text(std::string_view s) {
        number(s.size());
        out.append(s);
    }
    void place(const Place& p) {
        number(p.line);
        number(p.column);
        number(p.offset);
    }
};

class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool ok = true;
    std::uint64_t number() {
        std::uint64_t v = 0;
        // Ten bytes at most; a number whose tenth byte still has the top bit set fails.
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos_ >= in_.size()) return fail();
            const auto b = static_cast<unsigned char>(in_[pos_++]);
            v |= std::uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        return fail();
    }
    // Values above `limit` fail, which keeps counts and kinds from a damaged file within bounds.
    std::uint32_t small(std::uint64_t limit = 0xFFFFFFFFu) {
        const std::uint64_t v = number();
        if (v > limit) return std::uint32_t(fail());
        return std::uint32_t(v);
    }
    std::string text() {
        const std::uint64_t n = number();
        // A length beyond the remaining bytes fails instead of reading past the end.
        if (!ok || n > in_.size() - pos_) return fail(), std::string();
        std::string s(in_.substr(pos_, n));
        pos_ += n;
        return s;
    }
    Place place() {
        Place p;
        p.line = small();
        p.column = small();
        p.offset = small();
        return p;
    }
    bool atEnd() const { return pos_ == in_.size(); }

private:
    // Moves to the end, so every later read fails too and `ok` stays false.
    std::uint64_t fail() {
        ok = false;
        pos_ = in_.size();
        return 0;
    }
    std::string_view in_;
    std::size_t pos_ = 0;
};

void writeSymbols(Writer& w, const FileSymbols& s) {
    w.number(s.definitions.size());
    for (const Definition& d : s.definitions) {
        w.number(std::uint64_t(d.kind));
        w.text(d.name);
        w.text(d.qualifiedName);
        w.text(d.container);
        w.place(d.place);
        w.number(d.nameLength);
        w.number(d.endOffset);
        w.text(d.signature);
        w.text(d.doc);
        w.text(d.returnType);
        // Stored plus one, because numbers are unsigned and -1 means no limit. Read back through
        // `small(1000)`, this allows -1 to 999.
        w.number(std::uint64_t(d.minArgs + 1));
        w.number(std::uint64_t(d.maxArgs + 1));
        w.number(d.isStatic);
        for (const auto* list : {&d.parents, &d.interfaces, &d.traits}) {
            w.number(list->size());
            for (const std::string& p : *list)
                w.text(p);
        }
    }
    w.number(s.references.size());
    for (const Reference& r : s.references) {
        w.number(std::uint64_t(r.kind));
        w.text(r.name);
        // Both the class name and the fallback are written; on reading, the `Reference` keeps one
        // qualifier, the class name when it is non-empty, else the fallback.
        w.text(r.className());
        w.text(r.fallback());
        w.place(r.place);
        w.number(r.length);
        // Stored plus one for the same reason as the argument limits: a negative count must
        // survive as an unsigned number.
        w.number(std::uint64_t(r.argCount + 1));
    }
    w.number(s.guardedNames.size());
    for (const std::string& g : s.guardedNames)
        w.text(g);
    w.number(s.source.size);
    w.number(s.source.crc);
}

bool readSymbols(Reader& r, FileSymbols& s) {
    const std::uint32_t defs = r.small(1u << 24);
    for (std::uint32_t i = 0; i < defs && r.ok; ++i) {
        Definition d;
        // Kinds above `SymbolKind::Constant` fail the read.
        d.kind = SymbolKind(r.small(std::uint64_t(SymbolKind::Constant)));
        d.name = r.text();
        d.qualifiedName = r.text();
        d.container = r.text();
        d.place = r.place();
        d.nameLength = r.small();
        d.endOffset = r.small();
        d.signature = r.text();
        d.doc = r.text();
        d.returnType = r.text();
        d.minArgs = std::int16_t(int(r.small(1000)) - 1);
        d.maxArgs = std::int16_t(int(r.small(1000)) - 1);
        d.isStatic = r.small(1) != 0;
        for (auto* list : {&d.parents, &d.interfaces, &d.traits}) {
            const std::uint32_t n = r.small(1u << 16);
            for (std::uint32_t k = 0; k < n && r.ok; ++k)
                list->push_back(r.text());
        }
        s.definitions.push_back(std::move(d));
    }
    const std::uint32_t refs = r.small(1u << 26);
    for (std::uint32_t i = 0; i < refs && r.ok; ++i) {
        Reference x;
        x.kind = ReferenceKind(r.small(std::uint64_t(ReferenceKind::Constant)));
        x.name = r.text();
        std::string className = r.text();
        std::string fallback = r.text();
        // The class name wins over the fallback whenever both were stored.
        x.qualifier = className.empty() ? std::move(fallback) : std::move(className);
        x.place = r.place();
        x.length = r.small();
        x.argCount = std::int16_t(int(r.small(1000)) - 1);
        s.references.push_back(std::move(x));
    }
    const std::uint32_t guards = r.small(1u << 24);
    for (std::uint32_t i = 0; i < guards && r.ok; ++i)
        s.guardedNames.push_back(r.text());
    // The size and CRC of the text the symbols were read from.
    s.source.size = r.number();
    s.source.crc = std::uint32_t(r.small(0xFFFFFFFFu));
    return r.ok;
}

} // namespace

QString defaultCacheDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/wertanphp");
}

// The first 20 hex digits of the SHA-1 of the cleaned root. Cleaning makes "a/b/" and "a/b" share
// one file.
QString indexCacheFile(const QString& cacheDirectory, const QString& root) {
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(root).toUtf8(), QCryptographicHash::Sha1).toHex();
    return cacheDirectory + QStringLiteral("/index-") + QString::fromLatin1(hash.left(20)) +
           QStringLiteral(".bin");
}

std::string encodeIndexCache(const QString& root, const std::vector<FileEntry>& files) {
    Writer w;
    w.out.append(kMagic);
    // A cache written by another scanner version is rejected by `decodeIndexCache`.
    w.number(kScannerVersion);
    w.text(QDir::cleanPath(root).toStdString());
    w.number(files.size());
    for (const FileEntry& f : files) {
        w.text(f.path.toStdString());
        w.number(std::uint64_t(f.size));
        w.number(std::uint64_t(f.modified));
        // A file without symbols is written as empty symbols and comes back with an empty set, not
        // null.
        writeSymbols(w, f.symbols ? *f.symbols : FileSymbols());
    }
    // The trailer lets a cut-off file be told from a whole one.
    w.text("end");
    return std::move(w.out);
}

bool decodeIndexCache(std::string_view bytes, const QString& root, std::vector<FileEntry>* files) {
    if (bytes.substr(0, kMagic.size()) != kMagic) return false;
    Reader r(bytes.substr(kMagic.size()));
    if (r.number() != std::uint64_t(kScannerVersion) || !r.ok) return false;
    if (r.text() != QDir::cleanPath(root).toStdString() || !r.ok) return false;
    const std::uint32_t count = r.small(1u << 24);
    std::vector<FileEntry> out;
    for (std::uint32_t i = 0; i < count && r.ok; ++i) {
        FileEntry f;
        f.path = QString::fromStdString(r.text());
        f.size = std::int64_t(r.number());
        f.modified = std::int64_t(r.number());
        auto symbols = std::make_shared<FileSymbols>();
        // One unreadable file rejects the whole cache, and `*files` is left unchanged.
        if (!readSymbols(r, *symbols)) return false;
        f.symbols = std::move(symbols);
        out.push_back(std::move(f));
    }
    // The cache must end right after "end"; trailing bytes reject it too.
    if (!r.ok || r.text() != "end" || !r.atEnd()) return false;
    *files = std::move(out);
    return true;
}

bool writeIndexCache(const QString& file, const QString& root, const std::vector<FileEntry>& files,
                     QString* error) {
    // The cache folder is created first; `writeFileAtomically` then replaces the file in one step.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        if (error)
            *error = QStringLiteral("Nie można utworzyć folderu %1.").arg(QFileInfo(file).absolutePath());
        return false;
    }
    QString reason;
    if (!writeFileAtomically(file, encodeIndexCache(root, files), &reason)) {
        if (error) *error = reason;
        return false;
    }
    return true;
}

bool readIndexCache(const QString& file, const QString& root, std::vector<FileEntry>* files) {
    // A missing or unreadable file simply means no cache, and no reason is passed on.
    if (!QFileInfo::exists(file)) return false;
    std::string bytes;
    QString error;
    if (!readFileBytes(file, &bytes, &error)) return false;
    return decodeIndexCache(bytes, root, files);
}

} // namespace wertan::index
