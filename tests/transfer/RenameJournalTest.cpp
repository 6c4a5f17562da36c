/*
 * Exercises a journal of file renames from both ends: writing it, and replaying what an ended
 * program left behind. The fixture points XDG_STATE_HOME into a temporary folder, so writer,
 * replay and directory listing meet in the same state/kolva folder. A typical test makes files
 * under stick/, moves them to their titles, leaves a journal, calls ReplayRenameJournals, and then
 * compares both its result (restored, blocked, dropped, skipped) and the names on disk. Order
 * matters: an identity has to be taken before its file is moved, and a journal is replayed only
 * once its writer has let go of it. The format tests at the end work on byte strings alone.
 */
#include "transfer/RenameJournal.h"

#include "platform/CodePage.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/ScopedEnv.h"
#include "tests/fakes/TempDir.h"
#include "tests/transfer/JournalPrinting.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Lists whatever lies in the folder, not just journals, so a temporary file left behind would show
// up in the counts. A folder that does not exist yet gives an empty list.
std::vector<fs::path> JournalFiles() {
    std::vector<fs::path> files;
    if (fs::is_directory(JournalFolder())) {
        for (const auto& entry : fs::directory_iterator(JournalFolder())) {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no fixed order; sorting lets two listings be compared directly.
    std::sort(files.begin(), files.end());
    return files;
}

// Binary mode keeps the bytes as written. A file that cannot be opened reads as an empty string,
// so a missing file fails a comparison with real content.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RenameJournalTest : public ::testing::Test {
protected:
    std::string Stick(const std::string& relative) const {
        return (m_temp.Path() / "stick" / relative).string();
    }

    // An entry as a drag records it: the identity taken from the file under its own name, which is
    // then given the title.
    JournalEntry Renamed(const std::string& own, const std::string& title) const {
        // The identity has to be read before the rename, since afterwards no file bears the name
        // it is looked up by.
        const std::string from = Stick(own);
        const std::string to = Stick(title);
        JournalEntry entry{from, to, IdentityOf(from)};
        // EXPECT and not ASSERT: an ASSERT returns without a value, which this function cannot do.
        EXPECT_TRUE(entry.identity) << own;
        fs::rename(from, to);
        return entry;
    }

    // A journal file as a program that ended with its renames out leaves it.
    static void LeaveJournal(const std::vector<JournalEntry>& entries) {
        // The journal goes out of scope without Remove, which leaves its file on disk but no
        // longer held, so a replay in the same test can take it.
        RenameJournal journal;
        ASSERT_TRUE(journal.Write(entries));
    }

    // A journal file put there by hand, as another program could.
    void PlantJournal(const std::string& name, std::string_view bytes, mode_t mode = 0600) const {
        // The name is appended to the folder as it stands, so "../elsewhere" lands beside the
        // journal folder and not in it.
        const fs::path path = m_temp.WriteFile("state/kolva/" + name, bytes);
        // The mode is set after writing because the umask could narrow the one given at creation;
        // chmod is not subject to it.
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
    }

    platform::ScopedCodePage m_codePage{platform::kCodePageUtf8};
    fakes::TempDir m_temp;
    // Has to be declared after m_temp: members are initialised in order of declaration, and this
    // one asks m_temp for its path.
    fakes::ScopedEnv m_state{"XDG_STATE_HOME", (m_temp.Path() / "state").string()};
};

TEST_F(RenameJournalTest, TheFolderFollowsTheStateHome) {
    EXPECT_EQ(JournalFolder(), (m_temp.Path() / "state" / "kolva").string());
    fakes::ScopedEnv home("HOME", m_temp.Path().string());
    // Unset, empty and relative values all fall back to .local/state under HOME. The cast gives
    // the list one element type; a bare nullptr beside string literals would not deduce.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/state"}) {
        fakes::ScopedEnv state("XDG_STATE_HOME", value);
        EXPECT_EQ(JournalFolder(), (m_temp.Path() / ".local/state/kolva").string())
            << (value ? value : "unset");
    }
}

