// A FAT stick makes its inode numbers up at each mount: pulled out and put back while its videos bear
// their titles, it must still get their names back, and only where the file is the one renamed.
#include "platform/CodePage.h"
#include "platform/PathList.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/ScopedEnv.h"
#include "tests/fakes/TempDir.h"
#include "tests/platform/FatImage.h"
#include "tests/transfer/JournalPrinting.h"
#include "transfer/TitleRenames.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

namespace fs = std::filesystem;

class JournalOnFatTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why = optest::FatImage::Unavailable(); !why.empty()) {
            GTEST_SKIP() << "no FAT file system without the kernel: " << why;
        }
        m_image = std::make_unique<optest::FatImage>(m_temp.MakeDir("image"), m_temp.Path() / "stick", 4096);
        ASSERT_TRUE(m_image->Mounted());
        m_volumes.Add('P', platform::DRIVE_REMOVABLE, (m_temp.Path() / "stick").string());
    }

    fs::path Host(const std::string& name) const { return m_temp.Path() / "stick/MP_ROOT/100MNV01" / name; }

    platform::ScopedCodePage m_codePage{platform::kCodePageUtf8};
    fakes::TempDir m_temp;
    fakes::FakeVolumes m_volumes;
    platform::ScopedVolumeService m_installed{m_volumes};
    fakes::ScopedEnv m_state{"XDG_STATE_HOME", (m_temp.Path() / "state").string()};
    std::unique_ptr<optest::FatImage> m_image;
};

TEST_F(JournalOnFatTest, AStickPutBackGetsItsNamesBackWhereTheFileIsTheOneRenamed) {
    fakes::WriteTitledMp4(Host("M4V00001.MP4"), u"hanabi");
    fakes::WriteBytes(Host("M4V00001.THM"), "thumbnail 1");
    fakes::WriteTitledMp4(Host("M4V00002.MP4"), u"umi");
    fakes::WriteBytes(Host("M4V00002.THM"), "thumbnail 2");
    // A run killed while the titles were out.
    EXPECT_EXIT(
        {
            std::string list = platform::MakePathList(
                {"P:\\MP_ROOT\\100MNV01\\M4V00001.MP4", "P:\\MP_ROOT\\100MNV01\\M4V00002.MP4",
                 "P:\\MP_ROOT\\100MNV01\\M4V00001.THM", "P:\\MP_ROOT\\100MNV01\\M4V00002.THM"});
            list.resize(list.size() + 4 * 260, '\0');
            TitleRenames renames = TitleRenames::Make(list.data(), list.size());
            std::_Exit(renames.Entries().size() == 4 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_TRUE(fs::exists(Host("hanabi.MP4")));
    // Elsewhere, the second title was given to another file.
    fs::remove(Host("umi.MP4"));
    fakes::WriteBytes(Host("umi.MP4"), "another file");
    ASSERT_TRUE(m_image->Remount());

    const JournalReplay replay = ReplayRenameJournals();

    EXPECT_EQ(replay.restored, 3u);
    EXPECT_EQ(fakes::SortedNames(Host("")),
              (std::vector<std::string>{"M4V00001.MP4", "M4V00001.THM", "M4V00002.THM", "umi.MP4"}));
    ASSERT_EQ(replay.dropped.size(), 1u);
    EXPECT_EQ(replay.dropped[0].entry.titlePath, Host("umi.MP4").string());
    EXPECT_EQ(replay.dropped[0].reason, EntryDrop::Changed);
}

} // namespace
