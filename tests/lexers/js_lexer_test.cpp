/*
 * Checks the JavaScript line lexer: case-sensitive keywords, numbers in every base, strings,
 * regular expressions told apart from division by the token before them, operators as single
 * symbols, and comments and template literals that span lines. ExpectTokens lexes each line from
 * the default state and checks that the tokens cover the line and match the list. ExpectCases adds
 * a start mode and an expected end mode, and LexLines carries the state from one line to the next.
 * The mode constants mirror JsMode so cases can say where a line starts and where it ends.
 */
#include "editor/lexers/js_lexer.h"

#include "lexer_test_support.h"

#include <algorithm>

using namespace wertan::lexers;
using namespace wertan::lexers::testing;
using enum Attribute;

namespace {

// JsMode values narrowed to the byte a LineState holds. A line that ends in kOperand makes a "/"
// at the start of the next line a division, as the LexLines checks at the end of the
// regular-expression test show.
constexpr std::uint8_t kCode = std::uint8_t(JsMode::Code), kOperand = std::uint8_t(JsMode::AfterOperand),
                       kBlock = std::uint8_t(JsMode::BlockComment),
                       kTemplate = std::uint8_t(JsMode::TemplateText),
                       kSingle = std::uint8_t(JsMode::SingleQuoted);

// Expected tokens only, with no modes, because ExpectTokens always starts from the default state
// and does not check the state a line ends in.
struct TokenCase {
    std::string line;
    std::vector<Tok> tokens;
};

// Lines lexed from the start of a text, whatever state they leave.
void ExpectTokens(const std::vector<TokenCase>& cases) {
    // One buffer serves all cases, so each lexJsLine call must overwrite the previous case's
    // tokens.
    TokenBuffer tokens;
    for (const TokenCase& c : cases) {
        lexJsLine(c.line, {}, tokens);
        EXPECT_TRUE(CoversLine(c.line, tokens)) << c.line;
        EXPECT_EQ(ToToks(c.line, tokens), c.tokens) << c.line;
    }
}

} // namespace

TEST(JsLexer, KeywordsOfTheLanguageButNoBrowserNames) {
    // A word right after "." or "?." is an Identifier even when it is spelled like a keyword.
    // "#count" is a single Identifier, and non-ASCII letters such as those in "zażółć" stay inside
    // the name.
    ExpectTokens({
        {"const let class async await",
         {{ReservedWord, "const"},
          {Space, " "},
          {ReservedWord, "let"},
          {Space, " "},
          {ReservedWord, "class"},
          {Space, " "},
          {ReservedWord, "async"},
          {Space, " "},
          {ReservedWord, "await"}}},
        {"null true import export",
         {{ReservedWord, "null"},
          {Space, " "},
          {ReservedWord, "true"},
          {Space, " "},
          {ReservedWord, "import"},
          {Space, " "},
          {ReservedWord, "export"}}},
        // JavaScript tells letter case apart; browser objects are ordinary names.
        {"Const document name value",
         {{Identifier, "Const"},
          {Space, " "},
          {Identifier, "document"},
          {Space, " "},
          {Identifier, "name"},
          {Space, " "},
          {Identifier, "value"}}},
        // A property is never a keyword.
        {"p.catch(x).default?.new",
         {{Identifier, "p"},
          {Symbol, "."},
          {Identifier, "catch"},
          {Symbol, "("},
          {Identifier, "x"},
          {Symbol, ")"},
          {Symbol, "."},
          {Identifier, "default"},
          {Symbol, "?."},
          {Identifier, "new"}}},
        {"$el _x zażółć #count",
         {{Identifier, "$el"},
          {Space, " "},
          {Identifier, "_x"},
          {Space, " "},
          {Identifier, "zażółć"},
          {Space, " "},
          {Identifier, "#count"}}},
    });
    // Each entry of jsReservedWords on a line of its own must give exactly one ReservedWord token,
    // so no entry contains a byte that would split the word.
    for (std::string_view word : jsReservedWords()) {
        TokenBuffer tokens;
        lexJsLine(word, {}, tokens);
        ASSERT_EQ(tokens.size(), 1u) << word;
        EXPECT_EQ(tokens[0].attribute, ReservedWord) << word;
    }
}

TEST(JsLexer, NumbersOfEveryBase) {
    // The separator "_", the base prefixes and the BigInt suffix "n" stay in the Number token. In
    // "1..toString" the first dot belongs to the number and the second is member access. A bare
    // "0x" with no digits gives Number "0" and then Identifier "x".
    ExpectTokens({
        {"0x1F 0b1_0 0o17 017",
         {{Number, "0x1F"},
          {Space, " "},
          {Number, "0b1_0"},
          {Space, " "},
          {Number, "0o17"},
          {Space, " "},
          {Number, "017"}}},
        {"1_000 1.5e3 .5 1e-5 10n 0xFFn",
         {{Number, "1_000"},
          {Space, " "},
          {Number, "1.5e3"},
          {Space, " "},
          {Number, ".5"},
          {Space, " "},
          {Number, "1e-5"},
          {Space, " "},
          {Number, "10n"},
          {Space, " "},
          {Number, "0xFFn"}}},
        {"1..toString 0x",
         {{Number, "1."},
          {Symbol, "."},
          {Identifier, "toString"},
          {Space, " "},
          {Number, "0"},
          {Identifier, "x"}}},
    });
}

