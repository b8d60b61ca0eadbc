#include "editor/lexers/php_lexer.h"

#include "editor/lexers/byte_runs.h"
#include "editor/lexers/lexer_support.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace wertan::lexers {

using namespace detail;

namespace {

// clang-format off
constexpr std::string_view kReservedWords[] = {
    // Keywords.
    "__halt_compiler", "abstract", "and", "array", "as", "break", "callable", "case", "catch", "class",
    "clone", "const", "continue", "declare", "default", "die", "do", "echo", "else", "elseif", "empty",
    "enddeclare", "endfor", "endforeach", "endif", "endswitch", "endwhile", "enum", "eval", "exit",
    "extends", "final", "finally", "fn", "for", "foreach", "function", "global", "goto", "if",
    "implements", "include", "include_once", "instanceof", "insteadof", "interface", "isset", "list",
    "match", "namespace", "new", "or", "print", "private", "protected", "public", "readonly", "require",
    "require_once", "return", "static", "switch", "throw", "trait", "try", "unset", "use", "var", "while",
    "xor", "yield",
    // Types and literals.
    "bool", "false", "float", "int", "iterable", "mixed", "never", "null", "object", "parent", "self",
    "string", "true", "void",
    // Magic constants.
    "__CLASS__", "__DIR__", "__FILE__", "__FUNCTION__", "__LINE__", "__METHOD__", "__NAMESPACE__",
    "__TRAIT__",
};
// clang-format on

const KeywordSet& ReservedWords() {
    static const KeywordSet set{kReservedWords};
    return set;
}

// PHP's names: ASCII letters, the underscore and every byte from 0x80 on (so UTF-8 and
// Windows-1250 letters alike), then digits too.
constexpr bool isLabelStartByte(int c) {
    return isAsciiLetter(c) || c == '_' || c >= 0x80;
}
constexpr auto kLabelStart = makeByteSet([](int c) { return isLabelStartByte(c); });
constexpr auto kLabelChar = makeByteSet([](int c) { return isLabelStartByte(c) || isDigit(c); });

constexpr std::size_t npos = std::string_view::npos;

// Heredoc labels by id. A deque keeps each label where it is as the table grows, so the views
// handed out stay valid.
struct LabelTable {
    std::mutex mutex;
    std::deque<std::string> labels{std::string()};
    std::unordered_map<std::string, std::uint16_t> ids;
};

LabelTable& Labels() {
    static LabelTable table;
    return table;
}

// The high bit of each of eight bytes that is a name character (kLabelChar), computed on all eight
// at once: a name's end is found without a branch per byte.
constexpr std::uint64_t NameBytes(std::uint64_t x) {
    constexpr std::uint64_t k01 = 0x0101010101010101u, k7F = 0x7F * k01, k80 = 0x80 * k01;
    // Each byte of `w` below 0x80: the high bit of w + (0x80 - lo) tells w >= lo, that of
    // w + (0x7F - hi) tells w > hi; no sum carries into the next byte.
    const auto atLeast = [](std::uint64_t w, std::uint64_t lo) { return (w + (0x80 - lo) * k01) & k80; };
    const auto above = [](std::uint64_t w, std::uint64_t hi) { return (w + (0x7F - hi) * k01) & k80; };
    const std::uint64_t low = x & k7F;
    const std::uint64_t folded = low | 0x20 * k01; // 'A'..'Z' onto 'a'..'z'
    const std::uint64_t letter = atLeast(folded, 'a') & ~above(folded, 'z');
    const std::uint64_t digit = atLeast(low, '0') & ~above(low, '9');
    const std::uint64_t notUnderscore = low ^ (0x5F * k01);
    const std::uint64_t underscore = ~((notUnderscore + k7F) | notUnderscore) & k80;
    return (x & k80) | letter | digit | underscore;
}

std::size_t LabelEnd(const Byte* s, std::size_t n, std::size_t pos) {
    if constexpr (std::endian::native == std::endian::little) {
        while (pos + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, s + pos, 8);
            const std::uint64_t other = ~NameBytes(word) & 0x8080808080808080u;
            if (other != 0) return pos + std::size_t(std::countr_zero(other)) / 8;
            pos += 8;
        }
    }
    while (pos < n && kLabelChar[s[pos]])
        ++pos;
    return pos;
}

