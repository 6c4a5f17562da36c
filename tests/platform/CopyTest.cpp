/*
 * Runs copies through the shell-style file operation on real temporary folders and checks the
 * files, the records, the messages and the progress shown. OnC and OnR give locations on a fixed
 * and a removable drive, while Host and Read look at the same files by their host paths. Answers
 * to errors are queued in ui.errorAnswers before a copy, and faults or hooks are set on io. The
 * records describe the latest call, whereas ui.errors grows from call to call until a test clears
 * it.
 */
#include "platform/linux/OperationTexts.h"
#include "tests/platform/FileOperationWorld.h"

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using optest::FileOperationWorld;
using platform::EntryOutcome;
namespace texts = platform::host::texts;

class CopyTest : public FileOperationWorld {};

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

TEST_F(CopyTest, CopiesFilesFoldersAndLinksAsTheyAre) {
    const std::string big = optest::Pattern(9 << 20); // more than one chunk
    temp.WriteFile("src/clip.mp4", big);
    temp.WriteFile("src/dir/a.txt", "alpha");
    temp.WriteFile("src/dir/sub/b.bin", "beta");
    temp.MakeDir("src/dir/empty");
    // Link targets are relative and must arrive letter for letter. The second one leads nowhere,
    // so a copy that followed links would fail on it.
    std::filesystem::create_symlink("a.txt", Host("src/dir/to-a"));
    std::filesystem::create_symlink("nowhere", Host("src/dangling"));
    temp.MakeDir("dst");

    EXPECT_EQ(Copy({OnC("src/clip.mp4"), OnC("src/dir"), OnC("src/dangling")}, OnC("dst")), 0);

    EXPECT_EQ(Read("dst/clip.mp4"), big);
    EXPECT_EQ(Read("dst/dir/a.txt"), "alpha");
    EXPECT_EQ(Read("dst/dir/sub/b.bin"), "beta");
    EXPECT_TRUE(std::filesystem::is_directory(Host("dst/dir/empty")));
    EXPECT_EQ(std::filesystem::read_symlink(Host("dst/dir/to-a")), "a.txt");
    EXPECT_EQ(std::filesystem::read_symlink(Host("dst/dangling")), "nowhere");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].source, OnC("src/clip.mp4"));
    // The source was given with a forward slash, but the written location is joined with a
    // backslash.
    EXPECT_EQ(records[0].written, OnC("dst\\clip.mp4"));
    EXPECT_EQ(records[1].written, OnC("dst\\dir"));
    EXPECT_EQ(records[2].written, OnC("dst\\dangling"));
    for (const auto& record : records) {
        EXPECT_EQ(record.outcome, EntryOutcome::Done) << record.source;
    }
    EXPECT_FALSE(aborted);
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(ui.progressBegun, std::vector<unsigned>{platform::FO_COPY});
    EXPECT_EQ(ui.progressEnded, 1);
    // The 9 are the 5 bytes of "alpha" and the 4 of "beta"; folders and links add nothing to the
    // progress.
    EXPECT_EQ(ui.lastProgressBytes, big.size() + 9); // every byte counted once
    EXPECT_TRUE(NoTemporaryFiles());
    EXPECT_EQ(io.syncFileSystemCalls, 0); // a fixed drive is left to the system's write-back
}

TEST_F(CopyTest, AFolderSwappedForALinkMidCopyIsNeverFollowed) {
    temp.WriteFile("src/top/sub/1.txt", "one");
    temp.WriteFile("src/top/sub/2.txt", "two");
    temp.WriteFile("src/top/sub/inner/3.txt", "three");
    temp.WriteFile("secret/1.txt", "secret");
    temp.WriteFile("secret/2.txt", "secret");
    temp.WriteFile("secret/inner/3.txt", "secret");
    temp.MakeDir("dst");
    // As soon as the first file of "sub" is being written, "sub" becomes a link to the secret folder.
    bool swapped = false;
    io.afterWrite = [&](uint64_t) {
        // The hook runs again on later writes, but the swap may happen once only: a second rename
        // would try to put the link over "sub.moved".
        if (!std::exchange(swapped, true)) {
            std::filesystem::rename(Host("src/top/sub"), Host("src/top/sub.moved"));
            std::filesystem::create_directory_symlink(Host("secret"), Host("src/top/sub"));
        }
    };

    EXPECT_EQ(Copy({OnC("src/top")}, OnC("dst")), 0);

    // Without this check the test would pass even if the hook had not run and nothing had been
    // swapped.
    ASSERT_TRUE(swapped);
    // What "sub" held is read from the folder the walk opened, wherever its path leads by then.
    EXPECT_EQ(Read("dst/top/sub/1.txt"), "one");
    EXPECT_EQ(Read("dst/top/sub/2.txt"), "two");
    EXPECT_EQ(Read("dst/top/sub/inner/3.txt"), "three");
    // The iterator does not enter linked folders by default, so a link in the copy shows up here
    // as an entry instead of as its contents.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Host("dst"))) {
        EXPECT_FALSE(entry.is_symlink()) << entry.path();
        if (entry.is_regular_file()) {
            EXPECT_NE(fakes::ReadBytes(entry.path()), "secret") << entry.path();
        }
    }
}