TEST(JsLexer, StringsWithEscapesAndLineContinuations) {
    ExpectTokens({
        {"'it\\'s' \"a\\\"b\" '\\\\'",
         {{String, "'it\\'s'"}, {Space, " "}, {String, "\"a\\\"b\""}, {Space, " "}, {String, "'\\\\'"}}},
        {"\"'\" '\"'", {{String, "\"'\""}, {Space, " "}, {String, "'\"'"}}},
    });
    // A backslash before the closing quote escapes it. An unclosed string ends with its line and
    // leaves kOperand, while a trailing backslash leaves kSingle, so the next line continues the
    // string up to "'" and its following "/" is a division.
    ExpectCases(Language::JavaScript,
                {
                    // An unclosed string ends with its line; a backslash at the end carries it on.
                    {"'x", {{String, "'x"}}, kCode, kOperand},
                    {"'x\\", {{String, "'x\\"}}, kCode, kSingle},
                    {"y' / 2",
                     {{String, "y'"}, {Space, " "}, {Symbol, "/"}, {Space, " "}, {Number, "2"}},
                     kSingle,
                     kOperand},
                });
}

TEST(JsLexer, RegularExpressionsOrDivisionByTheTokenBefore) {
    // After "=", "return" or "(" a slash starts a regular expression. After an identifier, ")" or
    // "this" it is division. Inside an expression, "\\/" and a "/" within "[...]" do not end it,
    // and the flags such as "gi" belong to the token.
    ExpectTokens({
        {"x = /a\\/*b[/]/gi;",
         {{Identifier, "x"},
          {Space, " "},
          {Symbol, "="},
          {Space, " "},
          {RegularExpression, "/a\\/*b[/]/gi"},
          {Symbol, ";"}}},
        {"a / b / c",
         {{Identifier, "a"},
          {Space, " "},
          {Symbol, "/"},
          {Space, " "},
          {Identifier, "b"},
          {Space, " "},
          {Symbol, "/"},
          {Space, " "},
          {Identifier, "c"}}},
        {"f(x) / 2",
         {{Identifier, "f"},
          {Symbol, "("},
          {Identifier, "x"},
          {Symbol, ")"},
          {Space, " "},
          {Symbol, "/"},
          {Space, " "},
          {Number, "2"}}},
        {"return /x/.test(s)",
         {{ReservedWord, "return"},
          {Space, " "},
          {RegularExpression, "/x/"},
          {Symbol, "."},
          {Identifier, "test"},
          {Symbol, "("},
          {Identifier, "s"},
          {Symbol, ")"}}},
        {"this / 2", {{ReservedWord, "this"}, {Space, " "}, {Symbol, "/"}, {Space, " "}, {Number, "2"}}},
        {"a /= 2", {{Identifier, "a"}, {Space, " "}, {Symbol, "/="}, {Space, " "}, {Number, "2"}}},
        // No closing slash on the line: the expression runs to its end.
        {"= / x", {{Symbol, "="}, {Space, " "}, {RegularExpression, "/ x"}}},
    });
    // The token before may stand on the line before.
    EXPECT_EQ(LexLines(Language::JavaScript, {"a", "/ 2 /"})[1].first,
              (std::vector<Tok>{{Symbol, "/"}, {Space, " "}, {Number, "2"}, {Space, " "}, {Symbol, "/"}}));
    // A "(" left on the line before means no operand stands before the slash, so the whole next
    // line becomes one RegularExpression up to its closing slash.
    EXPECT_EQ(LexLines(Language::JavaScript, {"(", "/ 2 /"})[1].first,
              (std::vector<Tok>{{RegularExpression, "/ 2 /"}}));
}

TEST(JsLexer, OperatorsAreOneSymbolEach) {
    std::vector<TokenCase> cases;
    // Each operator follows the operand "x" and must come out as one Symbol, so the longest match
    // wins, for example ">>>=" rather than ">>" and ">=".
    for (std::string op :
         {">>>=", "...", "===", "!==", "**=", "<<=", ">>=", ">>>", "&&=", "||=", "?\?=", "?.", "=>",
          "==",   "!=",  "<=",  ">=",  "&&",  "||",  "??",  "++",  "--",  "+=",  "-=",   "*=", "%=",
          "&=",   "|=",  "^=",  "**",  "<<",  ">>",  ";",   ":",   "!",   "~",   "@",    "[",  "]"})
        cases.push_back({"x" + op, {{Identifier, "x"}, {Symbol, op}}});
    // "?." followed by a digit is not optional chaining: "?" is the conditional operator and ".5"
    // a number.
    cases.push_back(
        {"a?.5:1", {{Identifier, "a"}, {Symbol, "?"}, {Number, ".5"}, {Symbol, ":"}, {Number, "1"}}});
    ExpectTokens(cases);
}

