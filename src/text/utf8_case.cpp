/*
 * Decodes and encodes UTF-8 by hand and lower-cases text byte for byte: foldUtf8Case decodes each
 * non-ASCII sequence, lowers it with Qt's Unicode data and re-encodes it, keeping the original
 * bytes whenever the length would change.
 */
#include "text/utf8_case.h"

#include <QChar>

namespace wertan {

// Requires at < text.size(). Lead bytes 0xC0, 0xC1 or above 0xF4, lone continuation bytes and a
// sequence cut off by the text's end all give 0.
std::size_t decodeUtf8(std::string_view text, std::size_t at, char32_t* code) {
    const auto b = static_cast<unsigned char>(text[at]);
    if (b < 0x80) {
        *code = b;
        return 1;
    }
    const std::size_t length = b >= 0xF0 && b <= 0xF4  ? 4
                               : b >= 0xE0 && b < 0xF0 ? 3
                               : b >= 0xC2 && b < 0xE0 ? 2
                                                       : 0;
    if (length == 0 || at + length > text.size()) return 0;
    // The lead byte keeps 7 - length payload bits: C3 A9 gives 0xC3 & 0x1F = 3, then (3 << 6) |
    // 0x29 = 0xE9.
    char32_t c = b & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    *code = c;
    return length;
}

void appendUtf8(char32_t c, std::string* out) {
    if (c < 0x80) {
        out->push_back(char(c));
    } else if (c < 0x800) {
        out->push_back(char(0xC0 | (c >> 6)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(char(0xE0 | (c >> 12)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (c >> 18)));
        out->push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    }
}

std::string foldUtf8Case(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto b = static_cast<unsigned char>(text[at]);
        if (b < 0x80) {
            folded.push_back(char(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b));
            ++at;
            continue;
        }
        char32_t code = 0;
        const std::size_t length = decodeUtf8(text, at, &code);
        if (length == 0) {
            folded.push_back(char(b));
            ++at;
            continue;
        }
        const std::size_t before = folded.size();
        appendUtf8(QChar::toLower(code), &folded);
        // U+0141 (C5 81) lowers to U+0142 (C5 82) and is taken; a letter whose lower case
        // re-encodes shorter or longer keeps its own bytes.
        if (folded.size() - before != length)
            folded.replace(before, std::string::npos, text.substr(at, length));
        at += length;
    }
    return folded;
}

} // namespace wertan
