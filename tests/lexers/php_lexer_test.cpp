/*
 * Checks the PHP line lexer one line at a time. Each case lexes a line from a start mode and
 * compares the resulting (attribute, text) tokens and the end mode. The mode travels in a
 * LineState, which is how a block comment, string, heredoc or a pending "->" name carries on to
 * the next line. ExpectCases and LexLines run whole cases through Language::Php, while some tests
 * call lexPhpLine directly with a TokenBuffer. Heredoc labels are turned into small ids by
 * phpHeredocLabelId, and the id is kept in the LineState beside the mode.
 */
#include "editor/lexers/page_lexer.h"
#include "editor/lexers/php_lexer.h"

#include "lexer_test_support.h"

#include <algorithm>
#include <cctype>

using namespace wertan::lexers;
using namespace wertan::lexers::testing;
using enum Attribute;

namespace {
// Byte copies of the PhpMode values, because LineState and the case tables hold the mode as a
// std::uint8_t.
constexpr std::uint8_t kHtml = std::uint8_t(PhpMode::Html), kCode = std::uint8_t(PhpMode::Code),
                       kSingle = std::uint8_t(PhpMode::SingleQuoted),
                       kDouble = std::uint8_t(PhpMode::DoubleQuoted),
                       kBacktick = std::uint8_t(PhpMode::Backtick),
                       kBlock = std::uint8_t(PhpMode::BlockComment), kMember = std::uint8_t(PhpMode::Member);

// Cases of code: each line starts inside a PHP block and, unless it says otherwise, ends there.
std::vector<LineCase> InCode(std::vector<LineCase> cases) {
    // The vector is taken by value, so the caller's table is untouched and the adjusted copy is
    // returned.
    for (LineCase& c : cases) {
        // A mode left at 0 counts as "not given" and becomes kCode, so a case cannot ask through
        // InCode to start or end in whichever mode has the value 0.
        if (c.startMode == 0) c.startMode = kCode;
        if (c.endMode == 0) c.endMode = kCode;
    }
    return cases;
}
} // namespace

// Cases without modes rely on ExpectCases' defaults, while cases that cross into or out of PHP
// give both modes explicitly. "<?phpx", "<?" and a lone "<" end in kPageStateMode rather than
// kHtml, so an unfinished "<" leaves the page lexer in a state of its own.
TEST(PhpLexer, PagesStartOutsidePhpAndTheMarksOpenAndCloseBlocks) {
    ExpectCases(Language::Php,
                {
                    // Outside the blocks the page is HTML (its own tests are the page lexer's).
                    {"<p class='a'>x</p>",
                     {{Symbol, "<"},
                      {ReservedWord, "p"},
                      {Space, " "},
                      {Identifier, "class"},
                      {Symbol, "="},
                      {Value, "'a'"},
                      {Symbol, ">"},
                      {Text, "x"},
                      {Symbol, "<"},
                      {ReservedWord, "/p"},
                      {Symbol, ">"}}},
                    {"<?php", {{Symbol, "<?php"}}, kHtml, kCode},
                    {"<?PHP echo", {{Symbol, "<?PHP"}, {Space, " "}, {ReservedWord, "echo"}}, kHtml, kCode},
                    {"a<?= $x ?>b",
                     {{Text, "a"},
                      {Symbol, "<?="},
                      {Space, " "},
                      {Variable, "$x"},
                      {Space, " "},
                      {Symbol, "?>"},
                      {Text, "b"}}},
                    // Short open tags are off: "<?" and "<?phpx" open no block and stay HTML.
                    {"<?xml v?>",
                     {{Symbol, "<"}, {Identifier, "?xml"}, {Space, " "}, {Identifier, "v?"}, {Symbol, ">"}}},
                    {"<?phpx", {{Symbol, "<"}, {Identifier, "?phpx"}}, kHtml, kPageStateMode},
                    {"<?", {{Symbol, "<"}, {Identifier, "?"}}, kHtml, kPageStateMode},
                    {"<", {{Symbol, "<"}}, kHtml, kPageStateMode},
                    {"\"' /*", {{Text, "\"' /*"}}},
                    // "?>" outside a block is text, inside a string it is the string's.
                    {"?>", {{Text, "?>"}}},
                    {"'?>'", {{String, "'?>'"}}, kCode, kCode},
                    {"x ?> <?php y",
                     {{Identifier, "x"},
                      {Space, " "},
                      {Symbol, "?>"},
                      {Text, " "},
                      {Symbol, "<?php"},
                      {Space, " "},
                      {Identifier, "y"}},
                     kCode,
                     kCode},
                });
}

