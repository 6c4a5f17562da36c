// Placeholder until the copy and delete engine lands: every entry fails.
#include "platform/FileOperation.h"

namespace platform {
namespace {

class UnavailableFileOperations final : public IFileOperationService {
public:
    int Run(SHFILEOPSTRUCTA& operation, size_t, IFileOperationUi&,
            std::vector<FileOperationRecord>* records) override {
        operation.fAnyOperationsAborted = false;
        if (records != nullptr) {
            records->clear();
        }
        return 1;
    }
};

} // namespace

template <> IFileOperationService& ServiceDefault<IFileOperationService>::Instance() {
    static UnavailableFileOperations service;
    return service;
}

int SHFileOperationA(SHFILEOPSTRUCTA* operation, size_t fromCapacity, IFileOperationUi& ui,
                     std::vector<FileOperationRecord>* records) {
    return FileOperations().Run(*operation, fromCapacity, ui, records);
}

} // namespace platform
