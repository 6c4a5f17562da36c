#pragma once

#include "platform/CodePage.h"
#include "platform/FileOperation.h"
#include "platform/Volumes.h"
#include "tests/fakes/FailingFileIo.h"
#include "tests/fakes/FakeFileOperations.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace optest {

constexpr unsigned kDropFlags =
    platform::FOF_ALLOWUNDO | platform::FOF_RENAMEONCOLLISION | platform::FOF_WANTNUKEWARNING;
constexpr unsigned kShiftDeleteFlags = platform::FOF_RENAMEONCOLLISION | platform::FOF_WANTNUKEWARNING;

/// A temporary folder seen as drive C (fixed) and its "stick" subfolder as drive R (removable), with
/// the file operation's I/O going through a device that fails on demand. Moves to the trash are
/// refused unless a test allows them: only the trash tests may reach GLib, with a trash of their own.
class FileOperationWorld : public ::testing::Test {
protected:
    FileOperationWorld();

    /// The location on C of a path below the temporary folder ("a/b" -> "C:\a\b").
    std::string OnC(const std::string& relative) const;
    /// The location on R of a path below the stick folder.
    std::string OnR(const std::string& relative) const;
    std::filesystem::path Host(const std::string& relative) const { return temp.Path() / relative; }

    /// Runs the operation on the locations through SHFileOperationA.
    int Run(unsigned wFunc, const std::vector<std::string>& sources, const std::string& target,
            unsigned flags);
    int Copy(const std::vector<std::string>& sources, const std::string& target,
             unsigned flags = kDropFlags) {
        return Run(platform::FO_COPY, sources, target, flags);
    }
    int Move(const std::vector<std::string>& sources, const std::string& target,
             unsigned flags = kDropFlags) {
        return Run(platform::FO_MOVE, sources, target, flags);
    }
    int Delete(const std::vector<std::string>& sources, unsigned flags = kDropFlags) {
        return Run(platform::FO_DELETE, sources, {}, flags);
    }

    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    /// The names in a folder below the temporary folder, sorted.
    std::vector<std::string> Names(const std::string& relative) const;
    /// True when no temporary file of a copy is left anywhere below the temporary folder.
    bool NoTemporaryFiles() const;

    platform::ScopedCodePage codePage{platform::kCodePageUtf8};
    fakes::TempDir temp;
    fakes::FakeVolumes volumes;
    platform::ScopedVolumeService volumeGuard{volumes};
    fakes::FailingFileIo io;
    platform::host::ScopedFileIo ioGuard{io};
    fakes::ScriptedFileOperationUi ui;
    /// The dialogs the operation talks to: `ui`, or a test's own that passes the calls on to it.
    platform::IFileOperationUi* shownTo = &ui;
    /// What the window would say the user sees of a delete's list; null: nothing said.
    const platform::IShownEntries* listed = nullptr;
    std::vector<platform::FileOperationRecord> records;
    bool aborted = false;
};

/// Bytes of a given size, different at every position, so that a misplaced chunk shows.
std::string Pattern(size_t size);

} // namespace optest
