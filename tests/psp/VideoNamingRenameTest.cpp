/*
 * Runs the same renaming on real files in a temporary folder that is mapped as drive P:, so titles
 * are read out of MP4 files and names change on disk. Stick sets up the drive and creates or lists
 * the files, while PathListBuffer holds the path list with a chosen capacity and guard bytes
 * behind it. A test fills the stick, passes the buffer to RenameVideosToTitles, then compares the
 * rewritten list with the names found in the folder. Several tests go on to call RestoreRenames
 * and expect the first names again.
 */
#include "platform/Volumes.h"
#include "psp/VideoNaming.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/TempDir.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Ends in a backslash so that file names can be appended directly. It has to be defined before the
// three paths below, which are built from it when the program starts.
const std::string kFolder = "P:\\MP_ROOT\\100MNV01\\";
const std::string kVideo = kFolder + "M4V00001.MP4";
const std::string kThumbnail = kFolder + "M4V00001.THM";
const std::string kNotes = kFolder + "notes.txt";

// A memory stick in a temporary folder, mapped as drive P:.
class Stick {
public:
    // The guard member is already constructed when this body runs, so the drive is added to a
    // volume service that is in place.
    Stick() { m_volumes.Add('P', platform::DRIVE_REMOVABLE, m_temp.MakeDir("stick").string()); }

    // The host path of a file in the folder that kFolder names on P:.
    std::filesystem::path Host(const std::string& name) const {
        return m_temp.Path() / "stick/MP_ROOT/100MNV01" / name;
    }
    // Takes a path from the root of the drive, for tests that place files outside the video
    // folder.
    std::filesystem::path OnStick(const std::string& relative) const {
        return m_temp.Path() / "stick" / relative;
    }
    void Video(const std::string& name, std::u16string_view title, fakes::PspMp4Options options = {}) const {
        fakes::WriteTitledMp4(Host(name), title, options);
    }
    void File(const std::string& name) const { m_temp.WriteFile("stick/MP_ROOT/100MNV01/" + name, name); }
    // The directory iterator throws when the folder does not exist, and the constructor makes only
    // the drive's root, so a test has to write a video or a file before asking for the names.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Host(""))) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

private:
    // The order of these members matters: the guard refers to m_volumes and must be built after it
    // and destroyed before it.
    fakes::TempDir m_temp;
    fakes::FakeVolumes m_volumes;
    platform::ScopedVolumeService m_guard{m_volumes};
};

// A path list in a buffer of a given capacity, with guard bytes after it that must stay untouched.
class PathListBuffer {
public:
    // The capacity may be smaller than the list, which is how a list without an end is made. The
    // overrun then lands in the guard bytes, so it must not be longer than those.
    PathListBuffer(const std::vector<std::string>& paths, size_t capacity) : m_capacity(capacity) {
        std::string list;
        for (const auto& path : paths) {
            list.append(path).push_back('\0');
        }
        list.push_back('\0');
        m_bytes.assign(capacity + kGuard, '#');
        std::copy(list.begin(), list.end(), m_bytes.begin());
    }
    // The smallest capacity that holds the list: kVideo has 32 bytes, its own zero makes 33 and
    // the closing zero 34.
    static size_t BytesOf(const std::vector<std::string>& paths) {
        size_t bytes = 1;
        for (const auto& path : paths) {
            bytes += path.size() + 1;
        }
        return bytes;
    }

    char* Data() { return m_bytes.data(); }
    size_t Capacity() const { return m_capacity; }
    // Reads until an empty string without looking at the capacity, so call it only for a list that
    // is known to be ended.
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const char* p = m_bytes.data(); *p; p += std::strlen(p) + 1) {
            paths.emplace_back(p);
        }
        return paths;
    }
    bool GuardIntact() const {
        return std::all_of(m_bytes.begin() + static_cast<long>(m_capacity), m_bytes.end(),
                           [](char c) { return c == '#'; });
    }

private:
    static constexpr size_t kGuard = 16;
    size_t m_capacity;
    std::vector<char> m_bytes;
};

