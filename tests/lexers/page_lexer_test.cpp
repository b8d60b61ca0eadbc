/*
 * Tests lexLine on PHP and HTML documents that embed JavaScript, CSS and PHP blocks. LexPage lexes
 * lines in order, carrying each line's end state into the next, and names every token the way the
 * dump does, with the language tag added when the token's language is not the document's. The
 * tests cover a PHP block cut into a script string, an attribute value or a style sheet and the
 * return to it afterwards, recognition of script and style tags, and the round trip of page states
 * through their line-state encoding. They also check that lines lexed from stored states match one
 * pass over the page, and that tags are found at any offset.
 */
#include "editor/lexers/css_lexer.h"
#include "editor/lexers/html_lexer.h"
#include "editor/lexers/js_lexer.h"
#include "editor/lexers/page_lexer.h"
#include "editor/lexers/php_lexer.h"

#include "lexer_test_support.h"

using namespace wertan::lexers;
using namespace wertan::lexers::testing;
using enum Attribute;

namespace {

// A token as the dump writes it: "js:String" for a token of another language than the document's.
struct PageTok {
    // The attribute name, prefixed with the token's language tag and a colon only when that
    // language differs from the document's.
    std::string name;
    std::string text;
    friend bool operator==(const PageTok&, const PageTok&) = default;
};

// Lets gtest print a PageTok in the message of a failed comparison of token vectors.
std::ostream& operator<<(std::ostream& os, const PageTok& tok) {
    return os << '{' << tok.name << ", \"" << tok.text << "\"}";
}

// Lexes the lines one after another from the start of a document; the tokens of each line.
std::vector<std::vector<PageTok>> LexPage(Language document, const std::vector<std::string>& lines) {
    // One row of named tokens per input line, in input order. The TokenBuffer is reused for every
    // line and refilled by each lexLine call.
    std::vector<std::vector<PageTok>> out;
    TokenBuffer tokens;
    LineState state;
    for (const std::string& line : lines) {
        // Each line starts from the state the previous line ended in, and the first from a default
        // LineState, as one pass over the whole page would.
        state = lexLine(document, line, state, tokens);
        EXPECT_TRUE(CoversLine(line, tokens)) << line;
        std::vector<PageTok> row;
        for (const Token& t : tokens) {
            std::string name(attributeName(t.attribute));
            // For example, a JavaScript string in a PHP document is named "js:String", while a PHP
            // variable stays plain "Variable".
            if (t.language != document) name = std::string(languageTag(t.language)) + ":" + name;
            row.push_back({name, line.substr(t.start, t.length)});
        }
        out.push_back(row);
    }
    return out;
}

} // namespace

// The PHP block opens inside a single-quoted script string and runs over three lines. The middle
// line is all PHP. After "?>" the string goes on and is closed by its quote, and the "/" in "1 /
// 2" comes out as a plain symbol.
TEST(PageLexer, APhpBlockInAScriptStringReturnsToTheString) {
    const auto lines = LexPage(Language::Php, {
                                                  "<script>var s = '<?php",
                                                  "echo $a;",
                                                  "?>'; var t = 1 / 2;",
                                              });
    // The string is cut at "<?php", so its opening quote alone makes up one js:String token, and
    // the line ends inside the PHP block.
    EXPECT_EQ(lines[0], (std::vector<PageTok>{{"html:Symbol", "<"},
                                              {"html:Reserved word", "script"},
                                              {"html:Symbol", ">"},
                                              {"js:Reserved word", "var"},
                                              {"js:Space", " "},
                                              {"js:Identifier", "s"},
                                              {"js:Space", " "},
                                              {"js:Symbol", "="},
                                              {"js:Space", " "},
                                              {"js:String", "'"},
                                              {"Symbol", "<?php"}}));
    EXPECT_EQ(lines[1], (std::vector<PageTok>{
                            {"Reserved word", "echo"}, {"Space", " "}, {"Variable", "$a"}, {"Symbol", ";"}}));
    // The lone "'" right after "?>" is the rest of the string that was open before the block, not
    // the start of a new one.
    EXPECT_EQ(lines[2], (std::vector<PageTok>{{"Symbol", "?>"},
                                              {"js:String", "'"},
                                              {"js:Symbol", ";"},
                                              {"js:Space", " "},
                                              {"js:Reserved word", "var"},
                                              {"js:Space", " "},
                                              {"js:Identifier", "t"},
                                              {"js:Space", " "},
                                              {"js:Symbol", "="},
                                              {"js:Space", " "},
                                              {"js:Number", "1"},
                                              {"js:Space", " "},
                                              {"js:Symbol", "/"},
                                              {"js:Space", " "},
                                              {"js:Number", "2"},
                                              {"js:Symbol", ";"}}));
}

