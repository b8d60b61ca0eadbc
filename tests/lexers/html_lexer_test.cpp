/*
 * Checks the HTML line lexer against expected token lists for tag names, attributes and values,
 * text with character entities, and comments and server script that run on across lines. Most
 * cases go through ExpectCases as a line, the tokens it must give and, where given, the mode it
 * starts in and the mode it must end in, so a case can begin mid-tag or mid-comment. The remaining
 * tests lex straight into one reused TokenBuffer, walk the whole tag and entity tables in two
 * letter cases, and call the detail matchers for tag names and entities on raw byte pointers.
 */
#include "editor/lexers/html_lexer.h"
#include "editor/lexers/html_tables.h"

#include "lexer_test_support.h"

#include <algorithm>
#include <cctype>

using namespace wertan::lexers;
using namespace wertan::lexers::testing;
using enum Attribute;

namespace {
// Line-state modes as the HTML lexer numbers them, passed as plain bytes for where a case starts
// and where it must end; they only mean something while they agree with the lexer's own numbering.
constexpr std::uint8_t kText = 0, kScript = 1, kComment = 2, kTagStart = 3, kInTag = 4, kValue = 5,
                       kEntity = 6;
}

// A case with two trailing modes starts in the first and must leave the line in the second, which
// is how an unfinished tag or quoted value is shown to carry over to the next line.
TEST(HtmlLexer, TagsAttributesAndValues) {
    // Names found in the tag table come out as ReservedWord in any letter case, and anything else
    // as UnknownWord. A slash belongs to the name, so "br/" and "/br" are unknown while "/a" and
    // "/h6" are reserved. An open quoted value such as "<a b=\"open" leaves the line in kInTag,
    // not kValue. The last cases resume mid-tag: "<" alone ends in kTagStart, "=" ends in kValue,
    // and a value followed by ">" returns to kText.
    ExpectCases(
        Language::Html,
        {
            {"<a href=\"x.php\">Start</a>",
             {{Symbol, "<"},
              {ReservedWord, "a"},
              {Space, " "},
              {Identifier, "href"},
              {Symbol, "="},
              {Value, "\"x.php\""},
              {Symbol, ">"},
              {Text, "Start"},
              {Symbol, "<"},
              {ReservedWord, "/a"},
              {Symbol, ">"}}},
            {"<Table Border=1>",
             {{Symbol, "<"},
              {ReservedWord, "Table"},
              {Space, " "},
              {Identifier, "Border"},
              {Symbol, "="},
              {Value, "1"},
              {Symbol, ">"}}},
            {"<br/>", {{Symbol, "<"}, {UnknownWord, "br/"}, {Symbol, ">"}}},
            {"<mytag>", {{Symbol, "<"}, {UnknownWord, "mytag"}, {Symbol, ">"}}},
            {"</br>", {{Symbol, "<"}, {UnknownWord, "/br"}, {Symbol, ">"}}},
            {"<H1></h6>",
             {{Symbol, "<"},
              {ReservedWord, "H1"},
              {Symbol, ">"},
              {Symbol, "<"},
              {ReservedWord, "/h6"},
              {Symbol, ">"}}},
            {"<!DOCTYPE html>",
             {{Symbol, "<"}, {ReservedWord, "!DOCTYPE"}, {Space, " "}, {Identifier, "html"}, {Symbol, ">"}}},
            // Letters, then digits: a letter after the digits starts an attribute name.
            {"<h1x>", {{Symbol, "<"}, {ReservedWord, "h1"}, {Identifier, "x"}, {Symbol, ">"}}},
            {"<7>", {{Symbol, "<"}, {UnknownWord, "7"}, {Symbol, ">"}}},
            // No tag name at all: the character starts an attribute name.
            {"<-x>", {{Symbol, "<"}, {Identifier, "-x"}, {Symbol, ">"}}},
            {"<a b=c d=\"e f\" g>",
             {{Symbol, "<"},
              {ReservedWord, "a"},
              {Space, " "},
              {Identifier, "b"},
              {Symbol, "="},
              {Value, "c"},
              {Space, " "},
              {Identifier, "d"},
              {Symbol, "="},
              {Value, "\"e f\""},
              {Space, " "},
              {Identifier, "g"},
              {Symbol, ">"}}},
            // An unquoted value runs to a blank or ">" and takes "=" and quotes along.
            {"<a b=c=\"d>",
             {{Symbol, "<"},
              {ReservedWord, "a"},
              {Space, " "},
              {Identifier, "b"},
              {Symbol, "="},
              {Value, "c=\"d"},
              {Symbol, ">"}}},
            {"<a b=\"open",
             {{Symbol, "<"},
              {ReservedWord, "a"},
              {Space, " "},
              {Identifier, "b"},
              {Symbol, "="},
              {Value, "\"open"}},
             kText,
             kInTag},
            // A quoted string outside a value leaves the state alone.
            {"\"x\" y", {{Value, "\"x\""}, {Space, " "}, {Identifier, "y"}}, kInTag, kInTag},
            {"<a\tb>", {{Symbol, "<"}, {ReservedWord, "a"}, {Space, "\t"}, {Identifier, "b"}, {Symbol, ">"}}},
            {"<a", {{Symbol, "<"}, {ReservedWord, "a"}}, kText, kInTag},
            {"<", {{Symbol, "<"}}, kText, kTagStart},
            {"=", {{Symbol, "="}}, kInTag, kValue},
            {"x>", {{Value, "x"}, {Symbol, ">"}}, kValue, kText},
            {"  td>", {{Space, "  "}, {ReservedWord, "td"}, {Symbol, ">"}}, kTagStart, kText},
        });
}

