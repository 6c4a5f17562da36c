#pragma once

#include "platform/CodePage.h"
#include "tests/fakes/CopyingFileOperations.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/TempDir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fakes {

/// What a test of copying needs: a temporary folder with a disk ("c", drive C:) and a PSP memory stick
/// ("stick" with its marker folder, drive P:), the UTF-8 code page, and the copying shell installed.
/// Fixtures derive from it beside ::testing::Test.
class StickAndDisk {
protected:
    StickAndDisk();

    std::filesystem::path Host(const std::string& relative) const { return m_temp.Path() / relative; }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(Host(relative)); }
    std::string Read(const std::string& relative) const;
    /// The names in a folder below the temporary folder, in byte order.
    std::vector<std::string> Names(const std::string& relative) const;

    platform::ScopedCodePage m_codePage{platform::kCodePageUtf8};
    TempDir m_temp;
    FakeVolumes m_volumes;
    platform::ScopedVolumeService m_volumeGuard{m_volumes};
    CopyingFileOperations m_shell;
    platform::ScopedFileOperationService m_shellGuard{m_shell};
};

} // namespace fakes
