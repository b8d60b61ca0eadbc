#pragma once
// CRC-32 with the polynomial of zip files, computed by zlib a word at a time.
#include <cstdint>
#include <string_view>

namespace wertan {

// The CRC of a byte range, continuing from `crc` (0 to start).
std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);

} // namespace wertan
