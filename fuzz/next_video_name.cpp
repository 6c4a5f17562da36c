// The next free PSP video name over a stick folder whose numbers 1-64 are taken as the input says,
// typed as the input says. The name found is free, every lower number is taken, it lies in the folder
// that was typed and fits a path with its extension; no name is given when no number is free.
//
//   byte 0      bit 0: Shift-JIS; bit 1: the taken numbers have lower-case names
//   bytes 1-8   numbers 1-64 that have a video
//   bytes 9-16  numbers 1-64 that have a thumbnail
//   the rest    the folder, typed after "P:" ("\MP_ROOT\100MNV01", "\", "" or anything else)
#include "platform/CodePage.h"
#include "platform/PathMap.h"
#include "platform/Volumes.h"
#include "psp/PathHelpers.h"
#include "psp/VideoNaming.h"
#include "tests/fakes/FakeVolumes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kNumbers = 64;

// The stick, made once: P: over a private folder with the PSP's video folder in it.
struct Stick {
    Stick() {
        std::string pattern = (fs::temp_directory_path() / "kolva-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        root = pattern;
        folder = root / "MP_ROOT" / "100MNV01";
        fs::create_directories(folder);
        volumes.Add('P', platform::DRIVE_REMOVABLE, root.string());
    }
    ~Stick() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
    fs::path folder;
    fakes::FakeVolumes volumes;
    platform::ScopedVolumeService scope{volumes};
};

bool Bit(const uint8_t* mask, int number) {
    return (mask[(number - 1) / 8] >> ((number - 1) % 8)) & 1;
}

std::string PspName(int number, bool lowerCase, const char* extension) {
    char name[16];
    std::snprintf(name, sizeof name, lowerCase ? "m4v%05d%s" : "M4V%05d%s", number, extension);
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Stick stick;
    if (size < 17) {
        return 0;
    }
    platform::SetACP(data[0] & 1 ? platform::kCodePageShiftJis : platform::kCodePageUtf8);
    const bool lowerCase = data[0] & 2;
    const uint8_t* videos = data + 1;
    const uint8_t* thumbnails = data + 9;
    for (const auto& entry : fs::directory_iterator(stick.folder)) {
        fs::remove(entry.path());
    }
    for (int number = 1; number <= kNumbers; ++number) {
        if (Bit(videos, number)) {
            std::ofstream(stick.folder / PspName(number, lowerCase, lowerCase ? ".mp4" : ".MP4"));
        }
        if (Bit(thumbnails, number)) {
            std::ofstream(stick.folder / PspName(number, lowerCase, lowerCase ? ".thm" : ".THM"));
        }
    }
    const std::string folder = "P:" + std::string(reinterpret_cast<const char*>(data + 17), size - 17);
    const std::string name = MakeNextVideoName(folder);
    if (name.empty()) {
        return 0;
    }
    // The folder, a backslash, "M4V" and five digits.
    const std::string base = folder + "\\M4V";
    if (name.size() != base.size() + 5 || name.compare(0, base.size(), base) != 0 || name.size() + 4 > 259) {
        __builtin_trap();
    }
    const int number = std::atoi(name.c_str() + base.size());
    if (number < 1 || GetPathKind(name + ".MP4") != 0 || GetPathKind(name + ".THM") != 0) {
        __builtin_trap();
    }
    // In the stick's video folder every number below the one found is taken.
    if (GetPathKind(folder) == 2 && platform::ToHostPath(folder) == stick.folder.string()) {
        for (int lower = 1; lower < number; ++lower) {
            if (lower > kNumbers || (!Bit(videos, lower) && !Bit(thumbnails, lower))) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
