// Every reference input gives the same tokens lexed as a whole document, line by line from each
// line's stored state, and with LF, CR LF or CR line ends.
#include "editor/lexers/token_dump.h"

#include "lexer_test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

using namespace wertan::lexers;
using namespace wertan::lexers::testing;
namespace fs = std::filesystem;

namespace {

// One reference file: the language named by its directory, its path (used for sorting and traces),
// and its raw bytes.
struct Input {
    Language language;
    fs::path path;
    std::string text;
};

// Collects the files in each input subdirectory whose name languageFromTag accepts; other entries
// are skipped. Files are read in binary so their CR bytes reach the lexer unchanged.
std::vector<Input> ReferenceInputs() {
    std::vector<Input> inputs;
    const fs::path root = fs::path(WERTAN_LEXER_GOLDEN_DIR) / "input";
    for (const auto& dir : fs::directory_iterator(root)) {
        Language language{};
        if (!dir.is_directory() || !languageFromTag(dir.path().filename().string(), language)) continue;
        for (const auto& file : fs::directory_iterator(dir.path())) {
            std::ifstream in(file.path(), std::ios::binary);
            inputs.push_back({language, file.path(), {std::istreambuf_iterator<char>(in), {}}});
        }
    }
    // directory_iterator gives no fixed order, so sorting by path makes the inputs and the random
    // shuffles that use them repeatable.
    std::sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) { return a.path < b.path; });
    return inputs;
}

// Puts lineEnd after every line, the last one too; for example "a" and "b" joined with "\r" give
// "a\rb\r". All three variants are built this way, so they differ only in the line-end bytes.
std::string Join(const std::vector<std::string_view>& lines, std::string_view lineEnd) {
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += lineEnd;
    }
    return text;
}

// Equal when both have the same number of lines and each line has the same tokens and the same end
// state.
bool SameTokens(const std::vector<LexedLine>& a, const std::vector<LexedLine>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].tokens != b[i].tokens || a[i].endState != b[i].endState) return false;
    return true;
}

} // namespace

// Each of the five languages needs at least two reference inputs, so the loops over
// ReferenceInputs in the other tests reach every language.
TEST(LexerConsistency, EveryLanguageHasReferenceInputs) {
    const std::vector<Input> inputs = ReferenceInputs();
    for (Language language :
         {Language::Php, Language::Html, Language::Sql, Language::JavaScript, Language::Css})
        EXPECT_GE(std::count_if(inputs.begin(), inputs.end(),
                                [&](const Input& i) { return i.language == language; }),
                  2)
            << languageTag(language);
}

TEST(LexerConsistency, LineEndsDoNotChangeTheTokens) {
    for (const Input& input : ReferenceInputs()) {
        SCOPED_TRACE(input.path.string());
        const std::vector<std::string_view> lines = splitLines(input.text);
        // The lines are views into input.text, and the three rejoined texts hold the same lines
        // with only the line ends changed.
        const std::string lf = Join(lines, "\n"), crlf = Join(lines, "\r\n"), cr = Join(lines, "\r");
        // The LF text, split again, gives the reference that the CR LF text, the CR text and the
        // original split must all match.
        const auto expected = lexDocument(input.language, splitLines(lf));
        EXPECT_TRUE(SameTokens(lexDocument(input.language, splitLines(crlf)), expected)) << "CR LF";
        EXPECT_TRUE(SameTokens(lexDocument(input.language, splitLines(cr)), expected)) << "CR";
        EXPECT_TRUE(SameTokens(lexDocument(input.language, lines), expected)) << "as stored";
    }
}

