#pragma once
// The lines of a document changed against a base text (the file as the index or HEAD holds it),
// found by libgit2's line diff and compared as bytes, as git compares them: a Windows-1250 file is
// diffed byte for byte, never decoded. Lines are counted from 0, as the editor counts them.
#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace wertan::vcs {

enum class ChangeKind {
    Added,       // lines that the base does not have
    Changed,     // lines that stand where the base had other lines
    DeletedAfter // base lines that are gone; they stood between line firstLine - 1 and firstLine
};

// One run of changed lines.
struct ChangeHunk {
    ChangeKind kind = ChangeKind::Added;
    // The first line of the run in the current text; for DeletedAfter the line the deleted lines
    // stood before (the number of lines when they stood at the end).
    int firstLine = 0;
    int lineCount = 0; // 0 for DeletedAfter
    // Where the base's lines of the run start, and how many there are (0 for Added).
    int baseFirstLine = 0;
    int baseLineCount = 0;
    // The base's lines of the run ("the old lines"), bytes with their own line ends.
    std::string baseText;
    bool operator==(const ChangeHunk&) const = default;
};

// The line that carries a hunk's mark in the margin: the first changed line, or for deleted lines
// the line above them (the first line when they stood at the top).
int markLine(const ChangeHunk& hunk);

// The changed runs of `current` against `base`, in order. Empty when both are equal.
std::vector<ChangeHunk> changedLines(std::string_view base, std::string_view current);

// How one hunk is taken back: the lines [firstLine, firstLine + lineCount) of the current text are
// replaced by `text` (bytes with their line ends; empty when the hunk's lines were added). The
// editor applies it as one undo step, to the text the hunk was computed from (the marks carry its
// revision; after further typing the marks are refreshed first).
struct HunkRevert {
    int firstLine = 0;
    int lineCount = 0;
    std::string text;
    bool operator==(const HunkRevert&) const = default;
};
HunkRevert revertOf(const ChangeHunk& hunk);

// The current text with the hunk taken back. The hunk must come from changedLines() of this text.
std::string applyRevert(std::string_view current, const HunkRevert& revert);

// The unified diff ("--- a/path", "+++ b/path", "@@ ... @@", three lines of context) of `current`
// against `base`, as git prints it, with `path` as the file's name in the repository. Empty when
// both are equal.
std::string unifiedDiff(std::string_view base, std::string_view current, const std::string& path);

} // namespace wertan::vcs