// Entity recognition is all or nothing: a run is EscapeAmpersand only when it is a listed name or
// a numeric reference that closes with ";". "AT&T", "&amp" and the unlisted "&ldots;" stay Text,
// and "&AMP;" and "&Lt;" show that name matching ignores letter case.
TEST(HtmlLexer, TextAndEntities) {
    // Bytes below the space, such as "\x01", "\x0B" and NUL, lex as Space like blanks do, while
    // high bytes such as "\xB3" and "\x7F" stay in Text. In kEntity mode a line that starts with
    // "&" is tried as an entity and ends in kText, but a letter is lexed as an attribute name and
    // the mode is kept.
    ExpectCases(
        Language::Html,
        {
            {"Fish &amp; chips", {{Text, "Fish "}, {EscapeAmpersand, "&amp;"}, {Text, " chips"}}},
            {"AT&T", {{Text, "AT&T"}}},
            {"&divide;", {{EscapeAmpersand, "&divide;"}}},
            {"&mdash;&hellip;&CounterClockwiseContourIntegral;",
             {{EscapeAmpersand, "&mdash;"},
              {EscapeAmpersand, "&hellip;"},
              {EscapeAmpersand, "&CounterClockwiseContourIntegral;"}}},
            // Numeric references of either base; no digits or more than seven are text.
            {"&#x2014;&#;&#12345678;", {{EscapeAmpersand, "&#x2014;"}, {Text, "&#;&#12345678;"}}},
            {"&AMP;&Lt;", {{EscapeAmpersand, "&AMP;"}, {EscapeAmpersand, "&Lt;"}}},
            {"a&#9;b&#10;",
             {{Text, "a"}, {EscapeAmpersand, "&#9;"}, {Text, "b"}, {EscapeAmpersand, "&#10;"}}},
            {"&amp", {{Text, "&amp"}}},
            {"&ldots;&hellip;", {{Text, "&ldots;"}, {EscapeAmpersand, "&hellip;"}}},
            {"a\tb", {{Text, "a"}, {Space, "\t"}, {Text, "b"}}},
            // After the first byte of a run of blanks a tab starts a new run.
            {"a\x01\t\tb", {{Text, "a"}, {Space, "\x01"}, {Space, "\t"}, {Space, "\t"}, {Text, "b"}}},
            {"a\x01 \x0B\tb", {{Text, "a"}, {Space, "\x01 \x0B"}, {Space, "\t"}, {Text, "b"}}},
            // Text takes quotes, "=", ">" and 8-bit bytes.
            {"x=\"1\" > \xB3\xF3"
             "d\x7F",
             {{Text, "x=\"1\" > \xB3\xF3"
                     "d\x7F"}}},
            {"a<b", {{Text, "a"}, {Symbol, "<"}, {ReservedWord, "b"}}, kText, kInTag},
            // An ampersand inside a tag returns to text at the same place.
            {"<a &amp; b>",
             {{Symbol, "<"}, {ReservedWord, "a"}, {Space, " "}, {EscapeAmpersand, "&amp;"}, {Text, " b>"}}},
            {"<p x&y>",
             {{Symbol, "<"}, {ReservedWord, "p"}, {Space, " "}, {Identifier, "x&y"}, {Symbol, ">"}}},
            {"&x", {{Text, "&x"}}, kInTag, kText},
            // A pending entity that is not there is text.
            {"&x", {{Text, "&x"}}, kEntity, kText},
            {"&lt;", {{EscapeAmpersand, "&lt;"}}, kEntity, kText},
            {"x", {{Identifier, "x"}}, kEntity, kEntity},
        });
}

