/*
 * Checks that files go out under their titles for the length of an operation and come back
 * afterwards. Make rewrites the path list in the caller's buffer, puts a journal on disk and then
 * renames; Restore, the end of the object's life or RestoreAll undoes the renames and clears the
 * journal of what went back. What cannot go back stays journalled, and ReplayRenameJournals picks
 * it up later. The tests therefore follow three things that have to agree: the buffer, the names
 * on disk and the journal.
 */
#include "transfer/TitleRenames.h"

#include "tests/transfer/TitledStick.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

namespace fs = std::filesystem;
using transfertest::TitledStick;

using TitleRenamesTest = TitledStick;

TEST_F(TitleRenamesTest, TitlesOutWithAJournalAndBackWhenRestored) {
    // Read before Make, which takes the file away from this name. The journal entry is expected to
    // hold the identity from before the rename.
    const auto identity = IdentityOf(Host("M4V00001.MP4").string());
    ASSERT_TRUE(identity);
    std::string buffer = Buffer({"M4V00001.MP4", "M4V00001.THM"});
    TitleRenames renames = TitleRenames::Make(buffer.data(), buffer.size());
    // The list is rewritten in place, and the thumbnail now stands ahead of its video, the reverse
    // of the order passed in.
    EXPECT_EQ(Entries(buffer), (std::vector<std::string>{P("花火.THM"), P("花火.MP4")}));
    EXPECT_TRUE(fs::exists(Host("花火.MP4")));
    EXPECT_TRUE(fs::exists(Host("花火.THM")));
    EXPECT_FALSE(fs::exists(Host("M4V00001.MP4")));
    ASSERT_EQ(renames.Entries().size(), 2u);
    EXPECT_EQ(renames.Entries()[1],
              (JournalEntry{Host("M4V00001.MP4").string(), Host("花火.MP4").string(), identity}));
    ASSERT_EQ(Journals().size(), 1u);

    renames.Restore();
    EXPECT_TRUE(renames.Empty());
    EXPECT_TRUE(fs::exists(Host("M4V00001.MP4")));
    EXPECT_TRUE(fs::exists(Host("M4V00001.THM")));
    EXPECT_FALSE(fs::exists(Host("花火.MP4")));
    EXPECT_TRUE(Journals().empty());
}