// Reserved words match in any letter case, and "__dir__" counts as well as "__LINE__". After "->"
// or "?->" the next name is an Identifier even when it is a keyword, and kMember carries that rule
// to the next line. After "::" the word "class" is still reserved.
TEST(PhpLexer, KeywordsTypesAndMagicConstantsOfToday) {
    ExpectCases(
        Language::Php,
        InCode({
            {"ECHO Echo echo",
             {{ReservedWord, "ECHO"},
              {Space, " "},
              {ReservedWord, "Echo"},
              {Space, " "},
              {ReservedWord, "echo"}}},
            {"echo2 _echo", {{Identifier, "echo2"}, {Space, " "}, {Identifier, "_echo"}}},
            {"__dir__ __LINE__", {{ReservedWord, "__dir__"}, {Space, " "}, {ReservedWord, "__LINE__"}}},
            // Words of old that are names today.
            {"highlight_string cfunction real",
             {{Identifier, "highlight_string"},
              {Space, " "},
              {Identifier, "cfunction"},
              {Space, " "},
              {Identifier, "real"}}},
            // A name after "->" or "?->" is a property, also on the next line.
            {"$a->list?->class",
             {{Variable, "$a"},
              {Symbol, "->"},
              {Identifier, "list"},
              {Symbol, "?->"},
              {Identifier, "class"}}},
            {"$a -> match",
             {{Variable, "$a"}, {Space, " "}, {Symbol, "->"}, {Space, " "}, {Identifier, "match"}}},
            {"$a->", {{Variable, "$a"}, {Symbol, "->"}}, kCode, kMember},
            {"  default;", {{Space, "  "}, {Identifier, "default"}, {Symbol, ";"}}, kMember, kCode},
            {"A::class", {{Identifier, "A"}, {Symbol, "::"}, {ReservedWord, "class"}}},
            // Qualified names are names, whatever their parts.
            {"\\Foo\\list namespace\\x \\",
             {{Identifier, "\\Foo\\list"},
              {Space, " "},
              {Identifier, "namespace\\x"},
              {Space, " "},
              {Symbol, "\\"}}},
        }));
    // One buffer is reused for every call, so the size-1 check after each call relies on
    // lexPhpLine refilling the buffer rather than appending to it.
    TokenBuffer tokens;
    // Spot check that these words are in the table; ASSERT_NE stops at the first missing word and
    // names it.
    for (std::string_view word :
         {"match", "fn", "enum", "readonly", "public", "foreach", "namespace", "use", "try", "catch", "throw",
          "null", "require_once", "__DIR__", "never", "mixed", "yield", "insteadof", "__halt_compiler"}) {
        ASSERT_NE(std::find(phpReservedWords().begin(), phpReservedWords().end(), word),
                  phpReservedWords().end())
            << word;
    }
    // Every table entry, fully lowercased and fully uppercased, must lex as exactly one
    // ReservedWord token. With an "x" appended it must become an Identifier (for example "echo"
    // gives "echox"), which shows that a keyword matches only as a whole word.
    for (std::string_view word : phpReservedWords()) {
        // Copies are needed because std::transform writes in place and a string_view cannot be
        // written through.
        std::string lower(word), upper(word);
        // The char goes through unsigned char first because std::tolower and std::toupper are
        // undefined for negative values other than EOF.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        for (const std::string& w : {lower, upper}) {
            lexPhpLine(w, LineState{kCode}, tokens);
            ASSERT_EQ(tokens.size(), 1u) << w;
            EXPECT_EQ(tokens[0].attribute, ReservedWord) << w;
        }
        // Only the first token's attribute is checked here; the expectation is that the longer
        // word is still a single name.
        lexPhpLine(lower + "x", LineState{kCode}, tokens);
        EXPECT_EQ(tokens[0].attribute, Identifier) << word;
    }
}

// Names may hold bytes above ASCII, both multi-byte sequences and single bytes, and such a byte
// glued to "echo" makes the whole word an Identifier. A "$" not followed by a name character is a
// Variable token by itself, so "$$a" gives "$" and "$a", and "$1" gives "$" and then the Number
// "1".
TEST(PhpLexer, NamesAndVariablesTakeLettersBeyondAscii) {
    ExpectCases(
        Language::Php,
        InCode({
            {"$zażółć=$Łódź", {{Variable, "$zażółć"}, {Symbol, "="}, {Variable, "$Łódź"}}},
            // Windows-1250: the same letters, one byte each.
            {"$\xBF\xF3\xB3w \xA3\xF3"
             "d\x9F",
             {{Variable, "$\xBF\xF3\xB3w"},
              {Space, " "},
              {Identifier, "\xA3\xF3"
                           "d\x9F"}}},
            {"echo\xB3", {{Identifier, "echo\xB3"}}},
            {"$ x", {{Variable, "$"}, {Space, " "}, {Identifier, "x"}}},
            {"$$a $1", {{Variable, "$"}, {Variable, "$a"}, {Space, " "}, {Variable, "$"}, {Number, "1"}}},
        }));
}