// The opening "<!--" or "<%" is always its own token, and the rest of the line up to and including
// the closing mark is a second token of the same attribute. With no closing mark the line ends in
// kComment or kScript.
TEST(HtmlLexer, CommentsAndServerScriptRunOnAcrossLines) {
    // "<!-x" is no comment: "<" is a Symbol, "!" an unknown tag name, and "-x" an attribute name,
    // so the line ends in kInTag. An empty line keeps kScript, kComment and kValue unchanged, and
    // "\r\n" from kTagStart is a single Space that keeps the mode.
    ExpectCases(Language::Html,
                {
                    {"<!-- note", {{Comment, "<!--"}, {Comment, " note"}}, kText, kComment},
                    {"end -->x", {{Comment, "end -->"}, {Text, "x"}}, kComment, kText},
                    {"<!-- a -- b -->c", {{Comment, "<!--"}, {Comment, " a -- b -->"}, {Text, "c"}}},
                    {"<!---->", {{Comment, "<!--"}, {Comment, "-->"}}},
                    // The end mark must follow the opening mark; it may not share its hyphens.
                    {"<!-->", {{Comment, "<!--"}, {Comment, ">"}}, kText, kComment},
                    {"<!-x", {{Symbol, "<"}, {UnknownWord, "!"}, {Identifier, "-x"}}, kText, kInTag},
                    {"<% echo 1; %>", {{Asp, "<%"}, {Asp, " echo 1; %>"}}},
                    {"<%", {{Asp, "<%"}}, kText, kScript},
                    {"<%>", {{Asp, "<%"}, {Asp, ">"}}, kText, kScript},
                    {"$a = 1;", {{Asp, "$a = 1;"}}, kScript, kScript},
                    {"%> <b>",
                     {{Asp, "%>"}, {Text, " "}, {Symbol, "<"}, {ReservedWord, "b"}, {Symbol, ">"}},
                     kScript,
                     kText},
                    {"", {}, kScript, kScript},
                    {"", {}, kComment, kComment},
                    {"", {}, kValue, kValue},
                    {"\r\n", {{Space, "\r\n"}}, kTagStart, kTagStart},
                    {std::string("a\0b", 3), {{Text, "a"}, {Space, std::string(1, '\0')}, {Text, "b"}}},
                });
}

// Each name from htmlTagNames, as listed and lowercased, placed between angle brackets must give
// exactly three tokens with the name as ReservedWord. The one buffer is shared by all lines, so
// each lexHtmlLine call must replace what the previous call left.
TEST(HtmlLexer, TagListIsCompleteAndCaseBlind) {
    TokenBuffer tokens;
    for (std::string_view name : htmlTagNames()) {
        std::string lower(name);
        // The lambda takes unsigned char because std::tolower is undefined for negative char
        // values other than EOF.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        for (const std::string& n : {std::string(name), lower}) {
            const std::string line = "<" + n + ">";
            lexHtmlLine(line, {}, tokens);
            ASSERT_EQ(tokens.size(), 3u) << line;
            EXPECT_EQ(tokens[1].attribute, ReservedWord) << line;
        }
    }
    // Closing forms exist only for some names.
    for (std::string_view name : {"/br", "/img", "/hr", "/!doctype", "/input", "/meta", "//a", "a/"}) {
        // "//a" and "a/" show that a doubled or trailing slash makes even a listed name unknown.
        const std::string line = "<" + std::string(name) + ">";
        lexHtmlLine(line, {}, tokens);
        ASSERT_EQ(tokens.size(), 3u) << line;
        EXPECT_EQ(tokens[1].attribute, UnknownWord) << line;
    }
}

