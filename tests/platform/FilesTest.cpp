/*
 * Checks finding, opening, reading and renaming files by their drive locations, with a temporary
 * folder standing in for drive X. The tests ask for a name through the platform functions and then
 * look at the host folder directly, so that a wrong spelling or a replaced file shows. Much of it
 * is about names: they match without regard to case in a location, but exactly when an entry is
 * opened by its folder, and a rename must never cost another file.
 */
#include "platform/Files.h"

#include "platform/CodePage.h"
#include "platform/linux/MoveNoReplace.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FilesTest : public ::testing::Test {
protected:
    FilesTest() { volumes.Add('X', platform::DRIVE_REMOVABLE, temp.Path().string()); }

    // A missing file also reads as empty, so tests that care about absence ask Exists.
    std::string Read(const char* relative) {
        std::ifstream in(temp.Path() / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const char* relative) { return std::filesystem::exists(temp.Path() / relative); }

    fakes::TempDir temp;
    fakes::FakeVolumes volumes;
    // Declared after `volumes`, so it is taken down first and never outlasts the drives it was
    // given.
    platform::ScopedVolumeService installed{volumes};
    platform::ScopedCodePage codePage{platform::kCodePageUtf8};
};

TEST_F(FilesTest, FindFirstFileTellsFilesFromFolders) {
    temp.WriteFile("PSP/GAME/Clip.MP4", "12345");
    auto file = platform::FindFirstFileA("X:\\psp\\game\\clip.mp4");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->attributes & platform::FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(file->size, 5u);
    // Asked for in lower case, the file comes back with the name as stored.
    EXPECT_EQ(file->name, "Clip.MP4");
    auto folder = platform::FindFirstFileA("X:\\PSP\\Game");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->attributes, platform::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(folder->name, "GAME");
    auto root = platform::FindFirstFileA("X:\\");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->attributes, platform::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(platform::FindFirstFileA("X:\\PSP\\MUSIC"));
    EXPECT_FALSE(platform::FindFirstFileA("Q:\\PSP"));
    // A pattern is not expanded: only plain names are found.
    EXPECT_FALSE(platform::FindFirstFileA("X:\\PSP\\*"));
}

TEST_F(FilesTest, FindFirstFileFindsLinksAsWhatTheyPointTo) {
    temp.MakeDir("real");
    std::filesystem::create_directory_symlink(temp.Path() / "real", temp.Path() / "link");
    std::filesystem::create_symlink(temp.Path() / "gone", temp.Path() / "dangling");
    EXPECT_EQ(platform::FindFirstFileA("X:\\LINK")->attributes, platform::FILE_ATTRIBUTE_DIRECTORY);
    // The target was never made, yet the link is found, as an entry without the folder attribute.
    auto dangling = platform::FindFirstFileA("X:\\dangling");
    ASSERT_TRUE(dangling);
    EXPECT_EQ(dangling->attributes, 0u);
}

