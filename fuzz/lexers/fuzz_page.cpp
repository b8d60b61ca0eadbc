// libFuzzer target of the page lexers (PHP and HTML documents with their HTML, scripts and style
// sheets). The first input byte chooses the document's language (low bit) and the line at which
// the text is split (the rest); the rest is the text. The text is lexed whole, line after line,
// and then from the split on again, starting from the state stored for the line before it as the
// editor stores it (LineState::encode, decode): both must give the same tokens and states, and
// every line's tokens must cover it exactly.
#include "editor/lexers/page_lexer.h"
#include "editor/lexers/token_dump.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

using namespace wertan::lexers;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void CheckCovers(std::string_view line, const std::vector<Token>& tokens, Language document) {
    std::size_t pos = 0;
    for (const Token& token : tokens) {
        Check(token.start == pos);
        Check(token.length > 0);
        pos += token.length;
        // Pages hold their own language, HTML, JavaScript and CSS; never SQL.
        Check(token.language != Language::Sql);
        Check(document == Language::Php || token.language != Language::Php);
    }
    Check(pos == line.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Language document = data[0] & 1 ? Language::Html : Language::Php;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<std::string_view> lines = splitLines(text);
    const std::vector<LexedLine> whole = lexDocument(document, lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        CheckCovers(lines[i], whole[i].tokens, document);
        Check(whole[i].endState.mode < modeCount(document));
    }
    if (lines.empty()) return 0;

    const std::size_t split = std::size_t(data[0] >> 1) % lines.size();
    LineState state = split == 0 ? LineState{} : LineState::decode(whole[split - 1].endState.encode());
    TokenBuffer tokens;
    for (std::size_t i = split; i < lines.size(); ++i) {
        state = lexLine(document, lines[i], state, tokens);
        Check(std::vector<Token>(tokens.begin(), tokens.end()) == whole[i].tokens);
        Check(state == whole[i].endState);
        state = LineState::decode(state.encode());
    }
    return 0;
}
