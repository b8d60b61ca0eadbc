#include "vcs/line_changes.h"

#include "vcs/git_library.h"

#include <algorithm>
#include <git2.h>

namespace wertan::vcs {

namespace {

git_diff_options diffOptions(unsigned contextLines) {
    git_diff_options options;
    git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
    options.context_lines = contextLines;
    options.interhunk_lines = 0;
    // A document is text whatever bytes it holds: compare it line by line as git does for text.
    options.flags = GIT_DIFF_FORCE_TEXT;
    return options;
}

struct Collector {
    std::vector<ChangeHunk> hunks;
};

int onHunk(const git_diff_delta*, const git_diff_hunk* hunk, void* payload) {
    auto* collector = static_cast<Collector*>(payload);
    ChangeHunk change;
    change.baseLineCount = hunk->old_lines;
    change.lineCount = hunk->new_lines;
    // Without context git numbers an empty side by the line before it; a side with lines by its
    // first line, counted from 1.
    change.baseFirstLine = hunk->old_lines == 0 ? hunk->old_start : hunk->old_start - 1;
    change.firstLine = hunk->new_lines == 0 ? hunk->new_start : hunk->new_start - 1;
    if (hunk->old_lines == 0)
        change.kind = ChangeKind::Added;
    else if (hunk->new_lines == 0)
        change.kind = ChangeKind::DeletedAfter;
    else
        change.kind = ChangeKind::Changed;
    collector->hunks.push_back(std::move(change));
    return 0;
}

int onLine(const git_diff_delta*, const git_diff_hunk*, const git_diff_line* line, void* payload) {
    auto* collector = static_cast<Collector*>(payload);
    if (line->origin == GIT_DIFF_LINE_DELETION && !collector->hunks.empty())
        collector->hunks.back().baseText.append(line->content, line->content_len);
    return 0;
}

// The byte offset of the start of line `line` (from 0) in `text`; the text's size past its end.
std::size_t lineStart(std::string_view text, int line) {
    std::size_t offset = 0;
    for (int i = 0; i < line; ++i) {
        const std::size_t end = text.find('\n', offset);
        if (end == std::string_view::npos) return text.size();
        offset = end + 1;
    }
    return offset;
}

struct CommonEnds {
    std::size_t prefixBytes = 0;
    int prefixLines = 0;
    std::size_t suffixBytes = 0;
};

// The whole lines at the start and at the end that two texts share, the end not reaching into
// the start in either text.
CommonEnds commonEnds(std::string_view a, std::string_view b) {
    CommonEnds ends;
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t prefix = 0;
    while (prefix < shorter && a[prefix] == b[prefix])
        ++prefix;
    while (prefix > 0 && a[prefix - 1] != '\n')
        --prefix;
    ends.prefixBytes = prefix;
    ends.prefixLines = static_cast<int>(std::count(a.begin(), a.begin() + std::ptrdiff_t(prefix), '\n'));
    const std::size_t room = std::min(a.size(), b.size()) - prefix;
    std::size_t suffix = 0;
    while (suffix < room && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    // The shared end starts after a line end (the same byte in both texts) or where the start ends.
    const auto lineStartIn = [&](std::string_view text) {
        const std::size_t at = text.size() - suffix;
        return at == prefix || text[at - 1] == '\n';
    };
    while (suffix > 0 && !(lineStartIn(a) && lineStartIn(b)))
        --suffix;
    ends.suffixBytes = suffix;
    return ends;
}

} // namespace

int markLine(const ChangeHunk& hunk) {
    if (hunk.kind == ChangeKind::DeletedAfter) return hunk.firstLine > 0 ? hunk.firstLine - 1 : 0;
    return hunk.firstLine;
}

std::vector<ChangeHunk> changedLines(std::string_view base, std::string_view current) {
    ensureGitLibrary();
    Collector collector;
    if (base == current) return collector.hunks;
    // The whole lines both texts start and end with are left out, so that the diff hashes only
    // the lines between (an edit while typing touches a few lines of thousands).
    const CommonEnds ends = commonEnds(base, current);
    const std::string_view oldPart =
        base.substr(ends.prefixBytes, base.size() - ends.prefixBytes - ends.suffixBytes);
    const std::string_view newPart =
        current.substr(ends.prefixBytes, current.size() - ends.prefixBytes - ends.suffixBytes);
    const git_diff_options options = diffOptions(0);
    git_diff_buffers(oldPart.data(), oldPart.size(), nullptr, newPart.data(), newPart.size(), nullptr,
                     &options, nullptr, nullptr, onHunk, onLine, &collector);
    for (ChangeHunk& hunk : collector.hunks) {
        hunk.firstLine += ends.prefixLines;
        hunk.baseFirstLine += ends.prefixLines;
    }
    return collector.hunks;
}

HunkRevert revertOf(const ChangeHunk& hunk) {
    return {hunk.firstLine, hunk.lineCount, hunk.baseText};
}

std::string applyRevert(std::string_view current, const HunkRevert& revert) {
    const std::size_t from = lineStart(current, revert.firstLine);
    const std::size_t to = lineStart(current.substr(from), revert.lineCount) + from;
    std::string result;
    result.reserve(current.size() - (to - from) + revert.text.size());
    result.append(current.substr(0, from));
    // The base's lines carry their own line ends; a current last line without one is always part
    // of a hunk (git compares the line with its end), so the lines join as they did in the base.
    result.append(revert.text);
    result.append(current.substr(to));
    return result;
}

std::string unifiedDiff(std::string_view base, std::string_view current, const std::string& path) {
    ensureGitLibrary();
    if (base == current) return {};
    const git_diff_options options = diffOptions(3);
    git_patch* patch = nullptr;
    if (git_patch_from_buffers(&patch, base.data(), base.size(), path.c_str(), current.data(), current.size(),
                               path.c_str(), &options) != 0)
        return {};
    git_buf buffer = GIT_BUF_INIT;
    std::string text;
    if (git_patch_to_buf(&buffer, patch) == 0) text.assign(buffer.ptr, buffer.size);
    git_buf_dispose(&buffer);
    git_patch_free(patch);
    return text;
}

} // namespace wertan::vcs
