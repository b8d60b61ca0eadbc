// What a search in files finds in a text: plain text and regular expressions, letter case (Polish
// letters too), whole words, and what each match becomes.
#include "search/text_matcher.h"

#include <gtest/gtest.h>

using namespace wertan::search;

namespace {

// One table row: the options, the text, and what is expected from it.
struct MatchCase {
    const char* name;
    MatchOptions options;
    std::string text;
    std::vector<std::string> found;        // the matched texts, in order
    std::vector<std::string> replacements; // what they become (empty: not checked)
};

// The fields of MatchOptions are pattern, replacement, whole words, match case and regular
// expression; plain searches always replace with "X".
MatchOptions plain(const char* pattern, bool wholeWords = false, bool matchCase = false) {
    return {pattern, "X", wholeWords, matchCase, false};
}
MatchOptions regex(const char* pattern, const char* replacement = "X", bool wholeWords = false,
                   bool matchCase = false) {
    return {pattern, replacement, wholeWords, matchCase, true};
}

class TextMatcherCases : public ::testing::TestWithParam<MatchCase> {};

// A match's start and end are byte offsets into the UTF-8 text, so substr gives back exactly the
// matched bytes.
TEST_P(TextMatcherCases, FindsWhatItShould) {
    const MatchCase& c = GetParam();
    QString error;
    const std::optional<TextMatcher> matcher = TextMatcher::make(c.options, &error);
    ASSERT_TRUE(matcher) << error.toStdString();
    const std::vector<TextMatch> matches = matcher->findAll(c.text);
    std::vector<std::string> found, replacements;
    for (const TextMatch& m : matches) {
        found.push_back(c.text.substr(m.start, m.end - m.start));
        replacements.push_back(m.replacement);
    }
    EXPECT_EQ(found, c.found);
    if (!c.replacements.empty()) {
        EXPECT_EQ(replacements, c.replacements);
    }
    // A file whose bytes hold a match is never passed over.
    if (!found.empty()) {
        EXPECT_TRUE(matcher->mayMatchBytes(c.text));
    }
}

// "no_overlap" finds two matches in five a's because the search resumes after each match.
// "a_polish_letter_belongs_to_its_word" keeps only the lone "kot", so a Polish letter beside it
// joins the word. "regex_lines" anchors ^ at each line start and skips the indented line.
// "regex_groups" accepts both $2 and \1. "replacement_keeps_php" leaves a backslash or $ before
// letters as written. The empty matches of "x*" are dropped, leaving "xx".
INSTANTIATE_TEST_SUITE_P(
    Table, TextMatcherCases,
    ::testing::Values(
        MatchCase{"case_ignored",
                  plain("zapisz"),
                  "zapisz(); Zapisz(); ZAPISZ();",
                  {"zapisz", "Zapisz", "ZAPISZ"},
                  {}},
        MatchCase{"case_kept", plain("Zapisz", false, true), "zapisz(); Zapisz(); ZAPISZ();", {"Zapisz"}, {}},
        MatchCase{"anywhere", plain("dane"), "$dane = zapisz_dane($dane2);", {"dane", "dane", "dane"}, {}},
        MatchCase{
            "whole_words", plain("dane", true), "$dane = zapisz_dane($dane2); dane", {"dane", "dane"}, {}},
        MatchCase{"a_polish_letter_belongs_to_its_word", plain("kot", true), "kotł kot żkot", {"kot"}, {}},
        MatchCase{"polish_letters_fold", plain("gęślą"), "GĘŚLĄ jaźń, gęślą", {"GĘŚLĄ", "gęślą"}, {}},
        MatchCase{"polish_letters_kept", plain("gęślą", false, true), "GĘŚLĄ jaźń, gęślą", {"gęślą"}, {}},
        MatchCase{"no_overlap", plain("aa"), "aaaaa", {"aa", "aa"}, {}},
        MatchCase{"regex",
                  regex("zapisz_\\w+\\("),
                  "zapisz_dane($a); zapisz_plik($b);",
                  {"zapisz_dane(", "zapisz_plik("},
                  {}},
        MatchCase{"regex_case_kept", regex("Klasa", "X", false, true), "klasa Klasa", {"Klasa"}, {}},
        MatchCase{"regex_whole_words",
                  regex("dan[ey]", "X", true),
                  "dane zapisz_dane danych dany",
                  {"dane", "dany"},
                  {}},
        MatchCase{"regex_lines",
                  regex("^function (\\w+)", "fn \\1"),
                  "function a() {}\n  function b() {}\nfunction c() {}",
                  {"function a", "function c"},
                  {"fn a", "fn c"}},
        MatchCase{"regex_groups",
                  regex("(\\w+)\\s*=\\s*(\\d+)", "$2 = \\1"),
                  "a = 1; bb=22;",
                  {"a = 1", "bb=22"},
                  {"1 = a", "22 = bb"}},
        MatchCase{"replacement_keeps_php",
                  regex("Stara", "App\\Model\\$nowa"),
                  "new Stara;",
                  {"Stara"},
                  {"App\\Model\\$nowa"}},
        MatchCase{"regex_offsets_after_polish_letters", regex("ą+"), "żółć ąą i ą", {"ąą", "ą"}, {}},
        MatchCase{"regex_empty_matches_are_not_counted", regex("x*"), "abxxc", {"xx"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The empty pattern is refused with a fixed message; an unbalanced parenthesis, with regular
// expressions on, gives a message that starts with its fixed prefix.
TEST(TextMatcher, RefusesAnEmptyPatternAndABadExpression) {
    QString error;
    EXPECT_FALSE(TextMatcher::make(plain(""), &error));
    EXPECT_EQ(error, QStringLiteral("Wpisz tekst, którego szukasz."));
    EXPECT_FALSE(TextMatcher::make(regex("zapisz("), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Błędne wyrażenie regularne"))) << error.toStdString();
}

// A file's bytes are searched as they are, in either encoding, before any file is decoded.
TEST(TextMatcher, PassesOverBytesThatHoldNoMatchInEitherEncoding) {
    // Case is kept here, yet the same pattern is found in the bytes of either encoding, and the
    // text with plain ASCII letters in their place is refused.
    QString error;
    const auto polish = TextMatcher::make(plain("żółw", false, true), &error);
    ASSERT_TRUE(polish);
    EXPECT_TRUE(polish->mayMatchBytes("a \xBF\xF3\xB3w b")) << "Windows-1250";
    EXPECT_TRUE(polish->mayMatchBytes("a żółw b")) << "UTF-8";
    EXPECT_FALSE(polish->mayMatchBytes("a zolw b"));
    // With whole words on and case ignored, the byte check honours both: the two occurrences in
    // the first text are joined to other word characters and are refused, while "DANE" in
    // parentheses passes.
    const auto word = TextMatcher::make(plain("dane", true), &error);
    ASSERT_TRUE(word);
    EXPECT_FALSE(word->mayMatchBytes("zapisz_dane() danE_x"));
    EXPECT_TRUE(word->mayMatchBytes("zapisz(DANE)"));
}

} // namespace