// A "<?=" block inside a quoted attribute value splits the value into separate quote tokens around
// the PHP tokens. Inside a style sheet, the block sits between the declaration's ":" and its ";".
TEST(PageLexer, PhpInAttributeValuesAndStyleSheetsIsCutOutOfTheirTokens) {
    const auto lines = LexPage(Language::Php, {
                                                  "<a href=\"<?= $u ?>\">x</a>",
                                                  "<style>p { color: <?= $c ?>; }</style>",
                                              });
    // The value's opening and closing quotes are separate html:Value tokens, and the tag goes on
    // normally after the closing quote.
    EXPECT_EQ(lines[0], (std::vector<PageTok>{{"html:Symbol", "<"},
                                              {"html:Reserved word", "a"},
                                              {"html:Space", " "},
                                              {"html:Identifier", "href"},
                                              {"html:Symbol", "="},
                                              {"html:Value", "\""},
                                              {"Symbol", "<?="},
                                              {"Space", " "},
                                              {"Variable", "$u"},
                                              {"Space", " "},
                                              {"Symbol", "?>"},
                                              {"html:Value", "\""},
                                              {"html:Symbol", ">"},
                                              {"html:Text", "x"},
                                              {"html:Symbol", "<"},
                                              {"html:Reserved word", "/a"},
                                              {"html:Symbol", ">"}}));
    // After "?>" the CSS lexer resumes inside the declaration, and "</style>" hands control back
    // to HTML.
    EXPECT_EQ(lines[1], (std::vector<PageTok>{{"html:Symbol", "<"}, {"html:Reserved word", "style"},
                                              {"html:Symbol", ">"}, {"css:Identifier", "p"},
                                              {"css:Space", " "},   {"css:Symbol", "{"},
                                              {"css:Space", " "},   {"css:Key", "color"},
                                              {"css:Symbol", ":"},  {"css:Space", " "},
                                              {"Symbol", "<?="},    {"Space", " "},
                                              {"Variable", "$c"},   {"Space", " "},
                                              {"Symbol", "?>"},     {"css:Symbol", ";"},
                                              {"css:Space", " "},   {"css:Symbol", "}"},
                                              {"html:Symbol", "<"}, {"html:Reserved word", "/style"},
                                              {"html:Symbol", ">"}}));
}

