/*
 * Decodes PHP file bytes into the UTF-8 text the index scans, and turns 1-based line and column
 * positions into byte offsets of that text. Both decoders run the same detection, with LF and
 * UTF-8 as defaults, so text read from disk and text decoded from bytes in memory come out alike.
 */
#include "index/source_text.h"

#include "text/file_bytes.h"
#include "text/text_format.h"
#include "text/win1250.h"

namespace wertan::index {

std::string phpSourceText(std::string_view bytes) {
    const TextFormat format = detectTextFormat(bytes, LineEnd::Lf, TextEncoding::Utf8);
    if (format.encoding == TextEncoding::Windows1250) return win1250ToUtf8(bytes);
    return std::string(withoutUtf8Mark(bytes));
}

bool readPhpSource(const QString& path, std::string* text, QString* error) {
    std::string bytes;
    if (!readFileBytes(path, &bytes, error)) return false;
    const TextFormat format = detectTextFormat(bytes, LineEnd::Lf, TextEncoding::Utf8);
    if (format.encoding == TextEncoding::Windows1250) {
        *text = win1250ToUtf8(bytes);
        return true;
    }
    // A UTF-8 file is its own text: kept, not copied (a large file would be held twice).
    const std::size_t mark = bytes.size() - withoutUtf8Mark(bytes).size();
    bytes.erase(0, mark);
    *text = std::move(bytes);
    return true;
}

std::uint32_t offsetOfPosition(std::string_view text, std::uint32_t line, std::uint32_t column) {
    std::size_t pos = 0;
    for (std::uint32_t l = 1; l < line; ++l) {
        const std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) return std::uint32_t(text.size());
        pos = nl + 1;
    }
    for (std::uint32_t c = 1; c < column && pos < text.size() && text[pos] != '\n' && text[pos] != '\r';
         ++c) {
        ++pos;
        while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
            ++pos;
    }
    return std::uint32_t(pos);
}

} // namespace wertan::index
