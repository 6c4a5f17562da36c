#include "transfer/RenameJournal.h"

#include "tests/fakes/ScopedEnv.h"
#include "tests/fakes/TempDir.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> JournalFiles() {
    std::vector<fs::path> files;
    if (fs::is_directory(JournalFolder())) {
        for (const auto& entry : fs::directory_iterator(JournalFolder())) {
            files.push_back(entry.path());
        }
    }
    return files;
}

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RenameJournalTest : public ::testing::Test {
protected:
    std::string Stick(const std::string& relative) const {
        return (m_temp.Path() / "stick" / relative).string();
    }

    fakes::TempDir m_temp;
    fakes::ScopedEnv m_state{"XDG_STATE_HOME", (m_temp.Path() / "state").string()};
};

TEST_F(RenameJournalTest, TheFolderFollowsTheStateHome) {
    EXPECT_EQ(JournalFolder(), (m_temp.Path() / "state" / "kolva").string());
    fakes::ScopedEnv home("HOME", m_temp.Path().string());
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/state"}) {
        fakes::ScopedEnv state("XDG_STATE_HOME", value);
        EXPECT_EQ(JournalFolder(), (m_temp.Path() / ".local/state/kolva").string())
            << (value ? value : "unset");
    }
}

TEST_F(RenameJournalTest, AJournalIsOnDiskLockedAndGoneOnceRemoved) {
    const std::vector<JournalEntry> entries = {{Stick("M4V00001.THM"), Stick("花火.THM")},
                                               {Stick("M4V00001.MP4"), Stick("花火.MP4")}};
    RenameJournal journal;
    EXPECT_FALSE(journal.IsWritten());
    ASSERT_TRUE(journal.Write(entries));
    const std::vector<fs::path> files = JournalFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].string(), journal.Path());
    EXPECT_EQ(ParseJournal(Slurp(files[0])), entries);
    EXPECT_EQ(fs::status(JournalFolder()).permissions() & fs::perms::all, fs::perms::owner_all);

    // Held by a running program, no one else may replay it.
    const int fd = open(journal.Path().c_str(), O_RDONLY);
    EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
    close(fd);
    fakes::WriteBytes(Stick("花火.MP4"), "video");
    EXPECT_EQ(ReplayRenameJournals().restored, 0u);
    EXPECT_TRUE(fs::exists(Stick("花火.MP4")));

    // Written again, it takes the place of what it held.
    ASSERT_TRUE(journal.Write({entries[1]}));
    EXPECT_EQ(JournalFiles(), files);
    EXPECT_EQ(ParseJournal(Slurp(files[0])), std::vector<JournalEntry>{entries[1]});

    journal.Remove();
    EXPECT_FALSE(journal.IsWritten());
    EXPECT_TRUE(JournalFiles().empty());
}

TEST_F(RenameJournalTest, ReplayPutsBackWhatItCanAndKeepsWhatItCannotYet) {
    m_temp.WriteFile("stick/restore.MP4", "title-named video");
    m_temp.WriteFile("stick/blocked.MP4", "title-named video");
    m_temp.WriteFile("stick/M4V00002.MP4", "a newer video under the own name");
    {
        // A program that ended with its renames out: the journal stays, unlocked.
        RenameJournal journal;
        ASSERT_TRUE(journal.Write({
            {Stick("M4V00001.MP4"), Stick("restore.MP4")},
            {Stick("M4V00002.MP4"), Stick("blocked.MP4")},
            {Stick("M4V00003.MP4"), Stick("already-back.MP4")},
            {(m_temp.Path() / "absent/M4V00004.MP4").string(), (m_temp.Path() / "absent/out.MP4").string()},
        }));
    }
    m_temp.WriteFile("state/kolva/.tmp-renames-1-2", "cut short");
    const JournalReplay replay = ReplayRenameJournals();
    EXPECT_EQ(replay.restored, 1u);
    EXPECT_EQ(Slurp(Stick("M4V00001.MP4")), "title-named video");
    EXPECT_FALSE(fs::exists(Stick("restore.MP4")));
    ASSERT_EQ(replay.blocked.size(), 1u);
    EXPECT_EQ(replay.blocked[0].titlePath, Stick("blocked.MP4"));
    EXPECT_EQ(Slurp(Stick("blocked.MP4")), "title-named video");
    EXPECT_EQ(Slurp(Stick("M4V00002.MP4")), "a newer video under the own name");

    // Only the entry of the stick that is not in stays, for the next start.
    const std::vector<fs::path> files = JournalFiles();
    ASSERT_EQ(files.size(), 1u);
    const auto left = ParseJournal(Slurp(files[0]));
    ASSERT_TRUE(left);
    ASSERT_EQ(left->size(), 1u);
    EXPECT_EQ((*left)[0].titlePath, (m_temp.Path() / "absent/out.MP4").string());

    m_temp.WriteFile("absent/out.MP4", "back in");
    EXPECT_EQ(ReplayRenameJournals().restored, 1u);
    EXPECT_TRUE(fs::exists(m_temp.Path() / "absent/M4V00004.MP4"));
    EXPECT_TRUE(JournalFiles().empty());
}

TEST_F(RenameJournalTest, ReplayLeavesFilesItCannotReadAlone) {
    m_temp.WriteFile("state/kolva/renames-1-1", "some other format\n");
    EXPECT_EQ(ReplayRenameJournals().restored, 0u);
    EXPECT_EQ(JournalFiles().size(), 1u);
}

TEST_F(RenameJournalTest, AJournalThatCannotBeWrittenSaysSo) {
    m_temp.WriteFile("file", "");
    fakes::ScopedEnv state("XDG_STATE_HOME", (m_temp.Path() / "file").string());
    RenameJournal journal;
    EXPECT_FALSE(journal.Write({{"/a", "/b"}}));
    EXPECT_FALSE(journal.IsWritten());
}

TEST(RenameJournalFormatTest, EntriesCutShortOrNotOursAreLeftOut) {
    const std::vector<JournalEntry> entries = {{"/s/M4V00001.MP4", "/s/a\nb.MP4"}, {"/s/x", "/s/y"}};
    const std::string bytes = FormatJournal(entries);
    EXPECT_EQ(ParseJournal(bytes), entries);
    EXPECT_EQ(ParseJournal(bytes.substr(0, bytes.size() - 1)), std::vector<JournalEntry>{entries[0]});
    EXPECT_EQ(ParseJournal(FormatJournal({{"relative", "/s/y"}, {"/s/x", ""}})), std::vector<JournalEntry>{});
    EXPECT_EQ(ParseJournal(""), std::nullopt);
    EXPECT_EQ(ParseJournal("KOLVA title renames 2\n"), std::nullopt);
}

} // namespace
