#pragma once
// One file of a search in files: which files a mask takes, a file's bytes read and decoded as the
// editor reads them (Windows-1250 or UTF-8), the matches with their lines, and the replacement of
// chosen matches written back in the file's own encoding and line ends, byte for byte elsewhere.
#include "search/text_matcher.h"
#include "text/text_format.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wertan::search {

// File-name masks such as "*.php;*.inc;*.htm*": ';' or ',' between them, '*' and '?' as wildcards,
// letter case ignored; a mask starting with '!' leaves names out ("!*.min.js"). No mask takes every
// file.
class FileMask {
public:
    explicit FileMask(const QString& masks = {});
    bool matches(const QString& fileName) const;

private:
    std::vector<QRegularExpression> include_;
    std::vector<QRegularExpression> exclude_;
};

// The mask the dialog starts with: the pages and scripts of a web project.
inline constexpr const char* kDefaultFileMask = "*.php;*.php3;*.php4;*.phtml;*.inc;*.htm*;*.js;*.css;*.sql";

// A match as the results show it.
struct FoundMatch {
    std::size_t start = 0; // bytes of the file's text as the editor holds it (UTF-8, no byte order mark)
    std::size_t end = 0;
    int line = 0;   // from 1
    int column = 0; // from 1, in characters (a tab counts one)
    // The match's line without its line end; a long line is cut to a part around the match.
    std::string lineText;
    std::size_t matchInLine = 0; // where the match starts in lineText
    std::size_t matchLength = 0; // of it, within lineText
    bool lineCutBefore = false;
    bool lineCutAfter = false;
    std::string replacement; // what the match becomes
};

struct FileResult {
    QString path;
    // The text of a document open in the editor was searched, not the file.
    bool fromDocument = false;
    TextFormat format;
    // What was searched, to tell later whether it has changed: the file's bytes (a document's text).
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    std::vector<FoundMatch> matches;
};

std::uint64_t contentHash(std::string_view bytes);

// A file's bytes decoded as the editor decodes them: UTF-8 without its byte order mark, Windows-1250
// converted to UTF-8. A file of ASCII alone gets `asciiEncoding`, the encoding new letters are
// written in.
std::string decodeFileText(std::string_view bytes, TextEncoding asciiEncoding, TextFormat* format);

// The matches of a text with their lines and columns; `matches` in text order.
std::vector<FoundMatch> locateMatches(std::string_view utf8, const std::vector<TextMatch>& matches);

enum class FileVerdict { NoMatch, Matched, Binary };
// Searches a file's bytes. A file holding a NUL byte is binary and is not searched further.
FileVerdict searchFileBytes(const TextMatcher& matcher, std::string_view bytes, TextEncoding asciiEncoding,
                            FileResult* result);

// The regular files under a folder whose names the mask takes, sorted. Hidden files and folders
// (".git") are passed over and links to folders are not followed. Gives up (returning what it has)
// when `stop` is set.
QStringList filesUnder(const QString& folder, const FileMask& mask, const std::atomic<bool>* stop = nullptr);

// The text with the chosen matches (in text order, not overlapping) replaced. False when a match
// lies outside the text.
bool applyMatches(std::string_view utf8, const std::vector<FoundMatch>& chosen, std::string* out);

struct ReplaceOutcome {
    enum class Kind { Written, Skipped, Failed };
    QString path;
    Kind kind = Kind::Failed;
    // Polish; for a skipped or failed file, why.
    QString message;
    std::size_t replaced = 0;
};

// Replaces chosen matches in a file that is not open in the editor, when its bytes are still those
// that were searched: the text decoded as it was, the matches replaced, written back atomically in
// the same encoding (a byte order mark kept) with every other byte as it was. A file changed since
// the search is left as it is.
ReplaceOutcome replaceInFile(const FileResult& file, const std::vector<FoundMatch>& chosen);

} // namespace wertan::search
