/*
 * Decides whether a page's text ends inside an open PHP block by scanning it as alternating HTML
 * and PHP regions, and wraps object lines in PHP marks when it does not. openingMark recognises
 * where a block starts. Inside a block the scanner skips comments, quoted strings and heredocs
 * (skipHeredoc finds the closing name), so a "?>" inside them does not close the block. Any
 * construct left unterminated at the end of the text counts as inside PHP.
 */
#include "classlib/class_insertion.h"

#include <cctype>

namespace wertan {

namespace {
bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
    // `word` must already be lower case, and `at` must not exceed the text size. The size check
    // keeps the loop inside the text.
    if (text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    return true;
}

bool isNameChar(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes from 0x80 up count as name characters, so Win1250 letters continue a name.
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

// The length of an opening PHP mark at `at` ("<?php" + blank, "<?=", "<?" + not a name as in
// "<?xml"), or 0.
std::size_t openingMark(std::string_view text, std::size_t at) {
    if (text.compare(at, 2, "<?") != 0) return 0;
    const std::size_t after = at + 2;
    // "<?" at the very end of the text counts as a short opening mark.
    if (after == text.size()) return 2;
    if (text[after] == '=') return 3;
    if (startsWithNoCase(text, after, "php")) {
        // Example: "<?php\n", "<?PHP " and "<?php" at the end of the text each give 5.
        if (after + 3 == text.size() || std::isspace(static_cast<unsigned char>(text[after + 3]))) return 5;
        return 0; // "<?phpx" is no mark
    }
    // Example: "<?xml" gives 0 because x is a name character, while "<? echo" gives 2.
    return isNameChar(text[after]) ? 0 : 2;
}

// Skips a heredoc or nowdoc starting at "<<<"; returns the position after its closing name, or
// npos when the text ends inside it.
std::size_t skipHeredoc(std::string_view text, std::size_t at) {
    std::size_t i = at + 3;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const bool quoted = i < text.size() && (text[i] == '\'' || text[i] == '"');
    if (quoted) ++i;
    const std::size_t nameStart = i;
    while (i < text.size() && isNameChar(text[i]))
        ++i;
    const std::string_view name = text.substr(nameStart, i - nameStart);
    if (name.empty()) return at + 3; // "<<<" without a name: the shift operators, nothing to skip
    std::size_t line = text.find('\n', i);
    while (line != std::string_view::npos) {
        std::size_t start = line + 1;
        while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
            ++start;
        // The closing name may be indented, must start a line after the opening one, and must not
        // run on into a longer name.
        if (text.compare(start, name.size(), name) == 0 &&
            (start + name.size() == text.size() || !isNameChar(text[start + name.size()])))
            return start + name.size();
        line = text.find('\n', start);
    }
    return std::string_view::npos;
}
} // namespace

bool endsInsidePhp(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        // Outside PHP: look for the next opening mark.
        const std::size_t open = text.find("<?", i);
        if (open == std::string_view::npos) return false;
        const std::size_t mark = openingMark(text, open);
        if (mark == 0) {
            // A "<?" that is no mark, such as "<?xml", is passed over and the search goes on two
            // bytes later.
            i = open + 2;
            continue;
        }
        i = open + mark;
        // Inside PHP, up to "?>".
        bool closed = false;
        while (i < n && !closed) {
            const char ch = text[i];
            if (ch == '?' && i + 1 < n && text[i + 1] == '>') {
                i += 2;
                closed = true;
            } else if (ch == '#' && !(i + 1 < n && text[i + 1] == '[')) {
                ++i;
                // The comment stops at a newline or just before "?>", leaving "?>" for the next
                // round to close the block.
                while (i < n && text[i] != '\n' && text.compare(i, 2, "?>") != 0)
                    ++i;
            } else if (ch == '/' && i + 1 < n && text[i + 1] == '/') {
                i += 2;
                while (i < n && text[i] != '\n' && text.compare(i, 2, "?>") != 0)
                    ++i;
            } else if (ch == '/' && i + 1 < n && text[i + 1] == '*') {
                const std::size_t end = text.find("*/", i + 2);
                if (end == std::string_view::npos) return true;
                i = end + 2;
            } else if (ch == '\'' || ch == '"' || ch == '`') {
                ++i;
                while (i < n && text[i] != ch)
                    i += text[i] == '\\' ? 2 : 1;
                if (i >= n) return true;
                ++i;
            } else if (text.compare(i, 3, "<<<") == 0) {
                i = skipHeredoc(text, i);
                if (i == std::string_view::npos) return true;
            } else {
                ++i;
            }
        }
        // Reaching the end without "?>" means the text ends in PHP; otherwise the outer loop looks
        // for the next opening mark.
        if (!closed) return true;
    }
    return false;
}

std::vector<std::string> objectBlock(const std::vector<std::string>& objectLines, bool documentEndsInPhp) {
    // An empty list is returned as it is, with no marks around nothing.
    if (documentEndsInPhp || objectLines.empty()) return objectLines;
    std::vector<std::string> block;
    block.reserve(objectLines.size() + 2);
    block.emplace_back("<?php");
    block.insert(block.end(), objectLines.begin(), objectLines.end());
    block.emplace_back("?>");
    return block;
}

} // namespace wertan