TEST(HtmlLexer, EveryEntityIsFoundAndTheFirstMatchWins) {
    // Pins the entity table's size, so adding or dropping an entry shows up here first.
    ASSERT_EQ(htmlEntities().size(), 2125u);
    TokenBuffer tokens;
    for (std::string_view entity : htmlEntities()) {
        // Lookup ignores case, so the uppercased form must still be a single EscapeAmpersand token
        // exactly as long as the text it matches.
        std::string upper(entity);
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        for (const std::string& e : {std::string(entity), upper}) {
            // The "x" and "y" around the entity make it end exactly where its text ends, with Text
            // tokens on both sides.
            const std::string line = "x" + e + "y";
            lexHtmlLine(line, {}, tokens);
            EXPECT_EQ(ToToks(line, tokens),
                      (std::vector<Tok>{{Text, "x"}, {EscapeAmpersand, e}, {Text, "y"}}));
        }
        // Cut short by the end of the line it is no entity.
        const std::string cut(entity.substr(0, entity.size() - 1));
        // The cut form drops the entity's last byte and must stay a single Text token, so the
        // lexer does not accept an entity that runs to the end of the line.
        lexHtmlLine(cut, {}, tokens);
        EXPECT_EQ(ToToks(cut, tokens), (std::vector<Tok>{{Text, cut}})) << entity;
    }
    // Entities that differ only in letter case: the one listed first decides, and both have the
    // length of the text they match.
    EXPECT_EQ(detail::matchHtmlEntity(reinterpret_cast<const unsigned char*>("&aGRAVE;"), 8), 8u);
    // matchHtmlEntity returns the number of bytes matched, here all 8; a return of 0 means no
    // entity.
    EXPECT_EQ(detail::matchHtmlEntity(reinterpret_cast<const unsigned char*>("&divide;"), 8), 8u);
    // Decimal and hexadecimal numeric references are matched over their full length, including
    // "&#" and the closing ";".
    EXPECT_EQ(detail::matchHtmlEntity(reinterpret_cast<const unsigned char*>("&#215;"), 6), 6u);
    EXPECT_EQ(detail::matchHtmlEntity(reinterpret_cast<const unsigned char*>("&#x1F600;"), 9), 9u);
    // A hexadecimal reference with no digits is no match.
    EXPECT_EQ(detail::matchHtmlEntity(reinterpret_cast<const unsigned char*>("&#x;"), 4), 0u);
}

// Either quote character delimits a value, and a quote of the other kind inside it stays part of
// the value, as in "\"c 'd'\"". The hyphenated "data-x" is one Identifier.
TEST(HtmlLexer, Html5ElementsAndValuesInEitherQuote) {
    TokenBuffer tokens;
    const std::string line = "<section title='a b' data-x=\"c 'd'\" id=e><nav></nav>";
    lexHtmlLine(line, {}, tokens);
    EXPECT_EQ(ToToks(line, tokens), (std::vector<Tok>{{Symbol, "<"},         {ReservedWord, "section"},
                                                      {Space, " "},          {Identifier, "title"},
                                                      {Symbol, "="},         {Value, "'a b'"},
                                                      {Space, " "},          {Identifier, "data-x"},
                                                      {Symbol, "="},         {Value, "\"c 'd'\""},
                                                      {Space, " "},          {Identifier, "id"},
                                                      {Symbol, "="},         {Value, "e"},
                                                      {Symbol, ">"},         {Symbol, "<"},
                                                      {ReservedWord, "nav"}, {Symbol, ">"},
                                                      {Symbol, "<"},         {ReservedWord, "/nav"},
                                                      {Symbol, ">"}}));
    // isHtmlTagName takes a byte pointer and a length, and it accepts uppercase "FOOTER" and the
    // closing form "/video" as tag names.
    for (std::string_view tag : {"header", "FOOTER", "main", "article", "/video", "template", "source"})
        EXPECT_TRUE(detail::isHtmlTagName(reinterpret_cast<const unsigned char*>(tag.data()), tag.size()))
            << tag;
}
