#pragma once

#include <string>
#include <string_view>

// Byte escapes that the system writes into names: "%NN" in trash info files and URIs, "\xNN" in the
// label links udev makes.
namespace platform {

/// The value of a hexadecimal digit of either case, -1 for any other byte.
int HexDigitValue(char c);

/// Turns every "%NN" into the byte NN; a '%' without two hex digits after it stays as it is.
std::string PercentDecode(std::string_view text);

/// Turns every "\xNN" into the byte NN; a backslash without "x" and two hex digits stays as it is.
std::string DecodeHexEscapes(std::string_view text);

} // namespace platform
