#include "platform/CodePage.h"

#include "platform/Utf8.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace platform {

namespace {

constexpr char kDefaultChar = '?';
constexpr const char* kShiftJisCharset = "WINDOWS-31J";

// The character set named by the locale variables ("ja_JP.SJIS@x" gives "SJIS").
std::string_view CodesetOfEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            std::string_view name = value;
            size_t dot = name.find('.');
            if (dot == std::string_view::npos) {
                return {};
            }
            name.remove_prefix(dot + 1);
            return name.substr(0, name.find('@'));
        }
    }
    return {};
}

unsigned CodePageOfLocale() {
    // A private locale object: reading the code page must not change the process locale.
    locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (!locale) {
        // A locale that is not installed still says which character set the user asked for.
        return CodePageOfCodeset(CodesetOfEnvironment());
    }
    const char* codeset = nl_langinfo_l(CODESET, locale);
    unsigned codePage = CodePageOfCodeset(codeset ? codeset : "");
    freelocale(locale);
    return codePage;
}

std::atomic<unsigned>& CodePageSlot() {
    static std::atomic<unsigned> slot{CodePageOfLocale()};
    return slot;
}

bool IsShiftJis() {
    return GetACP() == kCodePageShiftJis;
}

// One conversion direction; the descriptor is opened once per thread and reused.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(m_cd);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    /// The whole input converted, or nullopt when any part of it cannot be.
    std::optional<std::string> Convert(std::string_view input) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            return std::nullopt;
        }
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        std::string output(input.size() * 2 + 8, '\0');
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        char* out = output.data();
        size_t outLeft = output.size();
        while (inLeft > 0) {
            if (iconv(m_cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) {
                continue;
            }
            if (errno != E2BIG) {
                return std::nullopt;
            }
            size_t used = output.size() - outLeft;
            output.resize(output.size() * 2);
            out = output.data() + used;
            outLeft = output.size() - used;
        }
        output.resize(output.size() - outLeft);
        return output;
    }

private:
    iconv_t m_cd;
};

Converter& Utf8ToShiftJis() {
    thread_local Converter converter(kShiftJisCharset, "UTF-8");
    return converter;
}

Converter& ShiftJisToUtf8() {
    thread_local Converter converter("UTF-8", kShiftJisCharset);
    return converter;
}

// The 932 bytes of UTF-8 text when they convert back to the very same text. The converter also
// maps some characters one way only (U+00A5 YEN SIGN to 0x5C, which is the path separator; U+203E
// to '~'; U+301C to the 0x8160 of U+FF5E); those must not pass for an exact form.
std::optional<std::string> Utf8ToShiftJisExact(std::string_view utf8) {
    auto converted = Utf8ToShiftJis().Convert(utf8);
    if (!converted) {
        return std::nullopt;
    }
    auto back = ShiftJisToUtf8().Convert(*converted);
    if (!back || *back != utf8) {
        return std::nullopt;
    }
    return converted;
}

// UTF-8 to code page 932, each character without an exact counterpart as '?'.
std::string Utf8ToShiftJisLossy(std::string_view utf8) {
    if (auto whole = Utf8ToShiftJisExact(utf8)) {
        return *whole;
    }
    std::string result;
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t length = utf8::SequenceLength(utf8, pos);
        if (length == 0) {
            result += kDefaultChar;
            ++pos;
            continue;
        }
        auto one = Utf8ToShiftJisExact(utf8.substr(pos, length));
        result += one ? *one : std::string(1, kDefaultChar);
        pos += length;
    }
    return result;
}

} // namespace

unsigned CodePageOfCodeset(std::string_view codeset) {
    std::string name;
    for (char c : codeset) {
        if (c != '-' && c != '_') {
            name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
    }
    bool shiftJis =
        name == "SJIS" || name == "SHIFTJIS" || name == "CP932" || name == "WINDOWS31J" || name == "MS932";
    return shiftJis ? kCodePageShiftJis : kCodePageUtf8;
}

unsigned GetACP() {
    return CodePageSlot().load(std::memory_order_relaxed);
}

void SetACP(unsigned codePage) {
    CodePageSlot().store(codePage == kCodePageShiftJis ? kCodePageShiftJis : kCodePageUtf8,
                         std::memory_order_relaxed);
}

bool IsLeadByte(unsigned char byte) {
    if (!IsShiftJis()) {
        return false;
    }
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::string WideToAnsi(std::u16string_view text) {
    std::string utf8 = utf8::FromUtf16(text, kDefaultChar);
    return IsShiftJis() ? Utf8ToShiftJisLossy(utf8) : utf8;
}

std::optional<std::u16string> AnsiToWide(std::string_view text) {
    auto utf8 = AnsiToHost(text);
    if (!utf8) {
        return std::nullopt;
    }
    return utf8::ToUtf16(*utf8);
}

std::optional<std::string> HostToAnsi(std::string_view utf8) {
    if (!utf8::IsValid(utf8)) {
        return std::nullopt;
    }
    if (!IsShiftJis()) {
        return std::string(utf8);
    }
    return Utf8ToShiftJisExact(utf8);
}

std::optional<std::string> AnsiToHost(std::string_view ansi) {
    if (!IsShiftJis()) {
        if (!utf8::IsValid(ansi)) {
            return std::nullopt;
        }
        return std::string(ansi);
    }
    return ShiftJisToUtf8().Convert(ansi);
}

std::string Ansi(std::string_view utf8Literal) {
    if (!IsShiftJis()) {
        return std::string(utf8Literal);
    }
    return Utf8ToShiftJisLossy(utf8Literal);
}

} // namespace platform