TEST_F(FilesTest, PositionedReads) {
    temp.WriteFile("data.bin", "0123456789");
    auto source = platform::OpenFileForRead("X:\\DATA.BIN");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->Size(), 10u);
    char buffer[8] = {};
    EXPECT_EQ(source->ReadAt(3, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    // Only bytes 8 and 9 are left of the 10, so 2 of the 8 asked for come back.
    EXPECT_EQ(source->ReadAt(8, buffer, 8), 2); // short at the end
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(source->ReadAt(10, buffer, 8), 0);
    // A start beyond the end reads nothing and is no error, even at the largest 64-bit value,
    // which a signed file offset could not hold.
    EXPECT_EQ(source->ReadAt(1ull << 40, buffer, 8), 0);
    EXPECT_EQ(source->ReadAt(~0ull, buffer, 8), 0);
}

TEST_F(FilesTest, OnlyRegularFilesOpen) {
    temp.MakeDir("folder");
    ASSERT_EQ(mkfifo((temp.Path() / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(platform::OpenFileForRead("X:\\folder"));
    EXPECT_FALSE(platform::OpenFileForRead("X:\\fifo")); // and does not hang waiting for a writer
    EXPECT_FALSE(platform::OpenFileForRead("X:\\missing"));
    EXPECT_FALSE(platform::OpenFileForRead("Q:\\x"));
}

// Opened without a look, what is no file opens (and nothing waits for a FIFO's writer), but no read of
// it succeeds and it has no size; a file tells its size once a read has met its end.
TEST_F(FilesTest, UncheckedOpeningLeavesTheLookToTheFirstNeed) {
    temp.WriteFile("data.bin", "0123456789");
    temp.MakeDir("folder");
    ASSERT_EQ(mkfifo((temp.Path() / "fifo").c_str(), 0600), 0);
    constexpr auto kUnchecked = platform::FileCheck::kWhenNeeded;
    char buffer[8] = {};
    for (const char* location : {"X:\\folder", "X:\\fifo"}) {
        auto source = platform::OpenFileForRead(location, kUnchecked);
        ASSERT_TRUE(source) << location;
        // -1 tells a failed read from the 0 that means the end of a file.
        EXPECT_EQ(source->ReadAt(0, buffer, sizeof buffer), -1) << location;
        EXPECT_EQ(source->Size(), std::nullopt) << location;
    }
    EXPECT_FALSE(platform::OpenFileForRead("X:\\missing", kUnchecked));
    auto file = platform::OpenFileForRead("X:\\DATA.BIN", kUnchecked);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->KnownSize(), std::nullopt);
    EXPECT_EQ(file->ReadAt(0, buffer, 8), 8);
    // A read that got all 8 bytes it asked for says nothing about the end, so the size is still
    // unknown.
    EXPECT_EQ(file->KnownSize(), std::nullopt);
    // From position 6 only 4 of 8 bytes come, so the end is at 6 + 4 = 10, and the size is known
    // without asking for it.
    EXPECT_EQ(file->ReadAt(6, buffer, 8), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(file->KnownSize(), 10u);
    EXPECT_EQ(file->Size(), 10u);
    auto entry = platform::OpenFolder(temp.Path().string()).OpenEntry("folder", kUnchecked);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Size(), std::nullopt);
}

// A listing opens the entries it has just read by their folder and exact name; a name that would lead
// out of the folder or to another entry opens nothing.
TEST_F(FilesTest, EntriesOpenByTheirFolderAndExactName) {
    temp.WriteFile("VIDEO/日本.MP4", "video");
    temp.WriteFile("outside.bin", "x");
    temp.MakeDir("VIDEO/folder");
    const std::string folder = (temp.Path() / "VIDEO").string();
    const platform::OpenFolder open(folder);
    auto source = open.OpenEntry("日本.MP4");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->Size(), 5u);
    // The lower-case spelling of the Japanese name is refused here, though a location would find
    // it: entries are matched exactly. The names with dots would lead to the folder itself or out
    // of it.
    for (const char* name : {"", ".", "..", "../outside.bin", "folder", "missing", "日本.mp4", "badÿ"}) {
        EXPECT_FALSE(open.OpenEntry(name)) << name;
    }
    // A name cut at a zero byte would open the entry named by what comes before it.
    const std::string cut = std::string("日本.MP4") + '\0' + "x";
    EXPECT_FALSE(open.OpenEntry(cut));
    EXPECT_FALSE(open.OpenEntry("folder")); // a folder opens only unchecked
    // The entry name is read in the code page in force when it is opened, not the one in force
    // when the folder object was made.
    platform::ScopedCodePage shiftJis(platform::kCodePageShiftJis);
    EXPECT_TRUE(open.OpenEntry(platform::Ansi("日本.MP4")));
}

TEST_F(FilesTest, MemorySourceReads) {
    // Follows the same rules as a file: from position 1 of 3 bytes, 2 of the 4 asked for come, and
    // at or past the end 0.
    platform::MemoryByteSource source("abc");
    char buffer[4] = {};
    EXPECT_EQ(source.ReadAt(1, buffer, 4), 2);
    EXPECT_EQ(std::string(buffer, 2), "bc");
    EXPECT_EQ(source.ReadAt(3, buffer, 1), 0);
    EXPECT_EQ(source.ReadAt(~0ull, buffer, 1), 0);
}

TEST_F(FilesTest, RenameMovesTheFile) {
    temp.WriteFile("MP_ROOT/M4V00001.MP4", "video");
    // The folder in the target is written in another case and must lead to the existing MP_ROOT,
    // while the new file name keeps its spelling.
    EXPECT_TRUE(platform::RenameNoReplace("X:\\MP_ROOT\\M4V00001.MP4", "X:\\mp_root\\My Title.MP4"));
    EXPECT_EQ(Read("MP_ROOT/My Title.MP4"), "video");
    EXPECT_FALSE(Exists("MP_ROOT/M4V00001.MP4"));
    temp.MakeDir("Old");
    EXPECT_TRUE(platform::RenameNoReplace("X:\\old", "X:\\New"));
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "New"));
}

TEST_F(FilesTest, RenameNeverReplaces) {
    struct Case {
        const char* target;
        const char* why;
    };
    const Case cases[] = {
        {"X:\\b.mp4", "exact name"},
        {"X:\\B.MP4", "the target in another case"},
        {"X:\\HARD", "a second name of the same file"},
        {"X:\\a?.mp4", "a name Windows refuses"},
        {"X:\\a.", "a trailing dot"},
        {"X:\\", "no name"},
        {"X:\\missing\\a.mp4", "a folder that does not exist"},
        {"Q:\\a.mp4", "a drive not in use"},
    };
    temp.WriteFile("a.mp4", "A");
    temp.WriteFile("b.mp4", "B");
    // For two names of the same file, POSIX rename() reports success and does nothing, so this
    // case has to be noticed before renaming.
    ASSERT_EQ(link((temp.Path() / "a.mp4").c_str(), (temp.Path() / "hard").c_str()), 0);
    // Each case must leave both files as they were, since the next one starts from the same two.
    for (const Case& c : cases) {
        EXPECT_FALSE(platform::RenameNoReplace("X:\\a.mp4", c.target)) << c.why;
        EXPECT_EQ(Read("a.mp4"), "A") << c.why;
        EXPECT_EQ(Read("b.mp4"), "B") << c.why;
    }
    EXPECT_FALSE(platform::RenameNoReplace("X:\\nothing.mp4", "X:\\c.mp4"));
    EXPECT_FALSE(Exists("c.mp4"));
}