// A plain table converted to LineCase with modes left at 0, so that InCode makes each case start
// and end in kCode.
TEST(PhpLexer, NumbersInEveryBaseWithSeparators) {
    const struct {
        std::string line;
        std::vector<Tok> tokens;
    } cases[] = {
        {"1_000_000", {{Number, "1_000_000"}}},
        {"0x1F_ff 0XAB", {{Number, "0x1F_ff"}, {Space, " "}, {Number, "0XAB"}}},
        {"0o17 0O7 017", {{Number, "0o17"}, {Space, " "}, {Number, "0O7"}, {Space, " "}, {Number, "017"}}},
        {"0b1010_1 0B1", {{Number, "0b1010_1"}, {Space, " "}, {Number, "0B1"}}},
        {"3.14 .5 7. 1e-5 1.5E+3 6.674_083e-11",
         {{Number, "3.14"},
          {Space, " "},
          {Number, ".5"},
          {Space, " "},
          {Number, "7."},
          {Space, " "},
          {Number, "1e-5"},
          {Space, " "},
          {Number, "1.5E+3"},
          {Space, " "},
          {Number, "6.674_083e-11"}}},
        // A separator must stand between digits; a prefix needs a digit of its base.
        {"1__0 1_", {{Number, "1"}, {Identifier, "__0"}, {Space, " "}, {Number, "1"}, {Identifier, "_"}}},
        {"0x 0b2 0o8",
         {{Number, "0"},
          {Identifier, "x"},
          {Space, " "},
          {Number, "0"},
          {Identifier, "b2"},
          {Space, " "},
          {Number, "0"},
          {Identifier, "o8"}}},
        {"1e 1e+",
         {{Number, "1"}, {Identifier, "e"}, {Space, " "}, {Number, "1"}, {Identifier, "e"}, {Symbol, "+"}}},
        {"1..5", {{Number, "1."}, {Number, ".5"}}},
        {"1-2", {{Number, "1"}, {Symbol, "-"}, {Number, "2"}}},
        {"12L", {{Number, "12"}, {Identifier, "L"}}},
    };
    std::vector<LineCase> lineCases;
    for (const auto& c : cases)
        lineCases.push_back({c.line, c.tokens});
    ExpectCases(Language::Php, InCode(lineCases));
}

// Each operator alone must come out as one Symbol, found by longest match. Only "->" and "?->" end
// in kMember, because a property name may follow on the next line.
TEST(PhpLexer, OperatorsOfSeveralCharactersAreOneSymbol) {
    std::vector<LineCase> cases;
    for (std::string op : {"===", "!==", "<=>", "**=", "...", "<<=", ">>=", "?\?=", "?->", "==", "!=", "<>",
                           "<=",  ">=",  "&&",  "||",  "++",  "--",  "+=",  "-=",   "*=",  "/=", ".=", "%=",
                           "&=",  "|=",  "^=",  "<<",  ">>",  "??",  "->",  "=>",   "::",  "**", "#["})
        cases.push_back({op, {{Symbol, op}}, kCode, op == "->" || op == "?->" ? kMember : kCode});
    // "<<<" with no label is no operator; the longest match is "<<", then a lone "<".
    cases.push_back({"<<<", {{Symbol, "<<"}, {Symbol, "<"}}});
    cases.push_back({"=== =", {{Symbol, "==="}, {Space, " "}, {Symbol, "="}}});
    cases.push_back({"()[]{},;~",
                     {{Symbol, "("},
                      {Symbol, ")"},
                      {Symbol, "["},
                      {Symbol, "]"},
                      {Symbol, "{"},
                      {Symbol, "}"},
                      {Symbol, ","},
                      {Symbol, ";"},
                      {Symbol, "~"}}});
    // "@" gets InvalidSymbol while the function name after it is still an Identifier.
    cases.push_back({"@fopen", {{InvalidSymbol, "@"}, {Identifier, "fopen"}}});
    cases.push_back({"\x7F", {{Symbol, "\x7F"}}});
    ExpectCases(Language::Php, InCode(cases));
}