TEST_F(CopyTest, AFolderSwappedForALinkBeforeTheCopyIsCopiedAsTheLink) {
    temp.WriteFile("src/top/sub/1.txt", "one");
    temp.WriteFile("secret/1.txt", "secret");
    temp.MakeDir("dst");
    // The look before the copy saw a folder; the copy finds a link.
    class SwappingUi final : public platform::IFileOperationUi {
    public:
        SwappingUi(fakes::ScriptedFileOperationUi& ui, std::function<void()> swap)
            : m_ui(ui), m_swap(std::move(swap)) {}
        bool Ask(platform::Question kind, std::string_view text) override { return m_ui.Ask(kind, text); }
        platform::ErrorAnswer ReportError(std::string_view message, bool canRetry) override {
            return m_ui.ReportError(message, canRetry);
        }
        void BeginProgress(unsigned wFunc, uint64_t total) override {
            // The total is known by now, so the look at the sources is over, and the copying has
            // not begun. The swap falls exactly between the two.
            m_swap();
            m_ui.BeginProgress(wFunc, total);
        }
        void UpdateProgress(std::string_view name, uint64_t done) override {
            m_ui.UpdateProgress(name, done);
        }
        void EndProgress() override { m_ui.EndProgress(); }
        bool CancelRequested() override { return m_ui.CancelRequested(); }

    private:
        fakes::ScriptedFileOperationUi& m_ui;
        std::function<void()> m_swap;
    } swapping(ui, [&] {
        std::filesystem::rename(Host("src/top/sub"), Host("src/top/sub.moved"));
        std::filesystem::create_directory_symlink(Host("secret"), Host("src/top/sub"));
    });
    // Copy reports to whatever shownTo points at; the wrapper passes everything on to ui, so the
    // scripted answers still work.
    shownTo = &swapping;

    EXPECT_EQ(Copy({OnC("src/top")}, OnC("dst")), 0);

    EXPECT_EQ(std::filesystem::read_symlink(Host("dst/top/sub")), Host("secret"));
    EXPECT_EQ(Read("secret/1.txt"), "secret");
    // `swapping` ends with this test body, so the fixture must not keep pointing at it.
    shownTo = &ui;
}

TEST_F(CopyTest, KeepsModesAndTimes) {
    temp.WriteFile("src/dir/f.txt", "x");
    // A new file's mode depends on the umask, so the modes are set outright, to values that differ
    // for file and folder.
    ASSERT_EQ(chmod(Host("src/dir/f.txt").c_str(), 0640), 0);
    ASSERT_EQ(chmod(Host("src/dir").c_str(), 0750), 0);
    // The first time of each pair is the last access and the second the last change; only the
    // second is checked below.
    const timespec fileTimes[2] = {{1000000000, 0}, {1000000123, 456000000}};
    const timespec folderTimes[2] = {{900000000, 0}, {900000042, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Host("src/dir/f.txt").c_str(), fileTimes, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, Host("src/dir").c_str(), folderTimes, 0), 0);
    temp.MakeDir("dst");

    ASSERT_EQ(Copy({OnC("src/dir")}, OnC("dst")), 0);

    struct stat file {};
    struct stat folder {};
    ASSERT_EQ(stat(Host("dst/dir/f.txt").c_str(), &file), 0);
    ASSERT_EQ(stat(Host("dst/dir").c_str(), &folder), 0);
    // The mask drops the file type and leaves the permission bits along with setuid, setgid and
    // sticky.
    EXPECT_EQ(file.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.st_mode & 07777, 0750u);
    EXPECT_EQ(file.st_mtim.tv_sec, 1000000123);
    EXPECT_EQ(file.st_mtim.tv_nsec, 456000000);
    // Writing f.txt into the new folder changes that folder's time, so the copy has to set it
    // after the contents are in place.
    EXPECT_EQ(folder.st_mtim.tv_sec, 900000042);
}

