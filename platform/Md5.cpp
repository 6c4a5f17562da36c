/*
 * Digests input by folding it, 64 bytes at a time, into four 32-bit words that carry over from
 * block to block. Whole blocks are read straight from the caller's bytes, and only the remainder
 * is copied into a local buffer, where it is padded and folded in last. The hexadecimal form is
 * spelled out from the same binary digest.
 */
#include "platform/Md5.h"

#include <cstring>

namespace platform {
namespace {

// Per-round shift amounts and the constants floor(abs(sin(i + 1)) * 2^32).
constexpr std::array<uint32_t, 64> kMd5Shifts = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
constexpr std::array<uint32_t, 64> kMd5Sines = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// `bits` must stay within 1 to 31, since a shift by 32 is undefined; the shift table holds 4 to
// 23.
uint32_t Md5RotateLeft(uint32_t value, uint32_t bits) {
    return (value << bits) | (value >> (32 - bits));
}

// Reads exactly 64 bytes at `block` and updates `state` in place, so blocks must come in input
// order.
void Md5Block(std::array<uint32_t, 4>& state, const unsigned char* block) {
    std::array<uint32_t, 16> words{};
    for (size_t i = 0; i < 16; ++i) {
        // Built low byte first, whatever the host's byte order or the alignment of `block`: 01 02
        // 03 04 becomes 0x04030201.
        words[i] = static_cast<uint32_t>(block[4 * i]) | static_cast<uint32_t>(block[4 * i + 1]) << 8 |
                   static_cast<uint32_t>(block[4 * i + 2]) << 16 |
                   static_cast<uint32_t>(block[4 * i + 3]) << 24;
    }
    uint32_t a = state[0];
    uint32_t b = state[1];
    uint32_t c = state[2];
    uint32_t d = state[3];
    for (size_t i = 0; i < 64; ++i) {
        uint32_t mixed = 0;
        size_t word = 0;
        if (i < 16) {
            mixed = (b & c) | (~b & d);
            word = i;
        } else if (i < 32) {
            mixed = (d & b) | (~d & c);
            // Each later round visits all 16 words once in another order: here 1, 6, 11, 0 and so
            // on.
            word = (5 * i + 1) % 16;
        } else if (i < 48) {
            mixed = b ^ c ^ d;
            word = (3 * i + 5) % 16;
        } else {
            mixed = c ^ (b | ~d);
            word = (7 * i) % 16;
        }
        // `mixed` and the sum need the old values, so `a` is overwritten last and `b` is copied to
        // `c` before it changes.
        const uint32_t next = d;
        d = c;
        c = b;
        b += Md5RotateLeft(a + mixed + kMd5Sines[i] + words[word], kMd5Shifts[i]);
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

std::array<uint8_t, 16> Md5(std::string_view bytes) {
    std::array<uint32_t, 4> state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t whole = bytes.size() / 64;
    for (size_t block = 0; block < whole; ++block) {
        Md5Block(state, data + 64 * block);
    }
    // The rest, a one bit, zeros, and the length in bits: one block, or two when the rest is long.
    std::array<unsigned char, 128> tail{};
    const size_t rest = bytes.size() % 64;
    if (rest > 0) {
        std::memcpy(tail.data(), data + 64 * whole, rest);
    }
    tail[rest] = 0x80;
    // The marker and the 8 length bytes need 9 bytes: a rest of 55 just fits one block, 56 takes
    // two.
    const size_t tailBytes = rest < 56 ? 64 : 128;
    const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
    for (size_t i = 0; i < 8; ++i) {
        // The length goes low byte first into the last 8 bytes: for 3 input bytes, 24 bits,
        // tail[56] is 0x18.
        tail[tailBytes - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
    }
    for (size_t offset = 0; offset < tailBytes; offset += 64) {
        Md5Block(state, tail.data() + offset);
    }
    std::array<uint8_t, 16> digest{};
    for (size_t i = 0; i < 16; ++i) {
        // Each word gives its low byte first, so digest[5] is bits 8 to 15 of state[1].
        digest[i] = static_cast<uint8_t>(state[i / 4] >> (8 * (i % 4)));
    }
    return digest;
}

std::string Md5Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (const uint8_t byte : Md5(bytes)) {
        // High half first, so 0x0a gives "0a" and every byte keeps two digits.
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

} // namespace platform
