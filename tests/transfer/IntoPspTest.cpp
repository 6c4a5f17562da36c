// Copies onto the memory stick: videos take the console's names, in list order, and only the files
// the copy wrote are renamed.
#include "platform/linux/FolderIndex.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/StillMountTable.h"
#include "tests/transfer/TransferWorld.h"
#include "transfer/VideoRenamePasses.h"

#include <sys/statfs.h>

namespace transfertest {
namespace {

using Strings = std::vector<std::string>;
constexpr const char* kVideoFolder = "P:\\MP_ROOT\\100MNV01";

class IntoPspTest : public TransferWorld {};

TEST_F(IntoPspTest, VideoAndThumbnailTakeTheLowestFreeNumber) {
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.MP4", "old");
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.THM", "old");
    m_temp.WriteFile("c/src/clip.mp4", "video");
    m_temp.WriteFile("c/src/clip.THM", "thumb");

    const auto report = Copy({"C:\\src\\clip.mp4"}, kVideoFolder);

    EXPECT_EQ(Results(report),
              (Strings{"P:\\MP_ROOT\\100MNV01\\M4V00002.MP4", "P:\\MP_ROOT\\100MNV01\\M4V00002.THM"}));
    EXPECT_EQ(Names("stick/MP_ROOT/100MNV01"),
              (Strings{"M4V00001.MP4", "M4V00001.THM", "M4V00002.MP4", "M4V00002.THM"}));
    EXPECT_EQ(Read("stick/MP_ROOT/100MNV01/M4V00002.MP4"), "video");
    EXPECT_EQ(Read("stick/MP_ROOT/100MNV01/M4V00002.THM"), "thumb");
    EXPECT_EQ(Read("c/src/clip.mp4"), "video"); // the source stays as it was
}

TEST_F(IntoPspTest, VideosTakeSuccessiveNumbersInListOrderFillingGapsFirst) {
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.MP4", "");
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00003.MP4", "");
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00004.THM", ""); // a thumbnail alone takes its number
    m_temp.WriteFile("c/src/b.mp4", "b");
    m_temp.WriteFile("c/src/a.MP4", "a");
    m_temp.WriteFile("c/src/b.thm", "b-thumb");

    const auto report = Copy({"C:\\src\\b.mp4", "C:\\src\\a.MP4"}, kVideoFolder);

    EXPECT_EQ(Results(report),
              (Strings{"P:\\MP_ROOT\\100MNV01\\M4V00002.MP4", "P:\\MP_ROOT\\100MNV01\\M4V00005.MP4",
                       "P:\\MP_ROOT\\100MNV01\\M4V00002.THM"}));
    EXPECT_EQ(Read("stick/MP_ROOT/100MNV01/M4V00002.MP4"), "b");
    EXPECT_EQ(Read("stick/MP_ROOT/100MNV01/M4V00002.THM"), "b-thumb");
    EXPECT_EQ(Read("stick/MP_ROOT/100MNV01/M4V00005.MP4"), "a");
}

TEST_F(IntoPspTest, PspNamesAndOtherFilesKeepTheirNames) {
    m_temp.WriteFile("c/src/M4V00007.MP4", "seven");
    m_temp.WriteFile("c/src/M4V00007.THM", "");
    m_temp.WriteFile("c/src/notes.txt", "");
    m_temp.WriteFile("c/src/m4v00008.mp4", ""); // not a PSP name: the letters must be upper case
    m_temp.MakeDir("c/src/folder");

    const auto report = Copy(
        {"C:\\src\\M4V00007.MP4", "C:\\src\\notes.txt", "C:\\src\\m4v00008.mp4", "C:\\src\\folder"}, "P:\\");

    EXPECT_EQ(Results(report), (Strings{"P:\\M4V00007.MP4", "P:\\notes.txt", "P:\\M4V00001.MP4", "P:\\folder",
                                        "P:\\M4V00007.THM"}));
}

TEST_F(IntoPspTest, EveryFolderOfTheStickTheRootIncluded) {
    m_temp.WriteFile("c/src/clip.mp4", "");
    m_temp.MakeDir("stick/any/where");
    for (const std::string target : {"P:\\", "P:\\any\\where", "P:\\PSP"}) {
        const auto report = Copy({"C:\\src\\clip.mp4"}, target);
        ASSERT_EQ(report.entries.size(), 1u) << target;
        const std::string folder = target.back() == '\\' ? target : target + "\\";
        EXPECT_EQ(report.entries[0].result, folder + "M4V00001.MP4") << target;
    }
}

// D: holds the whole temporary folder, so "D:\stick" is the stick reached through another letter, as
// "C:\media\...\STICK" is on a real machine; a link to it leads there too.
TEST_F(IntoPspTest, TheStickReachedThroughAnotherLetterOrALinkIsStillTheStick) {
    m_volumes.Add('D', platform::DRIVE_FIXED, m_temp.Path().string());
    std::filesystem::create_directory_symlink(Host("stick/MP_ROOT"), Host("c/videos"));
    m_temp.WriteFile("c/src/clip.mp4", "video");
    m_temp.WriteFile("c/src/clip.THM", "thumb");
    m_temp.WriteFile("c/src/other.mp4", "other");

    auto report = Copy({"C:\\src\\clip.mp4"}, "D:\\stick\\MP_ROOT\\100MNV01");
    EXPECT_EQ(Results(report), (Strings{"D:\\stick\\MP_ROOT\\100MNV01\\M4V00001.MP4",
                                        "D:\\stick\\MP_ROOT\\100MNV01\\M4V00001.THM"}));
    report = Copy({"C:\\src\\other.mp4"}, "C:\\videos\\100MNV01");
    EXPECT_EQ(Results(report), (Strings{"C:\\videos\\100MNV01\\M4V00002.MP4"}));
    EXPECT_EQ(Names("stick/MP_ROOT/100MNV01"), (Strings{"M4V00001.MP4", "M4V00001.THM", "M4V00002.MP4"}));
    // A folder beside the stick's is no part of it.
    m_temp.MakeDir("stick2");
    report = Copy({"C:\\src\\other.mp4"}, "D:\\stick2");
    EXPECT_EQ(Results(report), (Strings{"D:\\stick2\\other.MP4"}));
}

TEST_F(IntoPspTest, ACollisionCopyIsRenamedAndTheFileThereBeforeIsNot) {
    m_temp.WriteFile("stick/clip.MP4", "the user's own");
    m_temp.WriteFile("stick/clip.THM", "the user's thumbnail");
    m_temp.WriteFile("c/src/clip.mp4", "new");
    m_temp.WriteFile("c/src/clip.THM", "new thumb");

    const auto report = Copy({"C:\\src\\clip.mp4"}, "P:\\");

    ASSERT_EQ(report.entries.size(), 2u);
    EXPECT_EQ(report.entries[0].record.written, "P:\\clip - コピー.MP4");
    EXPECT_EQ(Results(report), (Strings{"P:\\M4V00001.MP4", "P:\\M4V00001.THM"}));
    EXPECT_EQ(Read("stick/clip.MP4"), "the user's own");
    EXPECT_EQ(Read("stick/clip.THM"), "the user's thumbnail");
    EXPECT_EQ(Read("stick/M4V00001.MP4"), "new");
    EXPECT_EQ(Read("stick/M4V00001.THM"), "new thumb");
}

TEST_F(IntoPspTest, APspNamedVideoCopiedBesideItsNumberTakesTheNextFreeOne) {
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.MP4", "there before");
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.THM", "thumbnail there before");
    m_temp.WriteFile("c/backup/M4V00001.MP4", "from the backup");
    m_temp.WriteFile("c/backup/M4V00001.THM", "its thumbnail");

    const auto report = Copy({"C:\\backup\\M4V00001.MP4"}, kVideoFolder);

    EXPECT_EQ(Results(report),
              (Strings{"P:\\MP_ROOT\\100MNV01\\M4V00002.MP4", "P:\\MP_ROOT\\100MNV01\\M4V00002.THM"}));
    EXPECT_EQ(Read("stick/MP_ROOT/100MNV01/M4V00001.MP4"), "there before");
    EXPECT_EQ(Read("stick/MP_ROOT/100MNV01/M4V00001.THM"), "thumbnail there before");
    EXPECT_EQ(Read("stick/MP_ROOT/100MNV01/M4V00002.MP4"), "from the backup");
    EXPECT_EQ(Read("stick/MP_ROOT/100MNV01/M4V00002.THM"), "its thumbnail");
}

// An old thumbnail whose video is gone holds M4V00001.THM: the video from the backup keeps its own
// thumbnail, under the next free number, and the old one stays as it was.
TEST_F(IntoPspTest, APspNamedVideoBesideAnOrphanThumbnailOfItsNumberKeepsItsOwnThumbnail) {
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.THM", "orphan");
    m_temp.WriteFile("c/backup/M4V00001.MP4", "from the backup");
    m_temp.WriteFile("c/backup/M4V00001.THM", "its thumbnail");
    m_temp.WriteFile("c/backup/M4V00002.MP4", "no thumbnail of its own");

    const auto report = Copy({"C:\\backup\\M4V00001.MP4", "C:\\backup\\M4V00002.MP4"}, kVideoFolder);

    EXPECT_EQ(Results(report),
              (Strings{"P:\\MP_ROOT\\100MNV01\\M4V00003.MP4", "P:\\MP_ROOT\\100MNV01\\M4V00002.MP4",
                       "P:\\MP_ROOT\\100MNV01\\M4V00003.THM"}));
    EXPECT_EQ(Names("stick/MP_ROOT/100MNV01"),
              (Strings{"M4V00001.THM", "M4V00002.MP4", "M4V00003.MP4", "M4V00003.THM"}));
    EXPECT_EQ(Read("stick/MP_ROOT/100MNV01/M4V00001.THM"), "orphan");
    EXPECT_EQ(Read("stick/MP_ROOT/100MNV01/M4V00003.MP4"), "from the backup");
    EXPECT_EQ(Read("stick/MP_ROOT/100MNV01/M4V00003.THM"), "its thumbnail");
}

TEST_F(IntoPspTest, FailedAndCancelledCopiesAreNotRenamed) {
    for (const char* name : {"bad.mp4", "bad.THM", "good.mp4", "late.mp4"}) {
        m_temp.WriteFile(std::string("c/src/") + name, name);
    }
    // A file of the failed video's name was there before: the pass must leave it alone.
    m_temp.WriteFile("stick/bad.MP4", "the user's own");
    m_shell.failNames = {"bad.MP4"};
    m_shell.cancelAt = 3;

    const auto report =
        Run({"C:\\src\\bad.MP4", "C:\\src\\bad.THM", "C:\\src\\good.mp4", "C:\\src\\late.mp4"}, "P:\\",
            platform::FO_COPY);

    // The failed video's thumbnail is not left beside the user's file of its name, nor renamed to a
    // number with no video.
    EXPECT_EQ(Results(report), (Strings{"-", "-", "P:\\M4V00001.MP4", "-"}));
    EXPECT_EQ(Names("stick"), (Strings{"M4V00001.MP4", "MP_ROOT", "PSP", "bad.MP4"}));
    EXPECT_EQ(Read("stick/bad.MP4"), "the user's own");
}

// Failed, skipped after an error, or cancelled: a video that was not copied leaves no thumbnail in the
// target. A thumbnail listed without its video is copied as the user asked.
TEST_F(IntoPspTest, AThumbnailIsNotLeftBehindByAVideoThatWasNotCopied) {
    for (const char* name : {"a.mp4", "a.THM", "b.mp4", "b.thm", "c.THM"}) {
        m_temp.WriteFile(std::string("c/src/") + name, name);
    }
    m_temp.WriteFile("stick/a.THM", "there before");
    m_shell.failNames = {"a.MP4"};
    m_shell.cancelAt = 4;

    const auto report =
        Run({"C:\\src\\a.MP4", "C:\\src\\b.thm", "C:\\src\\c.THM", "C:\\src\\a.THM", "C:\\src\\b.MP4"},
            "P:\\", platform::FO_COPY);

    EXPECT_EQ(Results(report), (Strings{"-", "-", "P:\\c.THM", "-", "-"}));
    EXPECT_EQ(Names("stick"), (Strings{"MP_ROOT", "PSP", "a.THM", "c.THM"}));
    EXPECT_EQ(Read("stick/a.THM"), "there before");
    ASSERT_EQ(report.entries.size(), 5u);
    EXPECT_EQ(report.entries[1].record.outcome, platform::EntryOutcome::Cancelled);
    EXPECT_EQ(report.entries[3].record.outcome, platform::EntryOutcome::Failed);
    EXPECT_NE(report.entries[3].record.reason.find("a.THM"), std::string::npos);
}

TEST_F(IntoPspTest, AThumbnailListedInAnyCaseFollowsItsVideoOnly) {
    m_temp.WriteFile("c/src/clip.mp4", "");
    m_temp.WriteFile("c/src/clip.thm", "");
    m_temp.WriteFile("c/src/other.THM", "");
    m_temp.MakeDir("c/src2");
    m_temp.WriteFile("c/src2/clip.THM", ""); // same name, another folder: not this video's

    const auto report =
        Run({"C:\\src\\clip.MP4", "C:\\src2\\clip.THM", "C:\\src\\other.THM", "C:\\src\\clip.thm"}, "P:\\",
            platform::FO_COPY);

    EXPECT_EQ(Results(report),
              (Strings{"P:\\M4V00001.MP4", "P:\\clip.THM", "P:\\other.THM", "P:\\M4V00001.THM"}));
}

TEST_F(IntoPspTest, NoFreeNumberLeavesTheCopyAsItIs) {
    m_temp.WriteFile("c/src/clip.mp4", "");
    // A folder so long that no video name fits a path beside it.
    const std::string deep(245, 'd');
    m_temp.MakeDir("stick/" + deep);
    const auto report = Copy({"C:\\src\\clip.mp4"}, "P:\\" + deep);
    EXPECT_EQ(Results(report), (Strings{"P:\\" + deep + "\\clip.MP4"}));
}

TEST_F(IntoPspTest, ANumberWhoseRenameFailedGoesToTheNextVideo) {
    // The first copy is gone before the pass (pulled away by another program): its rename fails, and
    // the number it was offered is still the lowest free one for the video after it.
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.MP4", "");
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/b.MP4", "b");
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/c.MP4", "c");
    auto copied = [](const std::string& source, const std::string& result) {
        TransferredEntry entry;
        entry.record = {source, result, platform::EntryOutcome::Done, {}};
        entry.result = result;
        return entry;
    };
    std::vector<TransferredEntry> entries = {
        copied("C:\\src\\a.mp4", "P:\\MP_ROOT\\100MNV01\\a.MP4"),
        copied("C:\\src\\b.mp4", "P:\\MP_ROOT\\100MNV01\\b.MP4"),
        copied("C:\\src\\c.mp4", "P:\\MP_ROOT\\100MNV01\\c.MP4"),
    };

    RenameCopiesIntoPsp(entries);

    EXPECT_EQ(entries[0].result, "P:\\MP_ROOT\\100MNV01\\a.MP4");
    EXPECT_EQ(entries[1].result, "P:\\MP_ROOT\\100MNV01\\M4V00002.MP4");
    EXPECT_EQ(entries[2].result, "P:\\MP_ROOT\\100MNV01\\M4V00003.MP4");
    EXPECT_EQ(Read("stick/MP_ROOT/100MNV01/M4V00002.MP4"), "b");
    EXPECT_EQ(Read("stick/MP_ROOT/100MNV01/M4V00003.MP4"), "c");
}

// Each look-up of the pass, and each rename's check for a name in another case, is answered from the
// folder index, which follows the folder's changes without reading it again.
TEST_F(IntoPspTest, NamingManyVideosReadsNoFolderAgain) {
    struct statfs info {};
    if (statfs(Host("stick").c_str(), &info) != 0 ||
        !platform::host::FileSystemReportsEveryChange(static_cast<long>(info.f_type))) {
        GTEST_SKIP() << "the temporary folder is on a file system whose changes are not all reported";
    }
    fakes::ScopedStillMounts stillMounts(platform::host::FolderIndex::Shared());
    std::vector<std::string> sources;
    for (int i = 0; i < 201; ++i) {
        m_temp.WriteFile("stick/MP_ROOT/100MNV01/old" + std::to_string(i) + ".txt", "");
        m_temp.WriteFile("c/src/clip" + std::to_string(i) + ".mp4", std::to_string(i));
        sources.push_back("C:\\src\\clip" + std::to_string(i) + ".mp4");
    }
    // The first copy reads each folder it looks at once.
    Copy({sources.front()}, kVideoFolder);
    sources.erase(sources.begin());
    const uint64_t reads = platform::host::FolderIndex::Shared().FolderReads();

    const auto report = Copy(sources, kVideoFolder);

    EXPECT_EQ(platform::host::FolderIndex::Shared().FolderReads(), reads);
    ASSERT_EQ(report.entries.size(), 200u);
    EXPECT_EQ(report.entries[199].result, "P:\\MP_ROOT\\100MNV01\\M4V00201.MP4");
    EXPECT_EQ(Read("stick/MP_ROOT/100MNV01/M4V00201.MP4"), "200");
}

TEST_F(IntoPspTest, ADeleteRenamesNothing) {
    // A declined delete on the stick leaves every listed video as it was; a pass after it would give
    // the user's clip a PSP name.
    m_temp.WriteFile("stick/clip.mp4", "");
    m_temp.WriteFile("stick/clip.THM", "");
    m_ui.answers = {false};
    auto report = Run({"P:\\clip.MP4", "P:\\clip.THM"}, "P:\\", platform::FO_DELETE);
    EXPECT_EQ(Names("stick"), (Strings{"MP_ROOT", "PSP", "clip.THM", "clip.mp4"}));
    EXPECT_EQ(Results(report), (Strings{"-", "-"}));

    m_ui.answers = {true};
    report = Run({"P:\\clip.MP4", "P:\\clip.THM"}, "P:\\", platform::FO_DELETE);
    EXPECT_EQ(Names("stick"), (Strings{"MP_ROOT", "PSP"}));
    EXPECT_EQ(report.shellResult, 0);
}

} // namespace
} // namespace transfertest
