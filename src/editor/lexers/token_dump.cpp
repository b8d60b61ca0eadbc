/*
 * Cuts text into lines and runs a language's line lexer over them, carrying each line's end state
 * into the next. splitLines cuts a whole text, and LineSplitter cuts text that arrives in blocks.
 * appendTokenDump writes one line's tokens as readable text, and dumpTokens builds a whole dump
 * from it.
 */
#include "editor/lexers/token_dump.h"

namespace wertan::lexers {

// LF, CR and CRLF each end a line, and a final terminator adds no empty line: "a\r\n\nb" gives
// "a", "", "b". The views point into text.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c != '\n' && c != '\r') continue;
        lines.push_back(text.substr(start, pos - start));
        if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
        start = pos + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// A line may straddle blocks: its start waits in pending_ until its terminator arrives. A CR
// ending a block sets skipLf_, so an LF opening the next block is not taken as a second break.
// Views handed to sink last only for the call.
void LineSplitter::feed(std::string_view block, const LineSink& sink) {
    std::size_t pos = 0;
    if (skipLf_ && !block.empty()) {
        skipLf_ = false;
        if (block[0] == '\n') pos = 1;
    }
    std::size_t start = pos;
    for (; pos < block.size(); ++pos) {
        const char c = block[pos];
        if (c != '\n' && c != '\r') continue;
        if (pending_.empty()) {
            sink(block.substr(start, pos - start));
        } else {
            pending_.append(block.data() + start, pos - start);
            sink(pending_);
            pending_.clear();
        }
        if (c == '\r') {
            if (pos + 1 == block.size())
                skipLf_ = true;
            else if (block[pos + 1] == '\n')
                ++pos;
        }
        start = pos + 1;
    }
    pending_.append(block.data() + start, block.size() - start);
}

// Hands on a last line that had no terminator, then resets so the splitter can take a new text.
void LineSplitter::finish(const LineSink& sink) {
    if (!pending_.empty()) sink(pending_);
    pending_.clear();
    skipLf_ = false;
}

std::vector<LexedLine> lexDocument(Language language, std::span<const std::string_view> lines) {
    const LineLexer lex = lexerFor(language);
    std::vector<LexedLine> result;
    result.reserve(lines.size());
    TokenBuffer buffer;
    LineState state;
    for (std::string_view line : lines) {
        state = lex(line, state, buffer);
        // The one buffer serves every line, so each line's tokens are copied into the result
        // before the next line is scanned.
        result.push_back(LexedLine{{buffer.begin(), buffer.end()}, state});
    }
    return result;
}

void appendTokenDump(std::string& out, std::string_view line, std::span<const Token> tokens,
                     Language document) {
    for (const Token& token : tokens) {
        // A token in a language other than the document's gets that language's tag as a prefix.
        if (token.language != document) {
            out += languageTag(token.language);
            out += ':';
        }
        out += attributeName(token.attribute);
        out += '\t';
        // Backslash, tab, CR and LF are escaped so each token stays on one output line and the tab
        // after the attribute name is its only tab.
        for (char c : line.substr(token.start, token.length)) {
            switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
            }
        }
        out += '\n';
    }
    // A blank line closes each source line, so an empty source line shows as a lone blank line.
    out += '\n';
}

std::string dumpTokens(Language language, std::string_view text) {
    const LineLexer lex = lexerFor(language);
    std::string out;
    TokenBuffer buffer;
    LineState state;
    for (std::string_view line : splitLines(text)) {
        state = lex(line, state, buffer);
        appendTokenDump(out, line, buffer.view(), language);
    }
    return out;
}

} // namespace wertan::lexers
