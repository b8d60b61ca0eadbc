/*
 * Gives each language and colour attribute its display name, attribute list and short tag, and
 * grows the per-line token buffer. The lookups are constant tables; a value outside the enums gets
 * an empty view or false, not an error. TokenWriter calls TokenBuffer::prepare once per line
 * before writing, then setSize records how many tokens it wrote.
 */
#include "editor/lexers/lexer_types.h"

#include <array>

namespace wertan::lexers {

std::string_view attributeName(Attribute attribute) {
    // Indexed by the enum's numeric value, so the entries follow Attribute's declaration order
    // (Asp is 0, RegularExpression is 15).
    static constexpr std::array<std::string_view, kAttributeCount> names = {
        "Asp",
        "Comment",
        "Escape ampersand",
        "Identifier",
        "Invalid symbol",
        "Key",
        "Number",
        "Reserved word",
        "Space",
        "String",
        "Symbol",
        "Text",
        "Unknown word",
        "Value",
        "Variable",
        "Regular expression",
    };
    // An integer cast to Attribute beyond the table gets an empty name instead of a read past the
    // array.
    const auto index = std::size_t(attribute);
    return index < names.size() ? names[index] : std::string_view{};
}

std::string_view languageName(Language language) {
    switch (language) {
    case Language::Php:
        return "PHP";
    case Language::Css:
        return "Cascading Stylesheets";
    case Language::Sql:
        return "SQL";
    case Language::Html:
        return "HTML Document";
    case Language::JavaScript:
        return "Javascript";
    }
    return {};
}

std::span<const Attribute> languageAttributes(Language language) {
    using A = Attribute;
    static constexpr A php[] = {A::Comment, A::Identifier, A::InvalidSymbol, A::Number, A::ReservedWord,
                                A::Space,   A::String,     A::Symbol,        A::Text,   A::Variable};
    static constexpr A html[] = {A::Asp,          A::Comment, A::EscapeAmpersand, A::Identifier,
                                 A::ReservedWord, A::Space,   A::Symbol,          A::Text,
                                 A::UnknownWord,  A::Value};
    static constexpr A sql[] = {A::Comment, A::Identifier, A::Number, A::ReservedWord, A::String, A::Symbol};
    static constexpr A js[] = {A::Comment,      A::Identifier, A::Number, A::RegularExpression,
                               A::ReservedWord, A::Space,      A::String, A::Symbol};
    static constexpr A css[] = {A::Comment, A::Identifier, A::Key, A::Number, A::Space, A::String, A::Symbol};
    switch (language) {
    case Language::Php:
        return php;
    case Language::Css:
        return css;
    case Language::Sql:
        return sql;
    case Language::Html:
        return html;
    case Language::JavaScript:
        return js;
    }
    return {};
}

namespace {
// One table serves both directions, so languageFromTag and languageTag map each tag and language
// onto each other; both scan the five pairs linearly.
constexpr std::array<std::pair<std::string_view, Language>, kLanguageCount> kTags = {{
    {"php", Language::Php},
    {"css", Language::Css},
    {"sql", Language::Sql},
    {"html", Language::Html},
    {"js", Language::JavaScript},
}};
} // namespace

bool languageFromTag(std::string_view tag, Language& language) {
    // The comparison is exact, so "PHP" or "Js" is not found; on failure `language` is left
    // untouched.
    for (const auto& [name, value] : kTags)
        if (name == tag) {
            language = value;
            return true;
        }
    return false;
}

std::string_view languageTag(Language language) {
    for (const auto& [name, value] : kTags)
        if (value == language) return name;
    return {};
}

Token* TokenBuffer::prepare(std::size_t count) {
    if (count > capacity_) {
        // Growth starts at 256 tokens and doubles: from capacity 0 with count 1000 it goes 256,
        // 512, 1024.
        std::size_t capacity = capacity_ < 256 ? 256 : capacity_;
        while (capacity < count)
            capacity *= 2;
        // Nothing is copied across, since prepare empties the buffer anyway; the storage is left
        // uninitialised and setSize later counts only the tokens written.
        tokens_ = std::make_unique_for_overwrite<Token[]>(capacity);
        capacity_ = capacity;
    }
    size_ = 0;
    return tokens_.get();
}

} // namespace wertan::lexers
