/*
 * Splits one style sheet line into coloured tokens, resuming from the state the previous line left
 * and returning the state for the next. lexCssLinePart first finishes any comment or continued
 * string carried in from the line before, then loops token by token. The kStart table sorts each
 * first byte, a sign, dot or backslash is settled by looking ahead, and names, numbers, strings,
 * comments and symbols each get their own scan. The state's mode records an open comment or
 * continued string, and its label holds the count of open "{" blocks, which decides whether a name
 * before ":" is a property. lexCssLine runs the same scan over the whole line.
 */
#include "editor/lexers/css_lexer.h"

#include "editor/lexers/byte_runs.h"
#include "editor/lexers/lexer_support.h"

#include <algorithm>
#include <array>

namespace wertan::lexers {

using namespace detail;

namespace {

constexpr std::size_t npos = std::string_view::npos;
// Cap on the tracked block depth, applied both to the incoming label and on each "{". A sheet
// nested deeper than this stays at 255.
constexpr int kMaxDepth = 255;

// Name characters: ASCII letters, digits, "-", "_" and every byte from 0x80.
constexpr auto kNameStart = makeByteSet([](int c) { return isAsciiLetter(c) || c == '_' || c >= 0x80; });
// Bytes that continue a name; unlike kNameStart they include digits and "-", so "h1" and
// "font-size" are each one name.
constexpr auto kNameChar =
    makeByteSet([](int c) { return isAsciiLetter(c) || isDigit(c) || c == '_' || c == '-' || c >= 0x80; });

// What a byte starts: blanks, a number, a name, one of those or a symbol after a
// look at the next bytes ("+", "-", ".", a backslash), or a symbol.
enum Start : Byte { kBlank, kNumber, kName, kSignOrDot, kOther };
// Built at compile time. The conditions are tried in order, so a blank byte is never tested for
// the later classes.
constexpr auto kStart = [] {
    std::array<Byte, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[std::size_t(c)] = kBlankRun[std::size_t(c)]                       ? kBlank
                                : isDigit(c)                                    ? kNumber
                                : kNameStart[std::size_t(c)]                    ? kName
                                : c == '+' || c == '-' || c == '.' || c == '\\' ? kSignOrDot
                                                                                : kOther;
    return table;
}();

// The end of a name from `pos`; a backslash takes the next byte into the name.
[[gnu::always_inline]] inline std::size_t NameEnd(const Byte* s, std::size_t n, std::size_t pos) {
    // Each pass runs over plain name bytes. If a backslash with a byte after it stops the run,
    // both bytes are taken and the run goes on, so "a\:b" is one four-byte name; a backslash at
    // the very end of the line ends the name before it.
    for (;;) {
        pos = WERTAN_RUN_END(
            s, n, pos, kNameChar,
            blockOr(blockOr(blockOr(blockLetters(block), blockDigits(block)), blockHigh(block)),
                    blockOr(blockEquals(block, '-'), blockEquals(block, '_'))));
        if (pos + 1 < n && s[pos] == '\\')
            pos += 2;
        else
            return pos;
    }
}

// Whether a name starts at `pos`: a name-start byte or an escape, after at most two hyphens
// ("-webkit-box", "--main-color").
bool NameStartsAt(const Byte* s, std::size_t n, std::size_t pos) {
    // One leading hyphen is passed over. A second one counts as a custom-property name whatever
    // follows, so even "--" alone does. "-moz" starts a name, "-5" does not.
    if (pos < n && s[pos] == '-') ++pos;
    if (pos < n && s[pos] == '-') return true;
    return pos < n && (kNameStart[s[pos]] || (s[pos] == '\\' && pos + 1 < n));
}

// A number is an optional sign, then an optional dot, then a digit: "+.5", "-3" and ".5" start
// one, while "-.x" and "+" do not.
bool StartsNumber(const Byte* s, std::size_t n, std::size_t pos) {
    if (pos < n && (s[pos] == '+' || s[pos] == '-')) ++pos;
    if (pos < n && s[pos] == '.') ++pos;
    return pos < n && isDigit(s[pos]);
}

// A number from `pos` with its sign, decimals, exponent and unit ("1.5em", "-2px", "100%").
std::size_t NumberEnd(const Byte* s, std::size_t n, std::size_t pos) {
    // The caller has already found a number here, so s[pos] exists and the sign test needs no
    // bounds check.
    if (s[pos] == '+' || s[pos] == '-') ++pos;
    while (pos < n && isDigit(s[pos]))
        ++pos;
    // A dot joins the number only when a digit follows it, so in "1." the dot is left as its own
    // symbol.
    if (pos + 1 < n && s[pos] == '.' && isDigit(s[pos + 1])) {
        pos += 2;
        while (pos < n && isDigit(s[pos]))
            ++pos;
    }
    // An exponent is taken only if digits follow the "e", after an optional sign. So in "1em" the
    // "e" is left for the unit, while "1e3" is one number.
    if (pos + 1 < n && (s[pos] == 'e' || s[pos] == 'E')) {
        std::size_t exponent = pos + 1;
        if (exponent + 1 < n && (s[exponent] == '+' || s[exponent] == '-')) ++exponent;
        if (exponent < n && isDigit(s[exponent])) {
            pos = exponent;
            while (pos < n && isDigit(s[pos]))
                ++pos;
        }
    }
    // A percent sign ends the number at once; otherwise a name glued to the digits is its unit.
    // Example: "-2.5e3px" takes the sign, "2", ".5", "e3" and the unit "px" as one Number token.
    if (pos < n && s[pos] == '%') return pos + 1;
    if (NameStartsAt(s, n, pos)) pos = NameEnd(s, n, pos);
    return pos;
}

// Whether the next byte after blanks is ":" (looked for at most kLookahead bytes on).
bool ColonFollows(const Byte* s, std::size_t n, std::size_t pos) {
    // Only spaces and tabs are skipped, and only within 8 bytes of pos. So "color:" and "color :"
    // are property names, but a name followed by eight blanks and then ":" is not.
    const std::size_t limit = std::min(n, pos + 8);
    while (pos < limit && (s[pos] == ' ' || s[pos] == '\t'))
        ++pos;
    return pos < limit && s[pos] == ':';
}

bool IsHexColour(const Byte* s, std::size_t length) {
    // A hexadecimal colour has 3, 4, 6 or 8 hex digits: "#fff" and "#ff000080" qualify and
    // "#header" does not. An id made only of hex digits, such as "#add", is coloured as a colour
    // too.
    if (length != 3 && length != 4 && length != 6 && length != 8) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (!isHexDigit(s[i])) return false;
    return true;
}

bool IsUrl(const Byte* s, std::size_t length) {
    // kFoldLower makes the test case-insensitive, so "URL" and "Url" match as well.
    return length == 3 && kFoldLower[s[0]] == 'u' && kFoldLower[s[1]] == 'r' && kFoldLower[s[2]] == 'l';
}

} // namespace

LineState lexCssLinePart(std::string_view line, LineState state, TokenBuffer& tokens, std::size_t stopAt,
                         std::size_t* stoppedAt) {
    // Set first so that the early returns below report the whole line as scanned.
    if (stoppedAt) *stoppedAt = line.size();
    checkLineLength(line.size());
    const auto* s = reinterpret_cast<const Byte*>(line.data());
    const std::size_t n = line.size();
    TokenWriter out(tokens, n, Language::Css);
    // A mode value this lexer does not define restarts the line in plain code, and its label is
    // then ignored, leaving depth 0.
    const bool known = state.mode < kCssModeCount;
    CssMode mode = known ? CssMode(state.mode) : CssMode::Code;
    int depth = known ? std::min<int>(state.label, kMaxDepth) : 0;
    std::size_t pos = 0;

    // A comment carried in from the previous line is closed first, whatever stopAt is. If it does
    // not close on this line, the whole line is one comment token and the state passes on
    // unchanged.
    if (mode == CssMode::BlockComment) {
        const std::size_t end = findCommentEnd(s, n, 0);
        if (end == npos) {
            if (n > 0) out.add(0, n, Attribute::Comment);
            return LineState{Byte(mode), std::uint16_t(depth)};
        }
        // The comment token ends two bytes after the position findCommentEnd returns, taking in
        // the closing pair.
        pos = end + 2;
        out.add(0, pos, Attribute::Comment);
    } else if (mode != CssMode::Code) {
        // A string carried in after a line-end backslash resumes with its own quote. If it does
        // not close on this line, it goes on only when the call reports another continuation;
        // otherwise the next line starts in code.
        bool continued = false;
        const std::size_t end =
            quotedEndOrContinued(s, n, 0, mode == CssMode::SingleQuoted ? '\'' : '"', continued);
        if (end == npos) {
            if (n > 0) out.add(0, n, Attribute::String);
            return LineState{Byte(continued ? mode : CssMode::Code), std::uint16_t(depth)};
        }
        pos = end;
        out.add(0, pos, Attribute::String);
    }
    // From here on, mode means what this line leaves open; only a string or comment that reaches
    // the line's end sets it again.
    mode = CssMode::Code;

    // Tokens are only started before stopAt, but the last one may run past it, so the reported
    // stop is a token boundary at or after stopAt.
    const std::size_t limit = std::min(n, stopAt);
    while (pos < limit) {
        const std::size_t start = pos;
        // pos moves past the first byte now, so any case that does not extend the token emits a
        // one-byte symbol.
        const Byte c = s[pos++];
        Attribute attribute = Attribute::Symbol;
        Start what = Start(kStart[c]);
        // "+", "-", "." and a backslash are settled by look-ahead, testing for a number first.
        // "-5" is a number and "-moz-box" a name, while ".foo" falls to kOther, where the "." case
        // reads a class selector.
        if (what == kSignOrDot) [[unlikely]]
            what = StartsNumber(s, n, start) ? kNumber : NameStartsAt(s, n, start) ? kName : kOther;
        if (what == kBlank) {
            // A run of blanks stops at the first byte outside kBlankRun. Line breaks are not in
            // that set, so they get their own tokens in the switch.
            pos = tableRunEnd(s, n, pos, kBlankRun);
            attribute = Attribute::Space;
        } else if (what == kName) {
            pos = NameEnd(s, n, start);
            // A property name (custom properties too) stands before ":" inside a block.
            attribute = depth > 0 && ColonFollows(s, n, pos) ? Attribute::Key : Attribute::Identifier;
            // Only "url" followed directly by "(" is handled here; "url (" is an ordinary name.
            if (IsUrl(s + start, pos - start) && pos < n && s[pos] == '(') {
                // url(...) without quotes: its address is a string up to ")".
                std::size_t inner = pos + 1;
                while (inner < n && (s[inner] == ' ' || s[inner] == '\t'))
                    ++inner;
                // A quoted address or an empty "url()" falls through to ordinary tokens, so its
                // string is scanned by the quote case.
                if (inner < n && s[inner] != '\'' && s[inner] != '"' && s[inner] != ')') {
                    out.add(start, pos, attribute);
                    out.add(pos, pos + 1, Attribute::Symbol);
                    std::size_t end = inner;
                    // A backslash takes the next byte, so an escaped ")" does not end the address.
                    // With no ")" the address runs to the line's end, and nothing is carried to
                    // the next line.
                    while (end < n && s[end] != ')')
                        end += s[end] == '\\' && end + 1 < n ? 2 : 1;
                    if (inner > pos + 1) out.add(pos + 1, inner, Attribute::Space);
                    out.add(inner, end, Attribute::String);
                    pos = end;
                    // The ")" is left for the next pass, where it becomes a one-byte symbol.
                    continue;
                }
            }
        } else if (what == kNumber) {
            pos = NumberEnd(s, n, start);
            attribute = Attribute::Number;
        } else {
            switch (c) {
            case 0:
            case '\n':
                attribute = Attribute::Space;
                break;
            case '\r':
                // CR LF is taken as a single blank token.
                if (pos < n && s[pos] == '\n') ++pos;
                attribute = Attribute::Space;
                break;
            case '\'':
            case '"': {
                attribute = Attribute::String;
                bool continued = false;
                const std::size_t end = quotedEndOrContinued(s, n, pos, c, continued);
                if (end == npos) {
                    pos = n;
                    // An unclosed string carries over only when it was continued; otherwise it
                    // just ends with the line.
                    if (continued) mode = c == '\'' ? CssMode::SingleQuoted : CssMode::DoubleQuoted;
                } else {
                    pos = end;
                }
                break;
            }
            case '/':
                if (pos < n && s[pos] == '*') {
                    attribute = Attribute::Comment;
                    const std::size_t end = findCommentEnd(s, n, pos + 1);
                    if (end == npos) {
                        pos = n;
                        mode = CssMode::BlockComment;
                    } else {
                        pos = end + 2;
                    }
                }
                break;
            case '#':
                // "#id" in a selector, "#fff" a colour.
                if (pos < n && (kNameChar[s[pos]] || s[pos] == '\\')) {
                    pos = NameEnd(s, n, pos);
                    attribute = IsHexColour(s + start + 1, pos - start - 1) ? Attribute::Number
                                                                            : Attribute::Identifier;
                }
                break;
            case '.':
                // The name test starts after the dot, so ".-x" and ".--y" are read as class
                // selectors too.
                if (NameStartsAt(s, n, pos)) {
                    pos = NameEnd(s, n, pos);
                    attribute = Attribute::Identifier; // a class selector
                }
                break;
            case '@':
            case '!':
                // At-rules ("@media") and "!important".
                if (NameStartsAt(s, n, pos)) {
                    // The "@" or "!" belongs to the Key token, so "@media" and "!important" are
                    // one token each.
                    pos = NameEnd(s, n, pos);
                    attribute = Attribute::Key;
                }
                break;
            case '{':
                // Nesting is counted within 0..255, and an unmatched "}" leaves the depth at 0
                // rather than below it.
                depth = std::min(depth + 1, kMaxDepth);
                break;
            case '}':
                depth = std::max(depth - 1, 0);
                break;
            default:
                break;
            }
        }
        // Every pass ends here except the url( branch, which emits its own tokens.
        out.add(start, pos, attribute);
    }
    if (stoppedAt) *stoppedAt = pos;
    // The label carries the block count, so the next line knows whether its names can be property
    // keys.
    return LineState{Byte(mode), std::uint16_t(depth)};
}

LineState lexCssLine(std::string_view line, LineState state, TokenBuffer& tokens) {
    // npos as stopAt scans the whole line, and no stop position is reported.
    return lexCssLinePart(line, state, tokens, std::string_view::npos, nullptr);
}

} // namespace wertan::lexers
