#pragma once
// The HTML of a web form, element by element: each function turns a dialog's values into the
// lines handed one by one to the document. Field texts are written exactly as typed (no trimming,
// no escaping); the fixed tag pieces follow the tag-case option. Texts are Windows-1250 bytes.
//
// In HTML5 every field gets an id and a <label for> (its text from "Etykieta:", else the name), an
// empty name or action is left out (HTML5 allows neither empty), a selection list leaves out its
// empty rows (an empty option is not allowed), the text area's wrap values of old become "hard"
// and "soft" ("off" a style), and the method is written in lower case.
#include "generators/html_style.h"

#include <string>
#include <string_view>
#include <vector>

namespace wertan {

using GeneratedLines = std::vector<std::string>;

// "(Żadna)": the first entry of a choice list built from a value grid, meaning no row is chosen.
extern const char* const kNoChoice;
// "(brak)": the text area's wrap list entry that writes no WRAP attribute.
extern const char* const kNoWrap;
// "(Rozwijana lista)": the selection list's size entry that writes no SIZE attribute.
extern const char* const kDropDownSize;
// "Pojedyncze": the single-choice selection kind; any other kind writes MULTIPLE.
extern const char* const kSingleSelection;

struct FormStartOptions {
    std::string action;
    std::string method = "POST";
};

struct TextFieldOptions {
    std::string name;
    std::string defaultValue;
    std::string label{}; // HTML5 only: the text of its <label>; empty: the name
};

struct TextAreaOptions {
    std::string name;
    std::string rows = "10";
    std::string columns = "50";
    std::string wrap = kNoWrap;
    // The default value's lines, each written as a line of its own.
    std::vector<std::string> defaultLines;
    std::string label{}; // HTML5 only, as for the text field
};

struct ButtonOptions {
    std::string type = "submit";
    std::string caption = "Przycisk";
};

struct SelectionListOptions {
    std::string name;
    std::string size = kDropDownSize;
    std::string selectionKind = kSingleSelection;
    // The "Wartość" cell of every grid row, top to bottom, empty rows included.
    std::vector<std::string> values;
    // The entry chosen in "Zaznaczona opcja:".
    std::string selected = kNoChoice;
    std::string label{}; // HTML5 only, as for the text field
};

// One row of the check box and radio grids.
struct ValueLabel {
    std::string value;
    std::string label;
};

struct CheckBoxGroupOptions {
    std::string name;
    std::vector<ValueLabel> rows;
    bool separateLines = false;
};

struct RadioGroupOptions {
    std::string name;
    std::vector<ValueLabel> rows;
    // The entry chosen in "Zaznaczona pozycja:".
    std::string selected = kNoChoice;
    bool separateLines = false;
};

GeneratedLines formStartLines(const FormStartOptions& options, HtmlStyle style);
GeneratedLines formEndLines(HtmlStyle style);
GeneratedLines textFieldLines(const TextFieldOptions& options, HtmlStyle style);
GeneratedLines textAreaLines(const TextAreaOptions& options, HtmlStyle style);
GeneratedLines buttonLines(const ButtonOptions& options, HtmlStyle style);
GeneratedLines selectionListLines(const SelectionListOptions& options, HtmlStyle style);
GeneratedLines checkBoxGroupLines(const CheckBoxGroupOptions& options, HtmlStyle style);
GeneratedLines radioGroupLines(const RadioGroupOptions& options, HtmlStyle style);

// The lines of a multi-line field: split at CR LF, LF or CR; a line end after the last line adds
// no empty line, and an empty text has no lines.
std::vector<std::string> memoLines(std::string_view text);

// The entries of a choice list built from a value grid's "Wartość" column: "(Żadna)" first, then
// every value top to bottom, skipping empty values and values of exactly one space.
std::vector<std::string> choiceEntries(const std::vector<std::string>& values);

} // namespace wertan