// In an HTML document, script and style tags are matched without regard to case and a start tag
// may end on a later line. "</p>" inside a script string stays part of the string, but "</Script>"
// ends the script even there. "<scripts>" does not open a script.
TEST(PageLexer, ScriptsAndStyleSheetsOfAnHtmlDocument) {
    const auto lines = LexPage(Language::Html, {
                                                   "<SCRIPT",
                                                   "  type=\"text/javascript\">if (a < b) x = '</p>';",
                                                   "y = \"</Script>\"; <b>",
                                                   "<scripts>var</scripts>",
                                                   "<style media=x>a{b:1px}</style>",
                                               });
    // The first line ends inside the start tag, so its tokens are HTML and no script has begun
    // yet.
    EXPECT_EQ(lines[0], (std::vector<PageTok>{{"Symbol", "<"}, {"Reserved word", "SCRIPT"}}));
    // The start tag ends on the next line; the script runs from its ">".
    EXPECT_EQ(lines[1], (std::vector<PageTok>{{"Space", "  "},        {"Identifier", "type"},
                                              {"Symbol", "="},        {"Value", "\"text/javascript\""},
                                              {"Symbol", ">"},        {"js:Reserved word", "if"},
                                              {"js:Space", " "},      {"js:Symbol", "("},
                                              {"js:Identifier", "a"}, {"js:Space", " "},
                                              {"js:Symbol", "<"},     {"js:Space", " "},
                                              {"js:Identifier", "b"}, {"js:Symbol", ")"},
                                              {"js:Space", " "},      {"js:Identifier", "x"},
                                              {"js:Space", " "},      {"js:Symbol", "="},
                                              {"js:Space", " "},      {"js:String", "'</p>'"},
                                              {"js:Symbol", ";"}}));
    // "</script" ends the script wherever it stands, inside a string too, as browsers read it.
    EXPECT_EQ(lines[2], (std::vector<PageTok>{{"js:Identifier", "y"},
                                              {"js:Space", " "},
                                              {"js:Symbol", "="},
                                              {"js:Space", " "},
                                              {"js:String", "\""},
                                              {"Symbol", "<"},
                                              {"Reserved word", "/Script"},
                                              {"Symbol", ">"},
                                              {"Text", "\"; "},
                                              {"Symbol", "<"},
                                              {"Reserved word", "b"},
                                              {"Symbol", ">"}}));
    // "scripts" is an unknown tag name, so its content stays HTML text and only the exact tag name
    // switches to JavaScript.
    EXPECT_EQ(lines[3], (std::vector<PageTok>{{"Symbol", "<"},
                                              {"Unknown word", "scripts"},
                                              {"Symbol", ">"},
                                              {"Text", "var"},
                                              {"Symbol", "<"},
                                              {"Unknown word", "/scripts"},
                                              {"Symbol", ">"}}));
    // An unquoted attribute value does not stop the switch to CSS after ">", and "1px" comes out
    // as a single CSS number token.
    EXPECT_EQ(lines[4], (std::vector<PageTok>{{"Symbol", "<"},
                                              {"Reserved word", "style"},
                                              {"Space", " "},
                                              {"Identifier", "media"},
                                              {"Symbol", "="},
                                              {"Value", "x"},
                                              {"Symbol", ">"},
                                              {"css:Identifier", "a"},
                                              {"css:Symbol", "{"},
                                              {"css:Key", "b"},
                                              {"css:Symbol", ":"},
                                              {"css:Number", "1px"},
                                              {"css:Symbol", "}"},
                                              {"Symbol", "<"},
                                              {"Reserved word", "/style"},
                                              {"Symbol", ">"}}));
}

