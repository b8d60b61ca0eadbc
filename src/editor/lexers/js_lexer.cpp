#include "editor/lexers/js_lexer.h"

#include "editor/lexers/byte_runs.h"
#include "editor/lexers/lexer_support.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace wertan::lexers {

using namespace detail;

namespace {

// clang-format off
constexpr std::string_view kReservedWords[] = {
    "async", "await", "break", "case", "catch", "class", "const", "continue", "debugger", "default",
    "delete", "do", "else", "enum", "export", "extends", "false", "finally", "for", "function", "if",
    "import", "in", "instanceof", "let", "new", "null", "of", "return", "static", "super", "switch",
    "this", "throw", "true", "try", "typeof", "var", "void", "while", "with", "yield",
};
// Keywords after which an expression starts, so that "/" opens a regular expression.
constexpr std::string_view kExpressionKeywords[] = {
    "await", "case", "delete", "do", "else", "extends", "in", "instanceof", "new", "of", "return", "throw",
    "typeof", "void", "yield",
};
// clang-format on

// What a name is as a keyword: not one, a reserved word, or a reserved word after which an
// expression starts.
enum KeywordKind : std::uint8_t { kNotKeyword = 0, kReserved = 1, kExpressionKeyword = 2 };

// The reserved words (JavaScript is case-sensitive), those after which an expression starts marked.
const WordTable& Keywords() {
    static const WordTable table = [] {
        std::vector<WordTable::Word> words;
        for (std::string_view word : kExpressionKeywords)
            words.push_back({word, kExpressionKeyword});
        for (std::string_view word : kReservedWords)
            words.push_back({word, kReserved});
        return WordTable{words, WordTable::LetterCase::Exact};
    }();
    return table;
}

// Names: ASCII letters, "$", "_" and every byte from 0x80 (letters beyond ASCII in UTF-8), then digits.
constexpr bool isNameStartByte(int c) {
    return isAsciiLetter(c) || c == '$' || c == '_' || c >= 0x80;
}
constexpr auto kNameStart = makeByteSet([](int c) { return isNameStartByte(c); });
constexpr auto kNameChar = makeByteSet([](int c) { return isNameStartByte(c) || isDigit(c); });

constexpr std::size_t npos = std::string_view::npos;

std::size_t NameEnd(const Byte* s, std::size_t n, std::size_t pos) {
    return WERTAN_RUN_END(s, n, pos, kNameChar,
                          blockOr(blockOr(blockOr(blockLetters(block), blockDigits(block)), blockHigh(block)),
                                  blockOr(blockEquals(block, '$'), blockEquals(block, '_'))));
}

// A number from `pos` (a digit, or a point before a digit), with an "n" of a BigInt.
std::size_t NumberEnd(const Byte* s, std::size_t n, std::size_t pos) {
    if (s[pos] == '0' && pos + 1 < n) {
        const Byte base = kFoldLower[s[pos + 1]];
        const std::array<bool, 256>* digits = base == 'x'   ? &kHexDigit
                                              : base == 'b' ? &kBinaryDigit
                                              : base == 'o' ? &kOctalDigit
                                                            : nullptr;
        if (digits) {
            std::size_t end = digitRunEnd(s, n, pos + 2, *digits);
            if (end == pos + 2) return pos + 1;
            if (end < n && s[end] == 'n') ++end;
            return end;
        }
    }
    const std::size_t integerStart = pos;
    pos = digitRunEnd(s, n, pos, kDigit);
    if (pos > integerStart && pos < n && s[pos] == 'n') return pos + 1;
    if (pos < n && s[pos] == '.') pos = digitRunEnd(s, n, pos + 1, kDigit);
    if (pos < n && (s[pos] == 'e' || s[pos] == 'E')) {
        std::size_t exponent = pos + 1;
        if (exponent < n && (s[exponent] == '+' || s[exponent] == '-')) ++exponent;
        const std::size_t end = digitRunEnd(s, n, exponent, kDigit);
        if (end > exponent) pos = end;
    }
    return pos;
}

// The length of the operator at `pos`, longest first.
std::size_t OperatorLength(const Byte* s, std::size_t n, std::size_t pos) {
    const Byte a = s[pos];
    const Byte b = pos + 1 < n ? s[pos + 1] : 0;
    const Byte c = pos + 2 < n ? s[pos + 2] : 0;
    const Byte d = pos + 3 < n ? s[pos + 3] : 0;
    switch (a) {
    case '=':
    case '!':
        if (b == '=') return c == '=' ? 3 : 2;
        return a == '=' && b == '>' ? 2 : 1;
    case '<':
        if (b == '<') return c == '=' ? 3 : 2;
        return b == '=' ? 2 : 1;
    case '>':
        if (b == '>') {
            if (c == '>') return d == '=' ? 4 : 3;
            return c == '=' ? 3 : 2;
        }
        return b == '=' ? 2 : 1;
    case '&':
    case '|':
        if (b == a) return c == '=' ? 3 : 2;
        return b == '=' ? 2 : 1;
    case '?':
        if (b == '?') return c == '=' ? 3 : 2;
        return b == '.' && !isDigit(c) ? 2 : 1;
    case '*':
        if (b == '*') return c == '=' ? 3 : 2;
        return b == '=' ? 2 : 1;
    case '+':
    case '-':
        return b == a || b == '=' ? 2 : 1;
    case '%':
    case '^':
    case '/':
        return b == '=' ? 2 : 1;
    case '.':
        return b == '.' && c == '.' ? 3 : 1;
    default:
        return 1;
    }
}

// The end of a regular expression literal from `from` (after its "/"), flags included, or npos
// when the line ends first: a "/" inside a class ("[...]") or after a backslash does not end it.
std::size_t RegexEnd(const Byte* s, std::size_t n, std::size_t from) {
    bool inClass = false;
    for (std::size_t pos = from; pos < n; ++pos) {
        const Byte c = s[pos];
        if (c == '\\') {
            ++pos;
        } else if (c == '[') {
            inClass = true;
        } else if (c == ']') {
            inClass = false;
        } else if (c == '/' && !inClass) {
            return NameEnd(s, n, pos + 1);
        }
    }
    return npos;
}

// Template literals and their substitutions, innermost last: `depth` templates are open; each open
// substitution has its count of unclosed "{". Kept in the line state's label: two bits of depth,
// then three bits of brace count per substitution (deeper nesting and more braces are clamped).
struct TemplateStack {
    static constexpr int kMaxDepth = 3;
    static constexpr int kMaxBraces = 7;
    int depth = 0;
    std::array<int, kMaxDepth> braces{};

