#include "platform/linux/SysBlock.h"

#include <filesystem>
#include <fstream>

namespace platform::host {

namespace fs = std::filesystem;

namespace {

std::string ReadFirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

BlockDevice DescribeDisk(const fs::path& diskFolder) {
    BlockDevice device;
    device.disk = diskFolder.filename().string();
    std::string scsiType = ReadFirstLine(diskFolder / "device" / "type");
    device.floppy = StartsWith(device.disk, "fd");
    device.optical = StartsWith(device.disk, "sr") || scsiType == "5";
    // A built-in SD slot often reports itself fixed; the card in it is removable all the same. So is a
    // Memory Stick in a card slot, whose drivers never set the flag at all.
    bool sdCard = StartsWith(device.disk, "mmcblk") && (scsiType == "SD" || scsiType == "SDIO");
    bool memoryStick = StartsWith(device.disk, "mspblk") || StartsWith(device.disk, "msblk");
    device.removable =
        ReadFirstLine(diskFolder / "removable") == "1" || sdCard || memoryStick || device.floppy;
    std::string size = ReadFirstLine(diskFolder / "size");
    device.hasMedium = !size.empty() && size != "0";
    return device;
}

} // namespace

std::optional<BlockDevice> SysBlock::Describe(unsigned major, unsigned minor) const {
    std::error_code error;
    fs::path link =
        fs::path(m_root) / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor));
    fs::path folder = fs::canonical(link, error);
    if (error) {
        return std::nullopt;
    }
    // A mapped device (an opened encrypted volume, say) is as removable as the disk under it.
    for (int depth = 0; depth < 8; ++depth) {
        fs::directory_iterator slaves(folder / "slaves", error);
        if (error || slaves == fs::directory_iterator()) {
            break;
        }
        fs::path below = fs::canonical(slaves->path(), error);
        if (error) {
            break;
        }
        folder = below;
    }
    error.clear();
    if (fs::exists(folder / "partition", error)) {
        folder = folder.parent_path();
    }
    return DescribeDisk(folder);
}

std::vector<BlockDevice> SysBlock::Disks() const {
    std::vector<BlockDevice> disks;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(m_root) / "block", error)) {
        std::error_code linkError;
        fs::path folder = fs::canonical(entry.path(), linkError);
        if (!linkError) {
            disks.push_back(DescribeDisk(folder));
        }
    }
    return disks;
}

} // namespace platform::host
