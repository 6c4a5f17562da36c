#pragma once

#include "browser/CFileListCtrl.h"
#include "platform/CodePage.h"
#include "platform/FileOperation.h"
#include "tests/fakes/FakeFileOperations.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/ScopedEnv.h"
#include "tests/fakes/TempDir.h"

#include <QMimeData>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace transfertest {

namespace fs = std::filesystem;

/// A machine in a temporary folder: C: a disk, P: a memory stick with the PSP's folders; the home and
/// state folders inside the temporary folder; a file operation that only records its calls; and the
/// list, shown offscreen.
class ListWorld : public ::testing::Test {
protected:
    ListWorld();
    ~ListWorld() override;

    /// Host paths below the disk and the stick.
    fs::path Disk(const std::string& relative) const { return m_temp.Path() / "disk" / relative; }
    fs::path Stick(const std::string& relative) const { return m_temp.Path() / "stick" / relative; }

    /// Lists a location; fails the test when it cannot be listed.
    void Show(const std::string& location);
    /// The row showing a text, -1 when none does.
    int Row(const std::string& text) const;
    QPoint Center(int row) const;
    /// A point of the list's client area where no item is.
    QPoint Empty() const;
    void Select(const std::vector<int>& rows);

    /// Drag data offering these host paths as text/uri-list.
    static std::unique_ptr<QMimeData> Files(const std::vector<fs::path>& paths);

    platform::ScopedCodePage m_codePage{platform::kCodePageUtf8};
    fakes::TempDir m_temp;
    fakes::ScopedEnv m_home;
    fakes::ScopedEnv m_config;
    fakes::ScopedEnv m_data;
    fakes::ScopedEnv m_state;
    fakes::FakeVolumes m_volumes;
    platform::ScopedVolumeService m_installedVolumes{m_volumes};
    fakes::RecordingFileOperations m_operations;
    platform::ScopedFileOperationService m_installedOperations{m_operations};
    std::unique_ptr<CFileListCtrl> m_list;
};

} // namespace transfertest
