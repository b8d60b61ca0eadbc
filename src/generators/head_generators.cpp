/*
 * Builds the head and font pieces of a page: meta lines, document type choices, the html start
 * tag, font tags or styles and colour texts. metaLines and fontText each check style.html5 and
 * either delegate to an HTML5 form or build old-style tags with applyTagCase. The language,
 * size-mode and colour tables are shared with the dialogs, so their order matters to the
 * index-based checks in metaLanguageCode, cssFontSize and fontText.
 */
#include "generators/head_generators.h"

#include "text/tag_case.h"
#include "text/text_utils.h"

#include <algorithm>

namespace wertan {

const char* const kLanguageUnspecified = "(Nie okre\x9C"
                                         "laj)";
const std::array<const char*, 6> kMetaLanguages = {kLanguageUnspecified,       "Polski",    "Angielski",
                                                   "Ameryka\xF1ski angielski", "Niemiecki", "Francuski"};
const std::array<const char*, 2> kMetaCharsets = {"windows-1250", "iso-8859-2"};

// Values keep red in the lowest byte and blue in the highest: Red is 0x0000FF and Blue 0xFF0000.
const std::array<BasicColour, 16> kBasicColours = {{{"Black", 0x000000},
                                                    {"Maroon", 0x000080},
                                                    {"Green", 0x008000},
                                                    {"Olive", 0x008080},
                                                    {"Navy", 0x800000},
                                                    {"Purple", 0x800080},
                                                    {"Teal", 0x808000},
                                                    {"Gray", 0x808080},
                                                    {"Silver", 0xC0C0C0},
                                                    {"Red", 0x0000FF},
                                                    {"Lime", 0x00FF00},
                                                    {"Yellow", 0x00FFFF},
                                                    {"Blue", 0xFF0000},
                                                    {"Fuchsia", 0xFF00FF},
                                                    {"Aqua", 0xFFFF00},
                                                    {"White", 0xFFFFFF}}};

const std::array<const char*, 4> kFontSizeModes = {"Pomi\xF1", "Zmniejsz o", "Ustaw na",
                                                   "Zwi\xEA"
                                                   "ksz o"};

namespace {

// <META NAME="name" CONTENT="value">: the attribute names tag-cased, the quoted name never.
std::string metaLine(const char* kindPiece, const char* name, const std::string& value, bool lower) {
    // The quoted name, the value and the spaces are never tag-cased; only "<META", the kind piece
    // and "CONTENT=" are.
    return applyTagCase("<META", lower) + " " + applyTagCase(kindPiece, lower) + "\"" + name + "\" " +
           applyTagCase("CONTENT=", lower) + "\"" + value + "\">";
}

// <meta name="name" content="value"> of HTML5.
std::string metaLine5(const char* kind, const char* name, const std::string& value) {
    return std::string("<meta ") + kind + "=\"" + name + "\" content=\"" + value + "\">";
}

GeneratedLines metaLines5(const MetaOptions& o) {
    GeneratedLines lines;
    // The charset line is written first, ahead of the other meta lines.
    if (!o.charset.empty()) lines.push_back("<meta charset=\"" + o.charset + "\">");
    // The viewport line is always written, whatever the options.
    lines.push_back(kViewportLine);
    if (!o.description.empty()) lines.push_back(metaLine5("name", "description", o.description));
    if (!o.author.empty()) lines.push_back(metaLine5("name", "author", o.author));
    // HTML5 has no Reply-to header line; the author's address is a link.
    if (!o.email.empty()) lines.push_back("<link rel=\"author\" href=\"mailto:" + o.email + "\">");
    if (o.generatorInfo) lines.push_back(metaLine5("name", "generator", "Wertan PHP 2000"));
    // The dialog asks for the date of the last change.
    lines.push_back(metaLine5("name", "dcterms.modified", metaDateText(o.date)));
    // A refresh of zero or fewer seconds writes no line. A page is added only when given, e.g. 5
    // and "a.html" give "5; url=a.html".
    if (o.refreshSeconds > 0) {
        std::string content = std::to_string(o.refreshSeconds);
        if (!o.refreshPage.empty()) content += "; url=" + o.refreshPage;
        lines.push_back(metaLine5("http-equiv", "refresh", content));
    }
    return lines;
}

// The declarations of a span's style or of the body's style sheet.
std::string fontDeclarations5(const FontOptions& o) {
    std::string style;
    // A face that is empty or a single space is left out.
    if (!o.face.empty() && o.face != " ") style += "font-family: " + cssQuoted(o.face) + "; ";
    // The colour declaration is always present. The swatch gives "#" plus its hex, while a basic
    // colour name is lowered.
    style +=
        "color: " + (o.colourFromSwatch ? "#" + colorToHtmlHex(o.swatchColour) : asciiLower(o.basicColour));
    // font-size is added only when cssFontSize maps the mode to a size.
    if (const std::string size = cssFontSize(o); !size.empty()) style += "; font-size: " + size;
    return style;
}

} // namespace

const char* const kViewportLine = "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
const char* const kHtml5DocumentType = "<!DOCTYPE html>";

std::vector<std::string> metaCharsets(bool html5) {
    std::vector<std::string> charsets;
    // utf-8 is offered first and only for HTML5; the two older charsets follow in table order.
    if (html5) charsets.emplace_back("utf-8");
    charsets.insert(charsets.end(), kMetaCharsets.begin(), kMetaCharsets.end());
    return charsets;
}

std::string metaLanguageCode(const std::string& language) {
    // Empty text and the unspecified entry both give no code, so no Language line or lang
    // attribute is written.
    if (language.empty() || language == kLanguageUnspecified) return {};
    // Starting at 1 skips the unspecified entry. Known names are mapped by languageToCode; any
    // other typed text is returned unchanged as a code.
    for (std::size_t i = 1; i < kMetaLanguages.size(); ++i)
        if (language == kMetaLanguages[i]) return languageToCode(language);
    return language;
}

std::string metaDateText(const QDate& date) {
    // Written as four-digit year, two-digit month and two-digit day, separated by hyphens.
    return date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

GeneratedLines metaLines(const MetaOptions& o, HtmlStyle style) {
    if (style.html5) return metaLines5(o);
    const bool lower = style.lowerCaseTags;
    GeneratedLines lines;
    if (!o.charset.empty())
        lines.push_back(metaLine("HTTP-EQUIV=", "content-type", "text/html;charset=" + o.charset, lower));
    if (!o.description.empty()) lines.push_back(metaLine("NAME=", "Description", o.description, lower));
    if (const std::string code = metaLanguageCode(o.language); !code.empty())
        lines.push_back(metaLine("NAME=", "Language", code, lower));
    if (!o.author.empty()) lines.push_back(metaLine("NAME=", "Author", o.author, lower));
    if (!o.email.empty()) lines.push_back(metaLine("HTTP-EQUIV=", "Reply-to", o.email, lower));
    if (o.generatorInfo) lines.push_back(metaLine("NAME=", "Generator", "Wertan PHP 2000", lower));
    lines.push_back(metaLine("HTTP-EQUIV=", "Creation-Date", metaDateText(o.date), lower));
    if (o.refreshSeconds > 0) {
        std::string content = std::to_string(o.refreshSeconds);
        if (!o.refreshPage.empty()) content += "; url=" + o.refreshPage;
        lines.push_back(metaLine("HTTP-EQUIV=", "Refresh", content, lower));
    }
    return lines;
}

const std::array<std::string, 7>& documentTypes() {
    // Built once on first call and returned by reference, so callers must not expect a copy.
    static const std::array<std::string, 7> types = {
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Final//EN\">",
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">",
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">",
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Draft//EN\">",
        "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN//3.2\">",
        "<!DOCTYPE HTML PUBLIC  \"-//IETF//DTD HTML 2.0//EN\">",
        "<!DOCTYPE HTML PUBLIC  \"-//IETF//DTD HTML Level 1//EN\">"};
    return types;
}

std::vector<std::string> documentTypeChoices(bool html5) {
    std::vector<std::string> choices;
    // The HTML5 doctype is offered only in HTML5 mode and comes ahead of the older types.
    if (html5) choices.emplace_back(kHtml5DocumentType);
    choices.insert(choices.end(), documentTypes().begin(), documentTypes().end());
    return choices;
}

std::string htmlStartTag(const std::string& language) {
    const std::string code = metaLanguageCode(language);
    // With no code, the start tag has no lang attribute.
    return code.empty() ? "<html>" : "<html lang=\"" + code + "\">";
}

std::string cssFontSize(const FontOptions& o) {
    static const char* const sizes[] = {"x-small", "small",    "medium",   "large",
                                        "x-large", "xx-large", "xxx-large"};
    // Modes are compared after lowering, so they match the table entries regardless of case; entry
    // 0 and unknown text give no size.
    const std::string mode = asciiLower(o.sizeMode);
    int size = 0;
    // Sizes count from 3: a decrease by 1 gives 2, "small"; set to 4 gives "large"; an increase by
    // 2 gives 5, "x-large".
    if (mode == asciiLower(kFontSizeModes[1]))
        size = 3 - o.size;
    else if (mode == asciiLower(kFontSizeModes[2]))
        size = o.size;
    else if (mode == asciiLower(kFontSizeModes[3]))
        size = 3 + o.size;
    else
        return {};
    // Clamping keeps the index within the seven names: an increase by 6 gives 9, clamped to 7,
    // "xxx-large"; a decrease by 5 gives 1, "x-small".
    return sizes[std::clamp(size, 1, 7) - 1];
}

std::string fontText(const FontOptions& o, HtmlStyle style) {
    if (style.html5) {
        // A base font is the body's style; the sheet belongs in the head.
        if (o.baseFont) return "<style>body { " + fontDeclarations5(o) + "; }</style>";
        return "<span style=\"" + fontDeclarations5(o) + "\">   </span>";
    }
    const bool lower = style.lowerCaseTags;
    // BASEFONT gets no closing tag; FONT is followed by three spaces and its closing tag so the
    // caret can go between them.
    std::string text = applyTagCase(o.baseFont ? "<BASEFONT" : "<FONT", lower);
    if (!o.face.empty() && o.face != " ") text += " " + applyTagCase("FACE=", lower) + "\"" + o.face + "\"";
    text += " " + applyTagCase("COLOR=", lower) + "\"" +
            (o.colourFromSwatch ? "#" + colorToHtmlHex(o.swatchColour) : o.basicColour) + "\"";
    const std::string mode = asciiLower(o.sizeMode);
    // The old style writes the number relative to the mode: a decrease by 2 gives "-2", set to 2
    // gives "2", and an increase by 2 gives "+2".
    const std::string n = std::to_string(o.size);
    std::string size;
    if (mode == asciiLower(kFontSizeModes[1]))
        size = "-" + n;
    else if (mode == asciiLower(kFontSizeModes[2]))
        size = n;
    else if (mode == asciiLower(kFontSizeModes[3]))
        size = "+" + n;
    // Mode entry 0 or unknown text leaves size empty, so no SIZE attribute is written.
    if (!size.empty()) text += " " + applyTagCase("SIZE=", lower) + "\"" + size + "\"";
    text += ">";
    if (!o.baseFont) text += "   " + applyTagCase("</FONT>", lower);
    return text;
}

std::string colourText(std::uint32_t colour) {
    // Prefixes the hex text from colorToHtmlHex with "#", in the same form the font colour uses.
    return "#" + colorToHtmlHex(colour);
}

} // namespace wertan
