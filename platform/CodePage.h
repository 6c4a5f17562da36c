#pragma once

#include <optional>
#include <string>
#include <string_view>

// Location strings are narrow strings in the ANSI code page of the platform: 932 (Shift-JIS) under a
// Shift-JIS locale, 65001 (UTF-8) otherwise. Host file names on Linux are UTF-8 bytes.
namespace platform {

constexpr unsigned kCodePageShiftJis = 932;
constexpr unsigned kCodePageUtf8 = 65001;

/// The ANSI code page in force (read once from the locale at start-up unless set).
unsigned GetACP();
/// Sets the ANSI code page; for start-up and tests.
void SetACP(unsigned codePage);

/// The ANSI code page for a locale's character set name (nl_langinfo(CODESET)): 932 for the Shift-JIS
/// names, 65001 for everything else.
unsigned CodePageOfCodeset(std::string_view codeset);

/// Sets the code page for a scope (tests).
class ScopedCodePage {
public:
    explicit ScopedCodePage(unsigned codePage) : m_previous(GetACP()) { SetACP(codePage); }
    ~ScopedCodePage() { SetACP(m_previous); }
    ScopedCodePage(const ScopedCodePage&) = delete;
    ScopedCodePage& operator=(const ScopedCodePage&) = delete;

private:
    unsigned m_previous;
};

/// True when the byte begins a double-byte character of the ANSI code page: 0x81-0x9F and 0xE0-0xFC
/// for 932; never for UTF-8, whose ASCII bytes cannot occur inside a sequence.
bool IsLeadByte(unsigned char byte);

/// UTF-16 to ANSI. Characters the code page cannot hold become '?' (the default character).
std::string WideToAnsi(std::u16string_view text);
/// ANSI to UTF-16; nullopt when the bytes are not valid in the code page.
std::optional<std::u16string> AnsiToWide(std::string_view text);

/// Host (UTF-8) to ANSI exactly; nullopt when the name cannot be represented without loss.
std::optional<std::string> HostToAnsi(std::string_view utf8);
/// ANSI to host (UTF-8); nullopt when the bytes are not valid in the code page.
std::optional<std::string> AnsiToHost(std::string_view ansi);

/// A UTF-8 literal of the source in the ANSI code page (UI names, special folder names).
std::string Ansi(std::string_view utf8Literal);

} // namespace platform
