// Two arbitrary texts (split at the first 0xFF byte): every hunk holds the base's own lines at its
// place, the hunks are in order without overlap, and taking them all back gives the base.
#include "vcs/line_changes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace wertan::vcs;

namespace {

std::string linesOf(std::string_view text, int first, int count) {
    std::size_t from = 0;
    for (int i = 0; i < first && from < text.size(); ++i) {
        const std::size_t end = text.find('\n', from);
        from = end == std::string_view::npos ? text.size() : end + 1;
    }
    std::size_t to = from;
    for (int i = 0; i < count && to < text.size(); ++i) {
        const std::size_t end = text.find('\n', to);
        to = end == std::string_view::npos ? text.size() : end + 1;
    }
    return std::string(text.substr(from, to - from));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\xFF');
    const std::string_view base = input.substr(0, split);
    const std::string_view current =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    const auto hunks = changedLines(base, current);
    int lastEnd = -1;
    for (const ChangeHunk& hunk : hunks) {
        if (hunk.firstLine < lastEnd) __builtin_trap();
        lastEnd = hunk.firstLine + hunk.lineCount;
        if (hunk.baseText != linesOf(base, hunk.baseFirstLine, hunk.baseLineCount)) __builtin_trap();
    }
    std::string restored(current);
    for (auto it = hunks.rbegin(); it != hunks.rend(); ++it)
        restored = applyRevert(restored, revertOf(*it));
    if (restored != base) __builtin_trap();
    return 0;
}