constexpr auto kRadixLetter =
    makeByteSet([](int c) { return c == 'x' || c == 'X' || c == 'b' || c == 'B' || c == 'o' || c == 'O'; });
// Bytes after a run of decimal digits that may carry the number on.
constexpr auto kNumberGoesOn =
    makeByteSet([](int c) { return c == '_' || c == '.' || c == 'e' || c == 'E'; });

// A number from `pos` (a digit, or a point before a digit): integers in four bases, decimals and
// exponents, with underscores between digits.
std::size_t NumberEnd(const Byte* s, std::size_t n, std::size_t pos) {
    if (s[pos] == '0' && pos + 1 < n) {
        const Byte base = kFoldLower[s[pos + 1]];
        const std::array<bool, 256>* digits = base == 'x'   ? &kHexDigit
                                              : base == 'b' ? &kBinaryDigit
                                              : base == 'o' ? &kOctalDigit
                                                            : nullptr;
        if (digits) {
            const std::size_t end = digitRunEnd(s, n, pos + 2, *digits);
            return end > pos + 2 ? end : pos + 1;
        }
    }
    pos = digitRunEnd(s, n, pos, kDigit);
    if (pos < n && s[pos] == '.') pos = digitRunEnd(s, n, pos + 1, kDigit);
    if (pos < n && (s[pos] == 'e' || s[pos] == 'E')) {
        std::size_t exponent = pos + 1;
        if (exponent < n && (s[exponent] == '+' || s[exponent] == '-')) ++exponent;
        const std::size_t end = digitRunEnd(s, n, exponent, kDigit);
        if (end > exponent) pos = end;
    }
    return pos;
}

// The length of the operator starting at `pos`, longest first: "===", "<=>", "**=", "?->", ...
std::size_t OperatorLength(const Byte* s, std::size_t n, std::size_t pos) {
    const Byte a = s[pos];
    const Byte b = pos + 1 < n ? s[pos + 1] : 0;
    const Byte c = pos + 2 < n ? s[pos + 2] : 0;
    switch (a) {
    case '!':
        return b == '=' ? (c == '=' ? 3 : 2) : 1;
    case '=':
        return b == '=' ? (c == '=' ? 3 : 2) : b == '>' ? 2 : 1;
    case '%':
    case '^':
    case '/':
        return b == '=' ? 2 : 1;
    case '&':
        return b == '&' || b == '=' ? 2 : 1;
    case '|':
        return b == '|' || b == '=' ? 2 : 1;
    case '+':
        return b == '+' || b == '=' ? 2 : 1;
    case '-':
        return b == '-' || b == '=' || b == '>' ? 2 : 1;
    case '*':
        return b == '*' ? (c == '=' ? 3 : 2) : b == '=' ? 2 : 1;
    case '.':
        return b == '.' && c == '.' ? 3 : b == '=' ? 2 : 1;
    case ':':
        return b == ':' ? 2 : 1;
    case '<':
        if (b == '=') return c == '>' ? 3 : 2;
        if (b == '<') return c == '=' ? 3 : 2;
        return b == '>' ? 2 : 1;
    case '>':
        if (b == '>') return c == '=' ? 3 : 2;
        return b == '=' ? 2 : 1;
    case '?':
        if (b == '-' && c == '>') return 3;
        if (b == '?') return c == '=' ? 3 : 2;
        return 1;
    default:
        return 1;
    }
}

std::size_t QuotedEnd(const Byte* s, std::size_t n, std::size_t from, Byte quote, int depth);

// Code interpolated into a string, "{$...}" or "${...}", from its opening brace: the position after
// the matching closing brace, or npos when it runs past the line. Strings inside are skipped whole,
// so their braces and quotes do not count.
std::size_t InterpolationEnd(const Byte* s, std::size_t n, std::size_t brace, int depth) {
    int level = 0;
    for (std::size_t pos = brace; pos < n; ++pos) {
        const Byte c = s[pos];
        if (c == '{') {
            ++level;
        } else if (c == '}') {
            if (--level == 0) return pos + 1;
        } else if (c == '\'' || c == '"' || c == '`') {
            const std::size_t end = QuotedEnd(s, n, pos + 1, c, depth + 1);
            if (end == npos) return npos;
            pos = end - 1;
        }
    }
    return npos;
}

