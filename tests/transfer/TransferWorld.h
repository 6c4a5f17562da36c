#pragma once

#include "platform/CodePage.h"
#include "tests/fakes/CopyingFileOperations.h"
#include "tests/fakes/FakeFileOperations.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/TempDir.h"
#include "transfer/ShellOperation.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace transfertest {

/// C: a fixed disk, P: a PSP memory stick (its marker folder and the video folder), R: a removable
/// drive that is no PSP; files really copied by the copying fake, dialogs answered by the test.
class TransferWorld : public ::testing::Test {
protected:
    TransferWorld();

    std::filesystem::path Host(const std::string& relative) const { return m_temp.Path() / relative; }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(Host(relative)); }
    std::string Read(const std::string& relative) const;
    /// The names in a folder below the temporary folder, sorted.
    std::vector<std::string> Names(const std::string& relative) const;

    /// Copies the sources (location strings) into the target as the drop target would: the path list
    /// with its thumbnails, FO_COPY and FOF_ALLOWUNDO.
    FileOperationReport Copy(const std::vector<std::string>& sources, const std::string& target);
    /// Runs an operation on exactly these entries.
    FileOperationReport Run(const std::vector<std::string>& entries, const std::string& target,
                            unsigned wFunc);

    platform::ScopedCodePage m_codePage{platform::kCodePageUtf8};
    fakes::TempDir m_temp;
    fakes::FakeVolumes m_volumes;
    platform::ScopedVolumeService m_volumeGuard{m_volumes};
    fakes::CopyingFileOperations m_shell;
    platform::ScopedFileOperationService m_shellGuard{m_shell};
    fakes::ScriptedFileOperationUi m_ui;
};

/// The location each entry ends up under, "-" for one that was not copied.
std::vector<std::string> Results(const FileOperationReport& report);

} // namespace transfertest
