// FO_MOVE of the real file operation: a rename within one file system, a copy, a sync and the deletion
// of what was copied across file systems; whatever fails on the way, every file is somewhere whole.
#include "platform/linux/CopyNames.h"
#include "platform/linux/OperationTexts.h"
#include "tests/fakes/ScopedEnv.h"
#include "tests/platform/FatImage.h"
#include "tests/platform/FileOperationWorld.h"

#include <cerrno>
#include <memory>
#include <ostream>
#include <sys/stat.h>

namespace {

using platform::EntryOutcome;
using platform::ErrorAnswer;
namespace fs = std::filesystem;
namespace texts = platform::host::texts;
using Strings = std::vector<std::string>;

// A rename keeps the inode number and a copy gets a new one, which is how the tests tell the two
// apart. lstat looks at a link itself and not at its target; a path that cannot be read gives 0.
ino_t InodeOf(const fs::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Adds a second drive on another file system, made only by the tests that need it. Until
// MakeOtherDrive has returned true there is no folder behind S:, and Other must not be called.
class MoveTest : public optest::FileOperationWorld {
protected:
    /// Drive S: on another file system than C: (the shared memory one); false when there is none.
    bool MakeOtherDrive() {
        const fs::path base = fakes::OtherFileSystemThan(temp.Path());
        if (base.empty()) {
            return false;
        }
        // The folder is created on the other file system itself, since a move to any place beside
        // temp could be done by a plain rename.
        m_other = std::make_unique<fakes::TempDir>(base);
        volumes.Add('S', platform::DRIVE_FIXED, m_other->Path().string());
        return true;
    }
    fs::path Other(const std::string& relative) const { return m_other->Path() / relative; }

    std::unique_ptr<fakes::TempDir> m_other;
};

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would run on without S:.
#define NEED_OTHER_DRIVE()                                                                                   \
    if (!MakeOtherDrive()) {                                                                                 \
        GTEST_SKIP() << "no second file system (/dev/shm) to move across";                                   \
    }

TEST_F(MoveTest, WithinAFileSystemTheItemsAreRenamedNotCopied) {
    temp.WriteFile("src/a.txt", "a");
    temp.WriteFile("src/dir/inner.txt", "inner");
    temp.MakeDir("dst");
    // The numbers are taken before the move, as the source paths are gone afterwards.
    const ino_t file = InodeOf(Host("src/a.txt"));
    const ino_t folder = InodeOf(Host("src/dir"));

    EXPECT_EQ(Move({OnC("src/a.txt"), OnC("src/dir")}, OnC("dst")), 0);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].outcome, EntryOutcome::Done);
    EXPECT_EQ(records[0].written, "C:\\dst\\a.txt");
    EXPECT_EQ(records[1].written, "C:\\dst\\dir");
    EXPECT_EQ(Names("src"), Strings{});
    EXPECT_EQ(InodeOf(Host("dst/a.txt")), file);
    // The same inode for the folder shows that it was renamed as a whole and not rebuilt file by
    // file.
    EXPECT_EQ(InodeOf(Host("dst/dir")), folder);
    EXPECT_EQ(Read("dst/dir/inner.txt"), "inner");
    // Nothing was written: no progress, and on a fixed disk no sync.
    EXPECT_TRUE(ui.progressBegun.empty());
    EXPECT_EQ(io.syncFileSystemCalls, 0);
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(MoveTest, WithinAStickTheRenameIsPutOnTheMedium) {
    temp.WriteFile("stick/A/clip.txt", "clip");
    temp.MakeDir("stick/B");
    EXPECT_EQ(Move({OnR("A/clip.txt")}, OnR("B")), 0);
    EXPECT_EQ(Read("stick/B/clip.txt"), "clip");
    EXPECT_FALSE(Exists("stick/A/clip.txt"));
    // On a removable drive the rename is followed by one sync, where the fixed disk in the test
    // before had none.
    EXPECT_EQ(io.syncFileSystemCalls, 1);
}

TEST_F(MoveTest, ACollisionTakesACopysNameAndNothingIsReplaced) {
    NEED_OTHER_DRIVE();
    // The first target is reached by a rename, the second by copy and delete. Both have to treat a
    // name already in use alike.
    for (const char* target : {"C:\\dst", "S:\\dst"}) {
        SCOPED_TRACE(target);
        const fs::path dst = target[0] == 'C' ? Host("dst") : Other("dst");
        fakes::WriteBytes(dst / "a.txt", "theirs");
        // Written anew in each round, because the move of the round before took it away.
        temp.WriteFile("src/a.txt", "mine");
        EXPECT_EQ(Move({OnC("src/a.txt")}, target), 0);
        EXPECT_EQ(fakes::ReadBytes(dst / "a.txt"), "theirs");
        EXPECT_EQ(fakes::ReadBytes(dst / "a - コピー.txt"), "mine");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].written, std::string(target) + "\\a - コピー.txt");
        EXPECT_FALSE(Exists("src/a.txt"));
    }
}

