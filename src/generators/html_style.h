#pragma once
// How the generators write HTML: HTML 4 with the fixed pieces in the case the tag-case option asks
// (what the generators always wrote), or HTML5 (the program option "Wstawiaj HTML5"), which is
// always in lower case and puts styles, labels and today's head lines where HTML 4 had
// presentational elements and attributes.
#include <string>
#include <string_view>

namespace wertan {

struct HtmlStyle {
    bool lowerCaseTags = false;
    bool html5 = false;

    constexpr HtmlStyle() = default;
    // HTML 4 in the given tag case: the generators took the tag case alone before HTML5 came.
    constexpr HtmlStyle(bool lowerCase) : lowerCaseTags(lowerCase) {}
    constexpr HtmlStyle(bool lowerCase, bool writeHtml5) : lowerCaseTags(lowerCase), html5(writeHtml5) {}
    static constexpr HtmlStyle modern() { return HtmlStyle(false, true); }

    // A fixed piece: lower case in HTML5, else by the tag-case rule.
    std::string tag(std::string_view piece) const;
};

// Typed texts go into HTML5 attribute values as they stand, as in HTML 4 (no escaping), so PHP code
// typed into a field keeps working.

// An id for a form field made from its name: white space becomes "_", a trailing "[]" (a PHP array
// name) goes, and an empty name gives "pole".
std::string fieldId(std::string_view name);

// A CSS string in single quotes (for font names and addresses inside a style attribute).
std::string cssQuoted(std::string_view text);

} // namespace wertan
