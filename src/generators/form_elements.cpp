/*
 * Turns the option structs filled in by the form dialogs into HTML lines, one element at a time.
 * Each public function first checks style.html5. If it is set, the function hands off to an HTML5
 * helper that builds plain strings with attribute5 and adds ids and labels. Otherwise it uses the
 * old-style path, where LineBuilder tag-cases the fixed pieces and copies typed text unchanged.
 * memoLines and choiceEntries prepare dialog input before it reaches these functions: one splits a
 * multi-line text, the other builds a choice list.
 */
#include "generators/form_elements.h"

#include "text/tag_case.h"
#include "text/text_utils.h"

namespace wertan {

const char* const kNoChoice = "(\xAF"
                              "adna)"; // "(Żadna)"
const char* const kNoWrap = "(brak)";
const char* const kDropDownSize = "(Rozwijana lista)";
const char* const kSingleSelection = "Pojedyncze";

namespace {

// A line assembled from fixed pieces (tag-cased) and typed text (as it stands).
class LineBuilder {
public:
    // The case flag is fixed at construction, so every tag() call on one builder uses the same
    // case.
    explicit LineBuilder(bool lowerCaseTags) : lower_(lowerCaseTags) {}
    // Only pieces passed here go through applyTagCase. Typed values must go through text() so that
    // their case is kept.
    LineBuilder& tag(std::string_view piece) {
        text_ += applyTagCase(piece, lower_);
        return *this;
    }
    LineBuilder& text(std::string_view literal) {
        text_ += literal;
        return *this;
    }
    // NAME="value" style attribute: the name piece tag-cased, the value quoted as typed.
    LineBuilder& attribute(std::string_view namePiece, std::string_view value) {
        return tag(namePiece).text("\"").text(value).text("\"");
    }
    // Moves the text out, leaving the builder empty, so each builder yields one line and is then
    // dropped.
    std::string take() { return std::move(text_); }

private:
    bool lower_;
    std::string text_;
};

// Both sides are lowered with asciiLower before comparing, so "ab" matches "AB".
bool equalNoCase(std::string_view a, std::string_view b) {
    return asciiLower(a) == asciiLower(b);
}

// ---- HTML5 --------------------------------------------------------------------------------------

bool isBlank(std::string_view text) {
    // Blank means only spaces and tabs; an empty view also counts as blank because no non-blank
    // character is found.
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// ` name="value"`, the value as typed.
std::string attribute5(std::string_view name, std::string_view value) {
    return " " + std::string(name) + "=\"" + std::string(value) + "\"";
}

// HTML5 allows no empty name: an empty one is left out.
std::string nameAttribute5(const std::string& name) {
    return name.empty() ? std::string() : attribute5("name", name);
}

std::string labelFor5(const std::string& id, const std::string& text) {
    return "<label for=\"" + id + "\">" + text + "</label>";
}

// The label of a single field: the typed label, else the name, else "Pole".
std::string fieldLabel5(const std::string& label, const std::string& name) {
    // Example: label "  " and name "email" give "email"; both blank give "Pole".
    if (!isBlank(label)) return label;
    return isBlank(name) ? "Pole" : name;
}

// The label of a check box or radio row: its caption, else its value, else "Opcja n".
std::string rowLabel5(const ValueLabel& row, std::size_t number) {
    if (!isBlank(row.label)) return row.label;
    // Number is one-based, so the first blank row becomes "Opcja 1".
    return isBlank(row.value) ? "Opcja " + std::to_string(number) : row.value;
}

// The wrap values of old as HTML5 has them: "physical" is "hard", "virtual" is "soft", "off" (no
// HTML5 value) is the style that keeps lines unwrapped; any other text is written as typed.
std::string wrapAttribute5(const std::string& wrap) {
    // The comparison is exact, so only the untouched list entry suppresses the attribute.
    if (wrap == kNoWrap) return {};
    if (wrap == "physical") return attribute5("wrap", "hard");
    if (wrap == "virtual") return attribute5("wrap", "soft");
    if (wrap == "off") return attribute5("style", "white-space: pre; overflow-x: auto");
    return attribute5("wrap", wrap);
}

GeneratedLines formStartLines5(const FormStartOptions& o) {
    std::string line = "<form";
    // The action is left out when empty, but the method is always written.
    if (!o.action.empty()) line += attribute5("action", o.action);
    return {line + attribute5("method", asciiLower(o.method)) + ">"};
}

GeneratedLines textFieldLines5(const TextFieldOptions& o) {
    const std::string id = fieldId(o.name);
    std::string line = labelFor5(id, fieldLabel5(o.label, o.name)) + " <input type=\"text\"" +
                       attribute5("id", id) + nameAttribute5(o.name);
    if (!o.defaultValue.empty()) line += attribute5("value", o.defaultValue);
    return {line + ">"};
}

// The closing tag follows the last line of the default value, so the field holds exactly those
// lines (the line break right after the opening tag does not count in HTML).
GeneratedLines textAreaLines5(const TextAreaOptions& o) {
    const std::string id = fieldId(o.name);
    std::string open = "<textarea" + attribute5("id", id) + nameAttribute5(o.name);
    if (!o.rows.empty()) open += attribute5("rows", o.rows);
    if (!o.columns.empty()) open += attribute5("cols", o.columns);
    open += wrapAttribute5(o.wrap) + ">";
    GeneratedLines lines{labelFor5(id, fieldLabel5(o.label, o.name))};
    // With no default lines, the opening and closing tags share one line, so the field starts
    // empty.
    if (o.defaultLines.empty()) {
        lines.push_back(open + "</textarea>");
        return lines;
    }
    lines.push_back(open);
    lines.insert(lines.end(), o.defaultLines.begin(), o.defaultLines.end());
    // The closing tag is added to the last default line, not put on a line of its own, so no extra
    // line break ends up inside the field.
    lines.back() += "</textarea>";
    return lines;
}

GeneratedLines selectionListLines5(const SelectionListOptions& o) {
    const std::string id = fieldId(o.name);
    std::string open = "<select" + attribute5("id", id) + nameAttribute5(o.name);
    // The size comparison ignores case, so a typed "(rozwijana lista)" also leaves out the size.
    if (!o.size.empty() && asciiLower(o.size) != asciiLower(kDropDownSize))
        open += attribute5("size", o.size);
    // Any kind other than the exact single-selection text, including a differently cased one, adds
    // multiple.
    if (o.selectionKind != kSingleSelection) open += " multiple";
    GeneratedLines lines{labelFor5(id, fieldLabel5(o.label, o.name)), open + ">"};
    for (const std::string& value : o.values) {
        // Blank values are skipped, but the comparison with the selected entry still uses the
        // values as typed.
        if (isBlank(value)) continue; // an option may not be empty
        // Only values that match "selected", ignoring case, get selected; with the default
        // kNoChoice, normally none matches.
        lines.push_back((equalNoCase(value, o.selected) ? "<option selected>" : "<option>") + value +
                        "</option>");
    }
    lines.push_back("</select>");
    return lines;
}

// One line per row: the input with its id, then its label; "<br>" after it on separate lines.
GeneratedLines choiceRowLines5(const char* type, const std::string& name, const std::vector<ValueLabel>& rows,
                               const std::string* selected, bool separateLines) {
    GeneratedLines lines;
    const std::string base = fieldId(name);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ValueLabel& row = rows[i];
        // Row ids are the field id plus a one-based index, so the second row of "x" uses
        // fieldId("x") + "-2".
        const std::string id = base + "-" + std::to_string(i + 1);
        std::string line = "<input" + attribute5("type", type) + attribute5("id", id) + nameAttribute5(name) +
                           attribute5("value", row.value);
        // Check boxes pass a null pointer, so they are never written as checked.
        if (selected && equalNoCase(row.value, *selected)) line += " checked";
        line += "> " + labelFor5(id, rowLabel5(row, i + 1));
        if (separateLines) line += "<br>";
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

GeneratedLines formStartLines(const FormStartOptions& options, HtmlStyle style) {
    // From here on, the old style builds the same line shape for every call.
    if (style.html5) return formStartLines5(options);
    const bool lowerCaseTags = style.lowerCaseTags;
    LineBuilder line(lowerCaseTags);
    // ACTION is written even when empty, unlike in the HTML5 path.
    line.tag("<FORM").text(" ").attribute("ACTION=", options.action).text(" ");
    line.attribute("METHOD=", options.method).text(">");
    return {line.take()};
}

GeneratedLines formEndLines(HtmlStyle style) {
    return {style.tag("</FORM>")};
}

GeneratedLines textFieldLines(const TextFieldOptions& options, HtmlStyle style) {
    if (style.html5) return textFieldLines5(options);
    const bool lowerCaseTags = style.lowerCaseTags;
    LineBuilder line(lowerCaseTags);
    // NAME is always written, even when empty; VALUE only when a default value exists.
    line.tag("<INPUT").text(" ").attribute("NAME=", options.name);
    if (!options.defaultValue.empty()) line.text(" ").attribute("VALUE=", options.defaultValue);
    line.text(">");
    return {line.take()};
}

GeneratedLines textAreaLines(const TextAreaOptions& options, HtmlStyle style) {
    if (style.html5) return textAreaLines5(options);
    const bool lowerCaseTags = style.lowerCaseTags;
    LineBuilder open(lowerCaseTags);
    open.tag("<TEXTAREA").text(" ").attribute("NAME=", options.name);
    if (!options.rows.empty()) open.text(" ").attribute("ROWS=", options.rows);
    if (!options.columns.empty()) open.text(" ").attribute("COLS=", options.columns);
    // Exact comparison: a "(BRAK)" typed by the user is written as a WRAP value.
    if (options.wrap != kNoWrap) open.text(" ").attribute("WRAP=", options.wrap);
    // The "> " is followed by the default lines, each on a line of its own, then the closing tag
    // on its own line.
    open.text("> ");
    GeneratedLines lines{open.take()};
    lines.insert(lines.end(), options.defaultLines.begin(), options.defaultLines.end());
    // The closing tag goes through applyTagCase directly because it is a separate line, not part
    // of the builder's text.
    lines.push_back(applyTagCase("</TEXTAREA>", lowerCaseTags));
    return lines;
}

GeneratedLines buttonLines(const ButtonOptions& options, HtmlStyle style) {
    // In HTML5 the same line in lower case: a button's caption is its label.
    LineBuilder line(style.html5 || style.lowerCaseTags);
    // Both "<INPUT TYPE=" and "VALUE=" are tag pieces, so the lower flag lowers them, while the
    // type and caption stay as typed.
    line.attribute("<INPUT TYPE=", options.type).text(" ").attribute("VALUE=", options.caption).text(">");
    return {line.take()};
}

GeneratedLines selectionListLines(const SelectionListOptions& options, HtmlStyle style) {
    if (style.html5) return selectionListLines5(options);
    const bool lowerCaseTags = style.lowerCaseTags;
    LineBuilder open(lowerCaseTags);
    open.tag("<SELECT").text(" ").attribute("NAME=", options.name);
    // This comparison ignores case: "(ROZWIJANA LISTA)" writes no SIZE either.
    if (!options.size.empty() && asciiLower(options.size) != asciiLower(kDropDownSize))
        open.text(" ").attribute("SIZE=", options.size);
    // MULTIPLE goes through tag(), so it follows the case option.
    if (options.selectionKind != kSingleSelection) open.text(" ").tag("MULTIPLE");
    open.text("> ");
    GeneratedLines lines{open.take()};
    // Unlike the HTML5 path, every value gets an option line here, blank ones included.
    for (const std::string& value : options.values) {
        LineBuilder option(lowerCaseTags);
        option.tag("<OPTION");
        // Matching ignores case, so "Tak" is selected when "tak" was chosen.
        if (equalNoCase(value, options.selected)) option.text(" ").tag("SELECTED");
        option.text("> ").text(value);
        lines.push_back(option.take());
    }
    lines.push_back(applyTagCase("</SELECT>", lowerCaseTags));
    return lines;
}

GeneratedLines checkBoxGroupLines(const CheckBoxGroupOptions& options, HtmlStyle style) {
    if (style.html5)
        return choiceRowLines5("checkbox", options.name, options.rows, nullptr, options.separateLines);
    const bool lowerCaseTags = style.lowerCaseTags;
    GeneratedLines lines;
    for (const ValueLabel& row : options.rows) {
        LineBuilder line(lowerCaseTags);
        // The checkbox type is passed as text, so it stays lower case whatever the tag-case
        // option.
        line.tag("<INPUT TYPE=").text("\"checkbox\" ").attribute("NAME=", options.name).text(" ");
        line.attribute("VALUE=", row.value).text("> ").text(row.label);
        if (options.separateLines) line.tag("<BR>");
        lines.push_back(line.take());
    }
    return lines;
}

GeneratedLines radioGroupLines(const RadioGroupOptions& options, HtmlStyle style) {
    if (style.html5)
        return choiceRowLines5("radio", options.name, options.rows, &options.selected, options.separateLines);
    const bool lowerCaseTags = style.lowerCaseTags;
    GeneratedLines lines;
    for (const ValueLabel& row : options.rows) {
        LineBuilder line(lowerCaseTags);
        line.tag("<INPUT TYPE=").text("\"radio\" ").attribute("NAME=", options.name).text(" ");
        line.tag("VALUE=").text("\"").text(row.value);
        // The checked word is text, not a tag piece, so it is always lower case. The closing quote
        // of VALUE is written here because the checked word must come before ">".
        line.text(equalNoCase(row.value, options.selected) ? "\" checked> " : "\"> ").text(row.label);
        // Unlike check boxes, a space separates the label from the line break.
        if (options.separateLines) line.text(" ").tag("<BR>");
        lines.push_back(line.take());
    }
    return lines;
}

std::vector<std::string> memoLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // Either CR or LF ends a line. The next step consumes the whole CR LF pair so that it does
        // not yield an empty line.
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // Example: "a\r\nb\n" gives "a" and "b", while "a\n\nb" gives "a", "" and "b".
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

std::vector<std::string> choiceEntries(const std::vector<std::string>& values) {
    // kNoChoice is always entry 0, so an empty grid still gives a one-entry list.
    std::vector<std::string> entries{kNoChoice};
    for (const std::string& value : values)
        if (!value.empty() && value != " ") entries.push_back(value);
    return entries;
}

} // namespace wertan
