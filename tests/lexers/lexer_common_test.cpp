// What all lexers share: names of languages and attributes, the line state, the token buffer,
// line splitting, the token dump format, and scans that must cover any line whatever its bytes.
#include "editor/lexers/byte_runs.h"
#include "editor/lexers/token_dump.h"

#include "lexer_test_support.h"

#include <cctype>
#include <random>
#include <set>

using namespace wertan::lexers;
using namespace wertan::lexers::testing;

namespace {
// Every language has a lexer, so the cross-language checks loop over this list.
constexpr Language kAllLanguages[] = {Language::Php, Language::Html, Language::Sql, Language::JavaScript,
                                      Language::Css};
}

// Each language must parse from its tag, give back the same tag and display name, and list its
// attributes sorted by their names, which the expected lists below spell out.
TEST(LexerNames, LanguagesHaveTheirSchemeNamesTagsAndSortedAttributeLists) {
    const struct {
        Language language;
        const char* tag;
        const char* name;
        std::vector<std::string_view> attributes;
    } cases[] = {
        {Language::Php,
         "php",
         "PHP",
         {"Comment", "Identifier", "Invalid symbol", "Number", "Reserved word", "Space", "String", "Symbol",
          "Text", "Variable"}},
        {Language::Html,
         "html",
         "HTML Document",
         {"Asp", "Comment", "Escape ampersand", "Identifier", "Reserved word", "Space", "Symbol", "Text",
          "Unknown word", "Value"}},
        {Language::Sql,
         "sql",
         "SQL",
         {"Comment", "Identifier", "Number", "Reserved word", "String", "Symbol"}},
        {Language::JavaScript,
         "js",
         "Javascript",
         {"Comment", "Identifier", "Number", "Regular expression", "Reserved word", "Space", "String",
          "Symbol"}},
        {Language::Css,
         "css",
         "Cascading Stylesheets",
         {"Comment", "Identifier", "Key", "Number", "Space", "String", "Symbol"}},
    };
    for (const auto& c : cases) {
        Language parsed{};
        ASSERT_TRUE(languageFromTag(c.tag, parsed)) << c.tag;
        EXPECT_EQ(parsed, c.language);
        EXPECT_EQ(languageTag(c.language), c.tag);
        EXPECT_EQ(languageName(c.language), c.name);
        std::vector<std::string_view> names;
        for (Attribute a : languageAttributes(c.language))
            names.push_back(attributeName(a));
        EXPECT_EQ(names, c.attributes) << c.tag;
    }
    // Tags match byte for byte, so uppercase, the display-style "javascript", a trailing space,
    // the empty string and unknown tags are all rejected.
    Language unused{};
    for (const char* tag : {"", "PHP", "javascript", "vbs", "php "})
        EXPECT_FALSE(languageFromTag(tag, unused)) << tag;
    // Colouring kinds as the pages number them.
    EXPECT_EQ(int(Language::Php), 0);
    EXPECT_EQ(int(Language::Css), 1);
    EXPECT_EQ(int(Language::Sql), 2);
    EXPECT_EQ(int(Language::Html), 3);
    EXPECT_EQ(int(Language::JavaScript), 4);
}

TEST(LexerNames, EveryTokenALexerWritesHasAnAttributeOfItsLanguage) {
    // Lex a line holding every byte value from every start state.
    std::string line;
    // Doubling the 256 byte values gives every byte a second occurrence after the lexer has passed
    // through whatever states the first run led it into.
    for (int c = 0; c < 256; ++c)
        line += char(c);
    line += line;
    TokenBuffer tokens;
    for (Language language : kAllLanguages) {
        const auto allowed = languageAttributes(language);
        const std::set<Attribute> allowedSet(allowed.begin(), allowed.end());
        for (int mode = 0; mode < modeCount(language); ++mode) {
            lexLine(language, line, LineState{std::uint8_t(mode)}, tokens);
            // ASSERT rather than EXPECT, because the attribute check that follows assumes the
            // tokens cover the line.
            ASSERT_TRUE(CoversLine(line, tokens));
            for (const Token& t : tokens)
                EXPECT_TRUE(allowedSet.count(t.attribute))
                    << languageTag(language) << ' ' << attributeName(t.attribute);
        }
    }
}

TEST(LineStateCoding, RoundTripsEveryModeAndResetsUnknownValues) {
    for (Language language : kAllLanguages)
        for (int mode = 0; mode < modeCount(language); ++mode) {
            const LineState state{std::uint8_t(mode)};
            EXPECT_EQ(LineState::decode(state.encode()), state);
        }
    // A heredoc's label travels with its mode.
    const LineState heredoc{std::uint8_t(PhpMode::Heredoc), std::uint16_t(LineState::kLabelLimit - 1)};
    EXPECT_EQ(LineState::decode(heredoc.encode()), heredoc);
    EXPECT_LT(heredoc.encode(), LineState::kEncodedLimit);
    // Values below zero, exactly at the limit and far above it all decode to the default state
    // instead of to some partial mode.
    for (int value : {-1, LineState::kEncodedLimit, 1 << 20})
        EXPECT_EQ(LineState::decode(value), LineState{}) << value;
    // Since the default state encodes to 0, a stored value of zero means a line that starts in the
    // default state.
    EXPECT_EQ(LineState{}.encode(), 0);
}

