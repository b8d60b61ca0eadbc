/*
 * Holds the HTML tag names and character entities and matches text against them. Tag names go into
 * a WordTable, letter case ignored, built on first use. Entities are reached through kEntityIndex,
 * built at compile time by a counting sort on the two bytes after each entity's first byte, so
 * matchHtmlEntity compares one bucket's candidates, still in list order. Numeric references skip
 * the list and are checked by their form.
 */
#include "editor/lexers/html_tables.h"

#include "editor/lexers/lexer_support.h"

#include <array>
#include <cstdint>

namespace wertan::lexers {

namespace {

// clang-format off
constexpr std::string_view kTagNames[] = {
    "!DOCTYPE", "A", "ABBR", "ACRONYM", "ADDRESS", "APPLET", "AREA", "B", "BASE", "BASEFONT", "BGSOUND",
    "BIG", "BLINK", "BLOCKQUOTE", "BODY", "BR", "BUTTON", "CAPTION", "CENTER", "CITE", "CODE", "COL",
    "COLGROUP", "COMMENT", "DD", "DEL", "DFN", "DIR", "DIV", "DL", "DT", "EM", "EMBED", "FIELDSET", "FONT",
    "FORM", "FRAME", "FRAMESET", "H1", "H2", "H3", "H4", "H5", "H6", "HEAD", "HR", "HTML", "I", "IFRAME",
    "ILAYER", "IMG", "INPUT", "INS", "ISINDEX", "KBD", "KEYGEN", "LABEL", "LAYER", "LEGEND", "LI", "LINK",
    "LISTING", "MAP", "MARQUEE", "MENU", "META", "MULTICOL", "NEXTID", "NOBR", "NOEMBED", "NOFRAMES",
    "NOLAYER", "NOSCRIPT", "OBJECT", "OL", "OPTION", "P", "PARAM", "PLAINTEXT", "PRE", "Q", "S", "SAMP",
    "SCRIPT", "SELECT", "SERVER", "SMALL", "SPACER", "SPAN", "STRIKE", "STRONG", "STYLE", "SUB", "SUP",
    "TABLE", "TBODY", "TD", "TEXTAREA", "TFOOT", "TH", "THEAD", "TITLE", "TR", "TT", "U", "UL", "VAR", "WBR",
    "XMP",
    // HTML5.
    "ARTICLE", "ASIDE", "AUDIO", "BDI", "BDO", "CANVAS", "DATA", "DATALIST", "DETAILS", "DIALOG", "FIGCAPTION", "FIGURE", "FOOTER", "HEADER", "HGROUP", "MAIN", "MARK", "MATH", "METER", "NAV", "OPTGROUP", "OUTPUT", "PICTURE", "PROGRESS", "RP", "RT", "RUBY", "SEARCH", "SECTION", "SLOT", "SOURCE", "SUMMARY", "SVG", "TEMPLATE", "TIME", "TRACK", "VIDEO",
    "/ARTICLE", "/ASIDE", "/AUDIO", "/BDI", "/BDO", "/CANVAS", "/DATA", "/DATALIST", "/DETAILS", "/DIALOG", "/FIGCAPTION", "/FIGURE", "/FOOTER", "/HEADER", "/HGROUP", "/MAIN", "/MARK", "/MATH", "/METER", "/NAV", "/OPTGROUP", "/OUTPUT", "/PICTURE", "/PROGRESS", "/RP", "/RT", "/RUBY", "/SEARCH", "/SECTION", "/SLOT", "/SUMMARY", "/SVG", "/TEMPLATE", "/TIME", "/VIDEO",
    // Closing forms exist only for these names.
    "/A", "/ABBR", "/ACRONYM", "/ADDRESS", "/APPLET", "/B", "/BIG", "/BLINK", "/BLOCKQUOTE", "/BODY",
    "/BUTTON", "/CAPTION", "/CENTER", "/CITE", "/CODE", "/COLGROUP", "/COMMENT", "/DD", "/DEL", "/DFN",
    "/DIR", "/DIV", "/DL", "/DT", "/EM", "/EMBED", "/FIELDSET", "/FONT", "/FORM", "/FRAMESET", "/H1", "/H2",
    "/H3", "/H4", "/H5", "/H6", "/HEAD", "/HTML", "/I", "/IFRAME", "/ILAYER", "/INS", "/KBD", "/LABEL",
    "/LAYER", "/LEGEND", "/LI", "/LISTING", "/MAP", "/MARQUEE", "/MENU", "/MULTICOL", "/NOBR", "/NOEMBED",
    "/NOFRAMES", "/NOLAYER", "/NOSCRIPT", "/OBJECT", "/OL", "/OPTION", "/P", "/PRE", "/Q", "/S", "/SAMP",
    "/SCRIPT", "/SELECT", "/SERVER", "/SMALL", "/SPAN", "/STRIKE", "/STRONG", "/STYLE", "/SUB", "/SUP",
    "/TABLE", "/TBODY", "/TD", "/TEXTAREA", "/TFOOT", "/TH", "/THEAD", "/TITLE", "/TR", "/TT", "/U", "/UL",
    "/VAR", "/XMP",
};
// clang-format on

constexpr std::string_view kEntities[] = {
#include "editor/lexers/html_entities.inc"
};
// clang-format on

using detail::Byte;
using detail::kFoldLower;

// Entities are bucketed by the two folded bytes after the ampersand; a bucket keeps list order, so
// trying its entries in turn still lets the first match of the whole list win.
constexpr std::size_t kBucketBits = 6;
constexpr std::size_t kBucketCount = std::size_t(1) << (2 * kBucketBits);
constexpr std::size_t kEntityCount = std::size(kEntities);

// Folds both bytes to lower case and joins their low six bits. For "am", 0x61 & 63 = 33 and 0x6D &
// 63 = 45, giving bucket 33 * 64 + 45 = 2157. Bytes sharing their low six bits share a bucket, and
// the full comparison tells them apart.
constexpr std::size_t BucketOf(Byte first, Byte second) {
    constexpr std::size_t mask = (std::size_t(1) << kBucketBits) - 1;
    return ((kFoldLower[first] & mask) << kBucketBits) | (kFoldLower[second] & mask);
}

// Positions begin[b] up to begin[b + 1] of entries hold the list indices of bucket b's entities;
// 16 bits suffice while the list stays under 65536.
struct EntityIndex {
    std::array<std::uint16_t, kBucketCount + 1> begin{};
    std::array<std::uint16_t, kEntityCount> entries{};
};

constexpr EntityIndex kEntityIndex = [] {
    EntityIndex index{};
    // Counts sit one slot up, so the running sum below turns count[b] into the first position of
    // bucket b and count[b + 1] into its end.
    std::array<std::uint16_t, kBucketCount + 1> count{};
    for (std::string_view entity : kEntities)
        ++count[BucketOf(Byte(entity[1]), Byte(entity[2])) + 1];
    for (std::size_t b = 0; b < kBucketCount; ++b)
        count[b + 1] = std::uint16_t(count[b + 1] + count[b]);
    index.begin = count;
    std::array<std::uint16_t, kBucketCount + 1> fill = count;
    for (std::size_t i = 0; i < kEntityCount; ++i) {
        const std::size_t bucket = BucketOf(Byte(kEntities[i][1]), Byte(kEntities[i][2]));
        index.entries[fill[bucket]++] = std::uint16_t(i);
    }
    return index;
}();

static_assert(std::size(kTagNames) == 270);
static_assert(kEntityCount == 2125);

} // namespace

std::span<const std::string_view> htmlTagNames() {
    return kTagNames;
}
std::span<const std::string_view> htmlEntities() {
    return kEntities;
}

namespace detail {

std::size_t matchHtmlEntity(const Byte* text, std::size_t available) noexcept {
    // Fewer than three bytes can hold nothing. text[0] is never examined, so a match assumes it
    // already equals the entity's first byte.
    if (available < 3) return 0;
    if (text[1] == '#') {
        // A numeric reference, "&#8212;" or "&#x2014;", of at most seven digits.
        const bool hex = text[2] == 'x' || text[2] == 'X';
        std::size_t k = hex ? 3 : 2;
        const std::size_t digitsStart = k;
        // At most seven digits are taken; with an eighth, the loop stops on a digit rather than on
        // ";" and the result is 0.
        while (k < available && k - digitsStart < 7 &&
               (hex ? detail::isHexDigit(text[k]) : detail::isDigit(text[k])))
            ++k;
        // Needs at least one digit and a ";" right after. "&#x2014;" runs k from 3 to 7, finds ";"
        // at 7 and returns 8, while "&#x;" returns 0.
        return k > digitsStart && k < available && text[k] == ';' ? k + 1 : 0;
    }
    const std::size_t bucket = BucketOf(text[1], text[2]);
    for (std::size_t i = kEntityIndex.begin[bucket]; i < kEntityIndex.begin[bucket + 1]; ++i) {
        const std::string_view entity = kEntities[kEntityIndex.entries[i]];
        if (entity.size() > available) continue;
        std::size_t k = 1;
        while (k < entity.size() && kFoldLower[Byte(entity[k])] == kFoldLower[text[k]])
            ++k;
        // The whole entity matched as a prefix of the text; bytes after it are left to the caller.
        if (k == entity.size()) return k;
    }
    return 0;
}

const WordTable& htmlTagNameTable() {
    // Built on the first call. The WordTable constructor throws when two names share a hash key,
    // so an addition to kTagNames can make this call throw.
    static const WordTable table{kTagNames, WordTable::LetterCase::Ignored};
    return table;
}

bool isHtmlTagName(const Byte* text, std::size_t length) noexcept {
    return htmlTagNameTable().contains(text, length, 0, length);
}

} // namespace detail

} // namespace wertan::lexers
