/*
 * Shared writing helpers: a fixed tag piece in the chosen case, an id made from a field name, and
 * a CSS string in single quotes.
 */
#include "generators/html_style.h"

#include "text/tag_case.h"
#include "text/text_utils.h"

namespace wertan {

std::string HtmlStyle::tag(std::string_view piece) const {
    return html5 ? asciiLower(piece) : applyTagCase(piece, lowerCaseTags);
}

std::string fieldId(std::string_view name) {
    // Example: "a b[]" first loses its "[]" and then becomes "a_b".
    if (name.size() >= 2 && name.substr(name.size() - 2) == "[]") name.remove_suffix(2);
    std::string id;
    for (const char c : name)
        id += (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') ? '_' : c;
    return id.empty() ? "pole" : id;
}

std::string cssQuoted(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

} // namespace wertan