TEST_F(FilesTest, FallbackWithoutTheRenameFlagNeverReplaces) {
    using platform::host::MoveNoReplace;
    auto path = [&](const char* name) { return (temp.Path() / name).string(); };
    temp.WriteFile("a", "A");
    temp.WriteFile("b", "B");
    temp.MakeDir("dir1");
    temp.MakeDir("dir2"); // empty: rename() alone would replace it
    // Both ways must refuse alike. As nothing may move, the second round starts from the same
    // files as the first.
    for (bool useFlag : {true, false}) {
        EXPECT_EQ(MoveNoReplace(path("a"), path("b"), useFlag), EEXIST);
        EXPECT_EQ(MoveNoReplace(path("dir1"), path("dir2"), useFlag), EEXIST);
        EXPECT_EQ(Read("a"), "A");
        EXPECT_EQ(Read("b"), "B");
        EXPECT_TRUE(Exists("dir1"));
    }
    // Only the fallback is tried for success, because a move that works uses up its source.
    EXPECT_EQ(MoveNoReplace(path("a"), path("c"), false), 0);
    EXPECT_EQ(Read("c"), "A");
    EXPECT_FALSE(Exists("a"));
    EXPECT_EQ(MoveNoReplace(path("dir1"), path("dir3"), false), 0);
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "dir3"));
    EXPECT_NE(MoveNoReplace(path("missing"), path("d"), false), 0);
}

TEST_F(FilesTest, RenameChangesTheCaseOfItsOwnName) {
    temp.WriteFile("clip.mp4", "C");
    // The name found for the target, ignoring case, is the source itself, so it must not count as
    // taken.
    EXPECT_TRUE(platform::RenameNoReplace("X:\\clip.mp4", "X:\\CLIP.MP4"));
    EXPECT_EQ(Read("CLIP.MP4"), "C");
    EXPECT_FALSE(Exists("clip.mp4"));
    EXPECT_TRUE(platform::RenameNoReplace("X:\\CLIP.MP4", "X:\\CLIP.MP4")); // its own name: nothing to do
    EXPECT_EQ(Read("CLIP.MP4"), "C");
}

// Another program may make or remove a name between two renames of ours, within the tick of the clock
// that stamps the folder's times; the next rename must still see the folder as it is.
TEST_F(FilesTest, RenamesSeeWhatOthersDidJustBefore) {
    // Whether two changes fall within one tick is a matter of chance, so the sequence is repeated
    // 50 times, each round with its own names.
    for (int i = 0; i < 50; ++i) {
        const std::string number = std::to_string(10000 + i);
        const std::string clip = "clip" + number + ".mp4";
        const std::string clash = "m4v" + number + ".mp4";
        const std::string location = "X:\\" + clip;
        temp.WriteFile("first" + number + ".mp4", "first");
        temp.WriteFile(clip, "mine");
        // A rename just before the clash gives the code the chance to remember the folder as it
        // was without the new file.
        ASSERT_TRUE(platform::RenameNoReplace("X:\\first" + number + ".mp4", "X:\\FIRST" + number + ".MP4"));
        temp.WriteFile(clash, "theirs");
        // In the first round M4V10000.MP4 meets m4v10000.mp4, made a moment ago; a remembered
        // listing would miss it and both names would stand side by side.
        EXPECT_FALSE(platform::RenameNoReplace(location, "X:\\M4V" + number + ".MP4")) << clash;
        EXPECT_EQ(Read(clip.c_str()), "mine");
        EXPECT_EQ(Read(clash.c_str()), "theirs");
        std::filesystem::remove(temp.Path() / clash);
        // The opposite mistake: a remembered listing would still hold the removed name and refuse
        // a free one.
        EXPECT_TRUE(platform::RenameNoReplace(location, "X:\\M4V" + number + ".MP4")) << clash;
        EXPECT_EQ(Read(("M4V" + number + ".MP4").c_str()), "mine");
    }
}

TEST_F(FilesTest, RenameUnderShiftJis) {
    // Takes the place of the fixture's UTF-8 page until the test ends.
    platform::ScopedCodePage sjis(platform::kCodePageShiftJis);
    temp.WriteFile("M4V00001.MP4", "V");
    EXPECT_TRUE(platform::RenameNoReplace("X:\\M4V00001.MP4", "X:\\\x83\x72\x83\x66\x83\x49.MP4")); // ビデオ
    // The name on the host is UTF-8 although the location was given in Shift-JIS: the rename has
    // to convert it.
    EXPECT_EQ(Read("ビデオ.MP4"), "V");
}

} // namespace
