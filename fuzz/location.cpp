// Arbitrary typed locations, parsed over a volume table whose drives are folders of a private
// temporary tree (the home folder too, so nothing outside it is looked at). A host path never leaves
// the folder of the drive it names, and every list parsed names itself by a location that parses to
// the same list again.
#include "browser/IdLists.h"
#include "browser/ShellNames.h"
#include "platform/CodePage.h"
#include "platform/PathMap.h"
#include "platform/Volumes.h"
#include "platform/shell/ShellFolder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// Drives over the tree: C: holds the home folder, D: is a stick, E: an empty slot, F: a folder that
// is gone.
class TreeVolumes final : public platform::IVolumeService {
public:
    explicit TreeVolumes(const std::string& root) {
        Set('C', root + "/c");
        Set('D', root + "/d");
        Set('F', root + "/gone");
        platform::VolumeEntry empty;
        empty.letter = 'E';
        empty.driveType = platform::DRIVE_REMOVABLE;
        empty.hasMedium = false;
        m_slots[4] = empty;
    }
    uint32_t GetLogicalDrives() override {
        uint32_t mask = 0;
        for (int i = 0; i < 26; ++i) {
            mask |= m_slots[i] ? 1u << i : 0;
        }
        return mask;
    }
    std::optional<platform::VolumeEntry> GetVolume(int index) override {
        return index >= 0 && index < 26 ? m_slots[index] : std::nullopt;
    }
    std::optional<platform::DiskGeometry> GetDiskFreeSpace(int index) override {
        return GetVolume(index) ? std::optional<platform::DiskGeometry>({64, 512, 1000, 2000}) : std::nullopt;
    }

private:
    void Set(char letter, std::string folder) {
        platform::VolumeEntry entry;
        entry.letter = letter;
        entry.driveType = letter == 'D' ? platform::DRIVE_REMOVABLE : platform::DRIVE_FIXED;
        entry.hostFolder = std::move(folder);
        m_slots[letter - 'A'] = entry;
    }
    std::array<std::optional<platform::VolumeEntry>, 26> m_slots;
};

class Tree {
public:
    Tree() {
        std::string pattern = (fs::temp_directory_path() / "kolva-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        root = pattern;
        for (const char* folder :
             {"c/home/Desktop", "c/home/Docs", "c/home/.config", "c/Folder/Sub", "d/MP_ROOT/100MNV01",
              "d/PSP/VIDEO", "d/psp/video", "d/ビデオ", "d/back\\slash", "d/trail. "}) {
            fs::create_directories(root + "/" + folder);
        }
        for (const char* file : {"c/Folder/Sub/file.txt", "d/MP_ROOT/100MNV01/M4V00001.MP4",
                                 "d/PSP/VIDEO/clip.mp4", "d/ビデオ/旅行.MP4"}) {
            std::ofstream(root + "/" + file) << "x";
        }
        std::ofstream(root + "/c/home/.config/user-dirs.dirs")
            << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n";
        setenv("HOME", (root + "/c/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/c/home/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/c/home/.local/share").c_str(), 1);
        volumes = std::make_unique<TreeVolumes>(root);
        scope = std::make_unique<platform::ScopedVolumeService>(*volumes);
    }
    ~Tree() {
        scope.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::string root;
    std::unique_ptr<TreeVolumes> volumes;
    std::unique_ptr<platform::ScopedVolumeService> scope;
};

bool IsBelow(std::string_view path, std::string_view folder) {
    return path.substr(0, folder.size()) == folder &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// The host path of a drive path lies in that drive's folder, whatever ".." it holds.
void CheckHostPath(const Tree& tree, std::string_view location) {
    const std::optional<std::string> host = platform::ToHostPath(location);
    if (!host) {
        return;
    }
    const int index = platform::DriveIndexOf(location);
    const std::optional<platform::VolumeEntry> volume = tree.volumes->GetVolume(index);
    if (!volume || !IsBelow(*host, volume->hostFolder)) {
        __builtin_trap();
    }
}

void CheckParse(const Tree& tree, platform::IShellFolder* desktop, const std::string& location) {
    IdListPtr list(ParseLocation(desktop, location));
    if (!list) {
        return;
    }
    char path[platform::MAX_PATH] = {};
    if (!platform::SHGetPathFromIDListA(list.get(), path)) {
        return; // a virtual folder
    }
    IdListPtr again(ParseLocation(desktop, path));
    if (!again || CompareIdLists(list.get(), again.get()) != 0) {
        __builtin_trap();
    }
    const std::optional<std::string> host = platform::ToHostPath(path);
    if (!host || !IsBelow(*host, tree.root)) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Tree tree;
    static std::unique_ptr<platform::IShellFolder> desktop = [] {
        std::unique_ptr<platform::IShellFolder> folder;
        platform::SHGetDesktopFolder(&folder);
        return folder;
    }();
    if (size < 1 || !desktop) {
        return 0;
    }
    platform::SetACP(data[0] & 1 ? platform::kCodePageShiftJis : platform::kCodePageUtf8);
    std::string location(reinterpret_cast<const char*>(data + 1), size - 1);
    // Host paths are typed below the tree, never elsewhere on this machine.
    if (!location.empty() && location.front() == '/') {
        location.insert(0, tree.root);
    }
    CheckHostPath(tree, location);
    CheckParse(tree, desktop.get(), location);
    return 0;
}