// Each sample page state must come back unchanged after encodePageState and decodePageState, for
// both PHP and HTML documents. The encoded LineState must also survive LineState's own encode and
// decode, as the editor stores it.
TEST(PageLexer, PageStatesSurviveTheirEncoding) {
    // A label id from phpHeredocLabelId, carried in the second field of a heredoc PHP state, so
    // the round trip must keep that extra value too.
    const std::uint16_t heredoc = phpHeredocLabelId("KONIEC");
    // The samples are the default state and states with each page host. They include inner states
    // that carry a second value (a template depth and a CSS value), and PHP states in a heredoc, a
    // double-quoted string and code.
    const PageState states[] = {
        {},
        {PageHost::Html, PageHost::Html, LineState{}, LineState{std::uint8_t(PhpMode::Heredoc), heredoc}},
        {PageHost::Html, PageHost::Script, LineState{std::uint8_t(HtmlMode::InsideTag)}, LineState{}},
        {PageHost::Script, PageHost::Html, LineState{std::uint8_t(JsMode::TemplateText), 5},
         LineState{std::uint8_t(PhpMode::DoubleQuoted)}},
        {PageHost::Style, PageHost::Html, LineState{std::uint8_t(CssMode::Code), 3}, LineState{}},
        {PageHost::Html, PageHost::Html, LineState{std::uint8_t(HtmlMode::Comment)},
         LineState{std::uint8_t(PhpMode::Code)}},
    };
    // Every sample is encoded once as for a PHP document and once as for an HTML document.
    for (bool php : {true, false})
        for (const PageState& state : states) {
            if (!php && state.php != LineState{}) continue; // an HTML document has no PHP blocks
            const LineState encoded = encodePageState(state, php);
            // An encoding that fit decodePageState but lost something in LineState's stored form
            // would fail this check, not the next one.
            EXPECT_EQ(LineState::decode(encoded.encode()), encoded);
            EXPECT_EQ(decodePageState(encoded, php), state) << "php " << php;
        }
    // The states of plain text keep the single lexers' encodings.
    PageState inPhpComment;
    // A state whose only non-default part is a PHP block comment encodes as that PHP state itself.
    inPhpComment.php = LineState{std::uint8_t(PhpMode::BlockComment)};
    EXPECT_EQ(encodePageState(inPhpComment, true), inPhpComment.php);
    PageState inHtmlComment;
    // Likewise, an HTML comment in an HTML document keeps the HTML lexer's own state as its
    // encoding.
    inHtmlComment.hostState = LineState{std::uint8_t(HtmlMode::Comment)};
    EXPECT_EQ(encodePageState(inHtmlComment, false), inHtmlComment.hostState);
    // An id never handed out starts a new page.
    EXPECT_EQ(decodePageState(LineState{kPageStateMode, 2047}, true), PageState{});
}

