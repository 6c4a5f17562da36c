// Placeholder until the file operation with its dialogs lands: the list goes to the shell with the
// flags every caller gets, and nothing is asked.
#include "platform/FileOperation.h"

#include "browser/CFileListCtrl.h"

namespace {

class NoDialogs final : public platform::IFileOperationUi {
public:
    bool Ask(platform::Question, std::string_view) override { return false; }
    platform::ErrorAnswer ReportError(std::string_view, bool) override {
        return platform::ErrorAnswer::Cancel;
    }
    void BeginProgress(unsigned, uint64_t) override {}
    void UpdateProgress(std::string_view, uint64_t) override {}
    void EndProgress() override {}
    bool CancelRequested() override { return false; }
};

} // namespace

int CFileListCtrl::RunFileOperation(const char* pathList, size_t capacity, const char* target, unsigned wFunc,
                                    unsigned flags) {
    platform::SHFILEOPSTRUCTA operation;
    operation.wFunc = wFunc;
    operation.pFrom = pathList;
    operation.pTo = target;
    operation.fFlags = flags | platform::FOF_RENAMEONCOLLISION | platform::FOF_WANTNUKEWARNING;
    NoDialogs ui;
    platform::SHFileOperationA(&operation, capacity, ui);
    return 1;
}
