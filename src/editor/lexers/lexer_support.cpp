/*
 * Builds the lexers' two word lookups and the byte scans they share. KeywordSet keeps lower-cased
 * copies of its words in one buffer and finds them by linear probing. WordTable packs each word
 * into two 64-bit halves, groups them into buckets by a multiplier, and gives each bucket, largest
 * first, a displacement that puts all its words into free slots; the Finder reads the resulting
 * arrays. The scans find comment ends, digit runs with "_" separators and quoted-string ends
 * within one line.
 */
#include "editor/lexers/lexer_support.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace wertan::lexers::detail {

KeywordSet::KeywordSet(std::span<const std::string_view> words) {
    // The table doubles from 16 slots until it reaches four times the word count, and shift_ drops
    // with each doubling. For 10 words: 40 slots are needed, giving 64 slots, shift_ 26 and mask_
    // 63.
    std::size_t tableSize = 16;
    shift_ = 28;
    while (tableSize < words.size() * 4) {
        tableSize *= 2;
        --shift_;
    }
    slots_.assign(tableSize, kEmpty);
    mask_ = tableSize - 1;
    for (std::string_view word : words) {
        if (word.empty()) continue;
        const auto* bytes = reinterpret_cast<const Byte*>(word.data());
        if (contains(bytes, word.size())) continue; // the same word in another letter case
        const Entry entry{std::uint32_t(folded_.size()), std::uint32_t(word.size())};
        for (Byte c : word)
            folded_.push_back(char(kFoldLower[c]));
        std::size_t slot = slotOf(bytes, word.size());
        // With at most a quarter of the slots used, probing forward and wrapping through mask_
        // always reaches a free slot.
        while (slots_[slot] != kEmpty)
            slot = (slot + 1) & mask_;
        slots_[slot] = std::uint16_t(entries_.size());
        entries_.push_back(entry);
        if (word.size() > maxLength_) maxLength_ = word.size();
    }
}

WordTable::WordTable(std::span<const Word> words, LetterCase letterCase) {
    Finder& f = finder_;
    // With case ignored, 0x20 is ORed into every key byte, mapping ASCII capitals onto lower case.
    f.foldBits_ = letterCase == LetterCase::Ignored ? 0x2020202020202020u : 0;
    std::vector<Slot> entries;
    for (const Word& word : words) {
        // Value 0 is refused because a lookup result of 0 means no word, as the JavaScript lexer's
        // kNotKeyword reads it.
        if (word.text.empty() || word.text.size() > kMaxLength || word.value == 0)
            throw std::invalid_argument("word table: empty or long word");
        Byte padded[kMaxLength] = {};
        std::memcpy(padded, word.text.data(), word.text.size());
        Slot entry;
        std::memcpy(&entry.low, padded, 8);
        std::memcpy(&entry.high, padded + 8, 8);
        entry.low = (entry.low | f.foldBits_) & kLengthMasks[word.text.size()][0];
        entry.high = (entry.high | f.foldBits_) & kLengthMasks[word.text.size()][1];
        entry.length = std::uint8_t(word.text.size());
        entry.value = word.value;
        // A word repeating an earlier key and length is dropped and the earlier value stays. The
        // JavaScript keyword table lists expression keywords first, so they keep
        // kExpressionKeyword.
        const bool known = std::any_of(entries.begin(), entries.end(), [&](const Slot& other) {
            return other.low == entry.low && other.high == entry.high && other.length == entry.length;
        });
        if (known) continue;
        for (const Slot& other : entries)
            if (keyOf(other.low, other.high) == keyOf(entry.low, entry.high))
                throw std::invalid_argument("word table: two words with one hash key");
        entries.push_back(entry);
    }
    // Twice as many slots as words, half as many buckets as slots; multipliers are tried in turn
    // until every bucket finds a displacement that puts its words into free slots.
    std::size_t slotCount = 16;
    // 270 distinct words give 1024 slots and 512 buckets.
    while (slotCount < 2 * entries.size())
        slotCount *= 2;
    // Each attempt steps a 64-bit linear congruential sequence and passes it with the low bit set,
    // so the multiplier is odd. Every 200 failures the slot count doubles. The loop ends only when
    // place succeeds.
    std::uint64_t seed = 0x2545F4914F6CDD1Du;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 200) {
            slotCount *= 2;
            attempt = 0;
        }
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        if (place(entries, slotCount, seed | 1)) return;
    }
}

