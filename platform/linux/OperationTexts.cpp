/*
 * Builds the Japanese message texts of the file operations as UTF-8 strings. The error functions
 * differ only in their verb phrase and share one layout, name in quotes, verb, colon, reason,
 * where the reason is often the text ReasonOf gives for an errno value. Sizes are formatted in
 * whole numbers, without floating point, and names are cut out of ANSI locations and converted
 * before they go into a message. Nothing here keeps state between calls.
 */
#include "platform/linux/OperationTexts.h"

#include "platform/CodePage.h"
#include "platform/Utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace platform::host::texts {

namespace {

std::string Quoted(std::string_view name, std::string_view rest) {
    std::string text = "'";
    text += name;
    text += "' ";
    text += rest;
    return text;
}

std::string WithReason(std::string_view name, std::string_view verb, std::string_view reason) {
    std::string text = Quoted(name, verb);
    text += ": ";
    text += reason;
    return text;
}

// A host path as a line of a message: a tab or newline in a name must not look like the layout.
std::string ShownHostPath(std::string_view path) {
    std::string shown;
    for (size_t pos = 0; pos < path.size();) {
        const size_t length = utf8::SequenceLength(path, pos);
        const auto byte = static_cast<unsigned char>(path[pos]);
        // A tab in a name comes out as \x09. Only one byte is consumed, so a valid character right
        // after a bad byte is still shown as itself.
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
            pos += 1;
        } else {
            shown.append(path, pos, length);
            pos += length;
        }
    }
    return shown;
}

} // namespace

std::string GroupedBytes(uint64_t bytes) {
    const std::string digits = std::to_string(bytes);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three. For 1234567 that is
        // before the 2 (six left) and before the 5 (three left), giving 1,234,567; the test on i
        // keeps 123 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return grouped + " バイト";
}

std::string ReasonOf(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "ディスクの空き領域が不足しています";
    case EACCES:
    case EPERM:
        return "アクセスが拒否されました";
    case EROFS:
        return "ディスクは書き込み禁止になっています";
    case ENOENT:
        return "ファイルが見つかりません";
    case EIO:
        return "I/O デバイス エラーが発生しました";
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
        return "デバイスの準備ができていません";
    case EFBIG:
        return "ファイルが大きすぎます";
    case ENAMETOOLONG:
        return std::string(kNameTooLong);
    case EEXIST:
        return "同じ名前のファイルが既にあります";
    case ENOTEMPTY:
        return "フォルダーが空ではありません";
    default:
        break;
    }
    char buffer[256];
    // This relies on the GNU strerror_r, which returns the text; the pointer may lead to a
    // constant string and not to the buffer, so the return value is what must be used.
    return strerror_r(error, buffer, sizeof buffer);
}

std::string CopyError(std::string_view name, std::string_view reason) {
    return WithReason(name, "をコピーできません", reason);
}

std::string CopyIntoError(std::string_view name, std::string_view reason) {
    return WithReason(name, "にコピーできません", reason);
}

std::string MoveError(std::string_view name, std::string_view reason) {
    return WithReason(name, "を移動できません", reason);
}

std::string MoveIntoError(std::string_view name, std::string_view reason) {
    return WithReason(name, "に移動できません", reason);
}

std::string DeleteError(std::string_view name, std::string_view reason) {
    return WithReason(name, "を削除できません", reason);
}

std::string FlushError(std::string_view name, std::string_view reason) {
    return WithReason(name, "への書き込みを完了できません", reason);
}

