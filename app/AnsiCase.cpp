#include "app/AnsiCase.h"

#include "platform/CodePage.h"

std::string UpperCaseAnsi(std::string_view text) {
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

bool EqualNoCaseAnsi(std::string_view a, std::string_view b) {
    return UpperCaseAnsi(a) == UpperCaseAnsi(b);
}
