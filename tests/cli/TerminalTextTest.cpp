#include "cli/TerminalText.h"

#include <gtest/gtest.h>

namespace {

// Escaping goes run by run: what lies before, between and after the escaped bytes must come out whole,
// and every kind of byte must be escaped exactly where its function says.
TEST(TerminalText, EscapesExactlyTheBytesEachFunctionNames) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string text;
        std::string controlBytes; // EscapeControlBytes
        std::string forTerminal;  // EscapeForTerminal
    };
    const Case cases[] = {
        {"plain", "M4V00001.MP4", "M4V00001.MP4", "M4V00001.MP4"},
        {"empty", "", "", ""},
        {"control bytes at both ends", "\nab\t", "\\012ab\\011", "\\012ab\\011"},
        {"NUL and DEL", "a\0b\x7f"s, "a\\000b\\177", "a\\000b\\177"},
        {"backslashes kept or escaped", "P:\\A\\b", "P:\\A\\b", "P:\\134A\\134b"},
        {"only escaped bytes", "\\\x01", "\\\\001", "\\134\\001"},
        {"bytes beyond ASCII pass", "運動会\x1b", "運動会\\033", "運動会\\033"},
        {"0xFF and 0x80 pass", "\xff\x80", "\xff\x80", "\xff\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cli::EscapeControlBytes(c.text), c.controlBytes) << c.what;
        EXPECT_EQ(cli::EscapeForTerminal(c.text), c.forTerminal) << c.what;
    }
    // A host name the code page cannot hold shows its bytes beyond ASCII as well.
    EXPECT_EQ(cli::detail::EscapeBytes("a\xe9\\\x7f", true, true), "a\\351\\134\\177");
}

} // namespace
