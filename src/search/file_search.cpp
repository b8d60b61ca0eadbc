/*
 * Searches files for text and later writes chosen replacements back into them. filesUnder lists
 * the files whose names pass a FileMask. searchFileBytes filters, detects the encoding, decodes
 * Windows-1250 to UTF-8, and records the matches with the file's size, hash and format in a
 * FileResult. locateMatches adds a line, a column and a shown piece of the line to each match.
 * replaceInFile re-reads the file and refuses if its size or hash changed since the search. It
 * decodes the file the same way so the offsets still fit, splices the replacements in, encodes
 * back and writes atomically.
 */
#include "search/file_search.h"

#include "text/file_bytes.h"
#include "text/win1250.h"

#include <QDir>
#include <QDirIterator>
#include <QHashFunctions>

#include <algorithm>
#include <cstring>

namespace wertan::search {

namespace {

// Lines longer than this show a part around the match.
constexpr std::size_t kLineShown = 400;
// When a line exceeds kLineShown, up to this many bytes are kept before the match and after its
// end.
constexpr std::size_t kContextShown = 150;

// UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 leaves 0x80.
bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Moves back to the start of the UTF-8 character that holds `at`.
std::size_t characterStart(std::string_view text, std::size_t at, std::size_t floor) {
    // The floor (the line start or the match end) stops the walk, so a cut never moves across it;
    // a walk steps back at most three bytes in valid UTF-8.
    while (at > floor && at < text.size() && isContinuationByte(text[at]))
        --at;
    return at;
}

// A CRLF line ends at its '\r', so neither byte of the pair appears in the shown text.
std::size_t lineEndFrom(std::string_view text, std::size_t at) {
    while (at < text.size() && text[at] != '\n' && text[at] != '\r')
        ++at;
    return at;
}

// For a 1000-byte line at 0 with a match at 600–610: from becomes 450 and to becomes 760, so
// matchInLine is 150 and matchLength is 10. A line of 400 bytes or fewer is shown whole.
void fillLine(std::string_view text, std::size_t lineStart, FoundMatch* match) {
    const std::size_t lineEnd = lineEndFrom(text, match->start);
    std::size_t from = lineStart;
    std::size_t to = lineEnd;
    if (to - from > kLineShown) {
        if (match->start - from > kContextShown)
            from = characterStart(text, match->start - kContextShown, lineStart);
        const std::size_t matchEnd = std::min(match->end, lineEnd);
        if (to - matchEnd > kContextShown) to = characterStart(text, matchEnd + kContextShown, matchEnd);
    }
    match->lineCutBefore = from > lineStart;
    match->lineCutAfter = to < lineEnd;
    match->lineText.assign(text.substr(from, to - from));
    match->matchInLine = match->start - from;
    // A match running past the shown end, such as one spanning a line end, has its shown length
    // cut at to.
    match->matchLength = std::min(match->end, to) - match->start;
}

QString fileName(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

FileMask::FileMask(const QString& masks) {
    // For "*.cpp; *.h, !moc_*", two patterns include and one excludes; empty parts and a lone "!"
    // are dropped.
    const QStringList parts = masks.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts);
    for (QString part : parts) {
        part = part.trimmed();
        const bool exclude = part.startsWith(QLatin1Char('!'));
        if (exclude) part = part.mid(1).trimmed();
        if (part.isEmpty()) continue;
        // The wildcard pattern must match the whole file name, ignoring case.
        QRegularExpression re(QRegularExpression::wildcardToRegularExpression(part),
                              QRegularExpression::CaseInsensitiveOption);
        re.optimize();
        (exclude ? exclude_ : include_).push_back(std::move(re));
    }
}

// An exclusion wins over any inclusion. With no inclusions, every name that is not excluded
// matches.
bool FileMask::matches(const QString& fileName) const {
    for (const QRegularExpression& re : exclude_)
        if (re.match(fileName).hasMatch()) return false;
    if (include_.empty()) return true;
    for (const QRegularExpression& re : include_)
        if (re.match(fileName).hasMatch()) return true;
    return false;
}

// A fixed seed makes the hash the same on every call, so the search's hash can be compared at
// replace time.
std::uint64_t contentHash(std::string_view bytes) {
    return std::uint64_t(qHashBits(bytes.data(), bytes.size(), 0x5eed));
}

std::string decodeFileText(std::string_view bytes, TextEncoding asciiEncoding, TextFormat* format) {
    *format = detectTextFormat(bytes, LineEnd::Lf, asciiEncoding);
    if (format->encoding == TextEncoding::Windows1250) return win1250ToUtf8(bytes);
    return std::string(format->byteOrderMark ? withoutUtf8Mark(bytes) : bytes);
}

// The matches must come in ascending start order, because the line count only moves forward from
// at. A '\r' ends a line only when no '\n' follows, so CRLF counts once.
std::vector<FoundMatch> locateMatches(std::string_view text, const std::vector<TextMatch>& matches) {
    std::vector<FoundMatch> found;
    found.reserve(matches.size());
    int line = 1;
    std::size_t lineStart = 0;
    std::size_t at = 0; // counted up to here
    for (const TextMatch& m : matches) {
        for (; at < m.start; ++at) {
            const char c = text[at];
            if (c == '\n' || (c == '\r' && (at + 1 >= text.size() || text[at + 1] != '\n'))) {
                ++line;
                lineStart = at + 1;
            }
        }
        FoundMatch f;
        f.start = m.start;
        f.end = m.end;
        f.line = line;
        f.column = 1;
        // The column counts characters, not bytes, starting at 1. In "zażółć x", 'x' sits at byte
        // 11 after 7 characters, so its column is 8.
        for (std::size_t i = lineStart; i < m.start; ++i)
            if (!isContinuationByte(text[i])) ++f.column;
        fillLine(text, lineStart, &f);
        f.replacement = m.replacement;
        found.push_back(std::move(f));
    }
    return found;
}

FileVerdict searchFileBytes(const TextMatcher& matcher, std::string_view bytes, TextEncoding asciiEncoding,
                            FileResult* result) {
    // The matcher's cheap test on raw bytes lets most files be rejected before the binary check
    // and decoding.
    if (!matcher.mayMatchBytes(bytes)) return FileVerdict::NoMatch;
    if (looksBinary(bytes)) return FileVerdict::Binary;
    // The encoding as the editor detects it. The line end is not looked for: a replacement keeps
    // every byte but the matches, line ends included.
    TextFormat& format = result->format;
    const std::string_view body = withoutUtf8Mark(bytes);
    // A mark was present exactly when stripping it shortened the bytes.
    format.byteOrderMark = body.size() != bytes.size();
    bool nonAscii = false;
    // A file with a mark is taken as UTF-8 without checking. Invalid UTF-8 is read as
    // Windows-1250, and pure ASCII takes the caller's asciiEncoding.
    const bool utf8 = format.byteOrderMark || isValidUtf8(bytes, &nonAscii);
    format.encoding = !utf8                                ? TextEncoding::Windows1250
                      : (format.byteOrderMark || nonAscii) ? TextEncoding::Utf8
                                                           : asciiEncoding;
    // A UTF-8 file is its own text; only Windows-1250 is converted.
    std::string converted;
    if (!utf8) converted = win1250ToUtf8(bytes);
    // Matches are found in the text without the mark, or in the converted text, so offsets count
    // from there; replaceInFile decodes the same way.
    const std::string_view text = utf8 ? body : std::string_view(converted);
    const std::vector<TextMatch> matches = matcher.findAll(text);
    if (matches.empty()) return FileVerdict::NoMatch;
    // Size and hash are set only for a file that matched, since only such a file is later
    // replaced.
    result->size = bytes.size();
    result->hash = contentHash(bytes);
    result->matches = locateMatches(text, matches);
    return FileVerdict::Matched;
}

QStringList filesUnder(const QString& folder, const FileMask& mask, const std::atomic<bool>* stop) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Stopping returns the files listed so far, still sorted.
        if (stop && stop->load(std::memory_order_relaxed)) break;
        const QFileInfo info = it.nextFileInfo();
        if (mask.matches(info.fileName())) files.push_back(info.filePath());
    }
    // Sorting gives a stable order of results regardless of directory order.
    files.sort();
    return files;
}

