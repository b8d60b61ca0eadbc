/*
 * Checks the CSS line lexer. Each line is lexed from a LineState that holds a mode and a brace
 * depth, and the tokens must cover the whole line. The state left at the end of a line feeds the
 * next one. TokensOf lexes one line, while LexLines and ExpectCases run lines in order to check
 * that open comments, double-quoted strings ending in a backslash and the brace depth carry over.
 * The depth decides whether a name before a colon is a property Key or part of a selector.
 */
#include "editor/lexers/css_lexer.h"

#include "lexer_test_support.h"

using namespace wertan::lexers;
using namespace wertan::lexers::testing;
using enum Attribute;

namespace {

// LineState takes its mode as a byte in the first field, so the modes are converted once here.
constexpr std::uint8_t kCode = std::uint8_t(CssMode::Code), kBlock = std::uint8_t(CssMode::BlockComment),
                       kDouble = std::uint8_t(CssMode::DoubleQuoted);

// The tokens of one line lexed from `state`.
std::vector<Tok> TokensOf(const std::string& line, LineState state = {}) {
    TokenBuffer tokens;
    lexCssLine(line, state, tokens);
    // Every character of the line must belong to a token. A failure is reported, but the tokens
    // are still returned so the comparison shows what went wrong.
    EXPECT_TRUE(CoversLine(line, tokens)) << line;
    return ToToks(line, tokens);
}

} // namespace

