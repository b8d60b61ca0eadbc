/*
 * Turns the table options into lines. The row and column texts are parsed first and checked
 * against the cell limit; any failure returns a Polish message and no lines. In HTML5, tableLines5
 * builds the table from the table style and the cell style. Otherwise an optional DIV or CENTER
 * wrapper opens, the TABLE line gathers its attributes in a fixed order, rows of one-space cells
 * follow, and the wrapper closes. In both paths wrapperOf turns the position text into the wrapper
 * or into margins.
 */
#include "generators/table_generator.h"

#include "text/tag_case.h"
#include "text/text_utils.h"
#include "text/win1250.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace wertan {

// Windows-1250 bytes. The order matters because wrapperOf compares against entries 1 to 3, and
// entry 0 writes no wrapper.
const char* const kTablePositions[4] = {"(Domy\x9C"
                                        "lne)",
                                        "Do lewej",
                                        "Wy\x9C"
                                        "rodkowana",
                                        "Do prawej"};
// Compared as a whole string with the picture field, so only this exact text means that no picture
// is set.
const char* const kNothingChosen = "(Brak)";

// Examples: " +12 " gives 12; "+-3", "1.5", "12a" and "" give nothing; "3000000000" fits in a long
// long but is above INT_MAX, so it also gives nothing.
std::optional<int> parseWholeNumber(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    // from_chars takes a leading minus but not a plus, so a plus is removed here. A minus right
    // after the plus would otherwise be read as a negative number.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-') return std::nullopt;
    }
    long long value = 0;
    // The text is parsed into a long long so that values just outside the int range are still read
    // and are then refused by the range check below.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses an empty text, a lone sign and any characters left after the digits.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return int(value);
}

namespace {

enum class Wrapper { None, Left, Centre, Right };

Wrapper wrapperOf(const std::string& position) {
    // Exact comparison: "do lewej" typed in lower case writes no wrapper.
    if (position == kTablePositions[1]) return Wrapper::Left;
    if (position == kTablePositions[2]) return Wrapper::Centre;
    if (position == kTablePositions[3]) return Wrapper::Right;
    return Wrapper::None;
}

// The field name and the fixed words are UTF-8 literals converted to Windows-1250. The typed text
// is already Windows-1250 and is appended unchanged.
std::string notWholeMessage(const char* fieldUtf8, const std::string& typed) {
    return utf8ToWin1250("Pole \"") + utf8ToWin1250(fieldUtf8) +
           utf8ToWin1250("\" musi zawierać liczbę całkowitą, a zawiera \"") + typed +
           utf8ToWin1250("\". Nie wstawiono tabeli.");
}

// ` NAME="n"` or ` NAME="n%"`.
std::string sizeAttribute(const char* name, int value, bool percent, bool lower) {
    // The name already ends in "=". So "BORDER=", 4, false gives ` BORDER="4"`, and "WIDTH=", 50,
    // true gives ` WIDTH="50%"`.
    return " " + applyTagCase(name, lower) + "\"" + std::to_string(value) + (percent ? "%" : "") + "\"";
}

// ` name: value` parts joined by "; ".
void addDeclaration(std::string& style, const std::string& declaration) {
    // Example: "border: 2px solid" followed by "width: 50%" gives "border: 2px solid; width: 50%".
    if (!style.empty()) style += "; ";
    style += declaration;
}

// Pixels unless percent is set: 300 gives "300px", and 50 with percent gives "50%".
std::string cssLength(int value, bool percent) {
    return std::to_string(value) + (percent ? "%" : "px");
}

// `style="..."` with a space before it, or nothing.
std::string styleAttribute(const std::string& style) {
    return style.empty() ? std::string() : " style=\"" + style + "\"";
}

// No wrapper lines here, because the position is carried by the table's margins. The cell text is
// built once and repeated rows × columns times.
GeneratedLines tableLines5(const TableOptions& options, int rows, int columns) {
    GeneratedLines lines{"<table" + styleAttribute(tableStyle5(options)) + ">"};
    const std::string cell = "<td" + styleAttribute(cellStyle5(options)) + "> </td>";
    for (int r = 0; r < rows; ++r) {
        lines.push_back("<tr>");
        for (int c = 0; c < columns; ++c)
            lines.push_back(cell);
        lines.push_back("</tr>");
    }
    lines.push_back("</table>");
    return lines;
}

} // namespace