TEST(VideoNamingRenameTest, DraggedVideoAndThumbnailLeaveUnderTheTitleAndComeBack) {
    Stick stick;
    stick.Video("M4V00001.MP4", u"abc");
    stick.File("M4V00001.THM");
    stick.File("notes.txt");
    // As many as 260 bytes for each path, so room plays no part in this test.
    PathListBuffer list({kVideo, kNotes, kThumbnail}, 3 * 260);

    RenameListPtr renames(RenameVideosToTitles(list.Data(), list.Capacity()));

    EXPECT_EQ(list.Paths(), (std::vector<std::string>{kNotes, kFolder + "abc.THM", kFolder + "abc.MP4"}));
    EXPECT_EQ(stick.Names(), (std::set<std::string>{"abc.MP4", "abc.THM", "notes.txt"}));
    // The chain runs in the order the renames were made, thumbnail first, while its video is the
    // last node. The check is an assertion because the next lines read both nodes.
    ASSERT_TRUE(renames && renames->m_next);
    EXPECT_EQ(renames->m_path, kThumbnail);
    EXPECT_EQ(renames->m_newPath, kFolder + "abc.THM");
    EXPECT_EQ(renames->m_next->m_path, kVideo);
    EXPECT_EQ(renames->m_next->m_newPath, kFolder + "abc.MP4");
    EXPECT_EQ(renames->m_next->m_next, nullptr);

    // With no operations passed, the renames act on the files of the mapped drive.
    RestoreRenames(renames.get());
    EXPECT_EQ(stick.Names(), (std::set<std::string>{"M4V00001.MP4", "M4V00001.THM", "notes.txt"}));
}

// `titled` decides whether the MP4 gets a title entry at all, which is a different case from an
// entry with empty text. `otherFiles` are put next to the video before the call.
struct KeptCase {
    const char* name;
    std::u16string title;
    bool titled;
    std::vector<std::string> otherFiles;
};

TEST(VideoNamingRenameTest, VideoThatCannotTakeItsTitleKeepsItsPathAndThumbnail) {
    // A name that differs only in case counts as taken, even if the temporary folder's own file
    // system would keep ABC.mp4 and abc.MP4 apart. In the last case the new name equals the old
    // one, so there is nothing to rename.
    const KeptCase cases[] = {
        {"no title entry", u"abc", false, {}},
        {"empty title", u"", true, {}},
        {"title with a backslash", u"a\\b", true, {}},
        {"title with a slash", u"a/b", true, {}},
        {"title that would make a hidden file", u".abc", true, {}},
        {"title name taken by another file", u"abc", true, {"abc.MP4"}},
        {"title name taken in another case", u"abc", true, {"ABC.mp4"}},
        {"title already the video's own name", u"M4V00001", true, {}},
    };
    for (const auto& c : cases) {
        // A new stick for each case, so files left by one do not take names in the next.
        Stick stick;
        fakes::PspMp4Options options;
        options.hasTitle = c.titled;
        stick.Video("M4V00001.MP4", c.title, options);
        stick.File("M4V00001.THM");
        stick.File("notes.txt");
        for (const auto& name : c.otherFiles) {
            stick.File(name);
        }
        auto before = stick.Names();
        PathListBuffer list({kVideo, kNotes, kThumbnail}, 3 * 260);

        RenameListPtr renames(RenameVideosToTitles(list.Data(), list.Capacity()));

        // The thumbnail has to keep its name along with its video: the folder, the list order and
        // the empty result all look as if nothing had been tried.
        EXPECT_EQ(renames, nullptr) << c.name;
        EXPECT_EQ(list.Paths(), (std::vector<std::string>{kVideo, kNotes, kThumbnail})) << c.name;
        EXPECT_EQ(stick.Names(), before) << c.name;
    }
}

