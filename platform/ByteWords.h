#pragma once

// Looking over text eight bytes at a time, for the loops that run once per name of a listing: most
// names hold none of the bytes looked for, and a word without one is passed at once.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform::words {

inline constexpr uint64_t kOnes = 0x0101010101010101;
inline constexpr uint64_t kHighBits = 0x8080808080808080;

/// The eight bytes of `text` from `pos` on (there must be eight).
inline uint64_t Load(std::string_view text, size_t pos) {
    uint64_t word;
    std::memcpy(&word, text.data() + pos, sizeof word);
    return word;
}

/// True when a byte of `word` is below `limit` (at most 0x80).
constexpr bool HasByteBelow(uint64_t word, unsigned char limit) {
    return ((word - kOnes * limit) & ~word & kHighBits) != 0;
}

/// True when a byte of `word` is `byte`.
constexpr bool HasByte(uint64_t word, unsigned char byte) {
    return HasByteBelow(word ^ (kOnes * byte), 1);
}

/// True when a byte of `word` is beyond ASCII.
constexpr bool HasHighByte(uint64_t word) {
    return (word & kHighBits) != 0;
}

/// True when `isHit` holds for none of the words that cover `text`, which has eight bytes or more; the
/// last word overlaps the one before it rather than leave bytes over.
template <typename IsHit> bool NoWordHits(std::string_view text, IsHit isHit) {
    for (size_t pos = 0; pos + sizeof(uint64_t) <= text.size(); pos += sizeof(uint64_t)) {
        if (isHit(Load(text, pos))) {
            return false;
        }
    }
    return !isHit(Load(text, text.size() - sizeof(uint64_t)));
}

} // namespace platform::words
