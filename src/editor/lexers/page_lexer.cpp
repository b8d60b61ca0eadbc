#include "editor/lexers/page_lexer.h"

#include "editor/lexers/byte_runs.h"
#include "editor/lexers/css_lexer.h"
#include "editor/lexers/html_lexer.h"
#include "editor/lexers/js_lexer.h"
#include "editor/lexers/lexer_support.h"
#include "editor/lexers/php_lexer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace wertan::lexers {

using namespace detail;

namespace {

// ---- page states by id ---------------------------------------------------------------------

// A page state packed into one number: the table's key.
std::uint64_t PackState(const PageState& s) {
    return std::uint64_t(s.host) | std::uint64_t(s.openingTag) << 2 | std::uint64_t(s.hostState.mode) << 4 |
           std::uint64_t(s.hostState.label) << 8 | std::uint64_t(s.php.mode) << 19 |
           std::uint64_t(s.php.label) << 23 | std::uint64_t(s.openValue) << 34;
}

PageState UnpackState(std::uint64_t key) {
    PageState s;
    s.host = PageHost(key & 3);
    s.openingTag = PageHost(key >> 2 & 3);
    s.hostState = LineState{std::uint8_t(key >> 4 & 15), std::uint16_t(key >> 8 & 0x7FF)};
    s.php = LineState{std::uint8_t(key >> 19 & 15), std::uint16_t(key >> 23 & 0x7FF)};
    s.openValue = OpenValue(key >> 34 & 3);
    return s;
}

// States are only ever added: a reader takes an entry below the published count without a lock.
struct StateTable {
    std::mutex mutex;
    std::unordered_map<std::uint64_t, std::uint16_t> ids;
    std::array<std::uint64_t, LineState::kLabelLimit> keys{};
    std::atomic<std::uint32_t> count{1}; // id 0 stands for the start state
};

StateTable& States() {
    static StateTable table;
    return table;
}

// The id of a state, 0 when the table is full. Consecutive lines mostly end in the same state, so
// the last answer is kept at hand.
std::uint16_t StateId(std::uint64_t key) {
    thread_local std::uint64_t lastKey = ~std::uint64_t(0);
    thread_local std::uint16_t lastId = 0;
    if (key == lastKey) return lastId;
    StateTable& table = States();
    const std::lock_guard lock(table.mutex);
    std::uint16_t id = 0;
    if (const auto it = table.ids.find(key); it != table.ids.end()) {
        id = it->second;
    } else {
        const std::uint32_t next = table.count.load(std::memory_order_relaxed);
        if (next >= table.keys.size()) return 0;
        id = std::uint16_t(next);
        table.keys[next] = key;
        table.ids.emplace(key, id);
        table.count.store(next + 1, std::memory_order_release);
    }
    lastKey = key;
    lastId = id;
    return id;
}

bool IsPlainHtml(const PageState& s) {
    return s.host == PageHost::Html && s.openingTag == PageHost::Html && s.openValue == OpenValue::None;
}

} // namespace

LineState encodePageState(const PageState& state, bool phpDocument) {
    if (phpDocument && IsPlainHtml(state) && state.hostState == LineState{}) return state.php;
    if (!phpDocument && IsPlainHtml(state) && state.hostState.label == 0 &&
        state.hostState.mode < kHtmlModeCount && state.php == LineState{})
        return state.hostState;
    if (const std::uint16_t id = StateId(PackState(state))) return LineState{kPageStateMode, id};
    // The table is full: the nearest state without an id.
    return phpDocument ? state.php : LineState{};
}

PageState pageStateOfId(std::uint16_t id) {
    StateTable& table = States();
    if (id == 0 || id >= table.count.load(std::memory_order_acquire)) return {};
    return UnpackState(table.keys[id]);
}

