/*
 * Finds the programs that use a mount by walking the numbered folders of /proc, and names each as
 * "name (pid)". A process counts when its working or root folder lies in the mount's folder, or
 * when one of its open files carries the mount's id. What cannot be read gives no match, and the
 * walk goes on.
 */
#include "platform/linux/Eject.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

// Which programs keep a volume busy. Their open files are told apart by the mount each lies on, as
// /proc/PID/fdinfo gives it, so that no file is looked at (a file of a network mount that does not
// answer would hold the look up).
namespace platform::host {

namespace {

bool IsNumber(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string LinkTarget(const std::string& link) {
    char target[4096];
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

bool IsWithin(const std::string& path, const std::string& folder) {
    // The slash check keeps to whole names: for the folder "/media/a", "/media/a/x" is within, but
    // "/media/ab" is not.
    return path == folder ||
           (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

bool OnMount(const std::string& fdinfo, unsigned mountId) {
    const size_t field = fdinfo.find("mnt_id:");
    if (field == std::string::npos) {
        return false;
    }
    // The 7 steps over "mnt_id:" itself. In "mnt_id:\t29" the tab is skipped and from_chars stops
    // after the digits, giving 29.
    size_t digits = fdinfo.find_first_not_of(" \t", field + 7);
    unsigned id = 0;
    const char* end = fdinfo.data() + fdinfo.size();
    return digits != std::string::npos &&
           std::from_chars(fdinfo.data() + digits, end, id).ec == std::errc() && id == mountId;
}

bool UsesMount(const std::string& process, unsigned mountId, const std::string& mountFolder) {
    // These two are not open descriptors, so fdinfo does not list them. A shell that merely stands
    // in a folder of the volume is found here.
    if (IsWithin(LinkTarget(process + "/cwd"), mountFolder) ||
        IsWithin(LinkTarget(process + "/root"), mountFolder)) {
        return true;
    }
    DIR* fds = opendir((process + "/fdinfo").c_str());
    if (fds == nullptr) {
        return false;
    }
    bool uses = false;
    while (const dirent* entry = readdir(fds)) {
        if (IsNumber(entry->d_name) && OnMount(ReadText(process + "/fdinfo/" + entry->d_name), mountId)) {
            uses = true;
            break;
        }
    }
    closedir(fds);
    return uses;
}

} // namespace

std::vector<std::string> ProgramsUsingMount(unsigned mountId, const std::string& mountFolder, size_t limit) {
    std::vector<std::string> programs;
    DIR* processes = opendir("/proc");
    if (processes == nullptr) {
        return programs;
    }
    while (const dirent* entry = readdir(processes)) {
        // Checked before a process is looked at, so the list never exceeds `limit` and the walk
        // ends early once it is full.
        if (programs.size() >= limit) {
            break;
        }
        if (!IsNumber(entry->d_name)) {
            continue;
        }
        const std::string process = std::string("/proc/") + entry->d_name;
        if (!UsesMount(process, mountId, mountFolder)) {
            continue;
        }
        std::string name = ReadText(process + "/comm");
        // The kernel ends the name with a newline. If the process has ended meanwhile the name is
        // empty, and "?" stands in for it.
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) {
            name.pop_back();
        }
        programs.push_back((name.empty() ? std::string("?") : name) + " (" + entry->d_name + ")");
    }
    closedir(processes);
    return programs;
}

} // namespace platform::host