// Bytes a quoted string cannot skip over: the quotes, the backslash and the starts of "{$" and "${";
// 1 for those, 0 for the rest, so that four lookups combine with "|".
constexpr auto kQuotedStop = [] {
    std::array<Byte, 256> table{};
    for (int c : {'\'', '"', '`', '\\', '{', '$'})
        table[std::size_t(c)] = 1;
    return table;
}();
constexpr auto kSingleQuotedStop = makeByteSet([](int c) { return c == '\'' || c == '\\'; });

// The first byte at or after `pos` that a quoted string cannot skip over (kQuotedStop), or n.
// Sixteen bytes at a time where SSE2 is there, else four, through the long strings of SQL and text.
std::size_t QuotedStop(const Byte* s, std::size_t n, std::size_t pos) {
#if WERTAN_LEXERS_SSE2
    for (; pos + kBlockSize <= n; pos += kBlockSize) {
        const ByteBlock b = loadBlock(s + pos);
        const ByteBlock quotes =
            blockOr(blockOr(blockEquals(b, '\''), blockEquals(b, '"')), blockEquals(b, '`'));
        const ByteBlock others =
            blockOr(blockOr(blockEquals(b, '\\'), blockEquals(b, '{')), blockEquals(b, '$'));
        if (const unsigned mask = markedBits(blockOr(quotes, others)))
            return pos + std::size_t(std::countr_zero(mask));
    }
#endif
    while (pos + 4 <= n && !(kQuotedStop[s[pos]] | kQuotedStop[s[pos + 1]] | kQuotedStop[s[pos + 2]] |
                             kQuotedStop[s[pos + 3]]))
        pos += 4;
    while (pos < n && !kQuotedStop[s[pos]])
        ++pos;
    return pos;
}

// The end of a quoted string from `from`, the first byte inside it: the position after the closing
// quote, or npos. A backslash takes the next byte along; in double quotes and backticks the code of
// "{$...}" and "${...}" is skipped as a whole.
std::size_t QuotedEnd(const Byte* s, std::size_t n, std::size_t from, Byte quote, int depth) {
    const bool interpolates = quote != '\'' && depth < 8;
    std::size_t pos = from;
    for (;;) {
        pos = QuotedStop(s, n, pos);
        if (pos >= n) return npos;
        const Byte c = s[pos];
        if (c == quote) return pos + 1;
        if (c == '\\') {
            pos += 2;
        } else if (interpolates && pos + 1 < n &&
                   ((c == '{' && s[pos + 1] == '$') || (c == '$' && s[pos + 1] == '{'))) {
            const std::size_t end = InterpolationEnd(s, n, c == '{' ? pos : pos + 1, depth);
            if (end == npos) return npos;
            pos = end;
        } else {
            ++pos;
        }
    }
}

std::size_t SingleQuotedEnd(const Byte* s, std::size_t n, std::size_t from) {
    std::size_t pos = from;
    for (;;) {
        while (pos < n && !kSingleQuotedStop[s[pos]])
            ++pos;
        if (pos >= n) return npos;
        if (s[pos] == '\'') return pos + 1;
        pos += 2;
    }
}

// A heredoc or nowdoc opener from `pos` (at "<<<"): spaces or tabs, the label bare or in double
// quotes (heredoc) or single quotes (nowdoc), and nothing after it on the line.
bool HeredocOpener(const Byte* s, std::size_t n, std::size_t pos, std::string_view& label, bool& nowdoc) {
    pos += 3;
    while (pos < n && (s[pos] == ' ' || s[pos] == '\t'))
        ++pos;
    Byte quote = 0;
    if (pos < n && (s[pos] == '"' || s[pos] == '\'')) quote = s[pos++];
    if (pos >= n || !kLabelStart[s[pos]]) return false;
    const std::size_t labelStart = pos;
    pos = LabelEnd(s, n, pos);
    label = std::string_view(reinterpret_cast<const char*>(s + labelStart), pos - labelStart);
    if (quote) {
        if (pos >= n || s[pos] != quote) return false;
        ++pos;
    }
    nowdoc = quote == '\'';
    return pos == n;
}

