#pragma once
// The META section of a document head, the document type declarations, the FONT and BASEFONT
// element and a colour value. Texts are Windows-1250 bytes.
//
// In HTML5 the META section starts with <meta charset> and the viewport line and writes only what
// HTML5 allows (the e-mail address as a link, the date under its Dublin Core name, no Language line:
// the language is the lang attribute the document type dialog writes); the document type dialog
// offers <!DOCTYPE html> first; FONT is a span with a style, BASEFONT a style sheet for the body.
#include "generators/form_elements.h"

#include <QDate>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wertan {

// "(Nie określaj)": the language entry that writes no Language line.
extern const char* const kLanguageUnspecified;
// The language list of the META dialog, "(Nie określaj)" first.
extern const std::array<const char*, 6> kMetaLanguages;
extern const std::array<const char*, 2> kMetaCharsets;
// The charset list as the META dialog offers it: HTML5 puts "utf-8" first (and chosen).
std::vector<std::string> metaCharsets(bool html5);

struct MetaOptions {
    std::string charset = "windows-1250";
    std::string language = kLanguageUnspecified;
    std::string author;
    std::string email;
    QDate date{2000, 12, 3};
    int refreshSeconds = 0;
    std::string refreshPage;
    // The description as typed, line breaks as CR LF.
    std::string description;
    bool generatorInfo = false;
};

// The language code of a META Language line: the code of a listed language name, the text itself
// for anything else typed (a code such as "cs"), nothing for "(Nie określaj)" or an empty text.
std::string metaLanguageCode(const std::string& language);
// The Creation-Date value: the date as year-month-day ("2000-12-03").
std::string metaDateText(const QDate& date);
GeneratedLines metaLines(const MetaOptions& options, HtmlStyle style);
// The viewport line every HTML5 head carries.
extern const char* const kViewportLine;

// The seven document type declarations, in the order of the list; written exactly as they stand.
const std::array<std::string, 7>& documentTypes();
// "<!DOCTYPE html>".
extern const char* const kHtml5DocumentType;
// The document type dialog's list: in HTML5 "<!DOCTYPE html>" first, then the seven.
std::vector<std::string> documentTypeChoices(bool html5);
// The root element's start tag that follows "<!DOCTYPE html>": `<html lang="pl">`, with the code
// of a language of the META list (or a code typed), or `<html>` when no language is chosen.
std::string htmlStartTag(const std::string& language);

// The sixteen basic HTML colours by their English names, in the order of the list, with their
// colour numbers (red in the low byte) for the swatches.
struct BasicColour {
    const char* name;
    std::uint32_t colour;
};
extern const std::array<BasicColour, 16> kBasicColours;

// "Pomiń", "Zmniejsz o", "Ustaw na", "Zwiększ o": the size choices of the font window.
extern const std::array<const char*, 4> kFontSizeModes;

struct FontOptions {
    std::string face;
    // The colour source: the swatch chosen with "Dodatkowy..." or the basic colour list.
    bool colourFromSwatch = false;
    std::uint32_t swatchColour = 0;
    std::string basicColour = "Black";
    std::string sizeMode = kFontSizeModes[1];
    int size = 7;
    bool baseFont = false;
};

std::string fontText(const FontOptions& options, HtmlStyle style);
// The CSS font size of an HTML font size 1 to 7 ("x-small" to "xxx-large"); a relative size is
// counted from 3, the size of normal text, and kept within 1 to 7.
std::string cssFontSize(const FontOptions& options);

// "#RRGGBB" of a colour number (red in the low byte).
std::string colourText(std::uint32_t colour);

} // namespace wertan
