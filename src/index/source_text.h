#pragma once
// PHP files as the editor reads them: the bytes decoded by their detected encoding (UTF-8, or
// Windows-1250 for bytes that are not UTF-8) into the UTF-8 text the editor holds, without a
// byte order mark, so offsets in the index are offsets in the editor's text.
#include <QString>
#include <string>
#include <string_view>

namespace wertan::index {

std::string phpSourceText(std::string_view bytes);
// Reads and decodes a file; false with a Polish message naming the file and the reason.
bool readPhpSource(const QString& path, std::string* text, QString* error);

// The byte offset of a 1-based line and character column in a UTF-8 text (clamped to the line).
std::uint32_t offsetOfPosition(std::string_view text, std::uint32_t line, std::uint32_t column);

} // namespace wertan::index