// The end of a heredoc's closing label at the start of a line (after spaces or tabs), or npos when
// the line does not close the heredoc. Label id 0 (the table was full) accepts any name that stands
// alone on its line.
std::size_t HeredocCloserEnd(const Byte* s, std::size_t n, std::uint16_t labelId) {
    std::size_t pos = 0;
    while (pos < n && (s[pos] == ' ' || s[pos] == '\t'))
        ++pos;
    if (pos >= n || !kLabelStart[s[pos]]) return npos;
    const std::size_t labelStart = pos;
    pos = LabelEnd(s, n, pos);
    const std::string_view name(reinterpret_cast<const char*>(s + labelStart), pos - labelStart);
    const std::string_view label = phpHeredocLabel(labelId);
    if (!label.empty()) return name == label ? pos : npos;
    std::size_t rest = pos;
    if (rest < n && (s[rest] == ';' || s[rest] == ',' || s[rest] == ')')) ++rest;
    while (rest < n && (s[rest] == ' ' || s[rest] == '\t'))
        ++rest;
    return rest == n ? pos : npos;
}

// "<?php" followed by a blank or the line's end, or "<?=", at `pos`: the mark's length, else 0.
// A bare "<?" opens nothing (short open tags are off, as php.ini recommends).
std::size_t OpenTagLength(const Byte* s, std::size_t n, std::size_t pos) {
    if (pos + 2 > n || s[pos + 1] != '?') return 0;
    if (pos + 2 < n && s[pos + 2] == '=') return 3;
    if (pos + 5 <= n && kFoldLower[s[pos + 2]] == 'p' && kFoldLower[s[pos + 3]] == 'h' &&
        kFoldLower[s[pos + 4]] == 'p' &&
        (pos + 5 == n || s[pos + 5] == ' ' || s[pos + 5] == '\t' || s[pos + 5] == '\r' || s[pos + 5] == '\n'))
        return 5;
    return 0;
}

// The end of a one-line comment from `pos`: the line's end or the "?>" that closes the block.
std::size_t LineCommentEnd(const Byte* s, std::size_t n, std::size_t pos) {
    while (pos + 1 < n) {
        const void* hit = std::memchr(s + pos, '?', n - 1 - pos);
        if (!hit) return n;
        const std::size_t at = std::size_t(static_cast<const Byte*>(hit) - s);
        if (s[at + 1] == '>') return at;
        pos = at + 1;
    }
    return n;
}

} // namespace

std::span<const std::string_view> phpReservedWords() {
    return kReservedWords;
}

std::uint16_t phpHeredocLabelId(std::string_view label) {
    LabelTable& table = Labels();
    const std::lock_guard lock(table.mutex);
    std::string key(label);
    if (const auto it = table.ids.find(key); it != table.ids.end()) return it->second;
    if (table.labels.size() >= std::size_t(LineState::kLabelLimit)) return 0;
    const auto id = std::uint16_t(table.labels.size());
    table.labels.push_back(key);
    table.ids.emplace(std::move(key), id);
    return id;
}

std::string_view phpHeredocLabel(std::uint16_t id) {
    LabelTable& table = Labels();
    const std::lock_guard lock(table.mutex);
    return id < table.labels.size() ? std::string_view(table.labels[id]) : std::string_view();
}

namespace {

// clang-format off
// The case labels of the bytes that start a name, a number or a run of blanks (the last label
// without its colon). The switch on a token's first byte lists every byte value, so that it jumps
// through one table indexed by the byte.
#define WERTAN_CASES_2(b) case (b): case (b) + 1
#define WERTAN_CASES_4(b) WERTAN_CASES_2(b): WERTAN_CASES_2((b) + 2)
#define WERTAN_CASES_8(b) WERTAN_CASES_4(b): WERTAN_CASES_4((b) + 4)
#define WERTAN_CASES_16(b) WERTAN_CASES_8(b): WERTAN_CASES_8((b) + 8)
#define WERTAN_CASES_32(b) WERTAN_CASES_16(b): WERTAN_CASES_16((b) + 16)
#define WERTAN_CASES_64(b) WERTAN_CASES_32(b): WERTAN_CASES_32((b) + 32)
#define WERTAN_CASES_128(b) WERTAN_CASES_64(b): WERTAN_CASES_64((b) + 64)
// 'A' to 'Z' and 'a' to 'z' are 26 each: 16 + 8 + 2.
#define WERTAN_LETTER_CASES(first) WERTAN_CASES_16(first): WERTAN_CASES_8((first) + 16): WERTAN_CASES_2((first) + 24)
#define WERTAN_NAME_CASES WERTAN_LETTER_CASES('A'): WERTAN_LETTER_CASES('a'): case '_': WERTAN_CASES_128(0x80)
#define WERTAN_DIGIT_CASES WERTAN_CASES_8('0'): WERTAN_CASES_2('8')
// 1 to 9, 11, 12 and 14 to 32.
#define WERTAN_BLANK_CASES WERTAN_CASES_8(1): case 9: case 11: case 12: WERTAN_CASES_16(14): WERTAN_CASES_2(30): case 32

// clang-format on

// The end of a run of blanks from `pos`: eight spaces at a time while they last (the indentation
// of code), then byte by byte.
std::size_t BlankRunEnd(const Byte* s, std::size_t n, std::size_t pos) {
    if (pos >= n || !kBlankRun[s[pos]]) return pos; // one blank between two tokens, the commonest
    if constexpr (std::endian::native == std::endian::little) {
        while (pos + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, s + pos, 8);
            const std::uint64_t other = word ^ 0x2020202020202020u;
            if (other != 0) {
                pos += std::size_t(std::countr_zero(other)) / 8;
                break;
            }
            pos += 8;
        }
    }
    while (pos < n && kBlankRun[s[pos]])
        ++pos;
    return pos;
}