TEST(CssLexer, SelectorsAndPropertiesOfToday) {
    // Depth 1 puts a line inside a rule, where a name before ":" lexes as a Key. At depth 0, as in
    // the @media line, "min-width" stays an Identifier.
    const LineState inBlock{kCode, 1};
    // A hash with three hex digits is a Number, while #12345 stays an Identifier. Numbers may have
    // a sign, a leading dot, an exponent and a unit or %. url( gives its unquoted contents as one
    // String, escaped ")" included, while the spaces around a quoted argument stay Space. Bytes
    // above ASCII stay inside identifiers, \x0B and \x1F count as space, and the line end is a
    // separate Space token.
    const struct {
        std::string line;
        LineState state;
        std::vector<Tok> tokens;
    } cases[] = {
        {"#naglowek .menu-item > a:hover,",
         {},
         {{Identifier, "#naglowek"},
          {Space, " "},
          {Identifier, ".menu-item"},
          {Space, " "},
          {Symbol, ">"},
          {Space, " "},
          {Identifier, "a"},
          {Symbol, ":"},
          {Identifier, "hover"},
          {Symbol, ","}}},
        {"font-family: 'Segoe UI', sans-serif;",
         inBlock,
         {{Key, "font-family"},
          {Symbol, ":"},
          {Space, " "},
          {String, "'Segoe UI'"},
          {Symbol, ","},
          {Space, " "},
          {Identifier, "sans-serif"},
          {Symbol, ";"}}},
        {"--main-color: #0af;",
         inBlock,
         {{Key, "--main-color"}, {Symbol, ":"}, {Space, " "}, {Number, "#0af"}, {Symbol, ";"}}},
        {"color: var(--main-color) !important;",
         inBlock,
         {{Key, "color"},
          {Symbol, ":"},
          {Space, " "},
          {Identifier, "var"},
          {Symbol, "("},
          {Identifier, "--main-color"},
          {Symbol, ")"},
          {Space, " "},
          {Key, "!important"},
          {Symbol, ";"}}},
        {"margin: 1.5em -2px .5rem 100%;",
         inBlock,
         {{Key, "margin"},
          {Symbol, ":"},
          {Space, " "},
          {Number, "1.5em"},
          {Space, " "},
          {Number, "-2px"},
          {Space, " "},
          {Number, ".5rem"},
          {Space, " "},
          {Number, "100%"},
          {Symbol, ";"}}},
        {"-webkit-box-shadow : 0 0 1e3px #12345",
         inBlock,
         {{Key, "-webkit-box-shadow"},
          {Space, " "},
          {Symbol, ":"},
          {Space, " "},
          {Number, "0"},
          {Space, " "},
          {Number, "0"},
          {Space, " "},
          {Number, "1e3px"},
          {Space, " "},
          {Identifier, "#12345"}}},
        {"@media (min-width: 600px) {",
         {},
         {{Key, "@media"},
          {Space, " "},
          {Symbol, "("},
          {Identifier, "min-width"},
          {Symbol, ":"},
          {Space, " "},
          {Number, "600px"},
          {Symbol, ")"},
          {Space, " "},
          {Symbol, "{"}}},
        {"background: url(img/t\\)lo.png) url( 'a.png' );",
         inBlock,
         {{Key, "background"},
          {Symbol, ":"},
          {Space, " "},
          {Identifier, "url"},
          {Symbol, "("},
          {String, "img/t\\)lo.png"},
          {Symbol, ")"},
          {Space, " "},
          {Identifier, "url"},
          {Symbol, "("},
          {Space, " "},
          {String, "'a.png'"},
          {Space, " "},
          {Symbol, ")"},
          {Symbol, ";"}}},
        {"content: \"Don't \\\"quote\\\"\" 'a\"b';",
         inBlock,
         {{Key, "content"},
          {Symbol, ":"},
          {Space, " "},
          {String, "\"Don't \\\"quote\\\"\""},
          {Space, " "},
          {String, "'a\"b'"},
          {Symbol, ";"}}},
        {"& .child:hover { a/b",
         inBlock,
         {{Symbol, "&"},
          {Space, " "},
          {Identifier, ".child"},
          {Symbol, ":"},
          {Identifier, "hover"},
          {Space, " "},
          {Symbol, "{"},
          {Space, " "},
          {Identifier, "a"},
          {Symbol, "/"},
          {Identifier, "b"}}},
        {"zażółć \xA3\xF3"
         "d\x9F",
         {},
         {{Identifier, "zażółć"},
          {Space, " "},
          {Identifier, "\xA3\xF3"
                       "d\x9F"}}},
        {"\t\x0B\x1F\r\n", {}, {{Space, "\t\x0B\x1F"}, {Space, "\r\n"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TokensOf(c.line, c.state), c.tokens) << c.line;
}

TEST(CssLexer, BlocksNestAcrossLinesAndPropertiesNeedOne) {
    const auto lexed = LexLines(Language::Css, {"a { b {", "color: red; } }", "color: red"});
    // Each element pairs a line's tokens with its end state. The two "{" give depth 2, and the
    // next line's two "}" bring it back to 0.
    EXPECT_EQ(lexed[0].second, (LineState{kCode, 2}));
    EXPECT_EQ(lexed[1].first.front(), (Tok{Key, "color"}));
    EXPECT_EQ(lexed[1].second, (LineState{kCode, 0}));
    // Outside every block "color:" is a selector with a pseudo-class.
    EXPECT_EQ(lexed[2].first.front(), (Tok{Identifier, "color"}));
    // A stray "}" does not go below zero.
    EXPECT_EQ(LexLines(Language::Css, {"} }", "{"})[1].second, (LineState{kCode, 1}));
}

TEST(CssLexer, CommentsAndStringsAcrossLines) {
    // Each row gives the line, its tokens and, where set, the start and end modes. An unclosed
    // comment keeps the mode at kBlock, even across an empty line. A double-quoted string that
    // ends in a backslash moves to kDouble, and the next line's string then runs to the closing
    // quote.
    ExpectCases(Language::Css,
                {
                    {"p { /* start",
                     {{Identifier, "p"}, {Space, " "}, {Symbol, "{"}, {Space, " "}, {Comment, "/* start"}},
                     kCode,
                     kBlock},
                    {"/* a */b", {{Comment, "/* a */"}, {Identifier, "b"}}},
                    {"", {}, kBlock, kBlock},
                    // An unclosed string ends with its line unless a backslash carries it on.
                    {"'a b", {{String, "'a b"}}},
                    {"\"a\\", {{String, "\"a\\"}}, kCode, kDouble},
                    {"b\" x", {{String, "b\""}, {Space, " "}, {Identifier, "x"}}, kDouble, kCode},
                });
    // The block count survives a comment over lines.
    const auto lexed = LexLines(Language::Css, {"a { /*", "*/ color: red }"});
    EXPECT_EQ(lexed[0].second, (LineState{kBlock, 1}));
    EXPECT_EQ(lexed[1].first[2], (Tok{Key, "color"}));
}
