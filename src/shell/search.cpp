/*
 * Finds and replaces in UTF-8 byte text for the find and replace dialogs. findInText takes one of
 * three routes. A needle with non-ASCII bytes under folded case goes to a recursive call on
 * case-folded copies. A backwards search is scanned start by start. A forward search goes to
 * findForwards, which replaceAllInText also drives to collect every match into one span and its
 * new text. findNext, replaceNext and replaceAll turn a dialog's state into options and act
 * through a SearchTarget.
 */
#include "shell/search.h"

#include "text/utf8_case.h"

#include <QChar>

#include <array>
#include <cstring>

namespace wertan {

namespace {

// Lowers only A to Z. Bytes of 0x80 and above map to themselves, so needles holding them take the
// UTF-8 folding path instead.
constexpr std::array<unsigned char, 256> kFold = [] {
    std::array<unsigned char, 256> fold{};
    for (int c = 0; c < 256; ++c)
        fold[std::size_t(c)] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return fold;
}();

unsigned char foldAscii(char c) {
    return kFold[static_cast<unsigned char>(c)];
}

// Only the needle is tested, since an ASCII needle can equal only ASCII text bytes.
bool hasNonAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

// Every byte of 0x80 and above counts, so each byte of a multi-byte letter sits inside its word.
bool isWordByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' ||
           b >= 0x80;
}

// Whether the needle's bytes stand at `at` (the caller has checked the first byte).
bool bytesMatchAt(std::string_view text, std::string_view needle, std::size_t at, bool matchCase) {
    // Needs at + needle.size() within text. With case matched, every byte is compared, the first
    // included; folded, the comparison starts at 1.
    if (matchCase) return std::memcmp(text.data() + at, needle.data(), needle.size()) == 0;
    for (std::size_t i = 1; i < needle.size(); ++i)
        if (foldAscii(text[at + i]) != foldAscii(needle[i])) return false;
    return true;
}

// A whole word has no word byte on either side of it; the text's start and end count as
// boundaries.
bool wordBoundsAt(std::string_view text, std::size_t at, std::size_t length) {
    if (at > 0 && isWordByte(text[at - 1])) return false;
    const std::size_t end = at + length;
    return end >= text.size() || !isWordByte(text[end]);
}

// The first match starting at or after `from`. The first byte of the needle is looked for with
// memchr (both letter cases when case is folded), so a pass over a large text costs little more
// than reading it.
std::optional<std::size_t> findForwards(std::string_view text, std::string_view needle, std::size_t from,
                                        const SearchOptions& options) {
    const std::size_t n = needle.size();
    const unsigned char first = static_cast<unsigned char>(needle[0]);
    const unsigned char lower = foldAscii(needle[0]);
    // The first byte's upper-case twin, or the byte itself when it is not a letter, so a needle
    // starting with '_' needs only one memchr.
    const unsigned char upper =
        (lower >= 'a' && lower <= 'z') ? static_cast<unsigned char>(lower - 32) : lower;
    const bool twoCases = !options.matchCase && lower != upper;
    // Cannot wrap, because both callers return early when the needle is longer than the text; a
    // `from` past lastStart skips the loop.
    const std::size_t lastStart = text.size() - n;
    std::size_t at = from;
    while (at <= lastStart) {
        const char* base = text.data();
        const std::size_t span = lastStart - at + 1;
        const void* hit = std::memchr(base + at, options.matchCase ? first : lower, span);
        // No hit gives text.size(), past lastStart, unless the upper-case memchr then finds one.
        std::size_t candidate = hit ? std::size_t(static_cast<const char*>(hit) - base) : text.size();
        if (twoCases) {
            // The second memchr scans only before the first hit, so the earlier case wins. Needle
            // "a" in "zA a" hits 'a' at 3, then 'A' at 1 within [0,3), giving candidate 1.
            const std::size_t limit = hit ? candidate - at : span;
            if (const void* other = std::memchr(base + at, upper, limit))
                candidate = std::size_t(static_cast<const char*>(other) - base);
        }
        if (candidate > lastStart) return std::nullopt;
        if (bytesMatchAt(text, needle, candidate, options.matchCase) &&
            (!options.wholeWords || wordBoundsAt(text, candidate, n)))
            return candidate;
        // Resumes one byte on, so overlapping matches are still found.
        at = candidate + 1;
    }
    return std::nullopt;
}

} // namespace