// The end of a name's further parts from `pos`, each a backslash and a name ("Foo\Bar\baz").
std::size_t QualifiedNameEnd(const Byte* s, std::size_t n, std::size_t pos) {
    while (pos + 1 < n && s[pos] == '\\' && kLabelStart[s[pos + 1]])
        pos = LabelEnd(s, n, pos + 1);
    return pos;
}

// After a lone "b" or "B" (at pos - 1): b'...' and b"...", the strings of old binary-safe code, or
// b<<<, a heredoc or nowdoc. Moves `pos` past it and sets the mode it leaves open for the next
// line; false, with nothing moved, when none follows.
bool BinaryStringEnd(const Byte* s, std::size_t n, std::size_t& pos, PhpMode& mode, std::uint16_t& label) {
    const Byte next = pos < n ? s[pos] : 0;
    if (next == '\'' || next == '"') {
        const std::size_t end =
            next == '\'' ? SingleQuotedEnd(s, n, pos + 1) : QuotedEnd(s, n, pos + 1, '"', 0);
        if (end == npos) {
            pos = n;
            mode = next == '\'' ? PhpMode::SingleQuoted : PhpMode::DoubleQuoted;
        } else {
            pos = end;
        }
        return true;
    }
    std::string_view heredocLabel;
    bool nowdoc = false;
    if (next == '<' && pos + 2 < n && s[pos + 1] == '<' && s[pos + 2] == '<' &&
        HeredocOpener(s, n, pos, heredocLabel, nowdoc)) {
        pos = n;
        mode = nowdoc ? PhpMode::Nowdoc : PhpMode::Heredoc;
        label = phpHeredocLabelId(heredocLabel);
        return true;
    }
    return false;
}

// A number from `start`: decimal integers, the commonest, without the general scan.
std::size_t NumberFrom(const Byte* s, std::size_t n, std::size_t start) {
    std::size_t pos = start + 1;
    if (s[start] == '0' && pos < n && kRadixLetter[s[pos]]) return NumberEnd(s, n, start);
    while (pos < n && kDigit[s[pos]])
        ++pos;
    if (pos < n && kNumberGoesOn[s[pos]]) return NumberEnd(s, n, start);
    return pos;
}

