/*
 * Defines the starting colour schemes of the highlighted languages, maps each language to its
 * display name, store name and colouring kind, and loads and saves schemes in a settings store.
 * Each language has a key under highlightersKey(), and each attribute has a subkey holding
 * Background, Foreground and Style integers. Attribute lists are kept sorted by name without
 * regard to ASCII case, both for starting schemes and for everything loaded into them. Loading
 * fills an existing scheme's attributes, so the caller passes a starting scheme and only stored
 * values replace its defaults.
 */
#include "editor/colour_scheme.h"

#include "platform/settings_store.h"
#include "text/text_utils.h"

#include <algorithm>

namespace wertan {

namespace {

// The value names read and written under every attribute's subkey.
const QString kBackground = QStringLiteral("Background");
const QString kForeground = QStringLiteral("Foreground");
const QString kStyle = QStringLiteral("Style");

// Callers give the foreground first because most attributes set only that. The braces place
// background before foreground, as the HighlighterAttribute initialiser expects; unset colours are
// kNoColour and the style is 0.
HighlighterAttribute attr(const char* name, ColourNumber foreground = kNoColour, int style = 0,
                          ColourNumber background = kNoColour) {
    return {name, background, foreground, style};
}

// Attributes that schemes gained after their first stored layout: a store written before them
// lacks their subkeys, and they keep their starting values there.
bool addedLater(SchemeLanguage language, const std::string& name) {
    // Only these two attributes may be missing from a stored scheme; loadColourScheme() leaves
    // them at their starting values.
    return (language == SchemeLanguage::Php && name == "Text") ||
           (language == SchemeLanguage::JavaScript && name == "Regular expression");
}

void sortAttributes(std::vector<HighlighterAttribute>& attributes) {
    // The comparison ignores ASCII case, and the stable sort keeps equal names in their listed
    // order.
    std::stable_sort(attributes.begin(), attributes.end(),
                     [](const auto& a, const auto& b) { return asciiLower(a.name) < asciiLower(b.name); });
}

} // namespace

// Names are matched exactly and case-sensitively; -1 when there is no such attribute.
int ColourScheme::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < attributes.size(); ++i)
        if (attributes[i].name == name) return int(i);
    return -1;
}

// These are display names, which differ from the store names below; a value outside the
// enumerators gives an empty string.
QString schemeLanguageName(SchemeLanguage language) {
    switch (language) {
    case SchemeLanguage::Php:
        return QStringLiteral("PHP");
    case SchemeLanguage::Html:
        return QStringLiteral("HTML Document");
    case SchemeLanguage::Sql:
        return QStringLiteral("SQL");
    case SchemeLanguage::JavaScript:
        return QStringLiteral("Javascript");
    case SchemeLanguage::Css:
        return QStringLiteral("Cascading Stylesheets");
    case SchemeLanguage::VbScript:
        return QStringLiteral("MS VBScript");
    }
    return {};
}

std::optional<SchemeLanguage> schemeLanguageForName(const QString& name) {
    // Only the six languages in schemeLanguageOrder() can match; an unknown or differently cased
    // name gives nullopt.
    for (SchemeLanguage language : schemeLanguageOrder())
        if (schemeLanguageName(language) == name) return language;
    return std::nullopt;
}

// Used as the language's key under highlightersKey(), for example "VBS" for VbScript.
QString schemeStoreName(SchemeLanguage language) {
    switch (language) {
    case SchemeLanguage::Php:
        return QStringLiteral("PHP");
    case SchemeLanguage::Html:
        return QStringLiteral("HTML");
    case SchemeLanguage::Sql:
        return QStringLiteral("SQL");
    case SchemeLanguage::JavaScript:
        return QStringLiteral("JavaScript");
    case SchemeLanguage::Css:
        return QStringLiteral("Css");
    case SchemeLanguage::VbScript:
        return QStringLiteral("VBS");
    }
    return {};
}

// Every colouring kind has a scheme; the Php after the switch only covers values outside the
// enumerators.
SchemeLanguage schemeLanguageFor(ColouringKind kind) {
    switch (kind) {
    case ColouringKind::Php:
        return SchemeLanguage::Php;
    case ColouringKind::Css:
        return SchemeLanguage::Css;
    case ColouringKind::Sql:
        return SchemeLanguage::Sql;
    case ColouringKind::Html:
        return SchemeLanguage::Html;
    case ColouringKind::JavaScript:
        return SchemeLanguage::JavaScript;
    }
    return SchemeLanguage::Php;
}

std::optional<ColouringKind> colouringKindFor(SchemeLanguage language) {
    switch (language) {
    case SchemeLanguage::Php:
        return ColouringKind::Php;
    case SchemeLanguage::Html:
        return ColouringKind::Html;
    case SchemeLanguage::Sql:
        return ColouringKind::Sql;
    case SchemeLanguage::JavaScript:
        return ColouringKind::JavaScript;
    case SchemeLanguage::Css:
        return ColouringKind::Css;
    // VbScript has a scheme but no colouring kind.
    case SchemeLanguage::VbScript:
        return std::nullopt;
    }
    return std::nullopt;
}

