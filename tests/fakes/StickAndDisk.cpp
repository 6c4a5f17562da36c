#include "tests/fakes/StickAndDisk.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fakes {

StickAndDisk::StickAndDisk() {
    m_temp.MakeDir("c");
    m_temp.MakeDir("stick/PSP/GAME");
    m_volumes.Add('C', platform::DRIVE_FIXED, Host("c").string())
        .Add('P', platform::DRIVE_REMOVABLE, Host("stick").string());
}

std::string StickAndDisk::Read(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> StickAndDisk::Names(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Host(relative))) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace fakes
