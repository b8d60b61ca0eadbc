/*
 * Colours one HTML line with a state machine whose mode, carried in and out through LineState,
 * says where the scan is: in text, just after "<", inside a tag, expecting a value, inside a
 * comment or server script, or about to read an entity. Each pass of the loop emits at most one
 * token. Comment and script modes consume up to their end mark, text runs are found a block at a
 * time by TextEnd, and other bytes are dispatched by kClass, where kByState leaves the choice to
 * the mode. Entities are recognised by matchHtmlEntity, and tag names are looked up in
 * htmlTagNameTable.
 */
#include "editor/lexers/html_lexer.h"

#include "editor/lexers/byte_runs.h"
#include "editor/lexers/html_tables.h"
#include "editor/lexers/lexer_support.h"

#include <algorithm>
#include <cstring>

namespace wertan::lexers {

using namespace detail;

namespace {

constexpr auto npos = std::string_view::npos;

// Bytes that end a text token: control characters, "<" and "&" (where an entity may begin).
constexpr auto kTextStop = makeByteSet([](int c) { return c < 32 || c == '<' || c == '&'; });
// The complement of kTextStop, in the form WERTAN_RUN_END expects. The table and the block
// expression in TextEnd must mark the same bytes.
constexpr auto kTextRun = makeByteSet([](int c) { return !kTextStop[std::size_t(c)]; });
// The end of a run of text bytes from `pos`.
std::size_t TextEnd(const Byte* s, std::size_t n, std::size_t pos) {
    return WERTAN_RUN_END(s, n, pos, kTextRun,
                          blockNot(blockOr(blockInRange(block, 0, 31),
                                           blockOr(blockEquals(block, '<'), blockEquals(block, '&')))));
}

// Bytes that continue a run of blanks; unlike the other languages a tab ends the run.
constexpr auto kHtmlBlankRun = makeByteSet([](int c) { return kBlankRun[std::size_t(c)] && c != '\t'; });
// Tag names take "/" and "!", so "</div" and "<!DOCTYPE" are single names; trailing digits are
// added in the scan, giving "h1".
constexpr auto kTagNameChar = makeByteSet([](int c) { return isAsciiLetter(c) || c == '!' || c == '/'; });
// Bytes that end an unquoted value: blanks, control characters and ">".
constexpr auto kValueStop = makeByteSet([](int c) { return c <= 32 || c == '>'; });
// Bytes that end an attribute name.
constexpr auto kNameStop =
    makeByteSet([](int c) { return c <= 32 || c == '"' || c == '\'' || c == '=' || c == '>'; });

enum Class : Byte {
    kByState, // chosen by the scan state
    kNul,
    kLf,
    kCr,
    kBlank,
    kLess,
    kGreater,
    kEqual,
    kQuote,
    kAmp,
};

// Maps each byte to its class at compile time. Every byte above 32 other than "<", ">", "=", the
// quotes and "&" is kByState.
constexpr auto kClass = [] {
    std::array<Byte, 256> table{};
    for (int c = 0; c < 256; ++c) {
        Class k = kByState;
        if (c == 0)
            k = kNul;
        else if (c == '\n')
            k = kLf;
        else if (c == '\r')
            k = kCr;
        else if (c <= 32)
            k = kBlank;
        else if (c == '<')
            k = kLess;
        else if (c == '>')
            k = kGreater;
        else if (c == '=')
            k = kEqual;
        else if (c == '"' || c == '\'')
            k = kQuote;
        else if (c == '&')
            k = kAmp;
        table[std::size_t(c)] = k;
    }
    return table;
}();

// The position after the first whole occurrence of the two- or three-byte end mark at or after
// `from`, or npos.
std::size_t FindEndMark(const Byte* s, std::size_t n, std::size_t from, std::string_view mark) {
    // memchr finds each candidate first byte, searching only as far as a whole mark still fits,
    // and memcmp checks the rest; after a false hit the search resumes one byte later. Example:
    // "a-->" with mark "-->" finds "-" at 1, matches there, and returns 4.
    const std::size_t m = mark.size();
    while (from + m <= n) {
        const void* hit = std::memchr(s + from, mark[0], n - from - m + 1);
        if (!hit) return npos;
        const std::size_t at = std::size_t(static_cast<const Byte*>(hit) - s);
        if (std::memcmp(s + at, mark.data(), m) == 0) return at + m;
        from = at + 1;
    }
    return npos;
}

} // namespace

LineState lexHtmlLinePart(std::string_view line, LineState state, TokenBuffer& tokens, std::size_t stopAt,
                          std::size_t* stoppedAt) {
    if (stoppedAt) *stoppedAt = line.size();
    checkLineLength(line.size());
    const auto* s = reinterpret_cast<const Byte*>(line.data());
    const std::size_t n = line.size();
    TokenWriter out(tokens, n, Language::Html);
    // An unknown mode value starts the line as text.
    HtmlMode mode = state.mode < kHtmlModeCount ? HtmlMode(state.mode) : HtmlMode::Text;
    std::size_t pos = 0;

    // The tag-name finder is fetched once per line rather than once per tag.
    const WordTable::Finder tagNames = htmlTagNameTable().finder();
    const std::size_t limit = std::min(n, stopAt);
    while (pos < limit) {
        const std::size_t start = pos;
        const Byte c = s[pos];

        // In a comment or server script, everything up to and including the end mark is one token.
        // Without the mark, the rest of the line is the token and the mode carries over to the
        // next line.
        if (mode == HtmlMode::ServerScript || mode == HtmlMode::Comment) {
            const bool script = mode == HtmlMode::ServerScript;
            const std::size_t end = FindEndMark(s, n, pos, script ? "%>" : "-->");
            if (end == npos) {
                pos = n;
            } else {
                pos = end;
                mode = HtmlMode::Text;
            }
            out.add(start, pos, script ? Attribute::Asp : Attribute::Comment);
            continue;
        }

        if (mode == HtmlMode::Text && c >= 32 && c != '<') {
            // An "&" that starts an entity is not consumed here. The mode switch sends the next
            // pass to the kAmp case, which emits it.
            if (c == '&' && matchHtmlEntity(s + pos, n - pos) != 0) {
                mode = HtmlMode::EntityPending;
                continue;
            }
            // The first byte is taken unconditionally, so an "&" that starts no entity joins the
            // text.
            ++pos;
            while (pos < n) {
                // Text runs on across "&" bytes that start no entity. It stops at a control byte,
                // at "<", at the line's end, or at an entity, which is left pending.
                pos = TextEnd(s, n, pos);
                if (pos == n || s[pos] != '&') break;
                if (matchHtmlEntity(s + pos, n - pos) != 0) {
                    mode = HtmlMode::EntityPending;
                    break;
                }
                ++pos;
            }
            out.add(start, pos, Attribute::Text);
            continue;
        }

        ++pos;
        // 0 stands for the end of the line, which none of the tests below match.
        const Byte next = pos < n ? s[pos] : 0;
        switch (Class(kClass[c])) {
        case kNul:
        case kLf:
            out.add(start, pos, Attribute::Space);
            break;
        case kCr:
            pos += next == '\n';
            out.add(start, pos, Attribute::Space);
            break;
        case kBlank:
            // A tab ends a blank run but is itself kBlank, so "\t\t" gives two blank tokens while
            // "\t  " gives one.
            while (pos < n && kHtmlBlankRun[s[pos]])
                ++pos;
            out.add(start, pos, Attribute::Space);
            break;
        case kLess:
            // n - pos >= 3 keeps the two reads after "!" inside the line. "<!--" opens a comment,
            // "<%" a server script, and any other "<" starts a tag.
            if (next == '!' && n - pos >= 3 && s[pos + 1] == '-' && s[pos + 2] == '-') {
                pos += 3;
                mode = HtmlMode::Comment;
                out.add(start, pos, Attribute::Comment);
            } else if (next == '%') {
                ++pos;
                mode = HtmlMode::ServerScript;
                out.add(start, pos, Attribute::Asp);
            } else {
                mode = HtmlMode::TagStart;
                out.add(start, pos, Attribute::Symbol);
            }
            break;
        case kGreater:
            // ">" returns to text from any mode, including after a "<" that had no tag name.
            mode = HtmlMode::Text;
            out.add(start, pos, Attribute::Symbol);
            break;
        case kEqual:
            mode = HtmlMode::ValueExpected;
            out.add(start, pos, Attribute::Symbol);
            break;
        case kQuote: {
            // A value in double or single quotes, up to the same quote.
            const void* hit = std::memchr(s + pos, c, n - pos);
            pos = hit ? std::size_t(static_cast<const Byte*>(hit) - s) + 1 : n;
            if (mode == HtmlMode::ValueExpected) mode = HtmlMode::InsideTag;
            out.add(start, pos, Attribute::Value);
            break;
        }
        case kAmp:
            // Outside a pending entity the ampersand starts text again; an entity that is not
            // there after all (possible only from a made-up start state) is text too.
            pos = start;
            if (mode == HtmlMode::EntityPending) {
                if (const std::size_t length = matchHtmlEntity(s + pos, n - pos)) {
                    pos += length;
                    out.add(start, pos, Attribute::EscapeAmpersand);
                }
            }
            // Either way the mode becomes Text. When no entity was emitted, pos is back at the
            // "&", so the next pass reads it as text; an "&" met inside a tag ends the tag's mode
            // this way too.
            mode = HtmlMode::Text;
            break;
        case kByState:
            // After "<", letters, "!" and "/", followed by digits, form the tag name. If none are
            // there, as with "<?", no token is emitted, but the switch to InsideTag makes the next
            // pass take that byte as an attribute name, so the loop still advances.
            if (mode == HtmlMode::TagStart) {
                pos = start;
                while (pos < n && kTagNameChar[s[pos]])
                    ++pos;
                while (pos < n && kDigit[s[pos]])
                    ++pos;
                mode = HtmlMode::InsideTag;
                if (pos > start)
                    out.add(start, pos,
                            tagNames.contains(s, n, start, pos - start) ? Attribute::ReservedWord
                                                                        : Attribute::UnknownWord);
            } else if (mode == HtmlMode::ValueExpected) {
                // An unquoted value runs until a blank, a control byte or ">".
                while (pos < n && !kValueStop[s[pos]])
                    ++pos;
                mode = HtmlMode::InsideTag;
                out.add(start, pos, Attribute::Value);
            } else {
                // Anything else is an attribute name. Its first byte is already consumed, and it
                // runs to a blank, a quote, "=" or ">".
                while (pos < n && !kNameStop[s[pos]])
                    ++pos;
                out.add(start, pos, Attribute::Identifier);
            }
            break;
        }
    }
    if (stoppedAt) *stoppedAt = pos;
    // Only the mode is passed on; no label is set.
    return LineState{Byte(mode)};
}

LineState lexHtmlLine(std::string_view line, LineState state, TokenBuffer& tokens) {
    // npos as stopAt scans the whole line, and no stop position is reported.
    return lexHtmlLinePart(line, state, tokens, std::string_view::npos, nullptr);
}

} // namespace wertan::lexers