TEST(PhpLexer, CommentsEndAtTheCloseMarkButBlockCommentsDoNot) {
    ExpectCases(Language::Php,
                InCode({
                    {"# note */", {{Comment, "# note */"}}},
                    {"x // note", {{Identifier, "x"}, {Space, " "}, {Comment, "// note"}}},
                    {"# a ? > ?", {{Comment, "# a ? > ?"}}},
                    {"#[Attr] #x",
                     {{Symbol, "#["}, {Identifier, "Attr"}, {Symbol, "]"}, {Space, " "}, {Comment, "#x"}}},
                    {"/* start", {{Comment, "/* start"}}, kCode, kBlock},
                    {"?> */ $x", {{Comment, "?> */"}, {Space, " "}, {Variable, "$x"}}, kBlock, kCode},
                    {"/*/ x", {{Comment, "/*/ x"}}, kCode, kBlock},
                    {"/** doc */b", {{Comment, "/** doc */"}, {Identifier, "b"}}},
                    {"", {}, kBlock, kBlock},
                }));
    // This case leaves PHP, so it is not wrapped in InCode. The line comment stops just before
    // "?>", and the rest of the line is lexed as HTML, ending in kHtml.
    ExpectCases(Language::Php, {{"// a ?> <b>",
                                 {{Comment, "// a "},
                                  {Symbol, "?>"},
                                  {Text, " "},
                                  {Symbol, "<"},
                                  {ReservedWord, "b"},
                                  {Symbol, ">"}},
                                 kCode,
                                 kHtml}});
}

// In single quotes only "\\" and "\'" are escapes: "'C:\\\\'" closes on its last quote, and
// "'it''s'" is two strings. Inside "{$" and "${" the lexer follows nested quotes and brackets, so
// the "}" in '}' does not end the interpolation. A "b" or "B" prefix belongs to the string. An
// unclosed string, including one whose last quote is escaped, ends in kSingle, kDouble or
// kBacktick, and an empty line keeps that mode.
TEST(PhpLexer, StringsWithTheirEscapesAndInterpolation) {
    ExpectCases(Language::Php,
                InCode({
                    {"'don\\'t' x", {{String, "'don\\'t'"}, {Space, " "}, {Identifier, "x"}}},
                    {"'C:\\\\' x", {{String, "'C:\\\\'"}, {Space, " "}, {Identifier, "x"}}},
                    {"\"\\\\\" x", {{String, "\"\\\\\""}, {Space, " "}, {Identifier, "x"}}},
                    {"\"a\\\"b\"", {{String, "\"a\\\"b\""}}},
                    {"'it''s'", {{String, "'it'"}, {String, "'s'"}}},
                    {"\"'\" '\"'", {{String, "\"'\""}, {Space, " "}, {String, "'\"'"}}},
                    // Code inside "{$...}" and "${...}" may hold quotes and braces of its own.
                    {"\"a {$b[\"k\"]} c\";", {{String, "\"a {$b[\"k\"]} c\""}, {Symbol, ";"}}},
                    {"\"{$a[$b['}']]}\"", {{String, "\"{$a[$b['}']]}\""}}},
                    {"\"${a}\" \"{ $a }\"", {{String, "\"${a}\""}, {Space, " "}, {String, "\"{ $a }\""}}},
                    {"`ls \"$d\"`", {{String, "`ls \"$d\"`"}}},
                    {"b'x' B\"y\" b",
                     {{String, "b'x'"}, {Space, " "}, {String, "B\"y\""}, {Space, " "}, {Identifier, "b"}}},
                    // Strings running on to the next line.
                    {"'open \\'", {{String, "'open \\'"}}, kCode, kSingle},
                    {"still", {{String, "still"}}, kSingle, kSingle},
                    {"end' x", {{String, "end'"}, {Space, " "}, {Identifier, "x"}}, kSingle, kCode},
                    {"\"open \\\"", {{String, "\"open \\\""}}, kCode, kDouble},
                    {"\\\" still", {{String, "\\\" still"}}, kDouble, kDouble},
                    {"\" x", {{String, "\""}, {Space, " "}, {Identifier, "x"}}, kDouble, kCode},
                    {"`ls", {{String, "`ls"}}, kCode, kBacktick},
                    {"-l` ;", {{String, "-l`"}, {Space, " "}, {Symbol, ";"}}, kBacktick, kCode},
                    {"", {}, kDouble, kDouble},
                }));
}

