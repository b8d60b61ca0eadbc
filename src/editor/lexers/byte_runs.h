#pragma once
// The ends of runs of bytes (names, blanks, text), found 16 bytes at a time where the processor has
// SSE2, so that a run ends without a mispredicted branch per byte. Every block read lies inside the
// line; lines shorter than a block, and machines without SSE2, take the byte table.
#include "editor/lexers/lexer_support.h"

#include <array>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#define WERTAN_LEXERS_SSE2 1
#endif

namespace wertan::lexers::detail {

#if WERTAN_LEXERS_SSE2

using ByteBlock = __m128i;
inline constexpr std::size_t kBlockSize = 16;

inline ByteBlock loadBlock(const Byte* p) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
// The bytes equal to `c`.
inline ByteBlock blockEquals(ByteBlock block, Byte c) noexcept {
    return _mm_cmpeq_epi8(block, _mm_set1_epi8(char(c)));
}
// The bytes from `low` to `high` (unsigned, at most 128 values).
inline ByteBlock blockInRange(ByteBlock block, Byte low, Byte high) noexcept {
    // Shifted so that the range starts at -128, a signed comparison tells the range apart.
    const ByteBlock shifted = _mm_add_epi8(block, _mm_set1_epi8(char(Byte(0x80 - low))));
    return _mm_cmplt_epi8(shifted, _mm_set1_epi8(char(Byte(0x80 + (high - low) + 1))));
}
// ASCII letters folded to lower case (other bytes gain bit 5 too, which no comparison with a
// lower-case letter mistakes for one).
inline ByteBlock blockFoldedCase(ByteBlock block) noexcept {
    return _mm_or_si128(block, _mm_set1_epi8(0x20));
}
// ASCII letters of either case.
inline ByteBlock blockLetters(ByteBlock block) noexcept {
    return blockInRange(blockFoldedCase(block), 'a', 'z');
}
inline ByteBlock blockDigits(ByteBlock block) noexcept {
    return blockInRange(block, '0', '9');
}
// Bytes from 0x80 on.
inline ByteBlock blockHigh(ByteBlock block) noexcept {
    return _mm_cmplt_epi8(block, _mm_setzero_si128());
}
inline ByteBlock blockOr(ByteBlock a, ByteBlock b) noexcept {
    return _mm_or_si128(a, b);
}
inline ByteBlock blockNot(ByteBlock block) noexcept {
    return _mm_xor_si128(block, _mm_cmpeq_epi8(block, block));
}
inline ByteBlock blockAndNot(ByteBlock a, ByteBlock notB) noexcept {
    return _mm_andnot_si128(notB, a);
}
inline ByteBlock blockAnd(ByteBlock a, ByteBlock b) noexcept {
    return _mm_and_si128(a, b);
}
// One bit per byte of the block that is marked.
inline unsigned markedBits(ByteBlock marks) noexcept {
    return unsigned(_mm_movemask_epi8(marks));
}
// One bit per byte of the block that is not marked.
inline unsigned unmarkedBits(ByteBlock marks) noexcept {
    return ~markedBits(marks) & 0xFFFFu;
}

#endif

// The end of the run of bytes from `pos` that `table` holds, one byte at a time.
inline std::size_t tableRunEnd(const Byte* s, std::size_t n, std::size_t pos,
                               const std::array<bool, 256>& table) noexcept {
    while (pos < n && table[s[pos]])
        ++pos;
    return pos;
}

#if WERTAN_LEXERS_SSE2
// The end of the run of bytes from `pos` that `table` holds; `mark` marks the same bytes of a block.
template <typename Mark>
inline std::size_t runEnd(const Byte* s, std::size_t n, std::size_t pos, const std::array<bool, 256>& table,
                          Mark mark) noexcept {
    if (n < kBlockSize) return tableRunEnd(s, n, pos, table);
    for (; pos + kBlockSize <= n; pos += kBlockSize)
        if (const unsigned stop = unmarkedBits(mark(loadBlock(s + pos))))
            return pos + unsigned(__builtin_ctz(stop));
    if (pos >= n) return pos;
    // The rest lies in the line's last block, whose bytes before `pos` are shifted out.
    const std::size_t base = n - kBlockSize;
    const unsigned stop = unmarkedBits(mark(loadBlock(s + base))) >> (pos - base);
    return stop ? pos + unsigned(__builtin_ctz(stop)) : n;
}
#define WERTAN_RUN_END(s, n, pos, table, blockExpression)                                                    \
    runEnd(s, n, pos, table, [](ByteBlock block) noexcept { return blockExpression; })
#else
#define WERTAN_RUN_END(s, n, pos, table, blockExpression) tableRunEnd(s, n, pos, table)
#endif

// Letters, digits and "_".
inline std::size_t identEnd(const Byte* s, std::size_t n, std::size_t pos) noexcept {
    return WERTAN_RUN_END(s, n, pos, kIdentChar,
                          blockOr(blockOr(blockLetters(block), blockDigits(block)), blockEquals(block, '_')));
}

// Blanks: bytes 1 to 32 but the line breaks.
inline std::size_t blankRunEnd(const Byte* s, std::size_t n, std::size_t pos) noexcept {
    return WERTAN_RUN_END(
        s, n, pos, kBlankRun,
        blockAndNot(blockInRange(block, 1, 32), blockOr(blockEquals(block, '\n'), blockEquals(block, '\r'))));
}

} // namespace wertan::lexers::detail
