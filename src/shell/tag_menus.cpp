/*
 * Builds menus from tag data files: the file's bytes are split into lines and paired into caption
 * and text entries, and each entry derives its hint, status-bar text and inserted text from its
 * second line.
 */
#include "shell/tag_menus.h"

#include "text/file_bytes.h"
#include "text/hint_text.h"
#include "text/tag_case.h"

namespace wertan {

std::string TagMenuEntry::hint() const {
    return text + "|Wstawia " + text + " do aktualnego dokumentu";
}

std::string TagMenuEntry::shortHint() const {
    return std::string(wertan::shortHint(hint()));
}

std::string TagMenuEntry::longHint() const {
    return std::string(wertan::longHint(hint()));
}

std::string TagMenuEntry::insertText(bool lowerCaseTags) const {
    return applyTagCase(shortHint(), lowerCaseTags);
}

const char* styleMenuFile(bool html5) {
    return html5 ? "data/styltags-html5.dat" : "data/styltags.dat";
}

std::vector<std::string> splitTagFileLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(bytes.substr(start, i - start));
            // A CR directly followed by LF ends one line, not two: for "a\r\nb" the CR at 1 sees
            // LF at 2, so i jumps to 3 and "b" is the second line, with no empty line between.
            i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return lines;
}

TagMenu parseTagMenu(std::string_view bytes) {
    const std::vector<std::string> lines = splitTagFileLines(bytes);
    TagMenu menu;
    std::size_t i = 0;
    // Pairing stops at the last complete pair or at 128 entries; for 5 lines, two entries are
    // made, i ends at 4 and ignoredLines is 1.
    for (; i + 1 < lines.size() && menu.entries.size() < std::size_t(kMaxTagMenuEntries); i += 2)
        menu.entries.push_back(TagMenuEntry{lines[i], lines[i + 1]});
    menu.ignoredLines = int(lines.size() - i);
    return menu;
}

bool loadTagMenu(const QString& path, TagMenu* menu, QString* error) {
    *menu = TagMenu{};
    std::string bytes;
    if (!readFileBytes(path, &bytes, error)) return false;
    *menu = parseTagMenu(bytes);
    return true;
}

} // namespace wertan
