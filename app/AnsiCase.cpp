#include "app/AnsiCase.h"

#include "platform/CodePage.h"

#include <QChar>
#include <QList>
#include <QString>

namespace {

// Only a-z, stepping over double-byte characters whole: for bytes that are no text of the code page.
std::string UpperCaseLettersOnly(std::string_view text) {
    std::string upper(text);
    for (size_t i = 0; i < upper.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(upper[i]);
        if (platform::IsLeadByte(byte) && i + 1 < upper.size()) {
            ++i;
        } else if (byte >= 'a' && byte <= 'z') {
            upper[i] = static_cast<char>(byte - 'a' + 'A');
        }
    }
    return upper;
}

} // namespace

std::string UpperCaseAnsi(std::string_view text) {
    // Every character of the code page is upper-cased as one character, through its UTF-16 form: an
    // accented or full-width letter counts like a-z, and a trail byte is never a letter of its own.
    const std::optional<std::u16string> wide = platform::AnsiToWide(text);
    if (!wide) {
        return UpperCaseLettersOnly(text);
    }
    const QString source = QString::fromStdU16String(*wide);
    QString upper;
    upper.reserve(source.size());
    for (const uint c : source.toUcs4()) {
        const char32_t mapped = QChar::toUpper(static_cast<char32_t>(c));
        upper.append(QString::fromUcs4(&mapped, 1));
    }
    const std::u16string upperWide = upper.toStdU16String();
    std::string result = platform::WideToAnsi(upperWide);
    // An upper case that the code page lacks would come back as a stand-in; keep the text as it was.
    if (platform::AnsiToWide(result) != upperWide) {
        return UpperCaseLettersOnly(text);
    }
    return result;
}

bool EqualNoCaseAnsi(std::string_view a, std::string_view b) {
    return UpperCaseAnsi(a) == UpperCaseAnsi(b);
}
