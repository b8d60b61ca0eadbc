/*
 * Computes a CRC over ranges of any length by feeding zlib slices and chaining the running value.
 */
#include "text/crc32.h"

#include <algorithm>
#include <zlib.h>

namespace wertan {

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc) {
    // zlib's length argument is 32 bits wide.
    while (!bytes.empty()) {
        // Each slice is at most 2^30 bytes.
        const std::size_t n = std::min<std::size_t>(bytes.size(), 1u << 30);
        crc = std::uint32_t(::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), uInt(n)));
        bytes.remove_prefix(n);
    }
    return crc;
}

} // namespace wertan
