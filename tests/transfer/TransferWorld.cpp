#include "tests/transfer/TransferWorld.h"

#include "platform/PathList.h"
#include "transfer/TransferList.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace transfertest {

TransferWorld::TransferWorld() {
    m_temp.MakeDir("c/src");
    m_temp.MakeDir("c/dst");
    m_temp.MakeDir("stick/PSP/GAME");
    m_temp.MakeDir("stick/MP_ROOT/100MNV01");
    m_temp.MakeDir("other");
    m_volumes.Add('C', platform::DRIVE_FIXED, Host("c").string())
        .Add('P', platform::DRIVE_REMOVABLE, Host("stick").string())
        .Add('R', platform::DRIVE_REMOVABLE, Host("other").string());
}

std::string TransferWorld::Read(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> TransferWorld::Names(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Host(relative))) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

FileOperationReport TransferWorld::Copy(const std::vector<std::string>& sources, const std::string& target) {
    return Run(MakeTransferList(sources, target).entries, target, platform::FO_COPY);
}

FileOperationReport TransferWorld::Run(const std::vector<std::string>& entries, const std::string& target,
                                       unsigned wFunc) {
    const std::string list = platform::MakePathList(entries);
    FileOperationRequest request;
    request.pathList = list.data();
    request.capacity = list.size();
    request.target = target.c_str();
    request.wFunc = wFunc;
    request.flags = platform::FOF_ALLOWUNDO;
    return RunShellOperation(request, m_ui);
}

std::vector<std::string> Results(const FileOperationReport& report) {
    std::vector<std::string> results;
    for (const auto& entry : report.entries) {
        results.push_back(entry.result.empty() ? "-" : entry.result);
    }
    return results;
}

} // namespace transfertest
