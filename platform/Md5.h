#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// MD5 (RFC 1321). Not for anything that must resist an attacker: the desktop's thumbnail cache names
// its files by the MD5 of the original's URI, and every program that shares the cache must agree.
namespace platform {

/// The 16-byte digest of `bytes`.
std::array<uint8_t, 16> Md5(std::string_view bytes);

/// The digest as 32 lowercase hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

} // namespace platform