// chosen must be in ascending order and must not overlap. Text "abcdef" with [1,3)→"X" and
// [4,5)→"Y" gives "aXdYf". On false, out holds a partial result.
bool applyMatches(std::string_view text, const std::vector<FoundMatch>& chosen, std::string* out) {
    out->clear();
    out->reserve(text.size());
    std::size_t at = 0;
    for (const FoundMatch& m : chosen) {
        if (m.start < at || m.end < m.start || m.end > text.size()) return false;
        out->append(text.substr(at, m.start - at));
        out->append(m.replacement);
        at = m.end;
    }
    out->append(text.substr(at));
    return true;
}

ReplaceOutcome replaceInFile(const FileResult& file, const std::vector<FoundMatch>& chosen) {
    ReplaceOutcome outcome;
    outcome.path = file.path;
    auto fail = [&](const QString& message) {
        outcome.kind = ReplaceOutcome::Kind::Failed;
        outcome.message = message;
        return outcome;
    };
    std::string bytes;
    QString error;
    if (!readFileBytes(file.path, &bytes, &error)) return fail(error);
    // Size is compared first, so a file whose length changed is skipped without hashing.
    if (bytes.size() != file.size || contentHash(bytes) != file.hash) {
        outcome.kind = ReplaceOutcome::Kind::Skipped;
        outcome.message = QStringLiteral("Plik %1 zmienił się od wyszukiwania, więc go nie zmieniono. "
                                         "Wyszukaj jeszcze raz.")
                              .arg(fileName(file.path));
        return outcome;
    }
    // Decoded as it was when searched, so the matches' offsets hold.
    const std::string text = file.format.encoding == TextEncoding::Windows1250
                                 ? win1250ToUtf8(bytes)
                                 : std::string(file.format.byteOrderMark ? withoutUtf8Mark(bytes) : bytes);
    std::string changed;
    if (!applyMatches(text, chosen, &changed))
        return fail(QStringLiteral("Zmiany w pliku %1 nie pasują do jego tekstu; pliku nie zmieniono.")
                        .arg(fileName(file.path)));
    std::string output;
    // lost counts characters that Windows-1250 cannot hold; even one makes the whole file refuse
    // the change.
    if (file.format.encoding == TextEncoding::Windows1250) {
        std::size_t lost = 0;
        output = utf8ToWin1250(changed, &lost);
        if (lost > 0)
            return fail(QStringLiteral("Plik %1 jest zapisany w kodowaniu Windows-1250, w którym nie ma "
                                       "niektórych znaków tekstu zamiany; pliku nie zmieniono.")
                            .arg(fileName(file.path)));
    } else {
        // A file that had a byte order mark gets it back in front of the changed text.
        if (file.format.byteOrderMark) output.assign(kUtf8Mark);
        output += changed;
    }
    if (!writeFileAtomically(file.path, output, &error)) return fail(error);
    outcome.kind = ReplaceOutcome::Kind::Written;
    // replaced is the number of matches asked for, all of which applyMatches has spliced in.
    outcome.replaced = chosen.size();
    return outcome;
}

} // namespace wertan::search