TEST_F(TitleRenamesTest, TheJournalIsOnDiskBeforeTheFirstRename) {
    VideoRenameOperations operations = FileVideoRenameOperations();
    std::vector<size_t> journalled;
    // Keeps the real rename before the member is replaced; calling operations.rename from inside
    // the lambda would call the lambda itself.
    const auto rename = operations.rename;
    operations.rename = [&](std::string_view from, std::string_view to) {
        const std::vector<fs::path> files = Journals();
        std::string bytes;
        // With any number of journals but one, bytes stays empty, does not parse and counts as 0,
        // so the comparison below fails.
        if (files.size() == 1) {
            std::ifstream in(files[0], std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        journalled.push_back(ParseJournal(bytes).value_or(std::vector<JournalEntry>{}).size());
        return rename(from, to);
    };
    std::string buffer = Buffer({"M4V00001.MP4", "M4V00002.MP4", "M4V00001.THM", "M4V00002.THM"});
    TitleRenames renames = TitleRenames::Make(buffer.data(), buffer.size(), operations);
    // Four renames, and each of them already finds all four entries on disk: the journal is
    // written whole beforehand and does not grow step by step.
    EXPECT_EQ(journalled, (std::vector<size_t>{4, 4, 4, 4}));
}

TEST_F(TitleRenamesTest, OnlyTheRenamesMadeStayInTheJournal) {
    // Takes the name video 2 would get, so that rename fails while the one of video 1 succeeds.
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/海.MP4", "a file of the title's name");
    std::string buffer = Buffer({"M4V00001.MP4", "M4V00002.MP4", "M4V00001.THM", "M4V00002.THM"});
    TitleRenames renames = TitleRenames::Make(buffer.data(), buffer.size());
    // Video 2 and its thumbnail both keep their own names, though only the video's title was
    // taken: a pair is not split. The journal is cut down to the two renames that were made.
    EXPECT_EQ(Entries(buffer),
              (std::vector<std::string>{P("M4V00002.MP4"), P("M4V00002.THM"), P("花火.THM"), P("花火.MP4")}));
    EXPECT_EQ(renames.Entries().size(), 2u);
    ASSERT_EQ(Journals().size(), 1u);
    std::ifstream in(Journals()[0], std::ios::binary);
    const auto journal = ParseJournal(std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ(journal, renames.Entries());
    EXPECT_TRUE(fs::exists(Host("M4V00002.THM")));
}

// Video 1 titled with the PSP name of video 2: both go out and come back as they should, and the
// journal goes with them. Left behind, it would give video 2 the name of video 1 at a later start,
// once video 1 is deleted.
TEST_F(TitleRenamesTest, RenamesPutBackLeaveTheJournalEvenWhenATitleIsAnotherVideosName) {
    fakes::WriteTitledMp4(Host("M4V00001.MP4"), u"M4V00002");
    std::string buffer = Buffer({"M4V00001.MP4", "M4V00002.MP4", "M4V00001.THM", "M4V00002.THM"});
    TitleRenames renames = TitleRenames::Make(buffer.data(), buffer.size());
    ASSERT_EQ(renames.Entries().size(), 4u);
    // M4V00002.MP4 is video 1 by now. Video 2 had to leave for 海.MP4 first, or its name would not
    // have been free.
    EXPECT_EQ(fakes::SortedNames(Host("")),
              (std::vector<std::string>{"M4V00002.MP4", "M4V00002.THM", "海.MP4", "海.THM"}));

    // Has to undo in the opposite order: video 1 gives up the name M4V00002 before video 2 can
    // take it back.
    renames.Restore();
    EXPECT_EQ(fakes::SortedNames(Host("")),
              (std::vector<std::string>{"M4V00001.MP4", "M4V00001.THM", "M4V00002.MP4", "M4V00002.THM"}));
    EXPECT_TRUE(Journals().empty());

    fs::remove(Host("M4V00001.MP4"));
    fs::remove(Host("M4V00001.THM"));
    const JournalReplay replay = ReplayRenameJournals();
    EXPECT_EQ(replay.restored, 0u);
    EXPECT_EQ(fakes::SortedNames(Host("")), (std::vector<std::string>{"M4V00002.MP4", "M4V00002.THM"}));
}

// Only what could not be put back stays in the journal: here the own name of video 1 was taken while
// its title was out.
TEST_F(TitleRenamesTest, WhatCannotBePutBackStaysInTheJournalAlone) {
    std::string buffer = Buffer({"M4V00001.MP4", "M4V00002.MP4", "M4V00001.THM", "M4V00002.THM"});
    TitleRenames renames = TitleRenames::Make(buffer.data(), buffer.size());
    // A copy, taken before Restore changes the object's own list.
    const std::vector<JournalEntry> entries = renames.Entries();
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.MP4", "a video recorded meanwhile");
    renames.Restore();
    ASSERT_EQ(Journals().size(), 1u);
    std::ifstream in(Journals()[0], std::ios::binary);
    const auto journal = ParseJournal(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(journal);
    // The thumbnail's own name was still free, so it went back and left the journal. Only the
    // video remains, with the identity recorded at the start.
    ASSERT_EQ(journal->size(), 1u);
    EXPECT_EQ(journal->front().titlePath, Host("花火.MP4").string());
    EXPECT_NE(std::find(entries.begin(), entries.end(), journal->front()), entries.end());
}

TEST_F(TitleRenamesTest, NothingToRenameOrNoJournalRenamesNothing) {
    std::string plain = Buffer({"M4V00003.MP4"});
    EXPECT_TRUE(TitleRenames::Make(plain.data(), plain.size()).Empty());
    EXPECT_TRUE(Journals().empty());

    m_temp.WriteFile("not-a-folder", "");
    // A file as state home leaves no place for a journal. Without one nothing may be renamed, and
    // the buffer has to stay as it was, byte for byte.
    fakes::ScopedEnv state("XDG_STATE_HOME", (m_temp.Path() / "not-a-folder").string());
    std::string buffer = Buffer({"M4V00001.MP4"});
    const std::string before = buffer;
    EXPECT_TRUE(TitleRenames::Make(buffer.data(), buffer.size()).Empty());
    EXPECT_EQ(buffer, before);
    EXPECT_TRUE(fs::exists(Host("M4V00001.MP4")));
}

TEST_F(TitleRenamesTest, EveryWayOutPutsTheNamesBack) {
    std::string buffer = Buffer({"M4V00001.MP4"});
    {
        TitleRenames renames = TitleRenames::Make(buffer.data(), buffer.size());
        // The move hands over the duty to put the names back. The check runs while both objects
        // live; the end of the block then restores.
        TitleRenames moved = std::move(renames);
        EXPECT_TRUE(fs::exists(Host("花火.MP4")));
    }
    EXPECT_TRUE(fs::exists(Host("M4V00001.MP4")));

    buffer = Buffer({"M4V00002.MP4"});
    auto held = std::make_unique<TitleRenames>(TitleRenames::Make(buffer.data(), buffer.size()));
    EXPECT_TRUE(fs::exists(Host("海.MP4")));
    // Reaches the object without being given it. Afterwards the object is empty, so its destructor
    // finds nothing left to undo.
    TitleRenames::RestoreAll();
    EXPECT_TRUE(fs::exists(Host("M4V00002.MP4")));
    EXPECT_TRUE(held->Empty());
    EXPECT_TRUE(Journals().empty());
}

TEST_F(TitleRenamesTest, AStickPulledOutKeepsItsJournalForTheNextStart) {
    std::string buffer = Buffer({"M4V00001.MP4", "M4V00001.THM"});
    TitleRenames renames = TitleRenames::Make(buffer.data(), buffer.size());
    // Both names of each file vanish with the folder, so Restore can move nothing and has to keep
    // the entries.
    fs::rename(m_temp.Path() / "stick", m_temp.Path() / "pulled");
    renames.Restore();
    ASSERT_EQ(Journals().size(), 1u);

    fs::rename(m_temp.Path() / "pulled", m_temp.Path() / "stick");
    // The object is still alive here, and a journal that is held is not replayed, so Restore must
    // have let go of it.
    EXPECT_EQ(ReplayRenameJournals().restored, 2u);
    EXPECT_TRUE(fs::exists(Host("M4V00001.MP4")));
    EXPECT_TRUE(fs::exists(Host("M4V00001.THM")));
    EXPECT_TRUE(Journals().empty());
}

} // namespace