TEST(VideoNamingRenameTest, ALongTitleIsCutToANameTheFileSystemTakes) {
    // 100 characters of three bytes each: the reader keeps 85 (255 bytes), the file system takes 83
    // with ".MP4", and in the video folder MAX_PATH leaves room for 78. Names over 255 bytes fail on
    // the temporary folder's file system as they do on the stick.
    const std::u16string title(100, u'あ');
    // Builds the expected name in UTF-8, three bytes for each repeat.
    auto repeated = [](size_t count) {
        std::string text;
        for (size_t i = 0; i < count; ++i) {
            text += "あ";
        }
        return text;
    };
    struct Case {
        std::string folder;
        std::string hostFolder;
        size_t characters;
    };
    // At the root 83 characters and ".MP4" make 253 bytes, where 84 would make 256. In the video
    // folder the path limit of 259 comes first: 20 bytes of folder, 78 characters and ".MP4" make
    // 258, and one more character would make 261.
    for (const Case& c : {Case{"P:\\", "", 83}, Case{kFolder, "MP_ROOT/100MNV01/", 78}}) {
        Stick stick;
        fakes::WriteTitledMp4(stick.OnStick(c.hostFolder + "M4V00001.MP4"), title);
        const std::string video = c.folder + "M4V00001.MP4";
        const std::string thumbnail = c.folder + "M4V00001.THM";
        fakes::WriteBytes(stick.OnStick(c.hostFolder + "M4V00001.THM"), "thumbnail");
        // Just enough for the longer case: two paths of 258 bytes with their zeros and the closing
        // zero take 519 of these 520 bytes.
        PathListBuffer list({video, thumbnail}, 2 * 260);

        RenameListPtr renames(RenameVideosToTitles(list.Data(), list.Capacity()));

        const std::string stem = c.folder + repeated(c.characters);
        EXPECT_EQ(list.Paths(), (std::vector<std::string>{stem + ".THM", stem + ".MP4"})) << c.folder;
        const std::filesystem::path host = stick.OnStick(c.hostFolder + repeated(c.characters));
        EXPECT_TRUE(std::filesystem::exists(host.string() + ".MP4")) << c.folder;
        EXPECT_TRUE(std::filesystem::exists(host.string() + ".THM")) << c.folder;
        // The old path comes from the returned nodes, so the cut title loses nothing that the way
        // back needs.
        RestoreRenames(renames.get());
        EXPECT_TRUE(std::filesystem::exists(stick.OnStick(c.hostFolder + "M4V00001.MP4"))) << c.folder;
    }
}

TEST(VideoNamingRenameTest, MissingVideoKeepsItsPath) {
    Stick stick;
    stick.File("notes.txt");
    PathListBuffer list({kVideo, kNotes}, 2 * 260);
    RenameListPtr renames(RenameVideosToTitles(list.Data(), list.Capacity()));
    EXPECT_EQ(renames, nullptr);
    EXPECT_EQ(list.Paths(), (std::vector<std::string>{kVideo, kNotes}));
    RestoreRenames(renames.get()); // an empty list is accepted
    EXPECT_EQ(stick.Names(), (std::set<std::string>{"notes.txt"}));
}

// Both pairs want abc.THM and abc.MP4. Once M4V00002 has them, M4V00001 finds no free name and
// must keep its video and thumbnail together under the old one.
TEST(VideoNamingRenameTest, TwoVideosSharingATitleRenameOnlyOnePair) {
    Stick stick;
    stick.Video("M4V00001.MP4", u"abc");
    stick.Video("M4V00002.MP4", u"abc");
    stick.File("M4V00001.THM");
    stick.File("M4V00002.THM");
    const std::string video2 = kFolder + "M4V00002.MP4";
    const std::string thumbnail2 = kFolder + "M4V00002.THM";
    PathListBuffer list({kVideo, video2, kThumbnail, thumbnail2}, 4 * 260);

    RenameListPtr renames(RenameVideosToTitles(list.Data(), list.Capacity()));

    // Renames go thumbnails first, each in the reverse of the order met: the second pair wins.
    EXPECT_EQ(list.Paths(),
              (std::vector<std::string>{kVideo, kThumbnail, kFolder + "abc.THM", kFolder + "abc.MP4"}));
    EXPECT_EQ(stick.Names(), (std::set<std::string>{"M4V00001.MP4", "M4V00001.THM", "abc.MP4", "abc.THM"}));
    RestoreRenames(renames.get());
    EXPECT_EQ(stick.Names(),
              (std::set<std::string>{"M4V00001.MP4", "M4V00001.THM", "M4V00002.MP4", "M4V00002.THM"}));
}

