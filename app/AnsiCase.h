#pragma once

#include <string>
#include <string_view>

// Letter case of location strings in the ANSI code page.

/// Upper-cases the single-byte letters a-z, stepping over double-byte characters whole so that a trail
/// byte is never taken for a letter.
std::string UpperCaseAnsi(std::string_view text);
/// True when the two strings are equal once both are upper-cased as above.
bool EqualNoCaseAnsi(std::string_view a, std::string_view b);