// A PHP block that runs over several lines inside an HTML attribute value, a script's string or a
// style sheet's value: after the block the text goes on where the block stood, and each line lexed
// from its stored state gives the tokens of the pass over the whole page.
TEST(PageLexer, APhpBlockOverSeveralLinesReturnsToWhereItStood) {
    // The input lines, and the tokens expected on the last line, where the text after the block
    // must continue in its embedded language.
    struct Case {
        std::vector<std::string> lines;
        std::vector<PageTok> lastLine;
    };
    // The cases cover a double-quoted, a single-quoted (with a second block after the first) and
    // an unquoted attribute value, a script's src attribute, a script string, and a quoted url in
    // a style sheet.
    const Case cases[] = {
        {{"<a href=\"<?php", "    echo $url;", "?>\" class=\"x\">Link</a>"},
         {{"Symbol", "?>"},
          {"html:Value", "\""},
          {"html:Space", " "},
          {"html:Identifier", "class"},
          {"html:Symbol", "="},
          {"html:Value", "\"x\""},
          {"html:Symbol", ">"},
          {"html:Text", "Link"},
          {"html:Symbol", "<"},
          {"html:Reserved word", "/a"},
          {"html:Symbol", ">"}}},
        // The value goes on after the block up to its closing quote, other blocks in it included.
        {{"<p title='a <?php", "echo 1;", "?> b <?= $c ?>' id=x>"},
         {{"Symbol", "?>"},
          {"html:Value", " b "},
          {"Symbol", "<?="},
          {"Space", " "},
          {"Variable", "$c"},
          {"Space", " "},
          {"Symbol", "?>"},
          {"html:Value", "'"},
          {"html:Space", " "},
          {"html:Identifier", "id"},
          {"html:Symbol", "="},
          {"html:Value", "x"},
          {"html:Symbol", ">"}}},
        {{"<a href=<?php", "echo 1;", "?>/p class=y>"},
         {{"Symbol", "?>"},
          {"html:Value", "/p"},
          {"html:Space", " "},
          {"html:Identifier", "class"},
          {"html:Symbol", "="},
          {"html:Value", "y"},
          {"html:Symbol", ">"}}},
        // The start tag of a script ends after the value: the script follows.
        {{"<script src=\"<?php", "echo $u;", "?>\">var a;"},
         {{"Symbol", "?>"},
          {"html:Value", "\""},
          {"html:Symbol", ">"},
          {"js:Reserved word", "var"},
          {"js:Space", " "},
          {"js:Identifier", "a"},
          {"js:Symbol", ";"}}},
        {{"<script>var u = \"<?php", "  echo $x;", "?>\", v = 1;"},
         {{"Symbol", "?>"},
          {"js:String", "\""},
          {"js:Symbol", ","},
          {"js:Space", " "},
          {"js:Identifier", "v"},
          {"js:Space", " "},
          {"js:Symbol", "="},
          {"js:Space", " "},
          {"js:Number", "1"},
          {"js:Symbol", ";"}}},
        {{"<style>a { background: url(\"<?php", "echo $u;", "?>\"); color: red; }"},
         {{"Symbol", "?>"},
          {"css:String", "\""},
          {"css:Symbol", ")"},
          {"css:Symbol", ";"},
          {"css:Space", " "},
          {"css:Key", "color"},
          {"css:Symbol", ":"},
          {"css:Space", " "},
          {"css:Identifier", "red"},
          {"css:Symbol", ";"},
          {"css:Space", " "},
          {"css:Symbol", "}"}}},
    };
    // The straight pass over the page is checked on its last line only. Every line is then relexed
    // from its stored state and compared token by token with that pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        const auto lines = LexPage(Language::Php, c.lines);
        EXPECT_EQ(lines.back(), c.lastLine);
        // Each line from the state the editor stores for the line before it.
        TokenBuffer whole, single;
        LineState state;
        for (const std::string& line : c.lines) {
            // The state the editor would store for the previous line: the straight pass's state
            // after LineState's encode and decode. The first line starts from a default state.
            const LineState stored = LineState::decode(state.encode());
            const LineState end = lexLine(Language::Php, line, stored, single);
            // The straight pass, carrying state in memory without encoding, gives the reference
            // tokens and end state for the same line.
            state = lexLine(Language::Php, line, state, whole);
            EXPECT_EQ(std::vector<Token>(single.begin(), single.end()),
                      std::vector<Token>(whole.begin(), whole.end()))
                << line;
            // Matching end states keep the next line's two starts in step, so a difference is
            // caught on the line where it arises.
            EXPECT_EQ(end, state) << line;
        }
    }
}

// The start tag of a script or style sheet is found wherever it stands in a line (the search for it
// goes sixteen bytes at a time), in a line of either document.
TEST(PageLexer, AScriptOrStyleStartTagIsFoundAtAnyOffset) {
    // The offsets put the tag's "<" at the start, in the middle, and on either side of the 16- and
    // 32-byte boundaries. For example, offset 15 leaves "<" as the last byte of the first 16-byte
    // block and the rest of the tag in the next block.
    for (Language document : {Language::Html, Language::Php})
        for (std::size_t offset : {0, 1, 14, 15, 16, 17, 31, 32, 40})
            for (const auto& [tag, language] :
                 {std::pair{"<script>", Language::JavaScript}, std::pair{"<STYLE>", Language::Css}}) {
                // Offset filler bytes, then the tag, then one byte of content. That byte must
                // become the last token, one byte long, in the embedded language, which shows that
                // the tag was found and the switch happened.
                const std::string line = std::string(offset, 'a') + tag + "b";
                SCOPED_TRACE(line);
                TokenBuffer tokens;
                lexLine(document, line, LineState{}, tokens);
                ASSERT_TRUE(CoversLine(line, tokens));
                EXPECT_EQ(tokens.view().back().language, language);
                EXPECT_EQ(tokens.view().back().length, 1u);
            }
}
