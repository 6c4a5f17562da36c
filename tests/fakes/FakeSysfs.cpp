/*
 * Builds a small imitation of the kernel's block device tree from real folders, text files and
 * symbolic links. Disks come first, since partitions are placed inside a disk's folder and mapped
 * devices link to a partition's folder. Each device is also reachable by its number through a link
 * in dev/block.
 */
#include "tests/fakes/FakeSysfs.h"

#include <fstream>
#include <stdexcept>

namespace fakes {

namespace fs = std::filesystem;

namespace {
// Creates missing parent folders and replaces old content, which lets SetSize reuse it. The stream
// check also catches a file that could not be opened.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::trunc);
    out << text << "\n";
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}
} // namespace

fs::path FakeSysfs::DiskFolder(const std::string& disk) const {
    return m_root / "devices" / "pci0000:00" / "host0" / "block" / disk;
}

// For 8:17 and partition sdb1 this makes dev/block/8:17 point to
// ../../devices/pci0000:00/host0/block/sdb/sdb1. Adding the same number twice throws, because the
// link already exists.
void FakeSysfs::LinkDevice(unsigned major, unsigned minor, const fs::path& folder) {
    fs::path link = m_root / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor));
    fs::create_directories(link.parent_path());
    fs::create_directory_symlink(fs::relative(folder, link.parent_path()), link);
}

fs::path FakeSysfs::AddDisk(const Disk& disk) {
    fs::path folder = DiskFolder(disk.name);
    Write(folder / "removable", disk.removable ? "1" : "0");
    Write(folder / "size", std::to_string(disk.size));
    // With no type given, the disk has no device/type file at all, rather than an empty one.
    if (!disk.deviceType.empty()) {
        Write(folder / "device" / "type", disk.deviceType);
    }
    LinkDevice(disk.major, disk.minor, folder);
    fs::path blockLink = m_root / "block" / disk.name;
    fs::create_directories(blockLink.parent_path());
    fs::create_directory_symlink(fs::relative(folder, blockLink.parent_path()), blockLink);
    return folder;
}

void FakeSysfs::AddPartition(const std::string& disk, int number, unsigned major, unsigned minor) {
    fs::path folder = DiskFolder(disk) / (disk + std::to_string(number));
    Write(folder / "partition", std::to_string(number));
    Write(folder / "size", "100");
    LinkDevice(major, minor, folder);
}

void FakeSysfs::AddMapped(const std::string& name, unsigned major, unsigned minor, const std::string& disk,
                          int partition) {
    fs::path folder = m_root / "devices" / "virtual" / "block" / name;
    Write(folder / "removable", "0");
    Write(folder / "size", "100");
    // Must match the folder name AddPartition builds, or the link made below would point at
    // nothing.
    fs::path slave = DiskFolder(disk) / (disk + std::to_string(partition));
    fs::create_directories(folder / "slaves");
    fs::create_directory_symlink(fs::relative(slave, folder / "slaves"),
                                 folder / "slaves" / slave.filename());
    LinkDevice(major, minor, folder);
}

void FakeSysfs::SetSize(const std::string& disk, unsigned long long size) {
    Write(DiskFolder(disk) / "size", std::to_string(size));
}

} // namespace fakes
