#include "psp/PathHelpers.h"

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Volumes.h"

#include <cstdint>

namespace {

enum DriveState { kNoDrive = 0, kReadyPath = 2, kReadyBareDrive = 3, kNotReady = 4 };

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

unsigned char FoldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Callers hand over C-style names; a byte walk ends at the first zero byte as it would there.
std::string_view UpToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// Past the end of a view a string reads as its terminating zero.
unsigned char ByteAt(std::string_view text, size_t position) {
    return position < text.size() ? static_cast<unsigned char>(text[position]) : 0;
}

} // namespace

DriveGeometry QueryDriveGeometry(std::string_view root) {
    uint32_t sectorsPerCluster = 0;
    uint32_t bytesPerSector = 0;
    uint32_t freeClusters = 0;
    uint32_t totalClusters = 0;
    if (!platform::GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters,
                                     &totalClusters)) {
        return DriveGeometry::Failed;
    }
    // A full medium is still sane, so the free count is not looked at.
    return (sectorsPerCluster == 0 || bytesPerSector == 0 || totalClusters == 0) ? DriveGeometry::Insane
                                                                                 : DriveGeometry::Sane;
}

int GetDriveState(std::string_view path) {
    // No file system name holds a zero byte; answering for the part before it would describe another
    // path than the caller's.
    if (path.size() < 2 || !IsAsciiLetter(path[0]) || path[1] != ':' ||
        path.find('\0') != std::string_view::npos) {
        return kNoDrive;
    }
    const int index = (path[0] >= 'a') ? path[0] - 'a' : path[0] - 'A';
    if ((platform::GetLogicalDrives() & (uint32_t{1} << index)) == 0) {
        return kNoDrive;
    }
    const std::string root{path[0], ':', '\\'};
    if (QueryDriveGeometry(root) != DriveGeometry::Sane) {
        return kNotReady;
    }
    return path.size() == 2 ? kReadyBareDrive : kReadyPath;
}

int GetPathKind(std::string_view path) {
    switch (GetDriveState(path)) {
    case kReadyBareDrive:
        // "X:" names the drive itself; there is nothing to search for.
        return 2;
    case kNotReady:
        return 4;
    case kReadyPath:
        return GetPathKindOnReadyDrive(path);
    default:
        return 0;
    }
}

int GetPathKindOnReadyDrive(std::string_view path) {
    // A file search fails on a folder path that ends in a separator; only the root is written so.
    if (!IsDriveRoot(path) && static_cast<size_t>(FindLastSeparator(path)) == path.size()) {
        return 0;
    }
    const auto found = platform::FindFirstFileA(path);
    if (!found) {
        return 0;
    }
    return (found->attributes & platform::FILE_ATTRIBUTE_DIRECTORY) ? 2 : 1;
}

int FindLastSeparator(std::string_view path) {
    path = UpToNul(path);
    if (platform::GetACP() != platform::kCodePageShiftJis) {
        // No byte of a UTF-8 sequence is a backslash: the last one is the separator.
        const size_t last = path.rfind('\\');
        return last == std::string_view::npos ? 0 : static_cast<int>(last + 1);
    }
    size_t afterLast = 0;
    size_t i = 0;
    while (i < path.size()) {
        const auto byte = static_cast<unsigned char>(path[i]);
        if (platform::IsLeadByte(byte)) {
            // The second byte of a double-byte character may have the value of a backslash.
            if (i + 1 >= path.size()) {
                break;
            }
            i += 2;
            continue;
        }
        if (byte == '\\') {
            afterLast = i + 1;
        }
        ++i;
    }
    return static_cast<int>(afterLast);
}

int CompareNoCaseDbcs(std::string_view a, std::string_view b, int count) {
    const size_t limit = count > 0 ? static_cast<size_t>(count) : 0;
    size_t i = 0;
    while (i < limit) {
        if (i >= a.size() && i >= b.size()) {
            return 0; // both ended together
        }
        const unsigned char byteA = ByteAt(a, i);
        if (platform::IsLeadByte(byteA)) {
            // A double-byte character compares whole and exactly: its second byte may look like an
            // ASCII letter but is no letter.
            const int wideA = (byteA << 8) | ByteAt(a, i + 1);
            const int wideB = (ByteAt(b, i) << 8) | ByteAt(b, i + 1);
            if (wideA != wideB) {
                return wideA - wideB;
            }
            i += 2;
            continue;
        }
        const int foldedA = FoldAscii(byteA);
        const int foldedB = FoldAscii(ByteAt(b, i));
        if (foldedA != foldedB) {
            return foldedA - foldedB;
        }
        ++i;
    }
    return 0;
}

std::string FoldCaseDbcs(std::string_view text) {
    std::string folded(text);
    for (size_t i = 0; i < folded.size(); ++i) {
        const auto byte = static_cast<unsigned char>(folded[i]);
        if (platform::IsLeadByte(byte)) {
            ++i;
        } else {
            folded[i] = static_cast<char>(FoldAscii(byte));
        }
    }
    return folded;
}

int HasMp4Extension(std::string_view name) {
    return HasExtensionNoCase(UpToNul(name), ".mp4") ? 1 : 0;
}

bool HasExtensionNoCase(std::string_view name, std::string_view lowerExtension) {
    // The last bytes compared alone: the extension begins with '.', which is no lead byte, and what
    // follows it is ASCII, so a double-byte character can neither end nor start inside it. A listing
    // asks this of every item.
    if (name.size() < lowerExtension.size()) {
        return false;
    }
    const std::string_view end = name.substr(name.size() - lowerExtension.size());
    for (size_t i = 0; i < end.size(); ++i) {
        if (FoldAscii(static_cast<unsigned char>(end[i])) != static_cast<unsigned char>(lowerExtension[i])) {
            return false;
        }
    }
    return true;
}

int IsDriveRoot(std::string_view path) {
    path = UpToNul(path);
    return (path.size() == 3 && IsAsciiLetter(path[0]) && path[1] == ':' && path[2] == '\\') ? 1 : 0;
}