namespace {

// ---- the HTML of a page with its scripts and style sheets ----------------------------------

// Scratch buffers of the lexers a page hands its pieces to, one set per thread.
struct Scratch {
    TokenBuffer php;
    TokenBuffer piece;
    TokenBuffer host;
    std::string hostText;
};

Scratch& ScratchBuffers() {
    thread_local Scratch scratch;
    return scratch;
}

// Copies tokens into `out` moved by `offset`.
Token* CopyTokens(Token* out, const Token* from, const Token* to, std::uint32_t offset) {
    for (; from != to; ++from) {
        *out = *from;
        out->start += offset;
        ++out;
    }
    return out;
}

bool IsNamedElement(const Byte* s, std::size_t n, std::string_view name) {
    if (n != name.size()) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (kFoldLower[s[i]] != Byte(name[i])) return false;
    return true;
}

// The position of the first "</script" or "</style" (any letter case) at or after `from`, else n.
std::size_t FindEndTag(const Byte* s, std::size_t n, std::size_t from, std::string_view endTag) {
    const std::size_t m = endTag.size();
    while (from + m <= n) {
        const void* hit = std::memchr(s + from, '<', n - from - m + 1);
        if (!hit) return n;
        const std::size_t at = std::size_t(static_cast<const Byte*>(hit) - s);
        std::size_t i = 1;
        while (i < m && kFoldLower[s[at + i]] == Byte(endTag[i]))
            ++i;
        if (i == m) return at;
        from = at + 1;
    }
    return n;
}

// Reads the HTML from `pos` to the line's end: its tokens up to the ">" that ends a script or
// style start tag (whereupon the host changes and the position after it is returned), or all of
// them (n is returned).
std::size_t ReadHtml(const Byte* s, std::size_t n, std::size_t pos, PageState& state, Token*& out,
                     TokenBuffer& piece) {
    const LineState end = lexHtmlLine(std::string_view(reinterpret_cast<const char*>(s + pos), n - pos),
                                      state.hostState, piece);
    PageHost tag = state.openingTag;
    bool afterLess = false;
    for (const Token* t = piece.begin(); t != piece.end(); ++t) {
        const Byte first = s[pos + t->start];
        if (t->attribute == Attribute::Symbol && t->length == 1 && (first == '<' || first == '>')) {
            if (first == '>' && tag != PageHost::Html) {
                // The start tag of a script or style ends: its content follows.
                out = CopyTokens(out, piece.begin(), t + 1, std::uint32_t(pos));
                state.host = tag;
                state.openingTag = PageHost::Html;
                state.hostState = LineState{};
                return pos + t->start + 1;
            }
            tag = PageHost::Html;
            afterLess = first == '<';
            continue;
        }
        if (afterLess &&
            (t->attribute == Attribute::ReservedWord || t->attribute == Attribute::UnknownWord)) {
            const Byte* name = s + pos + t->start;
            tag = IsNamedElement(name, t->length, "script")  ? PageHost::Script
                  : IsNamedElement(name, t->length, "style") ? PageHost::Style
                                                             : PageHost::Html;
        }
        afterLess = false;
    }
    out = CopyTokens(out, piece.begin(), piece.end(), std::uint32_t(pos));
    state.openingTag = tag;
    state.hostState = end;
    return n;
}

// Reads a script or style sheet from `pos` up to its end tag or the line's end; returns where it
// stopped.
std::size_t ReadScriptOrStyle(const Byte* s, std::size_t n, std::size_t pos, PageState& state, Token*& out,
                              TokenBuffer& piece) {
    const bool script = state.host == PageHost::Script;
    const std::size_t end = FindEndTag(s, n, pos, script ? "</script" : "</style");
    if (end > pos) {
        const std::string_view text(reinterpret_cast<const char*>(s + pos), end - pos);
        state.hostState =
            script ? lexJsLine(text, state.hostState, piece) : lexCssLine(text, state.hostState, piece);
        out = CopyTokens(out, piece.begin(), piece.end(), std::uint32_t(pos));
    }
    if (end < n) {
        state.host = PageHost::Html;
        state.hostState = LineState{};
    }
    return end;
}

// The HTML of a line with its scripts and style sheets, from the page state `state`; writes the
// tokens to `out` (room for n) and returns the end of what was written.
Token* ReadHostLine(const Byte* s, std::size_t n, PageState& state, Token* out, TokenBuffer& piece) {
    std::size_t pos = 0;
    while (pos < n)
        pos = state.host == PageHost::Html ? ReadHtml(s, n, pos, state, out, piece)
                                           : ReadScriptOrStyle(s, n, pos, state, out, piece);
    return out;
}

// Whether the line holds "<s" or "<S": the name of a script or style element's start tag stands
// right after its "<" (the page takes no other for one). Sixteen bytes at a time where SSE2 is
// there: most lines of HTML hold neither.
bool MayStartScriptOrStyle(const Byte* s, std::size_t n) {
    std::size_t i = 0;
#if WERTAN_LEXERS_SSE2
    if (n > kBlockSize) {
        const auto holds = [&](std::size_t at) {
            const ByteBlock less = blockEquals(loadBlock(s + at), '<');
            const ByteBlock letter = blockEquals(blockFoldedCase(loadBlock(s + at + 1)), 's');
            return markedBits(blockAnd(less, letter)) != 0;
        };
        for (; i + kBlockSize + 1 <= n; i += kBlockSize)
            if (holds(i)) return true;
        // The last pair of bytes in one more block, which may overlap the one before.
        return i + 1 < n && holds(n - kBlockSize - 1);
    }
#endif
    for (; i + 1 < n; ++i)
        if (s[i] == '<' && (s[i + 1] | 0x20) == 's') return true;
    return false;
}

// Whether a script or style element's start tag is among the tokens of the HTML lexer.
bool NamesScriptOrStyle(const Byte* s, const TokenBuffer& tokens) {
    for (const Token& t : tokens)
        if (t.attribute == Attribute::ReservedWord && (IsNamedElement(s + t.start, t.length, "script") ||
                                                       IsNamedElement(s + t.start, t.length, "style")))
            return true;
    return false;
}

// The HTML of a line that holds no PHP with its scripts and style sheets, written as the line's
// tokens.
LineState LexHostOnly(std::string_view line, PageState& page, TokenBuffer& tokens, bool phpDocument) {
    const auto* s = reinterpret_cast<const Byte*>(line.data());
    // A line inside a script or style sheet that does not end it: that lexer's tokens as they are.
    if (page.host != PageHost::Html && !line.empty() &&
        FindEndTag(s, line.size(), 0, page.host == PageHost::Script ? "</script" : "</style") ==
            line.size()) {
        page.hostState = page.host == PageHost::Script ? lexJsLine(line, page.hostState, tokens)
                                                       : lexCssLine(line, page.hostState, tokens);
        return encodePageState(page, phpDocument);
    }
    Token* first = tokens.prepare(line.size());
    Token* end = ReadHostLine(s, line.size(), page, first, ScratchBuffers().piece);
    tokens.setSize(std::size_t(end - first));
    return encodePageState(page, phpDocument);
}

// The HTML of a line that holds no PHP, in plain HTML from `hostState`. Most lines of HTML neither
// start nor end a script or style sheet: they are the HTML lexer's tokens as they are, and their
// state the HTML lexer's.
LineState LexPlainHtml(std::string_view line, LineState hostState, TokenBuffer& tokens, bool phpDocument) {
    const LineState end = lexHtmlLine(line, hostState, tokens);
    const auto* s = reinterpret_cast<const Byte*>(line.data());
    if (!MayStartScriptOrStyle(s, line.size()) || !NamesScriptOrStyle(s, tokens)) {
        if (!phpDocument || end == LineState{}) return end;
        PageState page;
        page.hostState = end;
        return encodePageState(page, true);
    }
    PageState page;
    page.hostState = hostState;
    return LexHostOnly(line, page, tokens, phpDocument);
}

// Whether the line holds "<?", which may open a PHP block. A question mark is rarer in HTML than a
// "<", so the search is for it.
bool MayOpenPhp(std::string_view line) {
    if (line.size() < 2) return false;
    const void* hit = std::memchr(line.data() + 1, '?', line.size() - 1);
    while (hit) {
        const auto at = std::size_t(static_cast<const char*>(hit) - line.data());
        if (line[at - 1] == '<') return true;
        hit = at + 1 < line.size() ? std::memchr(line.data() + at + 1, '?', line.size() - at - 1) : nullptr;
    }
    return false;
}

// The attribute value that the last host token, from `text` whose last byte stands in for a PHP
// block left open, shows to hold the block: a value token of the HTML that runs to the line's end.
OpenValue ValueLeftOpen(const std::string& text, const Token* first, const Token* end) {
    if (first == end) return OpenValue::None;
    const Token& last = end[-1];
    if (last.language != Language::Html || last.attribute != Attribute::Value ||
        std::size_t(last.start) + last.length != text.size())
        return OpenValue::None;
    const char quote = text[last.start];
    return quote == '"'    ? OpenValue::DoubleQuoted
           : quote == '\'' ? OpenValue::SingleQuoted
                           : OpenValue::Unquoted;
}

// A line of a PHP document that holds HTML around PHP: `tokens` holds the PHP lexer's tokens of
// the line, `page` the state after it (its PHP state already the line's end state).
LineState LexMixedLine(std::string_view line, PageState& page, TokenBuffer& tokens) {
    Scratch& scratch = ScratchBuffers();
    std::swap(tokens, scratch.php);
    const Token* php = scratch.php.begin();
    const Token* phpEnd = scratch.php.end();

    // The HTML around the blocks, each block replaced by as many "x"; one left open at the line's
    // end ends in a backslash, which carries a script's or style sheet's string on.
    std::string& text = scratch.hostText;
    text.assign(line);
    for (const Token* t = php; t != phpEnd; ++t)
        if (t->attribute != Attribute::Text) std::memset(text.data() + t->start, 'x', t->length);
    const bool blockLeftOpen =
        phpEnd[-1].attribute != Attribute::Text && page.php.mode != std::uint8_t(PhpMode::Html);
    if (blockLeftOpen) text.back() = '\\';
    // An attribute value that holds the block this line starts in goes on after the block: the
    // HTML reads the block as the value's first bytes (with its opening quote in place of the first).
    if (page.openValue != OpenValue::None && php->attribute != Attribute::Text) {
        if (page.openValue != OpenValue::Unquoted)
            text[0] = page.openValue == OpenValue::DoubleQuoted ? '"' : '\'';
        page.hostState = LineState{std::uint8_t(HtmlMode::ValueExpected)};
    }
    page.openValue = OpenValue::None;
    Token* hostFirst = scratch.host.prepare(line.size());
    const Token* hostEnd =
        ReadHostLine(reinterpret_cast<const Byte*>(text.data()), text.size(), page, hostFirst, scratch.piece);
    const Token* host = hostFirst;
    if (blockLeftOpen && page.host == PageHost::Html)
        page.openValue = ValueLeftOpen(text, hostFirst, hostEnd);

    // The PHP tokens where the blocks are, the HTML's tokens cut to the text between them.
    Token* out = tokens.prepare(line.size());
    Token* next = out;
    for (const Token* t = php; t != phpEnd; ++t) {
        if (t->attribute != Attribute::Text) {
            *next++ = *t;
            continue;
        }
        const std::uint32_t from = t->start, to = t->start + t->length;
        while (host != hostEnd && host->start + host->length <= from)
            ++host;
        for (const Token* h = host; h != hostEnd && h->start < to; ++h) {
            const std::uint32_t a = std::max(from, h->start), b = std::min(to, h->start + h->length);
            *next++ = Token{a, b - a, h->attribute, h->language};
        }
    }
    tokens.setSize(std::size_t(next - out));
    return encodePageState(page, true);
}

} // namespace