TEST_F(CopyTest, CollisionsGetTheShellsCopyNamesAndTheExistingFileStays) {
    struct Case {
        std::vector<std::string> existing; // in dst; a trailing '/' makes a folder
        std::string source;                // in src; a trailing '/' makes a folder
        std::string expected;
    };
    // " - コピー" goes before the last extension, and a number from (2) up follows when that name is
    // taken as well. In the third row x.txt, its copy name in capitals and number 2 all exist,
    // which leaves (3). A leading dot starts no extension, and a folder's name is kept whole, so
    // "my.folder" gets the suffix at its end.
    const std::vector<Case> cases = {
        {{"x.txt"}, "x.txt", "x - コピー.txt"},
        {{"x.txt", "x - コピー.txt"}, "x.txt", "x - コピー (2).txt"},
        {{"x.txt", "X - コピー.TXT", "x - コピー (2).txt"}, "x.txt", "x - コピー (3).txt"},
        {{"CLIP.MP4"}, "clip.mp4", "clip - コピー.mp4"}, // "does it exist" ignores case
        {{"a.tar.gz"}, "a.tar.gz", "a.tar - コピー.gz"},
        {{".profile"}, ".profile", ".profile - コピー"},
        {{"Noext"}, "noext", "noext - コピー"},
        {{"My.Folder/"}, "my.folder/", "my.folder - コピー"},
        {{"x.txt/"}, "x.txt", "x - コピー.txt"}, // a folder of that name counts too
    };
    int round = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.expected);
        // Each case has folders of its own, so names made by an earlier one cannot collide with
        // it.
        const std::string base = "case" + std::to_string(round++) + "/";
        for (const std::string& name : test.existing) {
            if (name.back() == '/') {
                temp.MakeDir(base + "dst/" + name);
            } else {
                temp.WriteFile(base + "dst/" + name, "old " + name);
            }
        }
        std::string source = test.source;
        if (source.back() == '/') {
            // The slash only marks a folder in the table; it is taken off so that the source is
            // named as a plain entry.
            source.pop_back();
            temp.WriteFile(base + "src/" + source + "/inside.txt", "new");
        } else {
            temp.WriteFile(base + "src/" + source, "new");
        }
        ASSERT_EQ(Copy({OnC(base + "src/" + source)}, OnC(base + "dst")), 0);
        EXPECT_EQ(records.at(0).written, OnC(base + "dst\\" + test.expected));
        EXPECT_TRUE(Exists(base + "dst/" + test.expected));
        for (const std::string& name : test.existing) {
            if (name.back() != '/') {
                EXPECT_EQ(Read(base + "dst/" + name), "old " + name);
            }
        }
        // One entry more than before: the copy itself, with no leftover beside it.
        EXPECT_EQ(Names(base + "dst").size(), test.existing.size() + 1);
    }
}

TEST_F(CopyTest, AFileCopiedIntoItsOwnFolderGetsACopyName) {
    temp.WriteFile("dir/report.txt", "mine");
    // The same file is listed twice. The first copy takes "report - コピー.txt", so the second must
    // see that name as taken and go on to (2). A check made once for the whole list would give
    // both the same name.
    ASSERT_EQ(Copy({OnC("dir/report.txt"), OnC("dir/report.txt")}, OnC("dir")), 0);
    EXPECT_EQ(Names("dir"),
              (std::vector<std::string>{"report - コピー (2).txt", "report - コピー.txt", "report.txt"}));
    EXPECT_EQ(Read("dir/report.txt"), "mine");
}

