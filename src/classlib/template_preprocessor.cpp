/*
 * Reads the zkPHP tags from a template's lines into the preprocessing form, then formats what the
 * panel sends back. buildTemplateForm finds the class starts, picks one, and walks its
 * #zkPHPBegin..#zkPHPEnd blocks, filling one ProcessItem per block. spinSetup and listItems shape
 * those items for the inputs, and textValue, integerValue, objectLines and includeLine build the
 * PHP lines written out. Tags are matched as case-insensitive substrings, so a line with a longer
 * tag such as #zkIntMinMax also passes the test for #zkInt. The only state carried between calls
 * is the caller's propertyName.
 */
#include "classlib/template_preprocessor.h"

#include "classlib/class_catalogue.h"
#include "text/text_utils.h"
#include "text/win1250.h"

#include <algorithm>
#include <climits>

namespace wertan {

namespace {
// Case-insensitive search on whole lines (not limited to 255 characters).
bool containsNoCase(std::string_view line, std::string_view needle) {
    // An empty needle matches every line.
    return asciiLower(line).find(asciiLower(needle)) != std::string::npos;
}

// Looks for open from position from, then for close after it, and returns the lowered text between
// them; it is empty when either character is missing. Example: between("#zkIntMinMax(1,10)", '(',
// 0, ',') gives "1".
std::string between(std::string_view line, char open, std::size_t from, char close) {
    const std::size_t start = line.find(open, from);
    if (start == std::string_view::npos) return {};
    const std::size_t end = line.find(close, start + 1);
    if (end == std::string_view::npos) return {};
    return asciiLower(line.substr(start + 1, end - start - 1));
}

std::string notAnInteger(const std::string& text, std::size_t lineIndex) {
    return utf8ToWin1250("'") + text + utf8ToWin1250("' nie jest poprawną liczbą całkowitą (wiersz ") +
           std::to_string(lineIndex + 1) + ").";
}

struct ClassStart {
    std::string name;
    std::size_t line;
};

// A #zkClassBegin line records a class only if some line from it onward holds #zkClassName. The
// name search starts at the begin line itself and may run past later begin or end lines. The
// recorded start is the begin line, not the name line.
std::vector<ClassStart> findClasses(const std::vector<std::string>& lines) {
    std::vector<ClassStart> classes;
    // The first line is not searched for a class start.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (!lineHasTag(lines[i], "#zkClassBegin")) continue;
        for (std::size_t j = i; j < lines.size(); ++j) {
            if (lineHasTag(lines[j], "#zkClassName")) {
                classes.push_back({tagValue(lines[j]), i});
                break;
            }
        }
    }
    return classes;
}
} // namespace

bool lineHasTag(std::string_view line, std::string_view tag) {
    return containsNoCase(line, tag);
}

std::string tagValue(std::string_view line) {
    return between(line, '(', 0, ')');
}

TemplateForm buildTemplateForm(const std::vector<std::string>& lines, std::string_view wantedClass,
                               std::string& propertyName) {
    TemplateForm form;
    // Any line holding #zkPHP counts, a #zkPHPBegin or #zkPHPEnd line included, since the test is
    // a substring match.
    form.classMode =
        std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return lineHasTag(l, "#zkPHP"); });
    if (!form.classMode) return form;

    const std::vector<ClassStart> classes = findClasses(lines);
    for (const ClassStart& c : classes)
        form.classes.push_back(c.name);
    const ClassStart* selected = nullptr;
    for (const ClassStart& c : classes) {
        // Names are lowered by tagValue, so a wantedClass with capitals matches nothing and the
        // form keeps no selected class and no rows.
        if (wantedClass.empty() || c.name == wantedClass) {
            selected = &c;
            break;
        }
    }
    if (!selected) return form;
    form.selectedClass = selected->name;

    std::size_t classEnd = lines.size();
    for (std::size_t i = selected->line; i < lines.size(); ++i) {
        if (lineHasTag(lines[i], "#zkClassEnd")) {
            classEnd = i;
            break;
        }
    }

    // Stores the Polish message in form.error before failing. Each caller then returns at once,
    // keeping the rows already pushed.
    auto readInt = [&form](const std::string& text, std::size_t at, long long* value) {
        if (convertInteger(text, value)) return true;
        form.error = notAnInteger(text, at);
        return false;
    };

    // Block starts are looked for only up to classEnd, but a started block is read on to its
    // #zkPHPEnd, even past classEnd.
    for (std::size_t i = selected->line; i < classEnd; ++i) {
        if (!lineHasTag(lines[i], "#zkPHPBegin")) continue;
        TemplateRow row;
        ProcessItem& item = row.item;
        bool ended = false;
        std::size_t j = i;
        for (; j < lines.size() && !ended; ++j) {
            const std::string& line = lines[j];
            ended = lineHasTag(line, "#zkPHPEnd");
            if (lineHasTag(line, "#zkText")) row.label = tagValue(line);
            // Overwrites the caller's variable, so a later block without #zkName inherits this
            // name.
            if (lineHasTag(line, "#zkName")) propertyName = tagValue(line);
            // The kind tests run in this order on every line, so the last kind tag in the block
            // wins. #zkIntMinMax and #zkIntValue lines also set Integer, and #zkStringText and
            // #zkStringLeng lines set Text.
            if (lineHasTag(line, "#zkInt")) item.kind = ProcessItem::Integer;
            if (lineHasTag(line, "#zkString")) item.kind = ProcessItem::Text;
            if (lineHasTag(line, "#zkItems")) item.kind = ProcessItem::List;
            long long number = 0;
            switch (item.kind) {
            case ProcessItem::Integer:
                if (lineHasTag(line, "#zkIntMinMax")) {
                    // Example: "#zkIntMinMax(1,10)" gives minText "1" and maxText "10". Without a
                    // comma both texts are empty and go to convertInteger as they are.
                    const std::string minText = between(line, '(', 0, ',');
                    const std::size_t comma = line.find(',');
                    const std::string maxText =
                        comma == std::string::npos ? std::string() : between(line, ',', comma, ')');
                    if (!readInt(minText, j, &number)) return form;
                    item.minValue = static_cast<std::int32_t>(number);
                    if (!readInt(maxText, j, &number)) return form;
                    item.maxValue = static_cast<std::int32_t>(number);
                }
                if (lineHasTag(line, "#zkIntValue")) {
                    if (!readInt(tagValue(line), j, &number)) return form;
                    item.value = static_cast<std::int32_t>(number);
                }
                break;
            case ProcessItem::Text:
                if (lineHasTag(line, "#zkStringText")) item.text = tagValue(line);
                if (lineHasTag(line, "#zkStringLeng")) {
                    if (!readInt(tagValue(line), j, &number)) return form;
                    // A length outside 0..255 is clamped, not wrapped.
                    item.maxLength = static_cast<std::uint8_t>(std::clamp<long long>(number, 0, 255));
                }
                break;
            case ProcessItem::List:
                if (lineHasTag(line, "#zkItemFirst")) {
                    if (!readInt(tagValue(line), j, &number)) return form;
                    item.firstItem =
                        static_cast<std::int16_t>(std::clamp<long long>(number, INT16_MIN, INT16_MAX));
                }
                // Also true on #zkItems and #zkItemFirst lines, whose bracket text is then kept as
                // an item too. Items beyond kMaxProcessItems are dropped without notice.
                if (lineHasTag(line, "#zkItem") && item.items.size() < kMaxProcessItems)
                    item.items.push_back(tagValue(line));
                break;
            default:
                break;
            }
        }
        if (!ended) break; // a block without its end line creates no row and ends the parsing
        row.propertyName = propertyName;
        form.rows.push_back(std::move(row));
        i = j - 1; // go on after the end line
    }
    return form;
}