TEST_F(MoveTest, AcrossFileSystemsEverythingIsCopiedSyncedAndThenTakenAway) {
    NEED_OTHER_DRIVE();
    const std::string big = optest::Pattern(3 << 20);
    temp.WriteFile("src/big.bin", big);
    temp.WriteFile("src/dir/b.txt", "b");
    temp.WriteFile("src/dir/sub/c.txt", "c");
    // The link holds a relative path and must arrive with that text unchanged. It still leads to
    // b.txt, which moves along with it.
    fs::create_symlink("b.txt", Host("src/dir/link"));
    fs::create_directories(Other("dst"));

    EXPECT_EQ(Move({OnC("src/big.bin"), OnC("src/dir")}, "S:\\dst"), 0);
    EXPECT_EQ(fakes::ReadBytes(Other("dst/big.bin")), big);
    EXPECT_EQ(fakes::ReadBytes(Other("dst/dir/sub/c.txt")), "c");
    EXPECT_EQ(fs::read_symlink(Other("dst/dir/link")), "b.txt");
    EXPECT_EQ(Names("src"), Strings{});
    EXPECT_EQ(records[1].written, "S:\\dst\\dir");
    EXPECT_EQ(ui.progressBegun, std::vector<unsigned>{platform::FO_MOVE});
    // One sync covers both entries: it comes after all copying and not once per item.
    EXPECT_EQ(io.syncFileSystemCalls, 1);
    EXPECT_TRUE(NoTemporaryFiles());
}

TEST_F(MoveTest, NoSourceGoesBeforeTheCopiesAreOnTheMedium) {
    NEED_OTHER_DRIVE();
    temp.WriteFile("src/a.txt", "a");
    temp.WriteFile("src/dir/b.txt", "b");
    fs::create_directories(Other("dst"));
    // The copies succeed, but the sync after them fails with EIO. The answer below skips the
    // error, and that must not be taken as leave to delete the sources.
    io.syncFileSystem = {EIO, 1};
    ui.errorAnswers = {ErrorAnswer::Skip};

    EXPECT_NE(Move({OnC("src/a.txt"), OnC("src/dir")}, "S:\\dst"), 0);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0], texts::FlushError("dst", texts::ReasonOf(EIO)));
    // Both places hold everything: the copies may not be on the medium, so the sources stay.
    EXPECT_EQ(Read("src/a.txt"), "a");
    EXPECT_EQ(Read("src/dir/b.txt"), "b");
    EXPECT_EQ(fakes::ReadBytes(Other("dst/dir/b.txt")), "b");
    // The entry counts as declined because the user skipped the error, yet it still names the copy
    // that was made.
    EXPECT_EQ(records[0].outcome, EntryOutcome::Declined);
    EXPECT_EQ(records[0].written, "S:\\dst\\a.txt");
}

// One answer to the failed copy of b.bin and what must become of the three files. The last field
// concerns a.bin, which is already copied when the error comes: it tells whether its source is
// kept.
struct HalfWay {
    const char* name;
    ErrorAnswer answer;
    bool secondMoved;
    bool thirdMoved;
    bool firstSourceStays;
};

// GoogleTest finds this function by argument-dependent lookup and prints the case's name when a
// check fails, not the raw bytes of the struct.
void PrintTo(const HalfWay& halfWay, std::ostream* out) {
    *out << halfWay.name;
}

class MoveHalfWayTest : public MoveTest, public ::testing::WithParamInterface<HalfWay> {};

