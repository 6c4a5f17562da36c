#pragma once

#include "browser/FolderListing.h"
#include "platform/CodePage.h"
#include "platform/shell/Malloc.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/ScopedEnv.h"
#include "tests/fakes/TempDir.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace browsertest {

using fakes::ScopedEnv;

/// A small machine in a temporary folder: C: is the root file system, P: a memory stick, and HOME,
/// XDG_CONFIG_HOME and XDG_DATA_HOME point into the temporary folder with Desktop, Documents, Music
/// and Videos made there (Videos is switched off in user-dirs.dirs unless asked for).
class BrowserWorld : public ::testing::Test {
protected:
    BrowserWorld();

    /// A location string of a host path below the temporary folder, as drive C sees it.
    std::string OnC(const std::string& relative) const;
    /// Lists a location with a fresh desktop folder and special folder table.
    std::optional<FolderListing> List(const std::string& location, const std::string& currentPath = {});
    /// text -> parsing name of every row, and the texts in list order.
    static std::vector<std::string> Texts(const FolderListing& listing);

    platform::ScopedCodePage m_codePage{platform::kCodePageUtf8};
    fakes::TempDir m_temp;
    fakes::FakeVolumes m_volumes;
    platform::ScopedVolumeService m_volumeGuard{m_volumes};
    ScopedEnv m_home;
    ScopedEnv m_config;
    ScopedEnv m_data;
    std::filesystem::path m_stick;
};

/// An allocator that remembers every live block, so that a test can tell a leak or a second free.
class CountingMalloc final : public platform::IMalloc {
public:
    void* Alloc(size_t size) override;
    void Free(void* block) override;
    size_t Live() const { return m_live.size(); }
    int badFrees = 0;

private:
    std::map<void*, size_t> m_live;
};

} // namespace browsertest