// The scan of one line (see lexPhpLinePart); `inlineHtml` is set when a token of the line is text
// outside the PHP blocks.
LineState lexPhpLineScan(std::string_view line, LineState state, TokenBuffer& tokens, std::size_t stopAt,
                         std::size_t* stoppedAt, bool& inlineHtml) {
    if (stoppedAt) *stoppedAt = line.size();
    if (line.size() > kMaxLineLength)
        checkLineLength(line.size()); // throws; compared here to save a call per line
    const auto* s = reinterpret_cast<const Byte*>(line.data());
    const std::size_t n = line.size();
    TokenWriter out(tokens, n, Language::Php);
    PhpMode mode = state.mode < kPhpModeCount ? PhpMode(state.mode) : PhpMode::Html;
    std::uint16_t label = mode == PhpMode::Heredoc || mode == PhpMode::Nowdoc ? state.label : 0;
    // Right after "->" or "?->" a name is a property or method, never a keyword; kept across lines
    // and checkpoints as a mode of its own.
    bool member = mode == PhpMode::Member;
    if (member) mode = PhpMode::Code;
    std::size_t pos = 0;

    // A string, comment or heredoc left open by the previous line.
    switch (mode) {
    case PhpMode::SingleQuoted:
    case PhpMode::DoubleQuoted:
    case PhpMode::Backtick:
    case PhpMode::BlockComment: {
        std::size_t end = npos;
        Attribute attribute = Attribute::String;
        if (mode == PhpMode::SingleQuoted) {
            end = SingleQuotedEnd(s, n, 0);
        } else if (mode == PhpMode::BlockComment) {
            attribute = Attribute::Comment;
            end = findCommentEnd(s, n, 0);
            if (end != npos) end += 2;
        } else {
            end = QuotedEnd(s, n, 0, mode == PhpMode::Backtick ? '`' : '"', 0);
        }
        if (end == npos) {
            if (n > 0) out.add(0, n, attribute);
            return LineState{Byte(mode)};
        }
        out.add(0, end, attribute);
        pos = end;
        mode = PhpMode::Code;
        break;
    }
    case PhpMode::Heredoc:
    case PhpMode::Nowdoc: {
        const std::size_t end = HeredocCloserEnd(s, n, label);
        if (end == npos) {
            if (n > 0) out.add(0, n, Attribute::String);
            return LineState{Byte(mode), label};
        }
        out.add(0, end, Attribute::String);
        pos = end;
        mode = PhpMode::Code;
        label = 0;
        break;
    }
    default:
        break;
    }

    const KeywordSet& reserved = ReservedWords();
    const std::size_t limit = std::min(n, stopAt);
    while (pos < limit) {
        const std::size_t start = pos;
        if (mode == PhpMode::Html) {
            if (const std::size_t mark = OpenTagLength(s, n, pos)) {
                pos += mark;
                mode = PhpMode::Code;
                member = false;
                out.add(start, pos, Attribute::Symbol);
                continue;
            }
            // Text up to the next "<", which may open a block.
            const void* hit = pos + 1 < n ? std::memchr(s + pos + 1, '<', n - pos - 1) : nullptr;
            pos = hit ? std::size_t(static_cast<const Byte*>(hit) - s) : n;
            out.add(start, pos, Attribute::Text);
            inlineHtml = true;
            continue;
        }
        const Byte c = s[pos++];
        Attribute attribute = Attribute::Symbol;
        switch (c) {
        default: // a symbol of one character whatever follows: ( ) [ ] { } ; , ~ and the rest
            member = false;
            out.add(start, pos, Attribute::Symbol);
            continue;
        WERTAN_NAME_CASES:
            pos = LabelEnd(s, n, pos);
            if (pos + 1 < n && s[pos] == '\\' && kLabelStart[s[pos + 1]]) {
                pos = QualifiedNameEnd(s, n, pos); // "Foo\Bar": a name, never a keyword
                attribute = Attribute::Identifier;
            } else if (pos == start + 1 && (c == 'b' || c == 'B') &&
                       BinaryStringEnd(s, n, pos, mode, label)) {
                attribute = Attribute::String;
            } else {
                attribute = !member && reserved.contains(s + start, pos - start) ? Attribute::ReservedWord
                                                                                 : Attribute::Identifier;
            }
            member = false;
            out.add(start, pos, attribute);
            continue;
        case '!':
        case '=':
        case '%':
        case '^':
        case '&':
        case '|':
        case '+':
        case '*':
        case ':':
        case '>':
            pos = start + OperatorLength(s, n, start);
            break;
        WERTAN_BLANK_CASES:
            pos = BlankRunEnd(s, n, pos);
            out.add(start, pos, Attribute::Space);
            continue;
        case 0:
        case '\n':
            out.add(start, pos, Attribute::Space);
            continue;
        case '\r':
            if (pos < n && s[pos] == '\n') ++pos;
            out.add(start, pos, Attribute::Space);
            continue;
        case '$':
            if (pos < n && kLabelStart[s[pos]]) pos = LabelEnd(s, n, pos + 1);
            member = false;
            out.add(start, pos, Attribute::Variable);
            continue;
        case '\\':
            // A fully qualified name, "\Foo\bar"; a lone backslash is a symbol.
            if (pos < n && kLabelStart[s[pos]]) {
                pos = QualifiedNameEnd(s, n, LabelEnd(s, n, pos));
                attribute = Attribute::Identifier;
            }
            break;
        case '#':
            if (pos < n && s[pos] == '[') {
                ++pos; // an attribute, "#[Attr]", is code
            } else {
                pos = LineCommentEnd(s, n, pos);
                attribute = Attribute::Comment;
            }
            break;
        case '/':
            if (pos < n && s[pos] == '*') {
                attribute = Attribute::Comment;
                const std::size_t end = findCommentEnd(s, n, pos + 1);
                if (end == npos) {
                    pos = n;
                    mode = PhpMode::BlockComment;
                } else {
                    pos = end + 2;
                }
            } else if (pos < n && s[pos] == '/') {
                pos = LineCommentEnd(s, n, pos + 1);
                attribute = Attribute::Comment;
            } else {
                pos = start + OperatorLength(s, n, start);
            }
            break;
        case '\'':
        case '"':
        case '`': {
            attribute = Attribute::String;
            const std::size_t end = c == '\'' ? SingleQuotedEnd(s, n, pos) : QuotedEnd(s, n, pos, c, 0);
            if (end == npos) {
                pos = n;
                mode = c == '\''  ? PhpMode::SingleQuoted
                       : c == '"' ? PhpMode::DoubleQuoted
                                  : PhpMode::Backtick;
            } else {
                pos = end;
            }
            break;
        }
        case '@':
            attribute = Attribute::InvalidSymbol;
            break;
        case '?':
            if (pos < n && s[pos] == '>') {
                ++pos; // the end of the block
                mode = PhpMode::Html;
            } else {
                pos = start + OperatorLength(s, n, start);
                if (pos - start == 3 && s[start + 1] == '-') {
                    // "?->": a name after it is a property or method
                    out.add(start, pos, attribute);
                    member = true;
                    continue;
                }
            }
            break;
        case '<': {
            std::string_view heredocLabel;
            bool nowdoc = false;
            if (pos + 1 < n && s[pos] == '<' && s[pos + 1] == '<' &&
                HeredocOpener(s, n, start, heredocLabel, nowdoc)) {
                attribute = Attribute::String;
                pos = n;
                mode = nowdoc ? PhpMode::Nowdoc : PhpMode::Heredoc;
                label = phpHeredocLabelId(heredocLabel);
            } else {
                pos = start + OperatorLength(s, n, start);
            }
            break;
        }
        case '.':
            if (pos < n && kDigit[s[pos]]) {
                pos = NumberEnd(s, n, start);
                attribute = Attribute::Number;
            } else {
                pos = start + OperatorLength(s, n, start);
            }
            break;
        case '-': {
            const bool arrow = pos < n && s[pos] == '>';
            pos = start + OperatorLength(s, n, start);
            out.add(start, pos, attribute);
            member = arrow;
            continue;
        }
        WERTAN_DIGIT_CASES:
            pos = NumberFrom(s, n, start);
            attribute = Attribute::Number;
            break;
        }
        member = false;
        out.add(start, pos, attribute);
    }
    if (stoppedAt) *stoppedAt = pos;
    if (mode == PhpMode::Code && member) return LineState{Byte(PhpMode::Member)};
    return LineState{Byte(mode), label};
}

#undef WERTAN_CASES_2
#undef WERTAN_CASES_4
#undef WERTAN_CASES_8
#undef WERTAN_CASES_16
#undef WERTAN_CASES_32
#undef WERTAN_CASES_64
#undef WERTAN_CASES_128
#undef WERTAN_LETTER_CASES
#undef WERTAN_NAME_CASES
#undef WERTAN_DIGIT_CASES
#undef WERTAN_BLANK_CASES

} // namespace

LineState lexPhpLinePart(std::string_view line, LineState state, TokenBuffer& tokens, std::size_t stopAt,
                         std::size_t* stoppedAt) {
    bool inlineHtml = false;
    return lexPhpLineScan(line, state, tokens, stopAt, stoppedAt, inlineHtml);
}

LineState lexPhpLineOfPage(std::string_view line, LineState state, TokenBuffer& tokens, bool& inlineHtml) {
    inlineHtml = false;
    return lexPhpLineScan(line, state, tokens, std::string_view::npos, nullptr, inlineHtml);
}

LineState lexPhpLine(std::string_view line, LineState state, TokenBuffer& tokens) {
    return lexPhpLinePart(line, state, tokens, std::string_view::npos, nullptr);
}

} // namespace wertan::lexers