// LexLines lexes the lines in order, each starting from the previous line's end state.
TEST(PhpLexer, HeredocAndNowdocBodiesRunToTheirClosingLabel) {
    const std::vector<std::string> lines = {
        "<?php $a = <<<EOT",
        "  body 'quote \"",
        "  EOTX is not the end {$x[\"EOT\"]}",
        "  EOT . <<<'RAW'",
        "$no",
        "RAW;",
        "f(<<<\"Q\"",
        "Q);",
        "$b = <<<EOT x;",
    };
    const auto lexed = LexLines(Language::Php, lines);
    // Label ids are never 0, because 0 means "no known label". The same text gives the same id
    // again, and phpHeredocLabel turns an id back into its text.
    const std::uint16_t eot = phpHeredocLabelId("EOT");
    ASSERT_NE(eot, 0);
    EXPECT_EQ(phpHeredocLabel(eot), "EOT");
    EXPECT_EQ(phpHeredocLabelId("EOT"), eot);
    // The LineState's second field is the label id; a heredoc and a nowdoc with the same label
    // differ only in their mode.
    const LineState inEot{std::uint8_t(PhpMode::Heredoc), eot};
    const LineState inRaw{std::uint8_t(PhpMode::Nowdoc), phpHeredocLabelId("RAW")};
    const LineState inQ{std::uint8_t(PhpMode::Heredoc), phpHeredocLabelId("Q")};
    const LineState code{kCode};
    // The body ends on a line whose first word, after optional indentation, is exactly the label.
    // "  EOTX" keeps the body going and "  EOT ." closes it. Quotes and "{$" inside a body do not
    // change the mode. In the nowdoc, "$no" is plain String. On the last line the label is
    // followed by more text, so "<<<EOT" is lexed as "<<", "<" and a name.
    const LexedLines expected = {
        {{{Symbol, "<?php"},
          {Space, " "},
          {Variable, "$a"},
          {Space, " "},
          {Symbol, "="},
          {Space, " "},
          {String, "<<<EOT"}},
         inEot},
        {{{String, "  body 'quote \""}}, inEot},
        {{{String, "  EOTX is not the end {$x[\"EOT\"]}"}}, inEot},
        {{{String, "  EOT"}, {Space, " "}, {Symbol, "."}, {Space, " "}, {String, "<<<'RAW'"}}, inRaw},
        {{{String, "$no"}}, inRaw},
        {{{String, "RAW"}, {Symbol, ";"}}, code},
        {{{Identifier, "f"}, {Symbol, "("}, {String, "<<<\"Q\""}}, inQ},
        {{{String, "Q"}, {Symbol, ")"}, {Symbol, ";"}}, code},
        // Something after the label on its line: no heredoc, but shift operators.
        {{{Variable, "$b"},
          {Space, " "},
          {Symbol, "="},
          {Space, " "},
          {Symbol, "<<"},
          {Symbol, "<"},
          {Identifier, "EOT"},
          {Space, " "},
          {Identifier, "x"},
          {Symbol, ";"}},
         code},
    };
    EXPECT_EQ(lexed, expected);

    // Labels match with letter case; an empty body line stays in the body.
    EXPECT_EQ(LexLines(Language::Php, {"eot", "", "EOT"}, inEot),
              (LexedLines{{{{String, "eot"}}, inEot}, {{}, inEot}, {{{String, "EOT"}}, code}}));
}

// With label id 0 the lexer cannot compare the label, so a line that begins with a name followed
// by ";" or ")" ends the body. "body text" does not end it.
TEST(PhpLexer, AHeredocWithoutAKnownLabelEndsAtANameStandingAlone) {
    // Label id 0: the table of labels was full when the heredoc opened.
    const std::uint8_t heredoc = std::uint8_t(PhpMode::Heredoc);
    ExpectCases(Language::Php,
                {
                    {"body text", {{String, "body text"}}, heredoc, heredoc},
                    {"  END;", {{String, "  END"}, {Symbol, ";"}}, heredoc, kCode},
                    {"END)  ", {{String, "END"}, {Symbol, ")"}, {Space, "  "}}, heredoc, kCode},
                });
}

// A start mode at or past kPhpModeCount is treated as HTML: the quote is Text and the line ends in
// the default LineState.
TEST(PhpLexer, UnknownStartStatesBeginOutsidePhp) {
    TokenBuffer tokens;
    for (int mode : {kPhpModeCount, 15, 200}) {
        const LineState end = lexPhpLine("'x", LineState{std::uint8_t(mode)}, tokens);
        EXPECT_EQ(ToToks("'x", tokens), (std::vector<Tok>{{Text, "'x"}}));
        EXPECT_EQ(end, LineState{});
    }
    // A label outside a heredoc is dropped.
    EXPECT_EQ(lexPhpLine("x", LineState{kCode, 5}, tokens), LineState{kCode});
}