TEST_F(CopyTest, UnderShiftJisLocationsAreInTheCodePageAndMessagesInUtf8) {
    // Ansi converts by the active code page, so this must come before the locations are built.
    // Files are still made and read by their UTF-8 names.
    platform::ScopedCodePage shiftJis(platform::kCodePageShiftJis);
    temp.WriteFile("dir/日記.txt", "d");
    temp.WriteFile("dir/表.txt", "t"); // 0x955C: a backslash as the second byte
    ui.errorAnswers = {platform::ErrorAnswer::Skip};
    // Searching the bytes for a backslash would split 表 in two, so the path has to be cut by
    // characters. The third file does not exist and uses up the one queued answer.
    EXPECT_NE(Copy({OnC("dir\\") + platform::Ansi("日記.txt"), OnC("dir\\") + platform::Ansi("表.txt"),
                    OnC("dir\\") + platform::Ansi("無い.txt")},
                   OnC("dir")),
              0);
    EXPECT_EQ(records[0].written, OnC("dir\\") + platform::Ansi("日記 - コピー.txt"));
    EXPECT_EQ(records[1].written, OnC("dir\\") + platform::Ansi("表 - コピー.txt"));
    EXPECT_EQ(Read("dir/表 - コピー.txt"), "t");
    EXPECT_EQ(ui.errors, std::vector<std::string>{texts::CopyError("無い.txt", texts::ReasonOf(ENOENT))});
}

TEST_F(CopyTest, WithoutRenameOnCollisionNothingIsReplaced) {
    temp.WriteFile("src/x.txt", "new");
    temp.WriteFile("dst/X.TXT", "old");
    ui.errorAnswers = {platform::ErrorAnswer::Skip};
    // These flags replace the usual ones and do not ask for a new name on collision. The host file
    // system would hold x.txt beside X.TXT, but the copy treats them as one name and reports
    // EEXIST.
    EXPECT_NE(Copy({OnC("src/x.txt")}, OnC("dst"), platform::FOF_ALLOWUNDO), 0);
    EXPECT_EQ(Names("dst"), std::vector<std::string>{"X.TXT"});
    EXPECT_EQ(Read("dst/X.TXT"), "old");
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0], texts::CopyError("x.txt", texts::ReasonOf(EEXIST)));
    EXPECT_EQ(records[0].outcome, EntryOutcome::Declined);
    EXPECT_TRUE(aborted);
    EXPECT_TRUE(NoTemporaryFiles());
}

TEST_F(CopyTest, AFolderIsNeverCopiedIntoItselfButTheOtherEntriesAre) {
    temp.WriteFile("dir/sub/deep.txt", "d");
    temp.WriteFile("other.txt", "o");
    ui.errorAnswers = {platform::ErrorAnswer::Skip, platform::ErrorAnswer::Skip};
    // Into a subfolder, and into the folder itself written in another case.
    EXPECT_NE(Copy({OnC("dir"), OnC("other.txt")}, OnC("dir/sub")), 0);
    // The message names the folder "dir", as it is on disk, although the request said "DIR".
    EXPECT_NE(Copy({OnC("DIR")}, OnC("dir")), 0);

    // The first call still copied other.txt, so refusing one entry does not stop the list.
    EXPECT_EQ(Names("dir/sub"), (std::vector<std::string>{"deep.txt", "other.txt"}));
    EXPECT_EQ(Names("dir"), std::vector<std::string>{"sub"});
    ASSERT_EQ(ui.errors.size(), 2u);
    EXPECT_EQ(ui.errors[0], texts::CopyError("dir", texts::kIntoItself));
    EXPECT_EQ(ui.errors[1], texts::CopyError("dir", texts::kIntoItself));
    // This is the second call's record, which is why its reason is the second message.
    EXPECT_EQ(records[0].outcome, EntryOutcome::Failed);
    EXPECT_EQ(records[0].reason, ui.errors[1]);
}

TEST_F(CopyTest, ATargetThatIsNoFolderTakesNothing) {
    temp.WriteFile("a.txt", "a");
    temp.WriteFile("file.txt", "f");
    // A plain file, a name that does not exist, an item that is no path, and an empty target. Just
    // the first has a reason of its own; the other three count as missing.
    const std::vector<std::pair<std::string, std::string_view>> targets = {
        {OnC("file.txt"), texts::kTargetNotFolder},
        {OnC("missing"), texts::kTargetMissing},
        {"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", texts::kTargetMissing},
        {"", texts::kTargetMissing},
    };
    for (const auto& [target, reason] : targets) {
        SCOPED_TRACE(target);
        // Messages collect over the rounds, so the count of one below needs an empty list.
        ui.errors.clear();
        EXPECT_NE(Copy({OnC("a.txt")}, target), 0);
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_TRUE(Contains(ui.errors[0], "にコピーできません: " + std::string(reason)));
        EXPECT_EQ(records.at(0).outcome, EntryOutcome::Failed);
        EXPECT_TRUE(records[0].written.empty());
        // The target is checked before progress begins, so a refusal leaves no progress window to
        // close.
        EXPECT_TRUE(ui.progressBegun.empty());
    }
    EXPECT_EQ(Read("file.txt"), "f");
    EXPECT_FALSE(Exists("missing"));
}