std::optional<TextRange> findInText(std::string_view text, std::string_view needle, std::size_t from,
                                    const SearchOptions& options) {
    const std::size_t n = needle.size();
    if (n == 0 || n > text.size()) return std::nullopt;
    if (!options.matchCase && hasNonAscii(needle)) {
        // Letters beyond ASCII: both sides folded, then matched byte for byte. Folding keeps every
        // offset, and whole words are told by the same bytes.
        SearchOptions exact = options;
        // Set so that the recursive call on the folded copies takes the exact paths and does not
        // come back here.
        exact.matchCase = true;
        return findInText(foldUtf8Case(text), foldUtf8Case(needle), from, exact);
    }
    if (from > text.size()) from = text.size();
    if (options.backwards) {
        if (from < n) return std::nullopt;
        const unsigned char first = foldAscii(needle[0]);
        // The first start tried is from - n, so every match ends at or before `from`. With from 10
        // and n 3 it tests 7, 6 … 0, and the at-- > 0 test stops after 0.
        for (std::size_t at = from - n + 1; at-- > 0;) {
            const bool firstMatches =
                options.matchCase ? text[at] == needle[0] : foldAscii(text[at]) == first;
            if (firstMatches && bytesMatchAt(text, needle, at, options.matchCase) &&
                (!options.wholeWords || wordBoundsAt(text, at, n)))
                return TextRange{at, at + n};
        }
        return std::nullopt;
    }
    if (const auto at = findForwards(text, needle, from, options)) return TextRange{*at, *at + n};
    return std::nullopt;
}

ReplaceAllResult replaceAllInText(std::string_view text, std::string_view needle,
                                  std::string_view replacement, const SearchOptions& options) {
    ReplaceAllResult result;
    if (needle.empty() || needle.size() > text.size()) return result;
    SearchOptions forwards{false, options.matchCase, options.wholeWords};
    // Letters beyond ASCII: matches are found in the folded text, at the same offsets; what is kept
    // between them comes from the text itself.
    std::string foldedText;
    std::string foldedNeedle;
    std::string_view searched = text;
    std::string_view sought = needle;
    if (!options.matchCase && hasNonAscii(needle)) {
        foldedText = foldUtf8Case(text);
        foldedNeedle = foldUtf8Case(needle);
        searched = foldedText;
        sought = foldedNeedle;
        forwards.matchCase = true;
    }
    std::size_t from = 0;
    std::size_t copiedTo = 0;
    while (const auto at = findForwards(searched, sought, from, forwards)) {
        // Copying starts at the first match, so the text before it stays out of the replaced span.
        if (result.count == 0) {
            result.span.start = *at;
            copiedTo = *at;
        }
        // The kept text comes from the original, not from the folded copy.
        result.replacement.append(text.substr(copiedTo, *at - copiedTo));
        result.replacement.append(replacement);
        copiedTo = *at + needle.size();
        from = copiedTo;
        ++result.count;
        if (from > text.size() - needle.size()) break;
    }
    // With "a-x-x", needle "x" and replacement "yy", matches at 2 and 4 give span {2, 5} and
    // replacement "yy-yy".
    if (result.count > 0) result.span.end = copiedTo;
    return result;
}

bool findNext(const SearchDialogState& dialog, SearchTarget& target) {
    if (dialog.findText.empty()) return false;
    const SearchOptions options{dialog.up, dialog.matchCase, dialog.wholeWords};
    // Searches from the caret. After a forward find the caret stands at the match's end, so the
    // next call finds the following match.
    const auto found = findInText(target.text(), dialog.findText, target.caret(), options);
    if (!found) return false;
    target.select(*found, options.backwards);
    return true;
}

int replaceNext(SearchDialogState& dialog, SearchTarget& target) {
    if (dialog.findText.empty()) return 0;
    dialog.up = true;
    // Its result is ignored. When nothing lies before the caret, the caret stays put and the
    // forward search replaces the next occurrence after it.
    findNext(dialog, target);
    const SearchOptions forwards{false, dialog.matchCase, dialog.wholeWords};
    const auto found = findInText(target.text(), dialog.findText, target.caret(), forwards);
    if (!found) return 0;
    target.replace(*found, dialog.replaceText);
    return 1;
}

std::size_t replaceAll(const SearchDialogState& dialog, SearchTarget& target) {
    if (dialog.findText.empty()) return 0;
    const SearchOptions options{false, dialog.matchCase, dialog.wholeWords};
    ReplaceAllResult result = replaceAllInText(target.text(), dialog.findText, dialog.replaceText, options);
    if (result.count > 0) target.replace(result.span, result.replacement);
    return result.count;
}

PluralForm polishPluralForm(unsigned long long count) {
    if (count == 1) return PluralForm::One;
    const unsigned long long lastTwo = count % 100;
    const unsigned long long last = count % 10;
    // 22 gives Few; 12, 112, 0 and 21 give Many.
    if (last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14)) return PluralForm::Few;
    return PluralForm::Many;
}

} // namespace wertan