TEST(VideoNamingRenameTest, SelectedThumbnailFollowsItsVideoAndOtherPathsKeepTheirOrder) {
    Stick stick;
    stick.Video("M4V00001.MP4", u"abc");
    stick.File("M4V00001.THM");
    stick.File("M4V00009.THM");
    stick.File("a.txt");
    stick.File("b.txt");
    const std::string orphan = kFolder + "M4V00009.THM";
    // The thumbnail stands before its video, so pairing cannot depend on the order of the list.
    // M4V00009.THM has no video in the list and is treated like the text files.
    PathListBuffer list({kThumbnail, orphan, kVideo, kFolder + "a.txt", kFolder + "b.txt"}, 5 * 260);

    RenameListPtr renames(RenameVideosToTitles(list.Data(), list.Capacity()));

    EXPECT_EQ(list.Paths(), (std::vector<std::string>{orphan, kFolder + "a.txt", kFolder + "b.txt",
                                                      kFolder + "abc.THM", kFolder + "abc.MP4"}));
    EXPECT_EQ(stick.Names(), (std::set<std::string>{"abc.MP4", "abc.THM", "M4V00009.THM", "a.txt", "b.txt"}));
}

// `extraRoom` is the number of bytes beyond the smallest buffer that holds the list.
struct CapacityCase {
    const char* name;
    std::u16string title;
    size_t extraRoom;
    bool renamed;
};

TEST(VideoNamingRenameTest, ListNeverGrowsPastItsBuffer) {
    // "M4V00001.MP4" is 12 bytes: a longer title needs room the buffer may not have.
    const CapacityCase cases[] = {
        {"shorter title in a full buffer", u"ab", 0, true},
        {"same length in a full buffer", u"abcdefgh", 0, true},
        {"longer title in a full buffer", u"abcdefghi", 0, false},
        {"longer title with exactly its room", u"abcdefghijkl", 4, true},
        {"longer title one byte short", u"abcdefghijkl", 3, false},
    };
    for (const auto& c : cases) {
        Stick stick;
        stick.Video("M4V00001.MP4", c.title);
        PathListBuffer list({kVideo}, PathListBuffer::BytesOf({kVideo}) + c.extraRoom);

        RenameListPtr renames(RenameVideosToTitles(list.Data(), list.Capacity()));

        // Copies each UTF-16 unit into one char, which gives the right name only for the ASCII
        // titles used here.
        std::string expected =
            c.renamed ? kFolder + std::string(c.title.begin(), c.title.end()) + ".MP4" : kVideo;
        EXPECT_EQ(list.Paths(), std::vector<std::string>{expected}) << c.name;
        EXPECT_EQ(renames != nullptr, c.renamed) << c.name;
        EXPECT_EQ(stick.Names().count("M4V00001.MP4"), c.renamed ? 0u : 1u) << c.name;
        // A refused rename must not have written past the capacity either, so the guard is checked
        // in both outcomes.
        EXPECT_TRUE(list.GuardIntact()) << c.name;
    }
}

TEST(VideoNamingRenameTest, ListNotEndedWithinItsBufferIsLeftAlone) {
    Stick stick;
    stick.Video("M4V00001.MP4", u"abc");
    // Both zeros of the list end up in the guard bytes. A search for a zero that ignored the
    // capacity would find them, so this shows that the capacity sets the limit.
    PathListBuffer list({kVideo}, kVideo.size()); // the path's own zero is past the end
    RenameListPtr renames(RenameVideosToTitles(list.Data(), list.Capacity()));
    EXPECT_EQ(renames, nullptr);
    EXPECT_EQ(stick.Names(), std::set<std::string>{"M4V00001.MP4"});
}

} // namespace