namespace {
std::vector<WordTable::Word> WithValueOne(std::span<const std::string_view> words) {
    std::vector<WordTable::Word> valued;
    for (std::string_view word : words)
        valued.push_back({word, 1});
    return valued;
}
} // namespace

WordTable::WordTable(std::span<const std::string_view> words, LetterCase letterCase)
    : WordTable(WithValueOne(words), letterCase) {}

bool WordTable::place(const std::vector<Slot>& entries, std::size_t slotCount, std::uint64_t multiplier) {
    Finder& f = finder_;
    const std::size_t bucketCount = slotCount / 2;
    displacement_.assign(bucketCount, 0);
    slots_.assign(slotCount, Slot{});
    f.slots_ = slots_.data();
    f.displacement_ = displacement_.data();
    f.slotMask_ = slotCount - 1;
    // The bucket is the top bits of key times multiplier: 512 buckets give a shift of 55, keeping
    // 9 bits.
    f.bucketShift_ = 64 - unsigned(std::countr_zero(bucketCount));
    f.multiplier_ = multiplier;
    std::vector<std::vector<const Slot*>> buckets(bucketCount);
    for (const Slot& entry : entries) {
        const std::uint64_t product = keyOf(entry.low, entry.high) * multiplier;
        buckets[std::size_t(product >> f.bucketShift_)].push_back(&entry);
    }
    std::vector<std::size_t> order(bucketCount);
    for (std::size_t b = 0; b < bucketCount; ++b)
        order[b] = b;
    // The largest buckets are placed while free slots are plentiful. Empty buckets sort last, so
    // the loop stops at the first one.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });
    std::vector<bool> taken(slotCount, false);
    for (std::size_t b : order) {
        if (buckets[b].empty()) break;
        bool placed = false;
        for (std::size_t d = 0; d < slotCount && d <= 0xFFFF && !placed; ++d) {
            displacement_[b] = std::uint16_t(d);
            std::vector<std::size_t> chosen;
            for (const Slot* entry : buckets[b]) {
                const std::size_t slot = f.slotOf(entry->low, entry->high);
                // A displacement fails if any word lands on a taken slot or on one already chosen
                // for its own bucket.
                if (taken[slot] || std::find(chosen.begin(), chosen.end(), slot) != chosen.end()) break;
                chosen.push_back(slot);
            }
            if (chosen.size() != buckets[b].size()) continue;
            for (std::size_t i = 0; i < chosen.size(); ++i) {
                taken[chosen[i]] = true;
                slots_[chosen[i]] = *buckets[b][i];
            }
            placed = true;
        }
        if (!placed) return false;
    }
    return true;
}

void checkLineLength(std::size_t length) {
    if (length > kMaxLineLength) throw std::length_error("line too long to colour");
}

std::size_t findCommentEnd(const Byte* text, std::size_t length, std::size_t from) noexcept {
    while (from + 1 < length) {
        const void* star = std::memchr(text + from, '*', length - 1 - from);
        if (!star) return std::string_view::npos;
        const std::size_t at = std::size_t(static_cast<const Byte*>(star) - text);
        if (text[at + 1] == '/') return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

std::size_t digitRunEnd(const Byte* text, std::size_t length, std::size_t pos,
                        const std::array<bool, 256>& digits) noexcept {
    // If there is no digit at pos, returns pos. One "_" is taken only between digits, so "1_000"
    // ends at 5 while "1__0" and "1_" end at 1.
    if (pos >= length || !digits[text[pos]]) return pos;
    ++pos;
    for (;;) {
        while (pos < length && digits[text[pos]])
            ++pos;
        if (pos + 1 < length && text[pos] == '_' && digits[text[pos + 1]])
            pos += 2;
        else
            return pos;
    }
}

std::size_t quotedEndOrContinued(const Byte* text, std::size_t length, std::size_t from, Byte quote,
                                 bool& continued) noexcept {
    // A backslash skips the next byte, so an escaped quote does not close. A backslash as the last
    // byte sets continued; otherwise an unclosed line returns npos with continued false.
    continued = false;
    for (std::size_t pos = from; pos < length; ++pos) {
        if (text[pos] == quote) return pos + 1;
        if (text[pos] == '\\') {
            if (pos + 1 == length) {
                continued = true;
                return std::string_view::npos;
            }
            ++pos;
        }
    }
    return std::string_view::npos;
}

} // namespace wertan::lexers::detail