SpinSetup spinSetup(const ProcessItem& item) {
    SpinSetup setup;
    // A zero limit counts as unset. With both zero the range is INT_MIN..INT_MAX, and with only a
    // maximum the minimum becomes 0, or the maximum if that is negative. Examples: min 0, max 10
    // gives 0..10; min 0, max -5 gives -5..-5; min 5, max 0 gives 5..INT_MAX.
    setup.minimum =
        item.minValue != 0 ? item.minValue : (item.maxValue != 0 ? std::min(0, item.maxValue) : INT_MIN);
    setup.maximum = item.maxValue != 0 ? item.maxValue : INT_MAX;
    // Inverted limits are swapped, so min 20, max 10 becomes 10..20, and an unset value 0 is then
    // clamped up to 10.
    if (setup.maximum < setup.minimum) std::swap(setup.minimum, setup.maximum);
    setup.value = std::clamp(item.value, setup.minimum, setup.maximum);
    return setup;
}

std::vector<std::string> listItems(const ProcessItem& item) {
    std::vector<std::string> result;
    for (const std::string& text : item.items)
        if (!text.empty()) result.push_back(text);
    return result;
}

std::string objectNameFor(std::string_view className) {
    return "$" + std::string(className) + "new";
}

std::string textValue(std::string_view text) {
    std::string quoted = "'";
    for (char ch : text) {
        if (ch == '\\' || ch == '\'') quoted += '\\';
        quoted += ch;
    }
    return quoted + "'";
}

std::string integerValue(std::int32_t value) {
    return std::to_string(value);
}

std::vector<std::string> objectLines(std::string_view object, std::string_view className,
                                     const std::vector<RowValue>& values) {
    std::vector<std::string> lines;
    lines.push_back(std::string(object) + " = new " + std::string(className) + ";");
    for (const RowValue& row : values)
        lines.push_back(std::string(object) + "->" + row.propertyName + "=" + row.value + ";");
    return lines;
}

std::string includeLine(std::string_view mode, std::string_view directory, std::string_view fileName) {
    // The mode is compared and written lowered, so "Include" is accepted and gives include(...).
    const std::string lowerMode = asciiLower(mode);
    if (lowerMode != "include" && lowerMode != "require") return {};
    std::string path(directory);
    std::replace(path.begin(), path.end(), '\\', '/');
    // Trailing slashes are dropped before one "/" is added, and an empty directory leaves the bare
    // file name. Example: mode "Require", directory "C:\lib\", file "a.php" gives <?php
    // require('C:/lib/a.php'); ?>.
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    if (!path.empty()) path += '/';
    path += fileName;
    // Repeated so that backslashes in the file name become slashes too.
    std::replace(path.begin(), path.end(), '\\', '/');
    // Inside a single-quoted PHP string only the quote and the backslash need escaping.
    std::string quoted;
    for (char ch : path) {
        if (ch == '\'') quoted += '\\';
        quoted += ch;
    }
    return "<?php " + lowerMode + "('" + quoted + "'); ?>";
}

std::vector<std::string> templateAttachments(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        if (!lineHasTag(line, "#zkfile")) continue;
        const std::size_t open = line.find('(');
        // Unlike tagValue, this keeps the name's letter case. Empty brackets or a missing bracket
        // give no entry.
        const std::size_t close = open == std::string::npos ? open : line.find(')', open + 1);
        if (close != std::string::npos && close > open + 1)
            names.push_back(line.substr(open + 1, close - open - 1));
    }
    return names;
}

} // namespace wertan
