#pragma once
// What "Znajdź w plikach" looks for, compiled once per search: a plain text or a regular expression,
// with or without regard to letter case, as a whole word or anywhere. Texts are UTF-8, as the editor
// holds them. A word is a run of ASCII letters, digits, underscores and characters beyond ASCII, as
// in the single-document search, so a Polish letter belongs to its word.
#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wertan::search {

struct MatchOptions {
    std::string pattern;     // UTF-8
    std::string replacement; // UTF-8; with a regular expression \0…\9 and $0…$9 insert groups
    bool wholeWords = false;
    bool matchCase = false;
    bool regularExpression = false;
};

// One match: bytes [start, end) of a UTF-8 text, and what it becomes when replaced.
struct TextMatch {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string replacement;
    bool operator==(const TextMatch&) const = default;
};

class TextMatcher {
public:
    // Nothing when the pattern is empty or is no valid regular expression; `error` says why in Polish.
    static std::optional<TextMatcher> make(const MatchOptions& options, QString* error);

    const MatchOptions& options() const { return options_; }

    // Every match in a UTF-8 text, in order, none overlapping; an empty match of a regular
    // expression is not counted. The replacement of each is filled when `withReplacements`.
    std::vector<TextMatch> findAll(std::string_view utf8, bool withReplacements = true) const;

    // Whether a file's raw bytes (UTF-8 or Windows-1250) may hold a match; false only when they
    // surely hold none. A plain pattern is looked for in the bytes themselves (in both encodings),
    // so most files are passed over without being decoded.
    bool mayMatchBytes(std::string_view bytes) const;

private:
    TextMatcher() = default;
    std::vector<TextMatch> findPlain(std::string_view utf8, bool withReplacements) const;
    std::vector<TextMatch> findRegex(std::string_view utf8, bool withReplacements) const;
    std::string expandReplacement(const QRegularExpressionMatch& match) const;

    MatchOptions options_;
    // The pattern as searched: folded to lower case when case is ignored.
    std::string needle_;
    // The pattern in Windows-1250 bytes, for files in that code page (empty when it is ASCII).
    std::string needleWin1250_;
    bool asciiNeedle_ = true;
    QRegularExpression regex_;
};

// Whether the bytes at [start, end) stand as a whole word: no word character just before or after.
bool isWholeWordAt(std::string_view text, std::size_t start, std::size_t end);

// The text with every letter in lower case, of the same length byte for byte: a letter whose
// other case has another UTF-8 length, and bytes that are no UTF-8, stay as they are.
std::string foldCase(std::string_view utf8);

} // namespace wertan::search
