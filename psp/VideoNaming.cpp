#include "psp/VideoNaming.h"

#include "platform/CodePage.h"
#include "platform/PathMap.h"
#include "psp/PathHelpers.h"
#include "psp/VideoTitleText.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kHighestVideoNumber = 99999;
constexpr std::string_view kVideoExtension = ".MP4";
constexpr std::string_view kThumbnailExtension = ".THM";
// GetPathKind: nothing there, and a drive that is not ready; GetDriveState: a ready drive.
constexpr int kNothing = 0;
constexpr int kNotReady = 4;
constexpr int kReadyPath = 2;

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The longest prefix of `text` (ANSI code page) ending on a character boundary whose host (UTF-8) form
// takes at most `limit` bytes. Under Shift-JIS a character grows on the host: a double-byte one to
// two or three bytes, a half-width katakana from one byte to three.
size_t HostBoundaryAtOrBefore(std::string_view text, size_t limit) {
    if (platform::GetACP() == platform::kCodePageUtf8) {
        return CharacterBoundaryAtOrBefore(text, limit);
    }
    if (const auto whole = platform::AnsiToHost(text); whole && whole->size() <= limit) {
        return text.size();
    }
    size_t position = 0;
    size_t hostBytes = 0;
    while (position < text.size()) {
        const bool doubleByte =
            platform::IsLeadByte(static_cast<unsigned char>(text[position])) && position + 1 < text.size();
        const size_t length = doubleByte ? 2 : 1;
        const auto host = platform::AnsiToHost(text.substr(position, length));
        // A character the host cannot take fails the rename anyway; counted at its widest.
        hostBytes += host ? host->size() : 3;
        if (hostBytes > limit) {
            break;
        }
        position += length;
    }
    return position;
}

} // namespace

int IsVideoFileName(std::string_view name) {
    if (name.size() < 8 || name.substr(0, 3) != "M4V") {
        return 0;
    }
    for (size_t i = 3; i < 8; ++i) {
        if (!IsAsciiDigit(name[i])) {
            return 0;
        }
    }
    std::string_view rest = name.substr(8);
    return rest.size() == kVideoExtension.size() && CompareNoCaseDbcs(rest, kVideoExtension, 4) == 0 ? 1 : 0;
}

std::string MakeNextVideoName(std::string_view folder) {
    return MakeNextVideoName(folder, 1);
}

std::string MakeNextVideoName(std::string_view folder, int firstNumber) {
    std::string base = std::string(folder) + "\\M4V";
    // The caller names a file by appending an extension; that full name must still be a valid path.
    if (base.size() + 5 + kVideoExtension.size() > platform::kMaxPathBytes) {
        return {};
    }
    // Every probe names a file on the same drive, so one question to the drive (a statfs) answers for
    // all of them; a drive letter not in use finds nothing anywhere.
    const int drive = GetDriveState(base);
    if (drive == kNotReady) {
        return {};
    }
    auto kind = [&](const std::string& path) {
        return drive == kReadyPath ? GetPathKindOnReadyDrive(path) : kNothing;
    };
    for (int number = std::max(firstNumber, 1); number <= kHighestVideoNumber; ++number) {
        char digits[12]; // room for any int, which is what the compiler checks
        std::snprintf(digits, sizeof digits, "%05d", number);
        std::string name = base + digits;
        if (kind(name + std::string(kVideoExtension)) == kNothing &&
            kind(name + std::string(kThumbnailExtension)) == kNothing) {
            return name;
        }
    }
    return {};
}

bool IsUsableTitleName(std::string_view titleWithExtension) {
    if (titleWithExtension.size() <= kVideoExtension.size() || titleWithExtension.front() == '.') {
        return false;
    }
    for (size_t i = 0; i < titleWithExtension.size(); ++i) {
        if (platform::IsLeadByte(static_cast<unsigned char>(titleWithExtension[i]))) {
            ++i;
        } else if (titleWithExtension[i] == '\\' || titleWithExtension[i] == '/') {
            return false;
        }
    }
    return true;
}

std::optional<std::string> MakeTitleFileName(std::string_view folder, std::string_view titleWithExtension) {
    if (!IsUsableTitleName(titleWithExtension) ||
        folder.size() + kVideoExtension.size() >= platform::kMaxPathBytes) {
        return std::nullopt;
    }
    const size_t extensionBytes = kVideoExtension.size();
    const std::string_view text = titleWithExtension.substr(0, titleWithExtension.size() - extensionBytes);
    // A name over the file system's limit, or a path over MAX_PATH, would be no name at all: the title
    // is cut to fit rather than given up.
    size_t cut = CharacterBoundaryAtOrBefore(text, platform::kMaxPathBytes - folder.size() - extensionBytes);
    cut = HostBoundaryAtOrBefore(text.substr(0, cut), kMaxHostNameBytes - extensionBytes);
    if (cut == 0) {
        return std::nullopt;
    }
    return std::string(text.substr(0, cut)).append(titleWithExtension.substr(text.size()));
}
