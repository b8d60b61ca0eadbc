#include "editor/lexers/sql_lexer.h"

#include "editor/lexers/byte_runs.h"
#include "editor/lexers/lexer_support.h"

#include <algorithm>
#include <cstring>

namespace wertan::lexers {

using namespace detail;

namespace {

// clang-format off
constexpr std::string_view kReservedWords[] = {
    "ACTIVE", "AFTER", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "ASCENDING", "AT", "AUTO", "BASE_NAME",
    "BEFORE", "BEGIN", "BETWEEN", "BY", "CACHE", "CAST", "CHECK", "COLUMN", "COMMIT", "COMMITTED", "COMPUTED",
    "CONDITIONAL", "CONSTRAINT", "CONTAINING", "COUNT", "CREATE", "CURRENT", "CURSOR", "DATABASE", "DEBUG",
    "DECLARE", "DEFAULT", "DELETE", "DESC", "DESCENDING", "DISTINCT", "DO", "DOMAIN", "DROP", "ELSE", "END",
    "ENTRY_POINT", "ESCAPE", "EXCEPTION", "EXECUTE", "EXISTS", "EXIT", "EXTERNAL", "EXTRACT", "FILTER", "FOR",
    "FOREIGN", "FROM", "FULL", "FUNCTION", "GENERATOR", "GRANT", "GROUP", "HAVING", "IF", "IN", "INACTIVE",
    "INDEX", "INNER", "INSERT", "INTO", "IS", "ISOLATION", "JOIN", "KEY", "LEFT", "LEVEL", "LIKE", "MERGE",
    "NAMES", "NO", "NOT", "NULL", "OF", "ON", "ONLY", "OR", "ORDER", "OUTER", "PARAMETER", "PASSWORD", "PLAN",
    "POSITION", "PRIMARY", "PRIVILEGES", "PROCEDURE", "PROTECTED", "READ", "RETAIN", "RETURNS", "REVOKE",
    "RIGHT", "ROLLBACK", "SCHEMA", "SELECT", "SET", "SHADOW", "SHARED", "SNAPSHOT", "SOME", "SUSPEND",
    "TABLE", "THEN", "TO", "TRANSACTION", "TRIGGER", "UNCOMMITTED", "UNION", "UNIQUE", "UPDATE", "USER",
    "USING", "VIEW", "WAIT", "WHEN", "WHERE", "WHILE", "WITH", "WORK",
};
// clang-format on
static_assert(std::size(kReservedWords) == 126);

// Built once on first call and shared by every later scan; matching ignores letter case, so
// "select" and "Select" both come out as reserved words.
const WordTable& ReservedWords() {
    static const WordTable table{kReservedWords, WordTable::LetterCase::Ignored};
    return table;
}

enum Class : Byte {
    kNul,
    kLf,
    kCr,
    kBlank,
    kWord,
    kDigitStart,
    kDot,
    kHash,
    kMinus,
    kSlash,
    kSingleQuote,
    kDoubleQuote,
    kSingle, // every other byte: a one-byte symbol or other character
};

// Computed at compile time. NUL, LF and CR are tested before "c <= 32", so only the other control
// bytes and space count as blanks; bytes from 128 up fall to kSingle, so each byte of a multibyte
// character becomes its own symbol.
constexpr auto kClass = [] {
    std::array<Byte, 256> table{};
    for (int c = 0; c < 256; ++c) {
        Class k = kSingle;
        if (c == 0)
            k = kNul;
        else if (c == '\n')
            k = kLf;
        else if (c == '\r')
            k = kCr;
        else if (c <= 32)
            k = kBlank;
        else if (isAsciiLetter(c) || c == '_')
            k = kWord;
        else if (isDigit(c))
            k = kDigitStart;
        else if (c == '.')
            k = kDot;
        else if (c == '#')
            k = kHash;
        else if (c == '-')
            k = kMinus;
        else if (c == '/')
            k = kSlash;
        else if (c == '\'')
            k = kSingleQuote;
        else if (c == '"')
            k = kDoubleQuote;
        table[std::size_t(c)] = k;
    }
    return table;
}();

// Characters that continue a number: - . 0-9 A-F X _ a-f x (the minus only after e or E).
constexpr auto kNumberChar = makeByteSet(
    [](int c) { return c == '-' || c == '.' || c == '_' || c == 'X' || c == 'x' || isHexDigit(c); });

// The end of a number whose remaining characters start at `pos`.
std::size_t NumberEnd(const Byte* s, std::size_t n, std::size_t pos) {
    // Example: "1e-5" is one number because the minus follows e, while "10-3" stops before the
    // minus and "1..5" before the first dot. Reading s[pos - 1] stays in range because callers
    // have already passed the number's first character.
    while (pos < n && kNumberChar[s[pos]]) {
        const Byte c = s[pos];
        if (c == '.' && pos + 1 < n && s[pos + 1] == '.') break;
        if (c == '-' && s[pos - 1] != 'e' && s[pos - 1] != 'E') break;
        ++pos;
    }
    return pos;
}

} // namespace

std::span<const std::string_view> sqlReservedWords() {
    return kReservedWords;
}

LineState lexSqlLinePart(std::string_view line, LineState state, TokenBuffer& tokens, std::size_t stopAt,
                         std::size_t* stoppedAt) {
    // Set first so that the early return for a line lying wholly inside a comment also reports the
    // whole line as scanned.
    if (stoppedAt) *stoppedAt = line.size();
    checkLineLength(line.size());
    const auto* s = reinterpret_cast<const Byte*>(line.data());
    const std::size_t n = line.size();
    constexpr auto npos = std::string_view::npos;
    TokenWriter out(tokens, n, Language::Sql);
    // Mode 1 is the open block comment; any other value starts in code.
    SqlMode mode = state.mode == 1 ? SqlMode::BlockComment : SqlMode::Code;
    std::size_t pos = 0;

    // An empty line inside a comment adds no token and hands the comment on unchanged.
    if (mode == SqlMode::BlockComment && n > 0) {
        const std::size_t end = findCommentEnd(s, n, 0);
        if (end == npos) {
            out.add(0, n, Attribute::Comment);
            return LineState{Byte(mode)};
        }
        // The comment runs through the two closing characters that start at end.
        pos = end + 2;
        out.add(0, pos, Attribute::Comment);
        mode = SqlMode::Code;
    }

    const WordTable::Finder reserved = ReservedWords().finder();
    // A token that starts before limit is always scanned to its end, so the scan can run past
    // stopAt up to the next token boundary.
    const std::size_t limit = std::min(n, stopAt);
    while (pos < limit) {
        const std::size_t start = pos;
        const Byte c = s[pos++];
        const Byte next = pos < n ? s[pos] : 0;
        Attribute attribute = Attribute::Symbol;
        switch (Class(kClass[c])) {
        case kNul:
        case kLf:
        case kSingle:
            break;
        // CR followed by LF make a single token.
        case kCr:
            pos += next == '\n';
            break;
        case kBlank:
            while (pos < n && kBlankRun[s[pos]])
                ++pos;
            break;
        case kWord:
            pos = identEnd(s, n, pos);
            attribute =
                reserved.contains(s, n, start, pos - start) ? Attribute::ReservedWord : Attribute::Identifier;
            break;
        case kDigitStart:
            pos = NumberEnd(s, n, pos);
            attribute = Attribute::Number;
            break;
        case kDot:
            // A dot followed by a digit starts a number such as ".5"; any other dot is a one-byte
            // symbol.
            if (kDigit[next]) {
                pos = NumberEnd(s, n, pos);
                attribute = Attribute::Number;
            }
            break;
        case kHash:
            pos = n;
            attribute = Attribute::Comment;
            break;
        case kMinus:
            // "--" comments out the rest of the line; a lone minus stays a symbol.
            if (next == '-') {
                pos = n;
                attribute = Attribute::Comment;
            }
            break;
        case kSlash:
            if (next == '*') {
                attribute = Attribute::Comment;
                const std::size_t end = findCommentEnd(s, n, pos + 1);
                if (end == npos) {
                    pos = n;
                    mode = SqlMode::BlockComment;
                } else {
                    pos = end + 2;
                }
            } else if (next == '/') {
                pos = n;
                attribute = Attribute::Comment;
            }
            break;
        case kSingleQuote: {
            attribute = Attribute::String;
            // Single quotes have no escapes: the string ends at the next quote, so 'it''s' comes
            // out as two adjacent string tokens. An unclosed string ends with the line and is not
            // carried over.
            const void* hit = std::memchr(s + pos, '\'', n - pos);
            pos = hit ? std::size_t(static_cast<const Byte*>(hit) - s) + 1 : n;
            break;
        }
        case kDoubleQuote: {
            attribute = Attribute::String;
            // Three double quotes open the string together.
            if (next == '"' && pos + 1 < n && s[pos + 1] == '"') pos += 2;
            const std::size_t from = pos;
            // The string ends at the first quote not preceded by a backslash, so in "a\"b" the
            // inner quote is passed over. A closing quote right at the start of the body, as in
            // "", ends it at once. Without one, the string ends with the line.
            for (;;) {
                const void* hit = pos < n ? std::memchr(s + pos, '"', n - pos) : nullptr;
                if (!hit) {
                    pos = n;
                    break;
                }
                const std::size_t at = std::size_t(static_cast<const Byte*>(hit) - s);
                pos = at + 1;
                if (at == from || s[at - 1] != '\\') break;
            }
            break;
        }
        }
        // Every token, blanks and symbols included, is added, so the tokens cover the scanned part
        // of the line without gaps.
        out.add(start, pos, attribute);
    }
    if (stoppedAt) *stoppedAt = pos;
    return LineState{Byte(mode)};
}

LineState lexSqlLine(std::string_view line, LineState state, TokenBuffer& tokens) {
    // Passing npos as stopAt scans the whole line.
    return lexSqlLinePart(line, state, tokens, std::string_view::npos, nullptr);
}

} // namespace wertan::lexers
