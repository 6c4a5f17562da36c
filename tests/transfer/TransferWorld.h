#pragma once

#include "tests/fakes/FakeFileOperations.h"
#include "tests/fakes/StickAndDisk.h"
#include "transfer/ShellOperation.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace transfertest {

/// The disk and the stick (with its video folder), R: a removable drive that is no PSP; files really
/// copied by the copying fake, dialogs answered by the test.
class TransferWorld : public ::testing::Test, protected fakes::StickAndDisk {
protected:
    TransferWorld();

    /// Copies the sources (location strings) into the target as the drop target would: the path list
    /// with its thumbnails, FO_COPY and FOF_ALLOWUNDO.
    FileOperationReport Copy(const std::vector<std::string>& sources, const std::string& target);
    /// Runs an operation on exactly these entries.
    FileOperationReport Run(const std::vector<std::string>& entries, const std::string& target,
                            unsigned wFunc);

    fakes::ScriptedFileOperationUi m_ui;
};

/// The location each entry ends up under, "-" for one that was not copied.
std::vector<std::string> Results(const FileOperationReport& report);

} // namespace transfertest