LineState lexHtmlPageLine(std::string_view line, LineState state, TokenBuffer& tokens) {
    if (line.size() > kMaxLineLength)
        checkLineLength(line.size()); // throws; compared here to save a call per line
    // A state of the HTML lexer's own stands for plain HTML.
    if (state.mode != kPageStateMode) return LexPlainHtml(line, state, tokens, false);
    PageState page = pageStateOfId(state.label);
    return LexHostOnly(line, page, tokens, false);
}

namespace {

// A line of a PHP document from a state that is not a PHP lexer's own, or that starts outside PHP:
// kept out of lexPhpPageLine, whose commonest lines then cost little more than a call.
[[gnu::noinline]] LineState LexPhpPageLineFromPageState(std::string_view line, LineState state,
                                                        TokenBuffer& tokens) {
    PageState page = decodePageState(state, true);
    if (page.php.mode == std::uint8_t(PhpMode::Html) && !MayOpenPhp(line)) {
        if (IsPlainHtml(page)) return LexPlainHtml(line, page.hostState, tokens, true);
        return LexHostOnly(line, page, tokens, true);
    }

    // The PHP blocks first: what PHP reads as inline HTML comes out as Text tokens. A line of PHP
    // alone keeps the PHP lexer's tokens as they are.
    bool inlineHtml = false;
    page.php = lexPhpLineOfPage(line, page.php, tokens, inlineHtml);
    if (!inlineHtml) return encodePageState(page, true);
    return LexMixedLine(line, page, tokens);
}

[[gnu::noinline]] LineState LexMixedLineAfterPhp(std::string_view line, LineState php, TokenBuffer& tokens) {
    PageState page;
    page.php = php;
    return LexMixedLine(line, page, tokens);
}

} // namespace

