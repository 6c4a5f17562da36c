/*
 * Builds the folders and the drive R: that transfer tests work on and runs shell operations
 * against them. Copy turns sources into a transfer list and hands its entries to Run, which packs
 * them into a request; Results then reduces the report to one string per entry.
 */
#include "tests/transfer/TransferWorld.h"

#include "platform/PathList.h"
#include "transfer/TransferList.h"

namespace transfertest {

TransferWorld::TransferWorld() {
    m_temp.MakeDir("c/src");
    m_temp.MakeDir("c/dst");
    m_temp.MakeDir("stick/MP_ROOT/100MNV01");
    m_volumes.Add('R', platform::DRIVE_REMOVABLE, m_temp.MakeDir("other").string());
}

FileOperationReport TransferWorld::Copy(const std::vector<std::string>& sources, const std::string& target) {
    return Run(MakeTransferList(sources, target).entries, target, platform::FO_COPY);
}

FileOperationReport TransferWorld::Run(const std::vector<std::string>& entries, const std::string& target,
                                       unsigned wFunc) {
    // The request only points into this list and into target, so both must live until
    // RunShellOperation returns.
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
        // The placeholder keeps the results in step with the entries, so a test can compare them
        // by position.
        results.push_back(entry.result.empty() ? "-" : entry.result);
    }
    return results;
}

} // namespace transfertest