const std::array<SchemeLanguage, 6>& schemeLanguageOrder() {
    // Built once, on first call, and shared by every caller.
    static const std::array<SchemeLanguage, 6> order{SchemeLanguage::Css,        SchemeLanguage::Php,
                                                     SchemeLanguage::JavaScript, SchemeLanguage::VbScript,
                                                     SchemeLanguage::Html,       SchemeLanguage::Sql};
    return order;
}

ColourScheme startingScheme(SchemeLanguage language) {
    const ColourNumber black = rgbColour(0, 0, 0);
    const ColourNumber red = rgbColour(255, 0, 0);
    ColourScheme scheme;
    scheme.language = language;
    auto& a = scheme.attributes;
    switch (language) {
    case SchemeLanguage::Php:
        a = {attr("Comment", rgbColour(128, 128, 128), StyleItalic),
             attr("Identifier"),
             attr("Invalid symbol", black),
             attr("Number", rgbColour(0, 128, 0)),
             attr("Reserved word", kNoColour, StyleBold),
             attr("Space"),
             attr("String", rgbColour(128, 0, 0)),
             attr("Symbol", red),
             attr("Text"),
             attr("Variable")};
        break;
    case SchemeLanguage::Html:
        a = {attr("Asp", black, 0, rgbColour(255, 255, 0)),
             attr("Comment"),
             attr("Escape ampersand", rgbColour(0, 255, 0), StyleBold),
             attr("Identifier", kNoColour, StyleBold),
             attr("Reserved word", rgbColour(128, 0, 255), StyleBold),
             attr("Space"),
             attr("Symbol", kNoColour, StyleBold),
             attr("Text"),
             attr("Unknown word", red, StyleBold),
             attr("Value", rgbColour(0, 128, 255))};
        break;
    case SchemeLanguage::Sql:
        a = {attr("Comment", kNoColour, StyleItalic),     attr("Identifier"), attr("Number"),
             attr("Reserved word", kNoColour, StyleBold), attr("String"),     attr("Symbol")};
        break;
    case SchemeLanguage::JavaScript:
        a = {attr("Comment", rgbColour(255, 128, 0), StyleItalic),
             attr("Identifier"),
             attr("Number"),
             attr("Regular expression", rgbColour(128, 0, 128)),
             attr("Reserved word", kNoColour, StyleBold),
             attr("Space"),
             attr("String", rgbColour(64, 0, 0)),
             attr("Symbol")};
        break;
    case SchemeLanguage::Css:
        a = {attr("Comment", kNoColour, StyleItalic),
             attr("Identifier"),
             attr("Key", kNoColour, StyleBold),
             attr("Number"),
             attr("Space"),
             attr("String"),
             attr("Symbol")};
        break;
    case SchemeLanguage::VbScript:
        a = {attr("Comment", kNoColour, StyleItalic),
             attr("Identifier"),
             attr("Number"),
             attr("Reserved word", kNoColour, StyleBold),
             attr("Space"),
             attr("String"),
             attr("Symbol")};
        break;
    }
    // Sorting keeps the order independent of how the lists above are written.
    sortAttributes(a);
    return scheme;
}

QString highlightersKey() {
    // Backslash-separated path under which every language's scheme is stored.
    return QStringLiteral("\\Software\\Wertan PHP\\Highlighters");
}

QString schemeKey(SchemeLanguage language) {
    // Example: Css gives highlightersKey() followed by "\Css".
    return highlightersKey() + QLatin1Char('\\') + schemeStoreName(language);
}

bool highlightersStored(const SettingsStore& store) {
    return store.keyExists(highlightersKey());
}

bool loadColourScheme(const SettingsStore& store, ColourScheme& scheme) {
    const QString key = schemeKey(scheme.language);
    // A language never saved reports false, and the scheme keeps its values.
    if (!store.keyExists(key)) return false;
    for (auto& attribute : scheme.attributes) {
        const QString subKey = key + QLatin1Char('\\') + QString::fromStdString(attribute.name);
        if (!store.keyExists(subKey)) {
            if (addedLater(scheme.language, attribute.name)) continue;
            // A missing subkey ends the load with false; attributes read before it keep the values
            // already read.
            return false;
        }
        if (const auto v = store.readInt(subKey, kBackground))
            attribute.background = ColourNumber(quint32(*v));
        if (const auto v = store.readInt(subKey, kForeground))
            attribute.foreground = ColourNumber(quint32(*v));
        if (const auto v = store.readInt(subKey, kStyle))
            attribute.style = *v & (StyleBold | StyleItalic | StyleUnderline | StyleStrikeOut);
    }
    return true;
}

bool saveColourScheme(SettingsStore& store, const ColourScheme& scheme) {
    const QString key = schemeKey(scheme.language);
    // All three values are written for each attribute, including colours still kNoColour.
    for (const auto& attribute : scheme.attributes) {
        const QString subKey = key + QLatin1Char('\\') + QString::fromStdString(attribute.name);
        store.writeInt(subKey, kBackground, qint32(attribute.background));
        store.writeInt(subKey, kForeground, qint32(attribute.foreground));
        store.writeInt(subKey, kStyle, qint32(attribute.style));
    }
    // An empty result from sync() counts as success.
    return store.sync().isEmpty();
}

} // namespace wertan