TEST(JsLexer, CommentsAcrossLines) {
    ExpectCases(
        Language::JavaScript,
        {
            {"x // y", {{Identifier, "x"}, {Space, " "}, {Comment, "// y"}}, kCode, kOperand},
            {"/* start", {{Comment, "/* start"}}, kCode, kBlock},
            {"end */ /x/", {{Comment, "end */"}, {Space, " "}, {RegularExpression, "/x/"}}, kBlock, kOperand},
            {"a /* c",
             {{Identifier, "a"}, {Space, " "}, {Comment, "/* c"}},
             kCode,
             std::uint8_t(JsMode::BlockCommentAfterOperand)},
            {"*/ / 2",
             {{Comment, "*/"}, {Space, " "}, {Symbol, "/"}, {Space, " "}, {Number, "2"}},
             std::uint8_t(JsMode::BlockCommentAfterOperand),
             kOperand},
            {"", {}, kBlock, kBlock},
        });
}

TEST(JsLexer, ADollarSignAtTheStartOfTemplateTextIsText) {
    // A line of template text starting with "$" but no "{" (the scan once took two bytes there,
    // past the end of a one-byte line).
    const auto lexed = LexLines(Language::JavaScript, {"let s = `a", "$", "$`;"});
    // The middle line is template text that is only "$". With no "{" after it, it is one String
    // token rather than the start of a substitution.
    ASSERT_EQ(lexed.size(), 3u);
    EXPECT_EQ(lexed[1].first, (std::vector<Tok>{{String, "$"}}));
    // On the last line the closing backtick is its own String token, and ";" returns to code.
    EXPECT_EQ(lexed[2].first, (std::vector<Tok>{{String, "$"}, {String, "`"}, {Symbol, ";"}}));
}

TEST(JsLexer, TemplateLiteralsWithSubstitutionsNestedAcrossLines) {
    // A substitution opens with the Symbol "${" and closes with the Symbol "}", and a template can
    // be nested inside it. Outside a substitution, a quote such as " 'e" is plain template text.
    const auto lexed = LexLines(Language::JavaScript, {
                                                          "let s = `a ${b + `c ${d}`} 'e",
                                                          "f ${ {g: 1}.g",
                                                          "} /h/ \\` \\${x}`; /i/",
                                                      });
    ASSERT_EQ(lexed.size(), 3u);
    EXPECT_EQ(lexed[0].first,
              (std::vector<Tok>{{ReservedWord, "let"}, {Space, " "},      {Identifier, "s"}, {Space, " "},
                                {Symbol, "="},         {Space, " "},      {String, "`"},     {String, "a "},
                                {Symbol, "${"},        {Identifier, "b"}, {Space, " "},      {Symbol, "+"},
                                {Space, " "},          {String, "`"},     {String, "c "},    {Symbol, "${"},
                                {Identifier, "d"},     {Symbol, "}"},     {String, "`"},     {Symbol, "}"},
                                {String, " 'e"}}));
    // The first line ends inside the outer template's text, after the nested template and its
    // substitution have both closed.
    EXPECT_EQ(lexed[0].second.mode, kTemplate);
    // The braces of "{g: 1}" are paired inside the substitution, so its "}" closes the object
    // literal and not the substitution, and the line ends after the operand ".g".
    EXPECT_EQ(lexed[1].first, (std::vector<Tok>{{String, "f "},
                                                {Symbol, "${"},
                                                {Space, " "},
                                                {Symbol, "{"},
                                                {Identifier, "g"},
                                                {Symbol, ":"},
                                                {Space, " "},
                                                {Number, "1"},
                                                {Symbol, "}"},
                                                {Symbol, "."},
                                                {Identifier, "g"}}));
    EXPECT_EQ(lexed[1].second.mode, kOperand);
    // Here "}" closes the substitution that was left open, and escaped "\\`" and "\\${" stay in
    // the template text. After the closing backtick and ";", "/i/" is a regular expression.
    EXPECT_EQ(lexed[2].first, (std::vector<Tok>{{Symbol, "}"},
                                                {String, " /h/ \\` \\${x}"},
                                                {String, "`"},
                                                {Symbol, ";"},
                                                {Space, " "},
                                                {RegularExpression, "/i/"}}));
    // The whole LineState is compared, not just the mode, so nothing else is left in it once every
    // template and substitution has closed.
    EXPECT_EQ(lexed[2].second, LineState{kOperand});
}

TEST(JsLexer, UnknownStartStatesBeginInCode) {
    TokenBuffer tokens;
    // kJsModeCount is one past the last mode and 15 is further out; along with the extra field 77,
    // both must be treated as the start of code. The string "'x'" is then an operand, so the
    // following "/" is division, and the line ends in kCode.
    for (int mode : {kJsModeCount, 15}) {
        const LineState end = lexJsLine("'x' /y/", LineState{std::uint8_t(mode), 77}, tokens);
        EXPECT_EQ(ToToks("'x' /y/", tokens),
                  (std::vector<Tok>{
                      {String, "'x'"}, {Space, " "}, {Symbol, "/"}, {Identifier, "y"}, {Symbol, "/"}}));
        EXPECT_EQ(end, LineState{kCode});
    }
}
