/*
 * Builds throwaway FAT and exFAT file systems by running the system's formatting, loop and FUSE
 * programs as child processes. Each constructor makes the mount point, formats an image, starts
 * the driver and then waits until the kernel's mount table lists the folder; the destructors take
 * the same steps back. When one of those programs fails, nothing is thrown and the object stays
 * unmounted, so callers ask Unavailable() first and Mounted() afterwards. The mount table, not the
 * driver's exit code, decides whether a mount counts.
 */
#include "tests/platform/FatImage.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace optest {

namespace {

// A program by name in PATH or in the system folders a user's PATH may lack (mkfs.vfat lives in sbin).
std::string FindProgram(const std::string& name) {
    std::string folders = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    // The fixed folders come last, so a program found through the user's own PATH wins.
    folders += ":/usr/sbin:/sbin:/usr/bin:/bin";
    std::stringstream list(folders);
    for (std::string folder; std::getline(list, folder, ':');) {
        std::string path = folder + "/" + name;
        if (!folder.empty() && access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return {};
}

// Runs a program with its output discarded (or written to `output`); true when it exits with 0.
bool Run(std::vector<std::string> arguments, const std::string& output = "/dev/null") {
    // These pointers lead into `arguments`, which is taken by value so that the strings stay alive
    // and writable until the spawn.
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are replaced in the child only; the test's own output is not touched.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order matters: there is a child to wait for only after a successful spawn. A missing
    // program arrives as an empty argv[0] and gives false, whether the spawn itself fails or the
    // child exits with 127.
    return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// fuse3 names it fusermount3; a system may have only the old name.
std::string Unmounter() {
    std::string path = FindProgram("fusermount3");
    return path.empty() ? FindProgram("fusermount") : path;
}

bool IsMountPoint(const std::filesystem::path& folder) {
    std::ifstream table("/proc/self/mountinfo");
    // The spaces make the path match as a whole field: " /tmp/x/fat " is not found in a line for
    // /tmp/x/fat2.
    const std::string wanted = std::string(" ").append(folder.string()).append(" ");
    for (std::string line; std::getline(table, line);) {
        if (line.find(wanted) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// fusefat goes to the background before its file system answers; wait for the mount to appear.
bool WaitFor(const std::filesystem::path& folder, bool mounted) {
    // 100 tries with 50 ms between them give up after about five seconds; unmounting waits the
    // same way with `mounted` false.
    for (int tries = 0; tries < 100; ++tries) {
        if (IsMountPoint(folder) == mounted) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

std::string FatImage::Unavailable() {
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        return "/dev/fuse is not usable here";
    }
    for (const char* program : {"fusefat", "mkfs.vfat"}) {
        if (FindProgram(program).empty()) {
            return std::string(program) + " is not installed (packages fusefat, dosfstools)";
        }
    }
    return Unmounter().empty() ? "fusermount is not installed (package fuse3)" : "";
}

FatImage::FatImage(const std::filesystem::path& folder, const std::filesystem::path& mountPoint,
                   unsigned kilobytes, bool readOnly)
    : m_image(folder / "fat.img"), m_mountPoint(mountPoint), m_readOnly(readOnly) {
    std::filesystem::create_directories(mountPoint);
    if (Run({FindProgram("mkfs.vfat"), "-C", m_image.string(), std::to_string(kilobytes)})) {
        Mount();
    }
}

FatImage::~FatImage() {
    // Waiting for the entry to vanish keeps whoever removes the folder next from meeting a live
    // mount.
    if (m_mounted) {
        Run({Unmounter(), "-u", m_mountPoint.string()});
        WaitFor(m_mountPoint, false);
    }
}

bool FatImage::Mount() {
    Run({FindProgram("fusefat"), "-o", m_readOnly ? "ro" : "rw+", m_image.string(), m_mountPoint.string()});
    m_mounted = WaitFor(m_mountPoint, true);
    return m_mounted;
}

bool FatImage::Remount() {
    // An image unmounted meanwhile (ejected) is only mounted again.
    m_mounted = m_mounted && IsMountPoint(m_mountPoint);
    // Mounting again has to wait until the table no longer lists the folder, or Mount() would take
    // the old entry for the new mount.
    if (m_mounted && (!Run({Unmounter(), "-u", m_mountPoint.string()}) || !WaitFor(m_mountPoint, false))) {
        return false;
    }
    return Mount();
}

std::string ExFatImage::Unavailable() {
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        return "/dev/fuse is not usable here";
    }
    if (geteuid() != 0 || access("/dev/loop-control", W_OK) != 0) {
        return "loop devices cannot be made here";
    }
    for (const char* program : {"mkfs.exfat", "mount.exfat-fuse", "losetup"}) {
        if (FindProgram(program).empty()) {
            return std::string(program) + " is not installed (packages exfatprogs, exfat-fuse, mount)";
        }
    }
    return Unmounter().empty() ? "fusermount is not installed (package fuse3)" : "";
}

ExFatImage::ExFatImage(const std::filesystem::path& folder, const std::filesystem::path& mountPoint,
                       unsigned megabytes)
    : m_mountPoint(mountPoint) {
    const std::string image = (folder / "exfat.img").string();
    const std::string output = (folder / "loop.txt").string();
    std::filesystem::create_directories(mountPoint);
    std::ofstream(image).close();
    // Widened before the shift: 16 gives 16777216 bytes, and 4096 or more would overflow 32 bits.
    std::filesystem::resize_file(image, uint64_t{megabytes} << 20);
    // No loop device is taken if formatting failed. With --show, losetup prints the device it
    // picked, which Run writes to loop.txt.
    if (!Run({FindProgram("mkfs.exfat"), image}) ||
        !Run({FindProgram("losetup"), "-f", "--show", image}, output)) {
        return;
    }
    // Kept in the member before mounting, so the destructor detaches the device even if the mount
    // never appears.
    std::getline(std::ifstream(output), m_loopDevice);
    if (m_loopDevice.empty()) {
        return;
    }
    Run({FindProgram("mount.exfat-fuse"), m_loopDevice, mountPoint.string()});
    m_mounted = WaitFor(mountPoint, true);
}

ExFatImage::~ExFatImage() {
    // Unmount first, then detach: the driver has the device open for as long as the mount lives.
    if (m_mounted) {
        Run({Unmounter(), "-u", m_mountPoint.string()});
        WaitFor(m_mountPoint, false);
    }
    if (!m_loopDevice.empty()) {
        Run({FindProgram("losetup"), "-d", m_loopDevice});
    }
}

} // namespace optest