TEST_F(CopyTest, MissingAndVirtualSourcesAreNamedAndTheRestIsCopied) {
    temp.WriteFile("a.txt", "a");
    temp.MakeDir("dst");
    ui.errorAnswers = {platform::ErrorAnswer::Skip, platform::ErrorAnswer::Skip, platform::ErrorAnswer::Skip};
    const std::string virtualItem = "::{645FF040-5081-101B-9F08-00AA002F954E}";
    // Three kinds of source that cannot be copied stand before a good one: a missing file, an item
    // outside the file system and a whole drive. Each uses one Skip, and the messages come in list
    // order.
    EXPECT_NE(Copy({OnC("gone.txt"), virtualItem, "R:\\", OnC("a.txt")}, OnC("dst")), 0);
    EXPECT_EQ(Names("dst"), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(ui.errors, (std::vector<std::string>{texts::CopyError("gone.txt", texts::ReasonOf(ENOENT)),
                                                   texts::CopyError(virtualItem, texts::kNotFileSystemItem),
                                                   texts::CopyError("R:\\", texts::kWholeDrive)}));
    // Sources refused beforehand are Failed, while a file skipped after an error during the copy
    // is Declined.
    EXPECT_EQ(records[0].outcome, EntryOutcome::Failed);
    EXPECT_EQ(records[1].outcome, EntryOutcome::Failed);
    EXPECT_EQ(records[2].outcome, EntryOutcome::Failed);
    EXPECT_EQ(records[3].outcome, EntryOutcome::Done);
    EXPECT_FALSE(aborted); // refusals are not the user's doing
}

TEST_F(CopyTest, CancelInARefusalStopsBeforeAnythingIsWritten) {
    temp.WriteFile("a.txt", "a");
    temp.MakeDir("dst");
    ui.errorAnswers = {platform::ErrorAnswer::Cancel};
    EXPECT_NE(Copy({OnC("gone.txt"), OnC("a.txt")}, OnC("dst")), 0);
    // Refusals are reported before the first file is written, so Cancel at this point leaves the
    // target empty.
    EXPECT_TRUE(Names("dst").empty());
    // The refused entry stays Failed, and it is the good one behind it that becomes Cancelled.
    EXPECT_EQ(records[0].outcome, EntryOutcome::Failed);
    EXPECT_EQ(records[1].outcome, EntryOutcome::Cancelled);
    EXPECT_TRUE(aborted);
}

TEST_F(CopyTest, MalformedAndEmptyLists) {
    temp.WriteFile("a.txt", "a");
    temp.MakeDir("dst");
    const std::string target = OnC("dst");
    // No second NUL within the buffer: the list is refused, and nothing past its end is read (the
    // sanitizer build would see a read beyond the vector).
    const std::string entry = OnC("a.txt");
    std::vector<char> unterminated(entry.begin(), entry.end());
    // One NUL ends the entry and a second would end the list. With the size passed along, the
    // reader can tell that the second is absent.
    unterminated.push_back('\0');
    platform::SHFILEOPSTRUCTA operation;
    operation.wFunc = platform::FO_COPY;
    operation.pFrom = unterminated.data();
    operation.pTo = target.c_str();
    operation.fFlags = optest::kDropFlags;
    EXPECT_NE(platform::SHFileOperationA(&operation, unterminated.size(), ui, &records), 0);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(ui.errors, std::vector<std::string>{std::string(texts::kMalformedList)});
    EXPECT_TRUE(Names("dst").empty());

    ui.errors.clear();
    // Two NULs are a well-formed list without entries. It succeeds for copy and delete alike,
    // without a question, a message or progress.
    const char empty[2] = {'\0', '\0'};
    operation.pFrom = empty;
    EXPECT_EQ(platform::SHFileOperationA(&operation, sizeof empty, ui, &records), 0);
    operation.wFunc = platform::FO_DELETE;
    EXPECT_EQ(platform::SHFileOperationA(&operation, sizeof empty, ui, &records), 0);
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(ui.progressBegun.empty());
}

TEST_F(CopyTest, OntoARemovableDriveTheDataIsOnTheMediumBeforeDone) {
    const std::string big = optest::Pattern(13 << 20);
    temp.WriteFile("src/movie.mp4", big);
    temp.WriteFile("src/small.txt", "s");
    // The empty name stands for the top folder of R:, which the tests see on the host as "stick".
    ASSERT_EQ(Copy({OnC("src/movie.mp4"), OnC("src/small.txt")}, OnR("")), 0);
    EXPECT_EQ(Read("stick/movie.mp4"), big);
    EXPECT_EQ(records[0].written, "R:\\movie.mp4");
    // Two files but one flush: it is made for the whole operation, not per file.
    EXPECT_EQ(io.syncFileSystemCalls, 1);
    EXPECT_GT(io.syncRangeCalls, 0); // the write-back follows the copy closely
}

TEST_F(CopyTest, AFailedFlushIsReportedAndCanBeRetried) {
    temp.WriteFile("src/a.txt", "a");
    // The flush fails once and then works, so the retry brings the count to two calls and the copy
    // still succeeds.
    io.syncFileSystem = {EIO, 1};
    ui.errorAnswers = {platform::ErrorAnswer::Retry};
    EXPECT_EQ(Copy({OnC("src/a.txt")}, OnR("")), 0);
    EXPECT_EQ(ui.errors, std::vector<std::string>{texts::FlushError("R:\\", texts::ReasonOf(EIO))});
    EXPECT_EQ(io.syncFileSystemCalls, 2);

    // The fault was used up by the first copy and is armed again. The a.txt from that copy is
    // still on the drive, so this one gets a copy name.
    io.syncFileSystem = {EIO, 1};
    ui.errorAnswers = {platform::ErrorAnswer::Skip};
    EXPECT_NE(Copy({OnC("src/a.txt")}, OnR("")), 0);
    EXPECT_EQ(records[0].outcome, EntryOutcome::Declined);
    EXPECT_EQ(records[0].written, "R:\\a - コピー.txt"); // it is there, but maybe not on the medium
}

TEST_F(CopyTest, CancelInTheMiddleOfALargeFileLeavesNoPartialFile) {
    temp.WriteFile("src/first.txt", "1");
    temp.WriteFile("src/large.bin", optest::Pattern(24 << 20));
    temp.WriteFile("src/last.txt", "3");
    // The request to cancel appears once more than 10 MiB are written, well inside the 24 MiB
    // file. The limit of 16 MiB checked below leaves room for the piece under way, but not for the
    // rest of the file.
    io.afterWrite = [this](uint64_t written) { ui.cancelNow = written > (10 << 20); };
    EXPECT_NE(Copy({OnC("src/first.txt"), OnC("src/large.bin"), OnC("src/last.txt")}, OnR("")), 0);
    EXPECT_EQ(Names("stick"), std::vector<std::string>{"first.txt"});
    EXPECT_TRUE(NoTemporaryFiles());
    EXPECT_LT(io.bytesWritten, uint64_t{16} << 20); // stopped within a chunk or so
    EXPECT_EQ(records[0].outcome, EntryOutcome::Done);
    EXPECT_EQ(records[1].outcome, EntryOutcome::Cancelled);
    EXPECT_EQ(records[2].outcome, EntryOutcome::Cancelled);
    EXPECT_TRUE(aborted);
    // Progress is closed on the cancelled path too, and once only.
    EXPECT_EQ(ui.progressEnded, 1);
    EXPECT_EQ(io.syncFileSystemCalls, 1); // what was copied is still put on the medium
}

TEST_F(CopyTest, OtherOperationsAreRefused) {
    temp.WriteFile("a.txt", "a");
    // "dst" was not created here, yet the message is about the operation and not about a missing
    // target, so the kind of operation is checked first.
    EXPECT_NE(Run(platform::FO_RENAME, {OnC("a.txt")}, OnC("dst"), optest::kDropFlags), 0);
    EXPECT_EQ(ui.errors, std::vector<std::string>{std::string(texts::kUnsupported)});
    EXPECT_EQ(records.at(0).outcome, EntryOutcome::Failed);
    EXPECT_TRUE(Exists("a.txt"));
}

} // namespace