std::string SizeText(uint64_t bytes) {
    constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1024) {
        return std::to_string(bytes) + " バイト";
    }
    // Hundredths of the unit, cut rather than rounded, as the shell shows sizes.
    size_t unit = 0;
    // Counted in units of one step below kUnits[unit]: bytes while the unit is KB, KB while it is
    // MB.
    uint64_t scaled = bytes;
    // The step up comes at 1000 and not 1024, so four digits never appear before the unit:
    // 1,023,999 bytes give 999 KB, 1,024,000 give 0.97 MB. It also keeps the value small enough
    // that the multiplication by 100 cannot overflow.
    while (scaled >= 1000 * 1024 && unit + 1 < std::size(kUnits)) {
        scaled /= 1024;
        ++unit;
    }
    const uint64_t hundredths = scaled * 100 / 1024;
    char text[32];
    // The three branches keep three significant digits: 1536 bytes are 150 hundredths and read
    // 1.50 KB, 26,624 are 2600 and read 26.0 KB, 204,800 are 20000 and read 200 KB.
    if (hundredths < 1000) {
        std::snprintf(text, sizeof text, "%u.%02u %s", static_cast<unsigned>(hundredths / 100),
                      static_cast<unsigned>(hundredths % 100), kUnits[unit]);
    } else if (hundredths < 10000) {
        std::snprintf(text, sizeof text, "%u.%u %s", static_cast<unsigned>(hundredths / 100),
                      static_cast<unsigned>(hundredths / 10 % 10), kUnits[unit]);
    } else {
        std::snprintf(text, sizeof text, "%u %s", static_cast<unsigned>(hundredths / 100), kUnits[unit]);
    }
    return text;
}

std::string NotEnoughSpace(uint64_t needed, uint64_t free) {
    std::string neededText = SizeText(needed);
    std::string freeText = SizeText(free);
    // 26,700 needed and 26,650 free would both read 26.0 KB, and the message would seem to
    // contradict itself; in bytes the difference shows.
    if (neededText == freeText) {
        neededText = GroupedBytes(needed);
        freeText = GroupedBytes(free);
    }
    return "ディスクの空き領域が不足しています (必要な領域: " + neededText + "、空き領域: " + freeText + ")";
}

std::string DroppedFilesLeftOut(const std::vector<std::string>& hostPaths) {
    constexpr size_t kShownPaths = 10;
    std::string text =
        "次の項目はドライブ文字で表せる場所にないか、名前に \\ や制御文字を含むため、コピーできません:";
    for (size_t i = 0; i < hostPaths.size() && i < kShownPaths; ++i) {
        text += '\n';
        text += ShownHostPath(hostPaths[i]);
    }
    // Twelve paths give ten lines and then a count of 2, which keeps the message from growing with
    // the list.
    if (hostPaths.size() > kShownPaths) {
        text += "\nほか " + std::to_string(hostPaths.size() - kShownPaths) + " 個";
    }
    return text;
}

std::string ConfirmDelete(bool permanent, size_t count, std::string_view name) {
    // The name is used for a single item only; for several the count takes its place.
    if (count == 1) {
        return std::string("'").append(name).append(permanent ? "' を削除しますか?"
                                                              : "' をごみ箱に移しますか?");
    }
    return std::string("これらの ")
        .append(std::to_string(count))
        .append(permanent ? " 個の項目を削除しますか?" : " 個の項目をごみ箱に移しますか?");
}

std::string ConfirmNuke(std::string_view name) {
    return Quoted(name, "はごみ箱に移動できません。完全に削除しますか?");
}

std::string NameOfLocation(std::string_view location) {
    // Separators that are not the second byte of a double-byte character; a trailing one is ignored.
    size_t last = std::string_view::npos;
    // The separator before the last one, needed when the location ends in a separator.
    size_t before = std::string_view::npos;
    for (size_t pos = 0; pos < location.size(); ++pos) {
        if (IsLeadByte(static_cast<unsigned char>(location[pos]))) {
            ++pos;
        } else if (location[pos] == '\\') {
            before = last;
            last = pos;
        }
    }
    std::string_view name = location;
    if (last != std::string_view::npos && last + 1 < location.size()) {
        // For C:\dir\file the last separator is at 6, and the name is what follows it.
        name = location.substr(last + 1);
    } else if (last + 1 == location.size() && before != std::string_view::npos) {
        name = location.substr(before + 1, last - before - 1);
    }
    if (auto utf8 = AnsiToHost(name)) {
        return *utf8;
    }
    // When the conversion fails the name is still shown as far as possible: ASCII bytes stay and
    // every other byte becomes a question mark, which keeps the message valid UTF-8.
    std::string shown;
    for (char c : name) {
        shown += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    }
    return shown;
}

} // namespace platform::host::texts
