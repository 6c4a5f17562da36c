// CFileListCtrl::RunFileOperation: the one place where the window changes files.
#include "app/CMainDlg.h"
#include "browser/CFileListCtrl.h"
#include "platform/PathList.h"
#include "platform/shell/ShellFolder.h"
#include "transfer/HeldRenames.h"
#include "transfer/PathListOps.h"
#include "transfer/ShellOperation.h"
#include "transfer/gui/ConvertOnCopy.h"
#include "transfer/gui/OperationRunner.h"
#include "video/CopiedThumbnails.h"

#include <string>

namespace {

// The file-system path of a location; empty for one that has none (My Computer). The desktop and the
// user's folders are on show under their display names, while a drop names them by their paths.
std::string FolderPathOf(platform::LPCITEMIDLIST location) {
    char path[platform::MAX_PATH] = {};
    if (location == nullptr || !platform::SHGetPathFromIDListA(location, path)) {
        return {};
    }
    return path;
}

// After a move the folder the entries came from has changed too.
bool TakesFrom(const std::string& list, const std::string& folder) {
    if (folder.empty()) {
        return false;
    }
    const auto entries = platform::SplitPathList(list.data(), list.size());
    if (!entries) {
        return false;
    }
    for (std::string_view entry : *entries) {
        if (IsDirectChildOf(entry, folder) == 1) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string CFileListCtrl::CurrentFolderPath() const {
    return FolderPathOf(m_currentIdList);
}

int CFileListCtrl::RunFileOperation(const char* pathList, size_t capacity, const char* target, unsigned wFunc,
                                    unsigned flags) {
    // Videos still under their titles after a drag would be copied or deleted under the wrong names.
    RestoreHeldRenames();
    // The window keeps handling events while the work runs; what the caller handed over stays ours.
    std::string list = pathList != nullptr ? std::string(pathList, capacity) : std::string();
    const std::string folder = target != nullptr ? target : "";
    // Videos the console will not play are offered for conversion before anything is copied.
    const VideoCopyPlan plan =
        PlanVideoCopy(g_pMainDlg != nullptr ? static_cast<QWidget*>(g_pMainDlg) : this, list, folder, wFunc);
    if (plan.cancelled) {
        return 1;
    }
    list = plan.pathList;
    FileOperationRequest request;
    request.pathList = pathList != nullptr ? list.data() : nullptr;
    request.capacity = list.size();
    request.target = target != nullptr ? folder.c_str() : nullptr;
    request.wFunc = wFunc;
    request.flags = flags;
    request.owner = g_pMainDlg;
    // Converting every entry leaves the copy nothing to do, and nothing to report.
    const auto left = platform::SplitPathList(list.data(), list.size());
    if (plan.toConvert.empty() || (left && !left->empty())) {
        RunWithDialogs(g_pMainDlg, wFunc, [&request](platform::IFileOperationUi& ui) {
            const FileOperationReport report = RunShellOperation(request, ui);
            if (request.wFunc != platform::FO_DELETE) {
                video::MakeMissingThumbnails(report.entries, ui);
            }
        });
    }
    const std::string converted = ConvertWithProgress(g_pMainDlg, plan.toConvert, folder);
    const std::string shown = CurrentFolderPath();
    if ((target != nullptr && (m_currentPath == folder || shown == folder)) ||
        (!converted.empty() && (m_currentPath == converted || shown == converted)) ||
        (wFunc == platform::FO_MOVE && (TakesFrom(list, m_currentPath) || TakesFrom(list, shown)))) {
        NavigateTo("");
    }
    return 1;
}
