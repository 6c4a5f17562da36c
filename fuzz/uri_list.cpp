// Arbitrary text as a dropped text/uri-list. Every path read back is absolute, without "." or ".."
// names or NUL bytes, reads back the same when written out again, and the path list made of the
// text holds only whole entries on the two drives of a made-up table. The first byte picks the code
// page.
#include "platform/CodePage.h"
#include "platform/PathList.h"
#include "platform/PathMap.h"
#include "platform/UriList.h"
#include "platform/Volumes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// C: is the root file system and D: a stick; no file is ever looked at.
class TwoDrives final : public platform::IVolumeService {
public:
    uint32_t GetLogicalDrives() override { return (1u << 2) | (1u << 3); }
    std::optional<platform::VolumeEntry> GetVolume(int index) override {
        if (index != 2 && index != 3) {
            return std::nullopt;
        }
        platform::VolumeEntry entry;
        entry.letter = static_cast<char>('A' + index);
        entry.driveType = index == 3 ? platform::DRIVE_REMOVABLE : platform::DRIVE_FIXED;
        entry.hostFolder = index == 3 ? "/media/stick" : "/";
        return entry;
    }
    std::optional<platform::DiskGeometry> GetDiskFreeSpace(int) override { return std::nullopt; }
};

void CheckPath(const std::string& path) {
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos ||
        path.compare(0, 2, "//") == 0) {
        __builtin_trap();
    }
    for (size_t start = 1; start <= path.size();) {
        size_t end = path.find('/', start);
        end = end == std::string::npos ? path.size() : end;
        const std::string_view name(path.data() + start, end - start);
        if (name == "." || name == "..") {
            __builtin_trap();
        }
        start = end + 1;
    }
    const std::vector<std::string> back = platform::ParseUriList(platform::HostPathToFileUri(path) + "\r\n");
    if (back.size() != 1 || back.front() != path) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static TwoDrives drives;
    static platform::ScopedVolumeService installed(drives);
    platform::ScopedCodePage codePage(data[0] & 1 ? platform::kCodePageShiftJis : platform::kCodePageUtf8);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    for (const std::string& path : platform::ParseUriList(text)) {
        CheckPath(path);
    }
    const std::string list = platform::UriListToPathList(text);
    const auto entries = platform::SplitPathList(list.data(), list.size());
    if (!entries) {
        __builtin_trap();
    }
    for (std::string_view entry : *entries) {
        if (entry.size() > platform::kMaxPathBytes ||
            (entry.substr(0, 3) != "C:\\" && entry.substr(0, 3) != "D:\\")) {
            __builtin_trap();
        }
    }
    return 0;
}
