#pragma once

#include "platform/FileOperation.h"

#include <set>
#include <string>
#include <vector>

namespace fakes {

/// A file operation service that really copies and deletes (std::filesystem over the installed drive
/// letters) and records each entry as the real one does: a collision renamed "x - コピー.ext", then
/// "x - コピー (2).ext"; entries named in `failNames` fail; from entry `cancelAt` on (or once the
/// dialogs ask to stop) entries are cancelled. A delete asks ConfirmDelete first, unless
/// FOF_NOCONFIRMATION.
class CopyingFileOperations final : public platform::IFileOperationService {
public:
    std::set<std::string> failNames; ///< names (as listed, without folder) whose copy fails
    size_t cancelAt = static_cast<size_t>(-1);
    unsigned lastFlags = 0;
    int runs = 0;

    int Run(platform::SHFILEOPSTRUCTA& operation, size_t fromCapacity, platform::IFileOperationUi& ui,
            std::vector<platform::FileOperationRecord>* records) override;
};

} // namespace fakes