// Declarations appear in a fixed order: margins, border, spacing, background colour, width,
// height, picture. Zero or negative numbers and an unset colour add nothing.
std::string tableStyle5(const TableOptions& o) {
    std::string style;
    switch (wrapperOf(o.position)) {
    case Wrapper::Left:
        addDeclaration(style, "margin-left: 0; margin-right: auto");
        break;
    case Wrapper::Centre:
        addDeclaration(style, "margin-left: auto; margin-right: auto");
        break;
    case Wrapper::Right:
        addDeclaration(style, "margin-left: auto; margin-right: 0");
        break;
    case Wrapper::None:
        break;
    }
    if (o.border > 0) addDeclaration(style, "border: " + std::to_string(o.border) + "px solid");
    if (o.cellSpacing > 0) addDeclaration(style, "border-spacing: " + std::to_string(o.cellSpacing) + "px");
    if (o.background) addDeclaration(style, "background-color: #" + colorToHtmlHex(*o.background));
    if (o.width > 0) addDeclaration(style, "width: " + cssLength(o.width, o.widthInPercent));
    if (o.height > 0) addDeclaration(style, "height: " + cssLength(o.height, o.heightInPercent));
    if (o.picture != kNothingChosen)
        addDeclaration(style, "background-image: url(" + cssQuoted(o.picture) + ")");
    return style;
}

std::string cellStyle5(const TableOptions& o) {
    std::string style;
    // A table's border drew a one-pixel border round every cell as well.
    if (o.border > 0) addDeclaration(style, "border: 1px solid");
    if (o.cellPadding > 0) addDeclaration(style, "padding: " + std::to_string(o.cellPadding) + "px");
    return style;
}

TableResult tableLines(const TableOptions& options, HtmlStyle style) {
    const bool lower = style.lowerCaseTags;
    TableResult result;
    const std::optional<int> rows = parseWholeNumber(options.rows);
    // Rows are checked before columns, so when both texts are bad only the rows message comes
    // back.
    if (!rows) {
        result.error = notWholeMessage("Rzędów:", options.rows);
        return result;
    }
    const std::optional<int> columns = parseWholeNumber(options.columns);
    if (!columns) {
        result.error = notWholeMessage("Kolumn:", options.columns);
        return result;
    }
    // A row without cells still costs lines: it counts as one cell.
    if (*rows > 0 && (long long)*rows * std::max(1, *columns) > kMaxTableCells) {
        result.error = utf8ToWin1250("Tabela o " + std::to_string(*rows) + " rzędach i " +
                                     std::to_string(*columns) + " kolumnach byłaby zbyt duża (najwyżej " +
                                     std::to_string(kMaxTableCells) + " komórek). Nie wstawiono tabeli.");
        return result;
    }

    // The HTML5 path returns before any HTML 4 wrapper or attribute is written.
    if (style.html5) {
        result.lines = tableLines5(options, *rows, *columns);
        return result;
    }
    GeneratedLines& lines = result.lines;
    const Wrapper wrapper = wrapperOf(options.position);
    switch (wrapper) {
    case Wrapper::Left:
        lines.push_back(applyTagCase("<DIV ALIGN=", lower) + "\"left\">");
        break;
    case Wrapper::Centre:
        lines.push_back(applyTagCase("<CENTER>", lower));
        break;
    case Wrapper::Right:
        lines.push_back(applyTagCase("<DIV ALIGN=", lower) + "\"right\">");
        break;
    case Wrapper::None:
        break;
    }

    std::string attributes;
    if (options.border > 0) attributes += sizeAttribute("BORDER=", options.border, false, lower);
    if (options.cellPadding > 0)
        attributes += sizeAttribute("CELLPADDING=", options.cellPadding, false, lower);
    if (options.cellSpacing > 0)
        attributes += sizeAttribute("CELLSPACING=", options.cellSpacing, false, lower);
    if (options.background)
        attributes +=
            " " + applyTagCase("BGCOLOR=", lower) + "\"#" + colorToHtmlHex(*options.background) + "\"";
    if (options.width > 0)
        attributes += sizeAttribute("WIDTH=", options.width, options.widthInPercent, lower);
    if (options.height > 0)
        attributes += sizeAttribute("HEIGHT=", options.height, options.heightInPercent, lower);
    if (options.picture != kNothingChosen)
        attributes += " " + applyTagCase("BACKGROUND=", lower) + "\"" + options.picture + "\"";
    lines.push_back(applyTagCase("<TABLE", lower) + " " + attributes + ">");

    const std::string cell = applyTagCase("<TD>", lower) + " " + applyTagCase("</TD>", lower);
    // Zero or negative rows or columns make these loops run no times, leaving only the TABLE
    // lines.
    for (int r = 0; r < *rows; ++r) {
        lines.push_back(applyTagCase("<TR>", lower));
        for (int c = 0; c < *columns; ++c)
            lines.push_back(cell);
        lines.push_back(applyTagCase("</TR>", lower));
    }
    lines.push_back(applyTagCase("</TABLE>", lower));

    // The wrapper's end tag follows </TABLE>, the reverse of the opening order; None writes
    // nothing.
    if (wrapper == Wrapper::Left || wrapper == Wrapper::Right) lines.push_back(applyTagCase("</DIV>", lower));
    if (wrapper == Wrapper::Centre) lines.push_back(applyTagCase("</CENTER>", lower));
    return result;
}

} // namespace wertan
