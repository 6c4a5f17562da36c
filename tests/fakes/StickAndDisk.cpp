/*
 * Lays out a disk folder and a stick folder, maps them to drives C and P, and reads files and
 * names back by path relative to the temporary folder.
 */
#include "tests/fakes/StickAndDisk.h"

namespace fakes {

StickAndDisk::StickAndDisk() {
    m_temp.MakeDir("c");
    m_temp.MakeDir("stick/PSP/GAME");
    m_volumes.Add('C', platform::DRIVE_FIXED, Host("c").string())
        .Add('P', platform::DRIVE_REMOVABLE, Host("stick").string());
}

std::string StickAndDisk::Read(const std::string& relative) const {
    return ReadBytes(Host(relative));
}

std::vector<std::string> StickAndDisk::Names(const std::string& relative) const {
    return SortedNames(Host(relative));
}

} // namespace fakes