TEST_F(RenameJournalTest, AJournalIsOnDiskPrivateLockedAndGoneOnceRemoved) {
    m_temp.WriteFile("stick/M4V00001.THM", "thumbnail");
    m_temp.WriteFile("stick/M4V00001.MP4", "video");
    const std::vector<JournalEntry> entries = {
        {Stick("M4V00001.THM"), Stick("花火.THM"), IdentityOf(Stick("M4V00001.THM"))},
        {Stick("M4V00001.MP4"), Stick("花火.MP4"), IdentityOf(Stick("M4V00001.MP4"))}};
    RenameJournal journal;
    EXPECT_FALSE(journal.IsWritten());
    ASSERT_TRUE(journal.Write(entries));
    // Exactly one entry also shows that writing left no temporary file beside the journal.
    const std::vector<fs::path> files = JournalFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].string(), journal.Path());
    EXPECT_EQ(ParseJournal(Slurp(files[0])), entries);
    // Folder 0700 and file 0600. The mask drops bits outside the nine permission bits, so a
    // set-group bit inherited by the folder does not matter here.
    EXPECT_EQ(fs::status(JournalFolder()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(files[0]).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Held by a running program, no one else may replay it.
    const int fd = open(journal.Path().c_str(), O_RDONLY);
    // flock belongs to the open file description, so this second open of the file conflicts with
    // the journal's lock even within one process and can stand in for another program. LOCK_NB
    // makes it fail at once where it would otherwise wait.
    EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
    close(fd);
    // Puts the second entry in the state a replay would undo: title there, own name free. Zero
    // restored is therefore due to the lock and not to a lack of work.
    fs::rename(Stick("M4V00001.MP4"), Stick("花火.MP4"));
    EXPECT_EQ(ReplayRenameJournals().restored, 0u);
    EXPECT_TRUE(fs::exists(Stick("花火.MP4")));

    // Written again, it takes the place of what it held.
    ASSERT_TRUE(journal.Write({entries[1]}));
    // The same path as before, so rewriting replaced the file and added no second one.
    EXPECT_EQ(JournalFiles(), files);
    EXPECT_EQ(ParseJournal(Slurp(files[0])), std::vector<JournalEntry>{entries[1]});

    journal.Remove();
    EXPECT_FALSE(journal.IsWritten());
    EXPECT_TRUE(JournalFiles().empty());
}

// Four entries in four states. "restore" has its title there and its own name free, so it goes
// back. "blocked" finds its own name taken, so it is reported and both files stay. "alreadyBack"
// has nothing left to undo and is counted nowhere. "pulled" lies in a folder that is gone, so it
// waits in the journal.
TEST_F(RenameJournalTest, ReplayPutsBackWhatItCanAndKeepsWhatItCannotYet) {
    m_temp.WriteFile("stick/M4V00001.MP4", "title-named video");
    m_temp.WriteFile("stick/M4V00002.MP4", "title-named video 2");
    m_temp.WriteFile("stick/M4V00003.MP4", "video 3");
    m_temp.WriteFile("absent/M4V00004.MP4", "on the stick that is pulled out");
    const JournalEntry restore = Renamed("M4V00001.MP4", "restore.MP4");
    const JournalEntry blocked = Renamed("M4V00002.MP4", "blocked.MP4");
    const JournalEntry alreadyBack = Renamed("M4V00003.MP4", "already-back.MP4");
    // Undone by hand while the journal still lists it, as if the program had ended between the
    // rename back and the journal's update.
    fs::rename(Stick("already-back.MP4"), Stick("M4V00003.MP4"));
    const std::string absent = (m_temp.Path() / "absent").string();
    const JournalEntry pulled{absent + "/M4V00004.MP4", absent + "/out.MP4",
                              IdentityOf(absent + "/M4V00004.MP4")};
    fs::rename(pulled.hostPath, pulled.titlePath);
    // The whole folder goes, so the entry can be found under neither name. Moving the folder
    // leaves the file's own identity as recorded, which lets the later replay recognise it.
    fs::rename(absent, m_temp.Path() / "pulled");
    // Only after M4V00002.MP4 has moved to its title; written earlier, it would overwrite the very
    // video the entry is about.
    m_temp.WriteFile("stick/M4V00002.MP4", "a newer video under the own name");
    LeaveJournal({restore, blocked, alreadyBack, pulled});
    // A private leftover of an unfinished write is cleared away without being reported: below,
    // skipped is empty and one file remains.
    PlantJournal(".tmp-renames-1-2", "cut short");

    const JournalReplay replay = ReplayRenameJournals();
    EXPECT_EQ(replay.restored, 1u);
    EXPECT_EQ(Slurp(Stick("M4V00001.MP4")), "title-named video");
    EXPECT_FALSE(fs::exists(Stick("restore.MP4")));
    EXPECT_EQ(replay.blocked, std::vector<JournalEntry>{blocked});
    EXPECT_EQ(Slurp(Stick("blocked.MP4")), "title-named video 2");
    EXPECT_EQ(Slurp(Stick("M4V00002.MP4")), "a newer video under the own name");
    EXPECT_TRUE(replay.dropped.empty());
    EXPECT_TRUE(replay.skipped.empty());

    // Only the entry of the stick that is not in stays, for the next start.
    const std::vector<fs::path> files = JournalFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(ParseJournal(Slurp(files[0])), std::vector<JournalEntry>{pulled});

    // With the folder back under its old path, the waiting entry can be replayed, and the journal,
    // now without entries, is deleted.
    fs::rename(m_temp.Path() / "pulled", absent);
    EXPECT_EQ(ReplayRenameJournals().restored, 1u);
    EXPECT_EQ(Slurp(pulled.hostPath), "on the stick that is pulled out");
    EXPECT_TRUE(JournalFiles().empty());
}

// Video M4V00001 left under the title "M4V00002", which is also the name of another video. A journal
// that outlived the rename would later give that other video the first one's name.
TEST_F(RenameJournalTest, AStaleEntryNeverMovesTheFileThatNowBearsTheTitle) {
    // The two videos differ in length, 7 bytes against 25, so the identity of the first cannot fit
    // the second.
    m_temp.WriteFile("stick/M4V00001.MP4", "video 1");
    m_temp.WriteFile("stick/M4V00002.MP4", "video 2 of another length");
    m_temp.WriteFile("stick/M4V00002.THM", "thumbnail 2");
    const JournalEntry stale{Stick("M4V00001.MP4"), Stick("M4V00002.MP4"), IdentityOf(Stick("M4V00001.MP4"))};
    // The size of 11 is that of "thumbnail 2", so the size alone would let this entry pass; the
    // other numbers have to tell the files apart.
    const JournalEntry staleThumbnail{Stick("M4V00001.THM"), Stick("M4V00002.THM"),
                                      FileIdentity{1, 2, 11, 3, 4}};
    // Frees the own name. Were it still taken, the entry would be blocked for that reason and the
    // identity check would not be tested.
    fs::remove(Stick("M4V00001.MP4"));
    // A file of the same size and time under the title is still another file where numbers last.
    fakes::WriteBytes(Stick("M4V00003.MP4"), "video 1");
    // Size (7, the length of "video 1") and both time fields are those of the file now under the
    // title. What is left to tell them apart is the inode number.
    const JournalEntry copied{Stick("M4V00004.MP4"), Stick("M4V00003.MP4"),
                              FileIdentity{stale.identity->device, stale.identity->inode + 1, 7,
                                           IdentityOf(Stick("M4V00003.MP4"))->modifiedSeconds,
                                           IdentityOf(Stick("M4V00003.MP4"))->modifiedNanoseconds}};
    LeaveJournal({staleThumbnail, stale, copied});

    const JournalReplay replay = ReplayRenameJournals();

    EXPECT_EQ(replay.restored, 0u);
    EXPECT_EQ(fakes::SortedNames(Stick("")),
              (std::vector<std::string>{"M4V00002.MP4", "M4V00002.THM", "M4V00003.MP4"}));
    // Changed entries are dropped and not kept waiting, so the journal has nothing left to hold
    // and disappears.
    ASSERT_EQ(replay.dropped.size(), 3u);
    for (const DroppedEntry& dropped : replay.dropped) {
        EXPECT_EQ(dropped.reason, EntryDrop::Changed) << dropped.entry.hostPath;
    }
    EXPECT_TRUE(JournalFiles().empty());
}

// What another program could write there: names of the user's files, to be moved or renamed.
TEST_F(RenameJournalTest, AHostileJournalMovesAndRenamesNothing) {
    const fs::path home = m_temp.Path() / "home";
    m_temp.WriteFile("home/Documents/tax.pdf", "tax");
    m_temp.WriteFile("home/.ssh/id_ed25519.pub", "key");
    m_temp.WriteFile("home/Videos/holiday.MP4", "the user's video");
    // Takes the identity from the file that really lies under the title, so the identity check
    // would pass. Whatever stops these entries has to be the rules on names.
    auto entry = [&](const std::string& own, const std::string& title) {
        const std::string titlePath = (home / title).string();
        return JournalEntry{(home / own).string(), titlePath, IdentityOf(titlePath)};
    };
    struct Case {
        const char* name;
        JournalEntry entry;
    };
    // The pairs break rules on names: both paths in one folder, an own name of PSP form in upper
    // case, matching kinds of file, no ".." on the way, no title that starts with a dot. The last
    // case names no file made here and is still refused as NotOwnName, so the names are judged
    // before the file is looked for.
    const Case cases[] = {
        {"into another folder", entry(".ssh/authorized_keys", "Documents/tax.pdf")},
        {"a key to a PSP name", entry(".ssh/M4V00001.MP4", ".ssh/id_ed25519.pub")},
        {"to a name of no PSP video", entry("Documents/notes.txt", "Documents/tax.pdf")},
        {"a document to a PSP name", entry("Documents/M4V00001.MP4", "Documents/tax.pdf")},
        {"a document to a thumbnail's name", entry("Documents/M4V00001.THM", "Documents/tax.pdf")},
        {"a video through '..'", entry("Videos/../Videos/M4V00001.MP4", "Videos/../Videos/holiday.MP4")},
        {"a lower-case PSP name", entry("Videos/m4v00001.MP4", "Videos/holiday.MP4")},
        {"a hidden title", JournalEntry{Stick("M4V00001.MP4"), Stick(".M4V00009.MP4"), std::nullopt}},
    };
    std::vector<JournalEntry> entries;
    for (const Case& c : cases) {
        entries.push_back(c.entry);
    }
    // A user's video given a PSP name in its own folder: its identity is not the one recorded.
    JournalEntry video = entry("Videos/M4V00001.MP4", "Videos/holiday.MP4");
    // Both names fit the rules here, so one byte of difference in size leaves the identity as the
    // only ground for refusal. The dereference relies on holiday.MP4 having been written above.
    video.identity->size += 1;
    entries.push_back(video);
    PlantJournal("renames-1-1", FormatJournal(entries));

    const JournalReplay replay = ReplayRenameJournals();

    EXPECT_EQ(replay.restored, 0u);
    EXPECT_EQ(fakes::SortedNames(home / "Documents"), std::vector<std::string>{"tax.pdf"});
    EXPECT_EQ(fakes::SortedNames(home / ".ssh"), std::vector<std::string>{"id_ed25519.pub"});
    EXPECT_EQ(fakes::SortedNames(home / "Videos"), std::vector<std::string>{"holiday.MP4"});
    // The cases plus the one entry added after them.
    ASSERT_EQ(replay.dropped.size(), std::size(cases) + 1);
    for (const Case& c : cases) {
        // Looked up by content and not by index, since replay walks the journal from its last
        // entry to its first.
        const auto found =
            std::find_if(replay.dropped.begin(), replay.dropped.end(),
                         [&](const DroppedEntry& dropped) { return dropped.entry == c.entry; });
        ASSERT_NE(found, replay.dropped.end()) << c.name;
        EXPECT_EQ(found->reason, EntryDrop::NotOwnName) << c.name;
    }
    EXPECT_EQ(replay.dropped.front().entry, video); // the last recorded comes first
    EXPECT_EQ(replay.dropped.front().reason, EntryDrop::Changed);
    EXPECT_TRUE(JournalFiles().empty());
}

// Odd files in the journal folder are told and left alone, and none of them can make the start wait.
TEST_F(RenameJournalTest, OddFilesAreSkippedWithAReasonAndHoldNothingUp) {
    m_temp.WriteFile("stick/M4V00001.MP4", "video");
    m_temp.WriteFile("stick/M4V00002.MP4", "video 2");
    const JournalEntry first = Renamed("M4V00001.MP4", "花火.MP4");
    const JournalEntry second = Renamed("M4V00002.MP4", "海.MP4");
    const std::string folder = (m_temp.Path() / "state/kolva").string();
    // A journal of ours elsewhere, reached only through links.
    PlantJournal("../elsewhere", FormatJournal({second}));
    fs::create_directories(folder);
    // Opening a FIFO for reading blocks until someone opens it for writing, and no one does here.
    // A replay that opened every name plainly would hang on these two.
    ASSERT_EQ(mkfifo((folder + "/renames-fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((folder + "/.tmp-renames-fifo").c_str(), 0600), 0);
    // A relative link resolves from the folder it lies in, so both links reach the valid journal
    // in state/elsewhere. Following either of them would move the second video back, which the
    // check on second.titlePath would show.
    fs::create_symlink("../elsewhere", folder + "/renames-link");
    fs::create_symlink("../elsewhere", folder + "/.tmp-renames-link");
    fs::create_directory(folder + "/renames-folder");
    // Its content is valid and could be replayed; the mode that lets others read it is the only
    // thing against it.
    PlantJournal("renames-shared", FormatJournal({second}), 0644);
    PlantJournal("renames-empty", "");
    PlantJournal("renames-large", "");
    // One byte over the limit, the smallest size that has to be refused.
    fs::resize_file(folder + "/renames-large", kMaxJournalBytes + 1); // sparse: costs nothing
    // Giving a file to another user takes root, so this case is added only then, both here and to
    // the expected list.
    const bool otherOwner = geteuid() == 0;
    if (otherOwner) {
        PlantJournal("renames-other", FormatJournal({second}));
        ASSERT_EQ(chown((folder + "/renames-other").c_str(), 4242, 4242), 0);
    }
    // The one good journal among the odd files: it has to be replayed in spite of them.
    LeaveJournal({first});

    // In a child that dies of an alarm should it wait for ever; the rest only once it has not.
    ASSERT_EXIT(
        {
            alarm(20);
            const JournalReplay replay = ReplayRenameJournals();
            std::_Exit(replay.restored == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The child worked on the same files on disk: it moved the video back and deleted the journal.
    // Both are set up again so that the replay in this process has the same work to do. The child
    // left through _Exit, which runs no destructors, so the temporary folder is still there.
    fs::rename(Stick("M4V00001.MP4"), first.titlePath);
    LeaveJournal({first});

    const JournalReplay replay = ReplayRenameJournals();

    EXPECT_EQ(replay.restored, 1u);
    EXPECT_TRUE(fs::exists(first.hostPath));
    EXPECT_TRUE(fs::exists(second.titlePath)); // named only by journals that were not read
    std::vector<SkippedJournal> expected = {
        {folder + "/.tmp-renames-fifo", JournalSkip::NotAFile},
        {folder + "/.tmp-renames-link", JournalSkip::NotAFile},
        {folder + "/renames-empty", JournalSkip::UnknownFormat},
        {folder + "/renames-fifo", JournalSkip::NotAFile},
        {folder + "/renames-folder", JournalSkip::NotAFile},
        {folder + "/renames-large", JournalSkip::TooLarge},
        {folder + "/renames-link", JournalSkip::NotAFile},
        {folder + "/renames-shared", JournalSkip::NotPrivate},
    };
    if (otherOwner) {
        // The list is in path order, as the loop below compares by index. "renames-other" sorts
        // after "renames-link" at index 6 and before "renames-shared" at index 7, so it goes in at
        // 7.
        expected.insert(expected.begin() + 7, {folder + "/renames-other", JournalSkip::NotOwned});
    }
    ASSERT_EQ(replay.skipped.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(replay.skipped[i].path, expected[i].path);
        EXPECT_EQ(replay.skipped[i].reason, expected[i].reason) << expected[i].path;
    }
    // Left as they were, for the user to look at.
    EXPECT_EQ(JournalFiles().size(), expected.size());
    // The target of the links keeps its content too, so nothing was deleted or rewritten through
    // them.
    EXPECT_EQ(Slurp(m_temp.Path() / "state/elsewhere"), FormatJournal({second}));
}

// A journal of the earlier version records no identities. A video comes back when it still carries the
// title it was named after, its thumbnail with it; anything else stays as it is.
TEST_F(RenameJournalTest, AnOldJournalPutsBackOnlyVideosThatCarryTheirTitleName) {
    fakes::WriteTitledMp4(Stick("花火.MP4"), u"花火");
    m_temp.WriteFile("stick/花火.THM", "thumbnail 1");
    // The file name and the title inside differ, so without a recorded identity nothing shows that
    // this file was renamed by the program.
    fakes::WriteTitledMp4(Stick("M4V00003.MP4"), u"海"); // a title that is another video's PSP name
    m_temp.WriteFile("stick/M4V00003.THM", "thumbnail 3");
    m_temp.WriteFile("stick/orphan.THM", "a thumbnail whose video is not in the journal");
    // Five pairs of own name and title, thumbnails first. Replay runs backwards, so the videos are
    // decided first: M4V00003.MP4 carries another title and is dropped, 花火.MP4 goes back. The
    // thumbnails follow their videos: the orphan and M4V00003.THM are dropped, 花火.THM goes back.
    // That makes 2 restored and 3 dropped. Each '\0' is added as a char, since a string literal
    // would end at it.
    const std::string record = std::string("KOLVA title renames 1\n") + Stick("M4V00001.THM") + '\0' +
                               Stick("花火.THM") + '\0' + Stick("M4V00002.THM") + '\0' +
                               Stick("M4V00003.THM") + '\0' + Stick("M4V00005.THM") + '\0' +
                               Stick("orphan.THM") + '\0' + Stick("M4V00001.MP4") + '\0' + Stick("花火.MP4") +
                               '\0' + Stick("M4V00002.MP4") + '\0' + Stick("M4V00003.MP4") + '\0';
    PlantJournal("renames-1-1", record);

    const JournalReplay replay = ReplayRenameJournals();

    EXPECT_EQ(replay.restored, 2u);
    EXPECT_EQ(fakes::SortedNames(Stick("")),
              (std::vector<std::string>{"M4V00001.MP4", "M4V00001.THM", "M4V00003.MP4", "M4V00003.THM",
                                        "orphan.THM"}));
    EXPECT_EQ(replay.dropped.size(), 3u);
    EXPECT_TRUE(JournalFiles().empty());
}

TEST_F(RenameJournalTest, ReplayLeavesFilesItCannotReadAloneAndSaysSo) {
    // Private and an ordinary file, so only the unknown first line stands against it. The file as
    // a whole is skipped and stays; no entry counts as dropped.
    PlantJournal("renames-1-1", "some other format\n");
    const JournalReplay replay = ReplayRenameJournals();
    EXPECT_EQ(replay.restored, 0u);
    ASSERT_EQ(replay.skipped.size(), 1u);
    EXPECT_EQ(replay.skipped[0].reason, JournalSkip::UnknownFormat);
    EXPECT_EQ(JournalFiles().size(), 1u);
}

TEST_F(RenameJournalTest, AJournalThatCannotBeWrittenSaysSo) {
    m_temp.WriteFile("file", "");
    // A regular file as state home: no folder can be created below it, whatever rights the test
    // runs with.
    fakes::ScopedEnv state("XDG_STATE_HOME", (m_temp.Path() / "file").string());
    RenameJournal journal;
    EXPECT_FALSE(journal.Write({{"/a/M4V00001.MP4", "/a/b.MP4", FileIdentity{}}}));
    EXPECT_FALSE(journal.IsWritten());
}

TEST_F(RenameJournalTest, AJournalTheNextStartWouldNotReadIsNeverWritten) {
    // One path is already a byte longer than the limit, before the header and the other fields are
    // counted.
    const std::string longPath = "/" + std::string(kMaxJournalBytes, 'x');
    RenameJournal journal;
    EXPECT_FALSE(journal.Write({{longPath, longPath, FileIdentity{}}}));
    EXPECT_FALSE(journal.IsWritten());
    // The refusal leaves no file behind, not even a partial one.
    EXPECT_TRUE(JournalFiles().empty());
}

TEST(RenameJournalFormatTest, EntriesCutShortOrDamagedAreLeftOutAndCounted) {
    // Values at the edges: a size beyond 32 bits, a time one second before the epoch, and the
    // largest nanosecond count.
    const FileIdentity identity{2049, 1234567, 5000000000, -1, 999999999};
    // The line break in the title shows that fields end at a zero byte and not at the end of a
    // line. The second entry has no identity and still has to come back equal.
    const std::vector<JournalEntry> entries = {{"/s/M4V00001.MP4", "/s/a\nb.MP4", identity},
                                               {"/s/x", "/s/y", std::nullopt}};
    const std::string bytes = FormatJournal(entries);
    // Starts at a value that is neither expected result, so the 0 below proves that the parser
    // sets it.
    size_t damaged = 9;
    EXPECT_EQ(ParseJournal(bytes, &damaged), entries);
    EXPECT_EQ(damaged, 0u);
    // Without its last byte the final field is not closed, so the second entry is counted as
    // damaged, while the first, complete before it, is kept.
    EXPECT_EQ(ParseJournal(bytes.substr(0, bytes.size() - 1), &damaged),
              std::vector<JournalEntry>{entries[0]});
    EXPECT_EQ(damaged, 1u);
    // A path that is not absolute and an empty path each make their entry damaged, hence 2.
    EXPECT_EQ(ParseJournal(FormatJournal({{"relative", "/s/y", identity}, {"/s/x", "", identity}}), &damaged),
              std::vector<JournalEntry>{});
    EXPECT_EQ(damaged, 2u);
    const std::string header = "KOLVA title renames 2\n";
    // In turn: too few numbers, too many, a double space, a letter, nanoseconds one past
    // 999999999, a negative device, a trailing space, and a number too large for 64 bits.
    for (const char* field : {"1 2 3 4", "1 2 3 4 5 6", "1  2 3 4 5", "a 2 3 4 5", "1 2 3 4 1000000000",
                              "-1 2 3 4 5", "1 2 3 4 5 ", "99999999999999999999 2 3 4 5"}) {
        const std::string record = header + "/s/M4V00001.MP4" + '\0' + "/s/t.MP4" + '\0' + field + '\0';
        EXPECT_EQ(ParseJournal(record, &damaged), std::vector<JournalEntry>{}) << field;
        EXPECT_EQ(damaged, 1u) << field;
    }
    // The earlier version: two paths an entry, no identity.
    const std::string old =
        std::string("KOLVA title renames 1\n") + "/s/M4V00001.MP4" + '\0' + "/s/t.MP4" + '\0';
    EXPECT_EQ(ParseJournal(old), (std::vector<JournalEntry>{{"/s/M4V00001.MP4", "/s/t.MP4", std::nullopt}}));
    // No known header gives nullopt, which is not the same as an empty list: that one means a
    // journal that was understood but held no usable entry.
    EXPECT_EQ(ParseJournal(""), std::nullopt);
    EXPECT_EQ(ParseJournal("KOLVA title renames 3\n"), std::nullopt);
}

} // namespace
