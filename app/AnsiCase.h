#pragma once

#include <string>
#include <string_view>

// Letter case of location strings in the ANSI code page.

/// Upper-cases every letter of the code page, a double-byte character as one character, so that a
/// trail byte is never taken for a letter. Bytes that are no text of the code page keep all but a-z.
std::string UpperCaseAnsi(std::string_view text);
/// True when the two strings are equal once both are upper-cased as above.
bool EqualNoCaseAnsi(std::string_view a, std::string_view b);