// The second of three files fails part-way through its copy (the target is full). Whatever the user
// answers, every file is whole in the source, in the target or in both, and nothing half-written is left.
TEST_P(MoveHalfWayTest, AMoveThatFailsHalfWayLosesNothing) {
    NEED_OTHER_DRIVE();
    const HalfWay& c = GetParam();
    const Strings names = {"a.bin", "b.bin", "c.bin"};
    std::vector<std::string> contents;
    for (size_t i = 0; i < names.size(); ++i) {
        // The sizes are 1048576, 1048577 and 1048578 bytes, so no file can pass for another when
        // contents are compared.
        contents.push_back(optest::Pattern((1 << 20) + i));
        temp.WriteFile("src/" + names[i], contents.back());
    }
    fs::create_directories(Other("dst"));
    // The limit is 1572864 bytes. The 1048576 of a.bin fit below it, and the remaining 524288 run
    // out in the middle of b.bin.
    io.FailWritesAfter((3 << 20) / 2, ENOSPC);
    // A single answer is enough, as exactly one error is expected: after a retry the writes go
    // through.
    ui.errorAnswers = {c.answer};

    Move({OnC("src/a.bin"), OnC("src/b.bin"), OnC("src/c.bin")}, "S:\\dst");
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0], texts::MoveError("b.bin", texts::ReasonOf(ENOSPC)));
    // In the order of the names. A file counts as moved only when its source is gone, so with
    // Cancel a.bin is not moved although its copy exists.
    const bool moved[] = {!c.firstSourceStays, c.secondMoved, c.thirdMoved};
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const bool atSource = Exists("src/" + names[i]);
        const bool atTarget = fs::exists(Other("dst/" + names[i]));
        // The central rule: each file is in at least one place, and wherever it is found its
        // contents must be complete.
        EXPECT_TRUE(atSource || atTarget);
        if (atSource) {
            EXPECT_EQ(Read("src/" + names[i]), contents[i]);
        }
        if (atTarget) {
            EXPECT_EQ(fakes::ReadBytes(Other("dst/" + names[i])), contents[i]);
        }
        EXPECT_EQ(atSource, !moved[i]);
        // The record has to agree with the disk: Done for a file whose source went, and something
        // else for one that stayed.
        EXPECT_EQ(records[i].outcome == EntryOutcome::Done, moved[i]);
    }
    // a.bin was complete before the error, so its copy is in the target whichever answer was
    // given.
    EXPECT_TRUE(fs::exists(Other("dst/a.bin")));
    EXPECT_TRUE(NoTemporaryFiles());
    // The loop above looks only at the final names. A half-written b.bin left under a temporary
    // name would show up here.
    for (const auto& entry : fs::directory_iterator(Other("dst"))) {
        EXPECT_FALSE(platform::host::IsTemporaryName(entry.path().filename().string()));
    }
}

// With Retry all three files move. With Skip only b.bin stays behind and c.bin is still copied.
// With Cancel no source is removed.
INSTANTIATE_TEST_SUITE_P(Answers, MoveHalfWayTest,
                         ::testing::Values(HalfWay{"Retry", ErrorAnswer::Retry, true, true, false},
                                           HalfWay{"Skip", ErrorAnswer::Skip, false, true, false},
                                           // A cancel stops before any source goes: the copy made stays.
                                           HalfWay{"Cancel", ErrorAnswer::Cancel, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveTest, AFolderWithAFileThatCannotBeCopiedStaysWhole) {
    NEED_OTHER_DRIVE();
    temp.WriteFile("src/dir/x.txt", "x");
    temp.WriteFile("src/dir/y.txt", "y");
    fs::create_directories(Other("dst"));
    // The fault is aimed at y.txt, so x.txt beside it is still copied.
    io.openPathPart = "dir/y.txt";
    io.open = {EACCES, -1};
    ui.errorAnswers = {ErrorAnswer::Skip, ErrorAnswer::Skip};

    EXPECT_NE(Move({OnC("src/dir")}, "S:\\dst"), 0);
    // A folder is one entry of the move: since y.txt has no copy, x.txt stays in the source as
    // well, although its own copy was made.
    EXPECT_EQ(Names("src/dir"), (Strings{"x.txt", "y.txt"}));
    EXPECT_EQ(fakes::ReadBytes(Other("dst/dir/x.txt")), "x");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].outcome, EntryOutcome::Declined);
    // The record names the incomplete folder in the target, because that folder does exist.
    EXPECT_EQ(records[0].written, "S:\\dst\\dir");
}