TEST(TokenBufferReuse, GrowsForLongLinesAndForgetsThePreviousLine) {
    TokenBuffer tokens;
    // In PHP code each comma becomes its own token, so this line needs 100000 tokens and the
    // buffer has to grow to hold them.
    const std::string longLine(100000, ',');
    const LineState code{std::uint8_t(PhpMode::Code)};
    lexPhpLine(longLine, code, tokens);
    EXPECT_EQ(tokens.size(), longLine.size());
    EXPECT_TRUE(CoversLine(longLine, tokens));
    // A short line afterwards must leave only its own three tokens, and an empty line none, so no
    // tokens from the long line survive.
    lexPhpLine("a b", code, tokens);
    EXPECT_EQ(tokens.size(), 3u);
    lexPhpLine("", {}, tokens);
    EXPECT_TRUE(tokens.empty());
}

TEST(SplitLines, BreaksAtLfCrLfAndCr) {
    // "\r\n" is one break and a lone "\r" is another. A final break adds no empty line. "\r\r\n\n"
    // gives three empty lines (split as "\r", "\r\n", "\n"), and "\n\r" is two breaks, not one
    // pair. A NUL byte stays inside its line.
    const struct {
        std::string text;
        std::vector<std::string_view> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a\n\nb", {"a", "", "b"}},
        {"\r\r\n\n", {"", "", ""}},
        {"a\n\r", {"a", ""}},
        {std::string("a\0b\n", 4), {std::string_view("a\0b", 3)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitLines(c.text), c.lines) << '"' << c.text << '"';
}

TEST(TokenDump, WritesOneLinePerTokenWithEscapesAndAnEmptyLineAfterEachInputLine) {
    // Each token is written as its attribute name, a tab and its text. Each input line ends with
    // one empty line, so "\n" alone dumps as a single empty line. The leading tab before "<?php"
    // is dumped as "html:Space" because the token's language differs from the one asked for. A
    // string that spans "\r\n" continues on the next line. Only tabs, line breaks and backslashes
    // are escaped, while "\x0B" and "\xB3" pass unchanged.
    const struct {
        Language language;
        std::string text;
        std::string dump;
    } cases[] = {
        {Language::Php, "", ""},
        {Language::Php, "\n", "\n"},
        {Language::Php, "<?php echo $a;\n\n// x\n",
         "Symbol\t<?php\nSpace\t \nReserved word\techo\nSpace\t \nVariable\t$a\nSymbol\t;\n\n\nComment\t// "
         "x\n\n"},
        {Language::Php, "\t<?php\t'a\\b'",
         "html:Space\t\\t\nSymbol\t<?php\nSpace\t\\t\nString\t'a\\\\b'\n\n"},
        {Language::Php, "<?php 'a\r\nb'", "Symbol\t<?php\nSpace\t \nString\t'a\n\nString\tb'\n\n"},
        {Language::Html, "a &amp;", "Text\ta \nEscape ampersand\t&amp;\n\n"},
        {Language::Sql, "a\x0B", "Identifier\ta\nSymbol\t\x0B\n\n"},
        {Language::Css, "\xB3", "Identifier\t\xB3\n\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dumpTokens(c.language, c.text), c.dump) << '"' << c.text << '"';

    // Line breaks and tabs inside a token (possible in a line handed over with them) are escaped.
    std::string out;
    const std::string line = "a\r\n\t\\";
    // A hand-made token spanning a whole line that holds line-break bytes, which splitLines never
    // produces, so the escapes for "\r" and "\n" can be checked.
    const Token token{0, std::uint32_t(line.size()), Attribute::Text, Language::Php};
    appendTokenDump(out, line, std::span<const Token>(&token, 1), Language::Php);
    EXPECT_EQ(out, "Text\ta\\r\\n\\t\\\\\n\n");
}

TEST(LexerRobustness, RandomLinesFromEveryStartStateAreCoveredExactly) {
    // A fixed seed makes every run draw the same lines, so a failure can be repeated.
    std::mt19937 random(20240607);
    // Bytes weighted towards the characters the rules care about.
    const std::string interesting = "<>!-%&=\"'/*\\#$@.0123456789eExX;{}()[] \t\r\nabcAZ_\x7F\x80\xB3\xFF";
    TokenBuffer tokens;
    for (Language language : kAllLanguages)
        for (int round = 0; round < 3000; ++round) {
            // Lines are 0 to 39 bytes long. About two in three bytes come from the interesting set
            // and the rest from any of the 256 values.
            std::string line(random() % 40, ' ');
            for (char& c : line)
                c = random() % 3 ? interesting[random() % interesting.size()] : char(random() % 256);
            // Start modes go up to kModeLimit and may pass the language's own modeCount, which
            // also exercises how out-of-range states are handled.
            const LineState start{std::uint8_t(random() % LineState::kModeLimit)};
            const LineState end = lexLine(language, line, start, tokens);
            ASSERT_TRUE(CoversLine(line, tokens)) << languageTag(language) << " \"" << line << '"';
            // Whatever the start state, a line must end in a mode the language defines.
            EXPECT_LT(end.mode, modeCount(language));
            // The same line from the same state gives the same result.
            const std::vector<Tok> first = ToToks(line, tokens);
            // Lexing the same line from the same state a second time, in the same reused buffer,
            // must give the same end state and tokens.
            EXPECT_EQ(lexLine(language, line, start, tokens), end);
            EXPECT_EQ(ToToks(line, tokens), first);
        }
}

// The keyword tables find each word with its value wherever it stands in a line (far from the
// line's end, in its last bytes, in a short line), in any letter case when case is ignored, and nothing else:
// not a prefix, an extension, a word one byte off, nor bytes that fold to a word's bytes only by setting bit
// 5 ("@" and "`", "[" and "{").
TEST(WordTableLookup, FindsEveryWordAndNothingElse) {
    using detail::Byte;
    using detail::WordTable;
    // "sixteen_letters_" has 16 bytes and is the longest word accepted, since a 17-byte word makes
    // the constructor throw. "!doctype" and "/figcaption" show that words may hold punctuation.
    const WordTable::Word words[] = {
        {"select", 1}, {"a", 2},        {"in", 3},          {"instanceof", 4},
        {"x1_y", 5},   {"!doctype", 6}, {"/figcaption", 7}, {"sixteen_letters_", 8}};
    const WordTable ignoringCase{words, WordTable::LetterCase::Ignored};
    const WordTable exact{words, WordTable::LetterCase::Exact};
    // find is given the whole padded line, the word's start and its length. Spaces before and
    // semicolons after make the lookup keep to those bounds instead of matching from the line's
    // start or running to its end.
    const auto find = [](const WordTable& table, std::string_view word, std::size_t padding) {
        const std::string line = std::string(padding, ' ') + std::string(word) + std::string(padding, ';');
        return table.find(reinterpret_cast<const Byte*>(line.data()), line.size(), padding, word.size());
    };
    for (std::size_t padding : {0, 1, 3, 9, 20}) {
        for (const WordTable::Word& word : words) {
            EXPECT_EQ(find(ignoringCase, word.text, padding), word.value) << word.text;
            EXPECT_EQ(find(exact, word.text, padding), word.value) << word.text;
            std::string upper(word.text);
            for (char& c : upper)
                c = char(std::toupper(Byte(c)));
            EXPECT_EQ(find(ignoringCase, upper, padding), word.value) << upper;
            // The exact table finds the uppercased form only when uppercasing changes nothing.
            // Every word here has a letter, so each of these lookups must return 0.
            EXPECT_EQ(find(exact, upper, padding), word.text == upper ? word.value : 0) << upper;
        }
        for (std::string_view other :
             {"", "selec", "selects", "selecT_", "b", "i", "inn", "instanceo", "x1_z", "doctype", "!doctypes",
              "sixteen_letters_x", "Sixteen_letters", "@", "`", "x1_Y1", "sixteen_letters-"}) {
            // Since 0 stands for no match, no word in a table can use the value 0.
            EXPECT_EQ(find(ignoringCase, other, padding), 0) << other;
            EXPECT_EQ(find(exact, other, padding), 0) << other;
        }
    }
    EXPECT_THROW(
        (WordTable{std::vector<WordTable::Word>{{"seventeen_letters", 1}}, WordTable::LetterCase::Exact}),
        std::invalid_argument);
}

// Runs found a block at a time end where the byte tables end them, from every position of lines
// shorter and longer than a block.
TEST(ByteRuns, EndWhereTheByteTablesEndThem) {
    using detail::Byte;
    std::mt19937 random(7);
    // A mix of identifier bytes, blanks, control bytes, line breaks, high bytes and punctuation,
    // including "@", "[" and "`", which sit next to letters in byte order.
    const std::string bytes = "aZ_09 \t\x01\x1F\r\n\x7F\x80\xFF-$.<&@[`{/";
    for (int round = 0; round < 2000; ++round) {
        std::string line(random() % 48, 'a');
        for (char& c : line)
            c = random() % 4 ? bytes[random() % bytes.size()] : char(random() % 256);
        const auto* s = reinterpret_cast<const Byte*>(line.data());
        // Every start position up to and including the line's length is checked, so a run starting
        // at the end must return that position.
        for (std::size_t pos = 0; pos <= line.size(); ++pos) {
            // identEnd and blankRunEnd must return exactly the end that tableRunEnd finds by
            // scanning the same byte table one byte at a time.
            ASSERT_EQ(detail::identEnd(s, line.size(), pos),
                      detail::tableRunEnd(s, line.size(), pos, detail::kIdentChar));
            ASSERT_EQ(detail::blankRunEnd(s, line.size(), pos),
                      detail::tableRunEnd(s, line.size(), pos, detail::kBlankRun));
        }
    }
}
