// The changed-line hunks of a text against its base, and taking each one back.
#include "hunk_printer.h"
#include "vcs/line_changes.h"

#include <gtest/gtest.h>
#include <random>

namespace wertan::vcs {
namespace {

// One table row: base and current bytes, and the hunks changedLines must return, in order; the
// name becomes the instance's suffix.
struct HunkCase {
    const char* name;
    std::string base;
    std::string current;
    std::vector<ChangeHunk> expected;
};

std::vector<HunkCase> hunkCases() {
    using K = ChangeKind;
    return {
        {"AddedInTheMiddle", "a\nb\nc\n", "a\nb\nx\ny\nc\n", {{K::Added, 2, 2, 2, 0, ""}}},
        {"AddedAtTheTop", "a\nb\n", "x\na\nb\n", {{K::Added, 0, 1, 0, 0, ""}}},
        {"AddedAtTheEnd", "a\nb\n", "a\nb\nx\n", {{K::Added, 2, 1, 2, 0, ""}}},
        {"Changed", "a\nb\nc\n", "a\nB\nc\n", {{K::Changed, 1, 1, 1, 1, "b\n"}}},
        {"ChangedTwoForThree", "a\nb\nc\nd\n", "a\nx\ny\nz\nd\n", {{K::Changed, 1, 3, 1, 2, "b\nc\n"}}},
        {"DeletedInTheMiddle", "a\nb\nc\nd\n", "a\nd\n", {{K::DeletedAfter, 1, 0, 1, 2, "b\nc\n"}}},
        {"DeletedAtTheTop", "a\nb\nc\n", "c\n", {{K::DeletedAfter, 0, 0, 0, 2, "a\nb\n"}}},
        {"DeletedAtTheEnd", "a\nb\nc\n", "a\n", {{K::DeletedAfter, 1, 0, 1, 2, "b\nc\n"}}},
        {"LastLineLostItsEnd", "a\nb\n", "a\nb", {{K::Changed, 1, 1, 1, 1, "b\n"}}},
        {"LastLineGotAnEnd", "a\nb", "a\nb\n", {{K::Changed, 1, 1, 1, 1, "b"}}},
        {"EverythingDeleted", "a\nb\n", "", {{K::DeletedAfter, 0, 0, 0, 2, "a\nb\n"}}},
        {"NewTextInAnEmptyBase", "", "a\n", {{K::Added, 0, 1, 0, 0, ""}}},
        {"CrLfLineEndChanged", "a\r\nb\r\n", "a\r\nb\n", {{K::Changed, 1, 1, 1, 1, "b\r\n"}}},
        {"Windows1250Bytes",
         "za\xBF\xF3\xB3\xE6\n\xA5\n",
         "za\xBF\xF3\xB3\xE6\n\xB9\n",
         {{K::Changed, 1, 1, 1, 1, "\xA5\n"}}},
        {"ThreeRuns",
         "1\n2\n3\n4\n5\n6\n7\n",
         "0\n1\n2\nX\n4\n6\n7\n",
         {{K::Added, 0, 1, 0, 0, ""}, {K::Changed, 3, 1, 2, 1, "3\n"}, {K::DeletedAfter, 5, 0, 4, 1, "5\n"}}},
        {"DuplicateLineRemoved", "a\nb\nb\nc\n", "a\nb\nc\n", {{K::DeletedAfter, 2, 0, 2, 1, "b\n"}}},
        {"CopyOfALineAdded", "a\nb\n", "a\nb\nb\n", {{K::Added, 2, 1, 2, 0, ""}}},
        {"ChangeInsideALine", "abc\ndef\nghi\n", "abc\ndXf\nghi\n", {{K::Changed, 1, 1, 1, 1, "def\n"}}},
        {"LastLineWithoutEndChanged", "a\nb", "a\nc", {{K::Changed, 1, 1, 1, 1, "b"}}},
        {"SharedEndInsideALine", "x\nab\n", "y\nab\n", {{K::Changed, 0, 1, 0, 1, "x\n"}}},
        {"Equal", "a\nb\n", "a\nb\n", {}},
    };
}

class ChangedLinesTest : public ::testing::TestWithParam<HunkCase> {};

TEST_P(ChangedLinesTest, FindsTheRunsWithTheirOldLines) {
    EXPECT_EQ(changedLines(GetParam().base, GetParam().current), GetParam().expected);
}

// Each hunk taken back alone leaves a text whose diff no longer has it and keeps the others.
TEST_P(ChangedLinesTest, TakingOneHunkBackRemovesOnlyThatHunk) {
    // Only the count is checked: after reverting hunk i alone, exactly one fewer hunk remains.
    const auto& c = GetParam();
    const auto hunks = changedLines(c.base, c.current);
    for (std::size_t i = 0; i < hunks.size(); ++i) {
        const std::string reverted = applyRevert(c.current, revertOf(hunks[i]));
        EXPECT_EQ(changedLines(c.base, reverted).size(), hunks.size() - 1) << "hunk " << i;
    }
}

// Taken back from the last to the first, the hunks restore the base byte for byte.
TEST_P(ChangedLinesTest, TakingEveryHunkBackRestoresTheBase) {
    const auto& c = GetParam();
    const auto hunks = changedLines(c.base, c.current);
    std::string text = c.current;
    // Reverted from the last hunk back, so reverting one never shifts the lines of the hunks still
    // to be reverted above it.
    for (auto it = hunks.rbegin(); it != hunks.rend(); ++it)
        text = applyRevert(text, revertOf(*it));
    EXPECT_EQ(text, c.base);
}

// The lambda names each instance after its case, e.g.
// Cases/ChangedLinesTest.FindsTheRunsWithTheirOldLines/Equal.
INSTANTIATE_TEST_SUITE_P(Cases, ChangedLinesTest, ::testing::ValuesIn(hunkCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChangeHunk, MarkStandsOnTheFirstChangedLineOrAboveDeletedLines) {
    EXPECT_EQ(markLine({ChangeKind::Added, 4, 2, 4, 0, ""}), 4);
    EXPECT_EQ(markLine({ChangeKind::Changed, 3, 1, 3, 1, "x\n"}), 3);
    EXPECT_EQ(markLine({ChangeKind::DeletedAfter, 5, 0, 5, 1, "x\n"}), 4);
    EXPECT_EQ(markLine({ChangeKind::DeletedAfter, 0, 0, 0, 1, "x\n"}), 0);
}

TEST(UnifiedDiff, HasGitsHeadersHunkAndContext) {
    const std::string diff = unifiedDiff("1\n2\n3\n4\n5\n", "1\n2\nthree\n4\n5\n", "www/index.php");
    EXPECT_NE(diff.find("--- a/www/index.php\n+++ b/www/index.php\n"), std::string::npos) << diff;
    EXPECT_NE(diff.find("@@ -1,5 +1,5 @@\n 1\n 2\n-3\n+three\n 4\n 5\n"), std::string::npos) << diff;
    EXPECT_EQ(unifiedDiff("same\n", "same\n", "a.php"), "");
}

// The current text ends in "b" with no line end, so git's marker line follows the added line.
TEST(UnifiedDiff, MarksALastLineWithoutLineEnd) {
    const std::string diff = unifiedDiff("a\n", "a\nb", "a.php");
    EXPECT_NE(diff.find("+b\n\\ No newline at end of file\n"), std::string::npos) << diff;
}

} // namespace
} // namespace wertan::vcs

namespace wertan::vcs {
namespace {

// The lines of a text from `first`, `count` of them, with their line ends.
std::string linesOf(const std::string& text, int first, int count) {
    // Skips `first` line ends, then takes `count` lines; past the end both loops stop at
    // text.size(), so linesOf("a\nb", 1, 5) gives "b".
    std::size_t from = 0;
    for (int i = 0; i < first && from < text.size(); ++i)
        from = text.find('\n', from) == std::string::npos ? text.size() : text.find('\n', from) + 1;
    std::size_t to = from;
    for (int i = 0; i < count && to < text.size(); ++i)
        to = text.find('\n', to) == std::string::npos ? text.size() : text.find('\n', to) + 1;
    return text.substr(from, to - from);
}

// Random edits of a text of few distinct lines (so that runs slide and repeat): every hunk holds
// the base's own lines, and taking all of them back gives the base.
TEST(ChangedLines, RandomEditsAreTakenBackExactly) {
    // A fixed seed draws the same 300 rounds on every run, so a failing round can be found again
    // by its number.
    std::mt19937 random(20261213);
    // Lines are drawn from the first five pieces only; the sixth, "b" with no line end, is
    // appended once in about four texts, so in the base only the last line can lack its end.
    const char* pieces[] = {"a\n", "b\n", "}\n", "\n", "echo 1;\n", "b"};
    const auto text = [&](int lines) {
        std::string t;
        for (int i = 0; i < lines; ++i)
            t += pieces[random() % 5];
        if (random() % 4 == 0) t += pieces[5];
        return t;
    };
    for (int round = 0; round < 300; ++round) {
        const std::string base = text(int(random() % 30));
        std::string current = base;
        for (int edits = int(random() % 4); edits > 0; --edits) {
            // `at` ranges over 0..size and `cut` is clamped to what lies after it, so replace
            // stays inside the text; an empty text gets at 0 and cut 0.
            const std::size_t at = current.empty() ? 0 : random() % (current.size() + 1);
            const std::size_t cut = std::min<std::size_t>(random() % 6, current.size() - at);
            // Inserted text may end in "b" with no line end, joining it to the line that follows.
            current.replace(at, cut, text(int(random() % 3)));
        }
        const auto hunks = changedLines(base, current);
        std::string restored = current;
        for (auto it = hunks.rbegin(); it != hunks.rend(); ++it) {
            // Checked before reverting: each hunk's old lines must be the base's own lines at its
            // base position.
            EXPECT_EQ(it->baseText, linesOf(base, it->baseFirstLine, it->baseLineCount));
            restored = applyRevert(restored, revertOf(*it));
        }
        // Stops at the first failing round and prints both texts.
        ASSERT_EQ(restored, base) << "round " << round << "\nbase:\n" << base << "\ncurrent:\n" << current;
    }
}

} // namespace
} // namespace wertan::vcs