LineState lexPhpPageLine(std::string_view line, LineState state, TokenBuffer& tokens) {
    if (line.size() > kMaxLineLength)
        checkLineLength(line.size()); // throws; compared here to save a call per line
    // The commonest lines, lines in PHP that hold no HTML, read without a page state (a state of the
    // PHP lexer's own stands for plain HTML around the blocks).
    if (state.mode != kPageStateMode && state.mode != std::uint8_t(PhpMode::Html)) {
        bool inlineHtml = false;
        const LineState php = lexPhpLineOfPage(line, state, tokens, inlineHtml);
        return inlineHtml ? LexMixedLineAfterPhp(line, php, tokens) : php;
    }
    return LexPhpPageLineFromPageState(line, state, tokens);
}

LineState lexPhpPageLinePart(std::string_view line, LineState state, TokenBuffer& tokens, std::size_t,
                             std::size_t* stoppedAt) {
    if (stoppedAt) *stoppedAt = line.size();
    return lexPhpPageLine(line, state, tokens);
}

LineState lexHtmlPageLinePart(std::string_view line, LineState state, TokenBuffer& tokens, std::size_t,
                              std::size_t* stoppedAt) {
    if (stoppedAt) *stoppedAt = line.size();
    return lexHtmlPageLine(line, state, tokens);
}

} // namespace wertan::lexers