TEST(LexerConsistency, EachLineLexedFromItsStoredStateMatchesTheWholeDocument) {
    // A fixed seed makes the visiting order the same on every run.
    std::mt19937 random(7);
    for (const Input& input : ReferenceInputs()) {
        SCOPED_TRACE(input.path.string());
        const std::vector<std::string_view> lines = splitLines(input.text);
        const auto whole = lexDocument(input.language, lines);
        // Visit the lines in a random order, as an editor colours whatever comes into view.
        std::vector<std::size_t> order(lines.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        TokenBuffer tokens;
        for (std::size_t i : order) {
            const LineState start = i == 0 ? LineState{} : LineState::decode(whole[i - 1].endState.encode());
            const LineState end = lexLine(input.language, lines[i], start, tokens);
            // Stops at the first line with a gap or overlap, since comparing its tokens after that
            // would mean nothing.
            ASSERT_TRUE(CoversLine(lines[i], tokens)) << "line " << i + 1;
            EXPECT_EQ(std::vector<Token>(tokens.begin(), tokens.end()), whole[i].tokens) << "line " << i + 1;
            EXPECT_EQ(end, whole[i].endState) << "line " << i + 1;
        }
    }
}

TEST(LexerConsistency, RescanningAfterAnEditUntilTheStateSettlesMatchesAFullScan) {
    // Insert a comment opener into a line, rescan only while the following lines' starting state
    // changes, then close it again: the result must equal lexing the edited text from scratch.
    for (const Input& input : ReferenceInputs()) {
        SCOPED_TRACE(input.path.string());
        // The lines are owned strings, so one can be edited in place.
        std::vector<std::string> lines;
        for (std::string_view line : splitLines(input.text))
            lines.emplace_back(line);
        // Inputs with fewer than three lines are skipped. With exactly three, lines.size() / 2 is
        // 1, and the same line is edited twice.
        if (lines.size() < 3) continue;
        std::vector<std::string_view> views(lines.begin(), lines.end());
        auto stored = lexDocument(input.language, views);
        const std::string opener = input.language == Language::Html ? "<!--" : "/*";
        for (const std::size_t edited : {std::size_t(1), lines.size() / 2}) {
            const std::string original = lines[edited];
            // First the opener is appended; then the original text is put back, and that second
            // rescan must undo what the first left in stored.
            for (const std::string& text : {original + opener, original}) {
                lines[edited] = text;
                // Assigning to lines[edited] can move its characters, so the views are rebuilt
                // after each edit.
                views.assign(lines.begin(), lines.end());
                TokenBuffer tokens;
                // The rescan starts at the edited line and goes on only while the end state
                // differs from the stored one. Once a line ends as before, every later line keeps
                // its stored start state.
                for (std::size_t i = edited; i < lines.size(); ++i) {
                    const LineState start = i == 0 ? LineState{} : stored[i - 1].endState;
                    const LineState end = lexLine(input.language, views[i], start, tokens);
                    // Compared before stored[i] is overwritten, since after that the new state
                    // would always equal itself.
                    const bool settled = end == stored[i].endState;
                    stored[i] = {{tokens.begin(), tokens.end()}, end};
                    if (settled) break;
                }
                // The partially rescanned lines must equal a full lexing of the edited text.
                EXPECT_TRUE(SameTokens(stored, lexDocument(input.language, views)))
                    << "edit of line " << edited + 1 << ": " << text;
            }
        }
    }
}

namespace {

// Lexes a line piece by piece as the editor colours a long line: each piece from the boundary and
// the state the piece before stopped at, seeing only a window that reaches a little past its stop
// (grown when a token runs into the window's end). Returns the tokens with offsets into the line.
std::vector<Token> LexInPieces(Language language, std::string_view line, LineState state, std::size_t spacing,
                               LineState* end) {
    std::vector<Token> all;
    TokenBuffer tokens;
    std::size_t from = 0;
    // The first window holds one piece plus kLookahead bytes after it.
    std::size_t reach = spacing + kLookahead;
    for (;;) {
        // substr shortens the window at the end of the line.
        const std::string_view window = line.substr(from, reach);
        const bool lineEnd = from + window.size() == line.size();
        std::size_t stopped = 0;
        const LineState next = lexLinePart(language, window, state, tokens, spacing, &stopped);
        // A stop is kept only if it lies inside the window with at least kLookahead bytes after
        // it, so no token near the stop can have been cut by the window's end. At the line's end,
        // the result is always kept.
        const bool trusted =
            lineEnd ? true : stopped < window.size() && stopped + kLookahead <= window.size();
        if (!trusted) {
            // The piece is lexed again from the same offset and state with a window twice as long,
            // and the tokens of the rejected try are not kept.
            reach *= 2;
            continue;
        }
        for (const Token& t : tokens)
            all.push_back(Token{std::uint32_t(t.start + from), t.length, t.attribute, t.language});
        state = next;
        // The line is done only when the window reaches the end of the line and the part used all
        // of it. Otherwise the next piece starts where this one stopped.
        if (lineEnd && stopped == window.size()) break;
        from += stopped;
        reach = spacing + kLookahead;
    }
    *end = state;
    return all;
}

} // namespace

// Each reference line and each random line is lexed from every mode of its language, in pieces of
// 1, 5 and 37, and must give the same tokens and end state as a single lexLine call.
TEST(LexerConsistency, LongLinesLexedPieceByPieceFromCheckpointsMatchOneScan) {
    std::vector<std::pair<Language, std::string>> lines;
    for (const Input& input : ReferenceInputs())
        for (std::string_view line : splitLines(input.text))
            lines.emplace_back(input.language, std::string(line));
    // Random lines weighted towards the characters the rules care about, including entities,
    // comment and script marks and strings that run to the end of the line.
    std::mt19937 random(20250318);
    // The fragments the random lines are built from.
    const std::string pieces[] = {
        "<",  ">",  "<!--", "-->",  "<%",       "%>",     "&amp;", "&divide;", "&",    "\"",   "'",   "'''",
        "/*", "*/", "//",   "#",    "$",        "@",      "..",    "1.5e3",    "0x1F", "->",   "<<=", "=",
        " ",  "\t", "\r",   "echo", "document", "select", "font",  "x",        "\xB3", "\xFF", "{12"};
    for (Language language :
         {Language::Php, Language::Html, Language::Sql, Language::JavaScript, Language::Css})
        for (int round = 0; round < 300; ++round) {
            std::string line;
            // Each random line has 20 to 419 fragments.
            const int count = 20 + int(random() % 400);
            for (int i = 0; i < count; ++i)
                line += pieces[random() % std::size(pieces)];
            lines.emplace_back(language, line);
        }
    TokenBuffer tokens;
    for (const auto& [language, line] : lines)
        for (std::uint8_t mode = 0; mode < modeCount(language); ++mode)
            for (std::size_t spacing : {std::size_t(1), std::size_t(5), std::size_t(37)}) {
                const LineState start{mode};
                const LineState whole = lexLine(language, line, start, tokens);
                // tokens is reused for every line, so the expected tokens are copied out of it
                // before the next call.
                const std::vector<Token> expected(tokens.begin(), tokens.end());
                LineState end;
                const std::vector<Token> pieced = LexInPieces(language, line, start, spacing, &end);
                // Stops at the first mismatch, with the language, the start mode, the piece size
                // and the line in the message.
                ASSERT_EQ(pieced, expected) << languageTag(language) << " from mode " << int(mode)
                                            << " in pieces of " << spacing << ": \"" << line << '"';
                ASSERT_EQ(end, whole) << languageTag(language) << ": \"" << line << '"';
            }
}