TEST_F(MoveTest, WhatChangesInTheSourceWhileItIsCopiedStaysThere) {
    NEED_OTHER_DRIVE();
    const std::string first = optest::Pattern(1 << 20);
    temp.WriteFile("src/dir/a.bin", first);
    temp.WriteFile("src/dir/b.bin", optest::Pattern((1 << 20) + 1));
    fs::create_directories(Other("dst"));
    // While the second file is copied, another program adds a file and changes the first one.
    bool changed = false;
    // The hook runs in the middle of the copying. Past 1572864 written bytes the 1048576 of a.bin
    // are done and b.bin is under way; the flag lets the change happen only once.
    io.afterWrite = [&](uint64_t written) {
        if (!changed && written > (3 << 20) / 2) {
            changed = true;
            temp.WriteFile("src/dir/new.txt", "new");
            // The file grows by four bytes after it was copied, so deleting it now would lose the
            // only place where "more" is kept.
            fakes::WriteBytes(Host("src/dir/a.bin"), first + "more");
        }
    };

    EXPECT_NE(Move({OnC("src/dir")}, "S:\\dst"), 0);
    ASSERT_TRUE(changed);
    // b.bin was copied and did not change, so it is gone. What differs from the copy, or was never
    // copied, remains, and the folder with it.
    EXPECT_EQ(Names("src/dir"), (Strings{"a.bin", "new.txt"}));
    EXPECT_EQ(Read("src/dir/a.bin"), first + "more");
    // The target keeps the state that was copied, without the later addition.
    EXPECT_EQ(fakes::ReadBytes(Other("dst/dir/a.bin")), first);
    EXPECT_TRUE(fs::exists(Other("dst/dir/b.bin")));
    ASSERT_EQ(records.size(), 1u);
    // No question was skipped here, so the entry is failed and not declined.
    EXPECT_EQ(records[0].outcome, EntryOutcome::Failed);
    EXPECT_NE(records[0].reason.find(texts::kChangedDuringMove), std::string::npos) << records[0].reason;
}

// Four refusals: the home folder, a whole drive, a folder into its own subfolder, and an item into
// the folder it is already in. Each must leave the disk as it was.
TEST_F(MoveTest, WhatADeleteMustNeverTouchIsNotMovedEither) {
    temp.WriteFile("home/notes.txt", "mine");
    temp.WriteFile("dst/sub/x.txt", "x");
    temp.WriteFile("there.txt", "t");
    // HOME points at a folder of the test for the length of this scope, so the real home folder
    // plays no part.
    const fakes::ScopedEnv home("HOME", Host("home").string());
    const struct {
        std::string source;
        std::string target;
        std::string_view why;
    } cases[] = {
        {OnC("home"), OnC("dst"), texts::kHomeFolder},
        {"R:\\", OnC("dst"), texts::kWholeDriveMove},
        {OnC("dst"), OnC("dst\\sub"), texts::kMoveIntoItself},
        {OnC("there.txt"), "C:\\", texts::kAlreadyInTarget},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        ui.errors.clear();
        // Each refusal is put to the user as an error, so each row needs an answer of its own.
        ui.errorAnswers = {ErrorAnswer::Skip};
        EXPECT_NE(Move({c.source}, c.target), 0);
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_NE(ui.errors[0].find(std::string(c.why)), std::string::npos) << ui.errors[0];
        // A refused entry is failed even though the user answered Skip, whereas a skipped copy or
        // sync error gives Declined.
        EXPECT_EQ(records[0].outcome, EntryOutcome::Failed);
    }
    EXPECT_EQ(Read("home/notes.txt"), "mine");
    EXPECT_EQ(Read("dst/sub/x.txt"), "x");
    EXPECT_EQ(Read("there.txt"), "t");
    // This folder lies behind R:, the drive that one of the rows tried to move as a whole.
    EXPECT_TRUE(Exists("stick"));
}

TEST_F(MoveTest, OntoAFatStickTheCopysNameChecksApplyAndTheSourceStays) {
    if (std::string why = optest::FatImage::Unavailable(); !why.empty()) {
        GTEST_SKIP() << "no FAT file system without the kernel: " << why;
    }
    optest::FatImage image(temp.MakeDir("image"), Host("fat"), 4096);
    ASSERT_TRUE(image.Mounted());
    volumes.Add('F', platform::DRIVE_REMOVABLE, Host("fat").string());
    // The source file system takes a question mark in a name, but FAT does not, so this file has
    // to be refused by its name.
    temp.WriteFile("src/what?.txt", "q");
    temp.WriteFile("src/fine.txt", "fine");
    ui.errorAnswers = {ErrorAnswer::Skip};

    // One refused item makes the whole result non-zero, although the other file is moved.
    EXPECT_NE(Move({OnC("src/what?.txt"), OnC("src/fine.txt")}, "F:\\"), 0);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0], texts::MoveError("what?.txt", texts::kForbiddenCharacters));
    EXPECT_EQ(Read("src/what?.txt"), "q");
    // The refusal concerns only its own entry: the next file is still copied, and its source is
    // then removed.
    EXPECT_EQ(Read("fat/fine.txt"), "fine");
    EXPECT_FALSE(Exists("src/fine.txt"));
}

} // namespace