    static TemplateStack decode(std::uint16_t label) {
        TemplateStack stack;
        stack.depth = label & 3;
        for (int i = 0; i < kMaxDepth; ++i)
            stack.braces[std::size_t(i)] = (label >> (2 + 3 * i)) & 7;
        return stack;
    }
    std::uint16_t encode() const {
        int label = depth;
        for (int i = 0; i < depth; ++i)
            label |= braces[std::size_t(i)] << (2 + 3 * i);
        return std::uint16_t(label);
    }
};
static_assert(2 + 3 * TemplateStack::kMaxDepth <= LineState::kLabelBits);

// The end of a template's text from `from`: at the backtick that closes it or at a "${", which are
// not part of the text; n when the line ends first.
std::size_t TemplateTextEnd(const Byte* s, std::size_t n, std::size_t from) {
    std::size_t pos = from;
    while (pos < n) {
        const Byte c = s[pos];
        if (c == '`' || (c == '$' && pos + 1 < n && s[pos + 1] == '{')) return pos;
        pos += c == '\\' ? 2 : 1;
    }
    return n;
}

} // namespace

std::span<const std::string_view> jsReservedWords() {
    return kReservedWords;
}

LineState lexJsLinePart(std::string_view line, LineState state, TokenBuffer& tokens, std::size_t stopAt,
                        std::size_t* stoppedAt) {
    if (stoppedAt) *stoppedAt = line.size();
    checkLineLength(line.size());
    const auto* s = reinterpret_cast<const Byte*>(line.data());
    const std::size_t n = line.size();
    TokenWriter out(tokens, n, Language::JavaScript);
    JsMode mode = state.mode < kJsModeCount ? JsMode(state.mode) : JsMode::Code;
    TemplateStack stack = state.mode < kJsModeCount ? TemplateStack::decode(state.label) : TemplateStack{};
    if (stack.depth == 0 && mode == JsMode::TemplateText) mode = JsMode::Code;
    std::size_t pos = 0;

    // Whether "/" may open a regular expression, and whether a name is a property.
    bool regexAllowed = mode == JsMode::Code || mode == JsMode::BlockComment;
    bool afterDot = mode == JsMode::AfterDot;
    bool inTemplateText = mode == JsMode::TemplateText;

    switch (mode) {
    case JsMode::BlockComment:
    case JsMode::BlockCommentAfterOperand: {
        const std::size_t end = findCommentEnd(s, n, 0);
        if (end == npos) {
            if (n > 0) out.add(0, n, Attribute::Comment);
            return LineState{Byte(mode), stack.encode()};
        }
        pos = end + 2;
        out.add(0, pos, Attribute::Comment);
        break;
    }
    case JsMode::SingleQuoted:
    case JsMode::DoubleQuoted: {
        bool continued = false;
        const std::size_t end =
            quotedEndOrContinued(s, n, 0, mode == JsMode::SingleQuoted ? '\'' : '"', continued);
        if (end == npos) {
            if (n > 0) out.add(0, n, Attribute::String);
            return LineState{Byte(continued ? mode : JsMode::AfterOperand), stack.encode()};
        }
        pos = end;
        out.add(0, pos, Attribute::String);
        regexAllowed = false;
        break;
    }
    default:
        break;
    }

    const WordTable::Finder keywords = Keywords().finder();
    const std::size_t limit = std::min(n, stopAt);
    JsMode openString = JsMode::Code; // a string the line's end leaves open, if any
    JsMode openComment = JsMode::Code;
    while (pos < limit) {
        const std::size_t start = pos;
        if (inTemplateText) {
            if (s[pos] == '`') {
                // The end of the template.
                ++pos;
                --stack.depth;
                inTemplateText = false;
                regexAllowed = false;
                afterDot = false;
                out.add(start, pos, Attribute::String);
            } else if (s[pos] == '$' && pos + 1 < n && s[pos + 1] == '{') {
                // "${": a substitution, code up to its "}".
                pos += 2;
                inTemplateText = false;
                stack.braces[std::size_t(std::min(stack.depth, TemplateStack::kMaxDepth) - 1)] = 0;
                regexAllowed = true;
                afterDot = false;
                out.add(start, pos, Attribute::Symbol);
            } else {
                pos = TemplateTextEnd(s, n, pos);
                out.add(start, pos, Attribute::String);
            }
            continue;
        }
        const Byte c = s[pos++];
        const Byte next = pos < n ? s[pos] : 0;
        Attribute attribute = Attribute::Symbol;
        bool operand = false; // whether the token ends an operand, so that "/" after it divides
        bool dot = false;
        // Names and blanks, the most frequent tokens, take the shortest way.
        if (kNameStart[c]) {
            pos = NameEnd(s, n, pos);
            // After "." or "?." a name is a property, whatever its name (masked, not branched on:
            // names after a dot alternate with others).
            const auto kind = std::uint8_t(keywords.find(s, n, start, pos - start) & (afterDot ? 0 : 0xFF));
            out.add(start, pos, kind != kNotKeyword ? Attribute::ReservedWord : Attribute::Identifier);
            regexAllowed = kind == kExpressionKeyword;
            afterDot = false;
            continue;
        }
        if (kBlankRun[c]) {
            pos = tableRunEnd(s, n, pos, kBlankRun);
            out.add(start, pos, Attribute::Space);
            continue;
        }
        if (isDigit(c) || (c == '.' && isDigit(next))) {
            pos = NumberEnd(s, n, start);
            attribute = Attribute::Number;
            operand = true;
        } else {
            switch (c) {
            case '(':
            case ',':
            case ';':
            case ':':
            case '~':
                // Symbols of one byte that never start a longer one.
                break;
            case '.':
                // A property follows a lone "."; "..." spreads.
                if (next == '.' && pos + 1 < n && s[pos + 1] == '.')
                    pos += 2;
                else
                    dot = true;
                break;
            case 0:
            case '\n':
                attribute = Attribute::Space;
                break;
            case '\r':
                if (next == '\n') ++pos;
                attribute = Attribute::Space;
                break;
            case '#':
                // A private name, "#count"; a lone "#" is a symbol.
                if (kNameStart[next]) {
                    pos = NameEnd(s, n, pos);
                    attribute = Attribute::Identifier;
                    operand = true;
                }
                break;
            case '\'':
            case '"': {
                attribute = Attribute::String;
                operand = true;
                bool continued = false;
                const std::size_t end = quotedEndOrContinued(s, n, pos, c, continued);
                if (end == npos) {
                    pos = n;
                    if (continued) openString = c == '\'' ? JsMode::SingleQuoted : JsMode::DoubleQuoted;
                } else {
                    pos = end;
                }
                break;
            }
            case '`':
                attribute = Attribute::String;
                stack.depth = std::min(stack.depth + 1, TemplateStack::kMaxDepth);
                inTemplateText = true;
                break;
            case '/':
                if (next == '*') {
                    attribute = Attribute::Comment;
                    const std::size_t end = findCommentEnd(s, n, pos + 1);
                    if (end == npos) {
                        pos = n;
                        openComment = regexAllowed ? JsMode::BlockComment : JsMode::BlockCommentAfterOperand;
                    } else {
                        pos = end + 2;
                    }
                } else if (next == '/') {
                    pos = n;
                    attribute = Attribute::Comment;
                } else if (regexAllowed) {
                    // A regular expression left open runs to the line's end, as a string does.
                    const std::size_t end = RegexEnd(s, n, pos);
                    pos = end == npos ? n : end;
                    attribute = Attribute::RegularExpression;
                    operand = true;
                } else {
                    pos = start + OperatorLength(s, n, start);
                }
                break;
            case '<':
                // "<!--" opens a one-line comment in a script, as browsers read the pages of old
                // that hid their scripts in an HTML comment.
                if (next == '!' && pos + 2 < n && s[pos + 1] == '-' && s[pos + 2] == '-') {
                    pos = n;
                    attribute = Attribute::Comment;
                } else {
                    pos = start + OperatorLength(s, n, start);
                }
                break;
            case '{':
                if (stack.depth > 0 && stack.braces[std::size_t(stack.depth - 1)] < TemplateStack::kMaxBraces)
                    ++stack.braces[std::size_t(stack.depth - 1)];
                break;
            case '}':
                if (stack.depth > 0) {
                    int& braces = stack.braces[std::size_t(stack.depth - 1)];
                    if (braces == 0)
                        inTemplateText = true; // the end of a substitution
                    else
                        --braces;
                }
                break;
            case ')':
            case ']':
                operand = true;
                break;
            default:
                pos = start + OperatorLength(s, n, start);
                dot = (c == '.' && pos == start + 1) || (c == '?' && pos == start + 2 && next == '.');
                // "++" and "--" after an operand end it again.
                operand = (c == '+' || c == '-') && pos == start + 2 && next == c && !regexAllowed;
                break;
            }
        }
        if (attribute != Attribute::Space && attribute != Attribute::Comment) {
            regexAllowed = !operand;
            afterDot = dot;
        }
        out.add(start, pos, attribute);
    }
    if (stoppedAt) *stoppedAt = pos;
    if (pos >= n) {
        if (openString != JsMode::Code) return LineState{Byte(openString), stack.encode()};
        if (openComment != JsMode::Code) return LineState{Byte(openComment), stack.encode()};
    }
    if (inTemplateText) return LineState{Byte(JsMode::TemplateText), stack.encode()};
    const JsMode code = afterDot ? JsMode::AfterDot : regexAllowed ? JsMode::Code : JsMode::AfterOperand;
    return LineState{Byte(code), stack.encode()};
}

LineState lexJsLine(std::string_view line, LineState state, TokenBuffer& tokens) {
    return lexJsLinePart(line, state, tokens, std::string_view::npos, nullptr);
}

} // namespace wertan::lexers
