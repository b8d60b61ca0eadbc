#include "shell/search.h"

#include <QChar>

#include <array>
#include <cstring>

namespace wertan {

namespace {

constexpr std::array<unsigned char, 256> kFold = [] {
    std::array<unsigned char, 256> fold{};
    for (int c = 0; c < 256; ++c)
        fold[std::size_t(c)] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return fold;
}();

unsigned char foldAscii(char c) {
    return kFold[static_cast<unsigned char>(c)];
}

// The length of the UTF-8 sequence at `at` and its code point; 0 when the bytes there are no UTF-8.
std::size_t decodeUtf8(std::string_view text, std::size_t at, char32_t* code) {
    const auto b = static_cast<unsigned char>(text[at]);
    std::size_t length = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    if (b >= 0xF5 || length == 0 || at + length > text.size()) return 0;
    char32_t c = b & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    *code = c;
    return length;
}

void appendUtf8(char32_t c, std::string* out) {
    if (c < 0x80) {
        out->push_back(char(c));
    } else if (c < 0x800) {
        out->push_back(char(0xC0 | (c >> 6)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(char(0xE0 | (c >> 12)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (c >> 18)));
        out->push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    }
}

// The text with every letter in lower case, byte for byte as long as the text: a letter whose
// other case takes another number of bytes, and bytes that are no UTF-8, stay as they are, so
// offsets into the folded text are offsets into the text.
std::string foldUtf8(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        const std::size_t length = decodeUtf8(text, at, &code);
        if (length == 0) {
            folded.push_back(char(foldAscii(text[at])));
            ++at;
            continue;
        }
        const std::size_t before = folded.size();
        appendUtf8(QChar::toLower(code), &folded);
        if (folded.size() - before != length)
            folded.replace(before, std::string::npos, text.substr(at, length));
        at += length;
    }
    return folded;
}

bool hasNonAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

bool isWordByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' ||
           b >= 0x80;
}

// Whether the needle's bytes stand at `at` (the caller has checked the first byte).
bool bytesMatchAt(std::string_view text, std::string_view needle, std::size_t at, bool matchCase) {
    if (matchCase) return std::memcmp(text.data() + at, needle.data(), needle.size()) == 0;
    for (std::size_t i = 1; i < needle.size(); ++i)
        if (foldAscii(text[at + i]) != foldAscii(needle[i])) return false;
    return true;
}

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
    const unsigned char upper =
        (lower >= 'a' && lower <= 'z') ? static_cast<unsigned char>(lower - 32) : lower;
    const bool twoCases = !options.matchCase && lower != upper;
    const std::size_t lastStart = text.size() - n;
    std::size_t at = from;
    while (at <= lastStart) {
        const char* base = text.data();
        const std::size_t span = lastStart - at + 1;
        const void* hit = std::memchr(base + at, options.matchCase ? first : lower, span);
        std::size_t candidate = hit ? std::size_t(static_cast<const char*>(hit) - base) : text.size();
        if (twoCases) {
            const std::size_t limit = hit ? candidate - at : span;
            if (const void* other = std::memchr(base + at, upper, limit))
                candidate = std::size_t(static_cast<const char*>(other) - base);
        }
        if (candidate > lastStart) return std::nullopt;
        if (bytesMatchAt(text, needle, candidate, options.matchCase) &&
            (!options.wholeWords || wordBoundsAt(text, candidate, n)))
            return candidate;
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
        exact.matchCase = true;
        return findInText(foldUtf8(text), foldUtf8(needle), from, exact);
    }
    if (from > text.size()) from = text.size();
    if (options.backwards) {
        if (from < n) return std::nullopt;
        const unsigned char first = foldAscii(needle[0]);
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
        foldedText = foldUtf8(text);
        foldedNeedle = foldUtf8(needle);
        searched = foldedText;
        sought = foldedNeedle;
        forwards.matchCase = true;
    }
    std::size_t from = 0;
    std::size_t copiedTo = 0;
    while (const auto at = findForwards(searched, sought, from, forwards)) {
        if (result.count == 0) {
            result.span.start = *at;
            copiedTo = *at;
        }
        result.replacement.append(text.substr(copiedTo, *at - copiedTo));
        result.replacement.append(replacement);
        copiedTo = *at + needle.size();
        from = copiedTo;
        ++result.count;
        if (from > text.size() - needle.size()) break;
    }
    if (result.count > 0) result.span.end = copiedTo;
    return result;
}

bool findNext(const SearchDialogState& dialog, SearchTarget& target) {
    if (dialog.findText.empty()) return false;
    const SearchOptions options{dialog.up, dialog.matchCase, dialog.wholeWords};
    const auto found = findInText(target.text(), dialog.findText, target.caret(), options);
    if (!found) return false;
    target.select(*found, options.backwards);
    return true;
}

int replaceNext(SearchDialogState& dialog, SearchTarget& target) {
    if (dialog.findText.empty()) return 0;
    dialog.up = true;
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
    if (last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14)) return PluralForm::Few;
    return PluralForm::Many;
}

} // namespace wertan
