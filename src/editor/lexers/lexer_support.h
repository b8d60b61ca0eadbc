#pragma once
// Internal helpers of the lexers: byte tables, ASCII case folding, keyword sets, the token writer.
#include "editor/lexers/lexer_types.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wertan::lexers::detail {

using Byte = unsigned char;

// A table of 256 flags, built at compile time from a predicate over the byte value.
template <typename Pred> constexpr std::array<bool, 256> makeByteSet(Pred pred) {
    std::array<bool, 256> set{};
    for (int c = 0; c < 256; ++c)
        set[std::size_t(c)] = pred(c);
    return set;
}

constexpr bool isAsciiLetter(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool isDigit(int c) {
    return c >= '0' && c <= '9';
}
constexpr bool isHexDigit(int c) {
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Letters, digits and the underscore: the identifier characters of every language here.
inline constexpr auto kIdentChar =
    makeByteSet([](int c) { return isAsciiLetter(c) || isDigit(c) || c == '_'; });
inline constexpr auto kDigit = makeByteSet([](int c) { return isDigit(c); });
inline constexpr auto kHexDigit = makeByteSet([](int c) { return isHexDigit(c); });
// The bytes that continue a run of blanks: 1 to 9, 11, 12 and 14 to 32.
inline constexpr auto kBlankRun =
    makeByteSet([](int c) { return c >= 1 && c <= 32 && c != '\n' && c != '\r'; });

// ASCII-only lower-case folding; every other byte maps to itself.
inline constexpr auto kFoldLower = [] {
    std::array<Byte, 256> fold{};
    for (int c = 0; c < 256; ++c)
        fold[std::size_t(c)] = Byte(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return fold;
}();

// A set of words matched whole and without regard to ASCII letter case. Open addressing over a
// table four times the size of the list, hashed on the length and three folded bytes, so a lookup
// costs one hash and usually one comparison.
class KeywordSet {
public:
    explicit KeywordSet(std::span<const std::string_view> words);

    bool contains(const Byte* text, std::size_t length) const noexcept {
        if (length == 0 || length > maxLength_) return false;
        std::size_t slot = slotOf(text, length);
        for (;;) {
            const std::uint16_t index = slots_[slot];
            if (index == kEmpty) return false;
            const Entry& entry = entries_[index];
            if (entry.length == length && equalFolded(folded_.data() + entry.offset, text, length))
                return true;
            slot = (slot + 1) & mask_;
        }
    }
    std::size_t size() const noexcept { return entries_.size(); }

private:
    struct Entry {
        std::uint32_t offset;
        std::uint32_t length;
    };
    static constexpr std::uint16_t kEmpty = 0xFFFF;

    // Fibonacci hashing of the length and the folded first, middle and last bytes; the
    // top bits of the product pick the slot.
    static std::uint32_t hash(const Byte* text, std::size_t length) noexcept {
        const std::uint32_t key = std::uint32_t(length) | std::uint32_t(kFoldLower[text[0]]) << 8 |
                                  std::uint32_t(kFoldLower[text[length >> 1]]) << 16 |
                                  std::uint32_t(kFoldLower[text[length - 1]]) << 24;
        return key * 0x9E3779B1u;
    }
    std::size_t slotOf(const Byte* text, std::size_t length) const noexcept {
        return hash(text, length) >> shift_;
    }
    static bool equalFolded(const char* folded, const Byte* text, std::size_t length) noexcept {
        for (std::size_t i = 0; i < length; ++i)
            if (Byte(folded[i]) != kFoldLower[text[i]]) return false;
        return true;
    }

    std::string folded_;
    std::vector<Entry> entries_;
    std::vector<std::uint16_t> slots_;
    std::size_t mask_ = 0;
    unsigned shift_ = 32;
    std::size_t maxLength_ = 0;
};

// Words of at most 16 ASCII bytes, each with a small value, found without a branch on the text: a
// hash without collisions (hash and displace over a table twice the size of the list) picks the one
// slot the word can be in, and one comparison of 16 bytes tells whether it is there.
class WordTable {
    struct Slot {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::uint8_t length = 0;
        std::uint8_t value = 0;
    };

public:
    enum class LetterCase { Exact, Ignored };
    struct Word {
        std::string_view text;
        std::uint8_t value; // not 0
    };
    static constexpr std::size_t kMaxLength = 16;

    // Throws std::invalid_argument for a word longer than kMaxLength, an empty word or a value of 0,
    // and for two words the hash cannot tell apart. Of two words equal but for letter case (when it
    // is ignored), the first is kept.
    WordTable(std::span<const Word> words, LetterCase letterCase);
    // Every word with the value 1.
    WordTable(std::span<const std::string_view> words, LetterCase letterCase);
    WordTable(const WordTable&) = delete;
    WordTable& operator=(const WordTable&) = delete;

    // The lookup: a copy of the table's fields that a scan loop keeps in registers (a table read
    // through a reference is read again after every token written).
    class Finder {
    public:
        // The value of the word line[start, start + length), or 0 when it is none of the words. With
        // letter case ignored, the word must hold no control byte (below 32, or 127), as names never
        // do: the comparison folds by setting bit 5.
        [[gnu::always_inline]] std::uint8_t find(const Byte* line, std::size_t lineLength, std::size_t start,
                                                 std::size_t length) const noexcept {
            if (length > kMaxLength) return 0;
            std::uint64_t low;
            std::uint64_t high;
            if (start + kMaxLength <= lineLength) [[likely]] {
                std::memcpy(&low, line + start, 8);
                std::memcpy(&high, line + start + 8, 8);
            } else if (lineLength >= kMaxLength) {
                // The line's last 16 bytes, shifted so that the word comes first.
                std::memcpy(&low, line + lineLength - kMaxLength, 8);
                std::memcpy(&high, line + lineLength - 8, 8);
                const unsigned shift = unsigned(8 * (start + kMaxLength - lineLength));
                const unsigned __int128 both = ((unsigned __int128)high << 64 | low) >> shift;
                low = std::uint64_t(both);
                high = std::uint64_t(both >> 64);
            } else {
                Byte padded[kMaxLength] = {};
                for (std::size_t i = 0; i < length; ++i)
                    padded[i] = line[start + i];
                std::memcpy(&low, padded, 8);
                std::memcpy(&high, padded + 8, 8);
            }
            low = (low | foldBits_) & kLengthMasks[length][0];
            high = (high | foldBits_) & kLengthMasks[length][1];
            const Slot& slot = slots_[slotOf(low, high)];
            const bool equal = (slot.low == low) & (slot.high == high) & (slot.length == length);
            return std::uint8_t(slot.value & -int(equal));
        }
        bool contains(const Byte* line, std::size_t lineLength, std::size_t start,
                      std::size_t length) const noexcept {
            return find(line, lineLength, start, length) != 0;
        }

    private:
        friend class WordTable;
        std::size_t slotOf(std::uint64_t low, std::uint64_t high) const noexcept {
            const std::uint64_t product = keyOf(low, high) * multiplier_;
            const std::size_t bucket = std::size_t(product >> bucketShift_);
            return (std::size_t(product >> 24) + displacement_[bucket]) & slotMask_;
        }

        const Slot* slots_ = nullptr;
        const std::uint16_t* displacement_ = nullptr;
        std::uint64_t multiplier_ = 0;
        std::size_t slotMask_ = 0;
        std::uint64_t foldBits_ = 0; // 0x20 in every byte when letter case is ignored
        unsigned bucketShift_ = 63;
    };

    Finder finder() const noexcept { return finder_; }
    std::uint8_t find(const Byte* line, std::size_t lineLength, std::size_t start,
                      std::size_t length) const noexcept {
        return finder_.find(line, lineLength, start, length);
    }
    bool contains(const Byte* line, std::size_t lineLength, std::size_t start,
                  std::size_t length) const noexcept {
        return finder_.contains(line, lineLength, start, length);
    }

private:
    // Per word length, the masks that keep its bytes of the two 8-byte halves.
    static constexpr auto kLengthMasks = [] {
        std::array<std::array<std::uint64_t, 2>, kMaxLength + 1> masks{};
        for (std::size_t length = 0; length <= kMaxLength; ++length)
            for (std::size_t i = 0; i < length; ++i)
                masks[length][i / 8] |= std::uint64_t(0xFF) << (8 * (i % 8));
        return masks;
    }();

    // The key the hash is taken of: one addition joins the halves (distinct words of the table have
    // distinct keys, which the constructor checks).
    static std::uint64_t keyOf(std::uint64_t low, std::uint64_t high) noexcept {
        return low + std::rotl(high, 29);
    }
    // Places the words into `slotCount` slots with the hash of `multiplier`; false when it fails.
    bool place(const std::vector<Slot>& entries, std::size_t slotCount, std::uint64_t multiplier);

    std::vector<Slot> slots_;
    std::vector<std::uint16_t> displacement_;
    Finder finder_;
};

// Writes tokens into a prepared TokenBuffer. A line of n bytes has at most n tokens, so the buffer
// is prepared once per line and writing needs no bounds checks.
class TokenWriter {
public:
    TokenWriter(TokenBuffer& buffer, std::size_t lineLength, Language language)
        : buffer_(buffer), first_(buffer.prepare(lineLength)), next_(first_), language_(language) {}
    ~TokenWriter() { buffer_.setSize(std::size_t(next_ - first_)); }
    TokenWriter(const TokenWriter&) = delete;
    TokenWriter& operator=(const TokenWriter&) = delete;

    void add(std::size_t start, std::size_t end, Attribute attribute) noexcept {
        if constexpr (std::endian::native == std::endian::little) {
            // Two stores instead of four: offset and length, then attribute and language.
            static_assert(offsetof(Token, length) == 4 &&
                          offsetof(Token, language) == offsetof(Token, attribute) + 1);
            const std::uint64_t span = std::uint64_t(std::uint32_t(start)) | std::uint64_t(end - start) << 32;
            const auto kinds = std::uint16_t(std::uint16_t(attribute) | std::uint16_t(language_) << 8);
            auto* bytes = reinterpret_cast<unsigned char*>(next_++);
            std::memcpy(bytes + offsetof(Token, start), &span, sizeof span);
            std::memcpy(bytes + offsetof(Token, attribute), &kinds, sizeof kinds);
        } else {
            *next_++ = Token{std::uint32_t(start), std::uint32_t(end - start), attribute, language_};
        }
    }

private:
    TokenBuffer& buffer_;
    Token* first_;
    Token* next_;
    Language language_;
};

inline constexpr auto kBinaryDigit = makeByteSet([](int c) { return c == '0' || c == '1'; });
inline constexpr auto kOctalDigit = makeByteSet([](int c) { return c >= '0' && c <= '7'; });

// The end of a run of digits of the set with single underscores between them ("1_000"), from
// `pos`; pos itself when no digit is there.
std::size_t digitRunEnd(const Byte* text, std::size_t length, std::size_t pos,
                        const std::array<bool, 256>& digits) noexcept;

// The end of a quoted string from `from` (the first byte inside it), where a backslash takes the
// next byte along: the position after the closing quote, or npos when the line ends first, with
// `continued` set when the line ends in a backslash that carries the string on to the next line.
std::size_t quotedEndOrContinued(const Byte* text, std::size_t length, std::size_t from, Byte quote,
                                 bool& continued) noexcept;

// Throws std::length_error for a line too long for 32-bit token offsets.
void checkLineLength(std::size_t length);

// Position of the first "*/" at or after `from`, or npos.
std::size_t findCommentEnd(const Byte* text, std::size_t length, std::size_t from) noexcept;

} // namespace wertan::lexers::detail
