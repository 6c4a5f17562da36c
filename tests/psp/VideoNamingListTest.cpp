/*
 * Checks how RenameVideosToTitles rewrites a zero-separated path list in place, how RestoreRenames
 * undoes the renames, and how FindRenameByStem searches a list built by hand. No real files are
 * involved: FakeStick hands out callbacks for the title lookup and the rename, and holds the set
 * of names those renames change. Tests go through Rewrite when the buffer has room to spare and
 * through RewriteInPlace when its exact capacity matters; both leave the returned renames in a
 * RenameListPtr. A restore gets that pointer together with callbacks from the same FakeStick, so
 * its names can be compared with the starting set.
 */
#include "platform/CodePage.h"
#include "psp/VideoNaming.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Titles and renames without files: a title per video path, and a set of names that exist.
class FakeStick {
public:
    FakeStick(std::map<std::string, std::string> titles, std::set<std::string> files)
        : m_titles(std::move(titles)), m_files(std::move(files)) {}

    // Both callbacks capture this object's address, so the FakeStick has to stay alive and in
    // place for as long as the operations are used.
    VideoRenameOperations Operations() {
        return {[this](std::string_view path) -> std::optional<std::string> {
                    // Titles stay keyed by the path a video had at the start, since renames do not
                    // touch this map. A path without an entry has no title.
                    auto found = m_titles.find(std::string(path));
                    if (found == m_titles.end()) {
                        return std::nullopt;
                    }
                    return found->second;
                },
                [this](std::string_view from, std::string_view to) {
                    // Logged before the check below, so refused attempts appear in the call order
                    // too.
                    calls.push_back(std::string(from) + " -> " + std::string(to));
                    // A rename fails when its source is gone or its target is taken. Names are
                    // compared byte for byte, so two spellings in different case are two files
                    // here.
                    if (!m_files.count(std::string(from)) || m_files.count(std::string(to))) {
                        return false;
                    }
                    m_files.erase(std::string(from));
                    m_files.insert(std::string(to));
                    return true;
                }};
    }

    const std::set<std::string>& Files() const { return m_files; }

    std::vector<std::string> calls;

private:
    std::map<std::string, std::string> m_titles;
    std::set<std::string> m_files;
};

// Lays the paths out with a zero after each and one more zero to close the list, then adds 260
// spare bytes per path so that the titles used here do not run out of room. The spare bytes count
// towards the capacity passed on.
std::vector<std::string> Rewrite(std::vector<std::string> paths, FakeStick& stick, RenameListPtr& renames) {
    std::string list;
    for (const auto& path : paths) {
        list.append(path).push_back('\0');
    }
    list.push_back('\0');
    list.resize(list.size() + 260 * paths.size(), '\0');
    // The raw pointer returned is owned by the caller from here on; it is null when no rename was
    // kept.
    renames.reset(RenameVideosToTitles(list.data(), list.size(), stick.Operations()));
    std::vector<std::string> out;
    // The closing zero reads as an empty string, which ends the walk.
    for (const char* p = list.data(); *p; p += std::strlen(p) + 1) {
        out.emplace_back(p);
    }
    return out;
}

// Paths without a rename move to the front in their old order, and the new names follow in the
// order the renames were made. The second thumbnail is listed in lower case, yet its new name gets
// an upper-case ".THM", and the restore must bring back the exact lower-case spelling.
TEST(VideoNamingListTest, NewNamesFollowTheKeptPathsThumbnailsFirstEachInReverse) {
    FakeStick stick({{"P:\\A\\M4V00001.MP4", "one.MP4"}, {"P:\\A\\M4V00002.MP4", "two.MP4"}},
                    {"P:\\A\\M4V00001.MP4", "P:\\A\\M4V00002.MP4", "P:\\A\\M4V00001.THM",
                     "P:\\A\\m4v00002.thm", "P:\\A\\x.txt"});
    RenameListPtr renames;
    auto list = Rewrite({"P:\\A\\M4V00001.MP4", "P:\\A\\M4V00002.MP4", "P:\\A\\M4V00001.THM", "P:\\A\\x.txt",
                         "P:\\A\\m4v00002.thm"},
                        stick, renames);

    EXPECT_EQ(list, (std::vector<std::string>{"P:\\A\\x.txt", "P:\\A\\two.THM", "P:\\A\\one.THM",
                                              "P:\\A\\two.MP4", "P:\\A\\one.MP4"}));
    const std::vector<std::string> renamesMade{
        "P:\\A\\m4v00002.thm -> P:\\A\\two.THM", "P:\\A\\M4V00001.THM -> P:\\A\\one.THM",
        "P:\\A\\M4V00002.MP4 -> P:\\A\\two.MP4", "P:\\A\\M4V00001.MP4 -> P:\\A\\one.MP4"};
    EXPECT_EQ(stick.calls, renamesMade);

    // Cleared so that the log holds the restore alone, which has to be the exact reverse of the
    // four renames above.
    stick.calls.clear();
    RestoreRenames(renames.get(), stick.Operations());
    EXPECT_EQ(stick.calls, (std::vector<std::string>{"P:\\A\\one.MP4 -> P:\\A\\M4V00001.MP4",
                                                     "P:\\A\\two.MP4 -> P:\\A\\M4V00002.MP4",
                                                     "P:\\A\\one.THM -> P:\\A\\M4V00001.THM",
                                                     "P:\\A\\two.THM -> P:\\A\\m4v00002.thm"}));
}

TEST(VideoNamingListTest, TitleThatIsAnotherDraggedVideosNameIsPutBackToo) {
    // The second video's rename frees "M4V00002.MP4", which the first video's title then takes.
    const std::set<std::string> files{"P:\\A\\M4V00001.MP4", "P:\\A\\M4V00002.MP4"};
    FakeStick stick({{"P:\\A\\M4V00001.MP4", "M4V00002.MP4"}, {"P:\\A\\M4V00002.MP4", "two.MP4"}}, files);
    RenameListPtr renames;
    auto list = Rewrite({"P:\\A\\M4V00001.MP4", "P:\\A\\M4V00002.MP4"}, stick, renames);
    EXPECT_EQ(list, (std::vector<std::string>{"P:\\A\\two.MP4", "P:\\A\\M4V00002.MP4"}));
    EXPECT_EQ(stick.Files(), (std::set<std::string>{"P:\\A\\two.MP4", "P:\\A\\M4V00002.MP4"}));

    RestoreRenames(renames.get(), stick.Operations());
    EXPECT_EQ(stick.Files(), files);
}

TEST(VideoNamingListTest, ThumbnailGoesBackWhenItsVideoCannotBeRenamed) {
    // one.MP4 exists, so the video's rename fails after its thumbnail's has been made.
    FakeStick stick({{"P:\\A\\M4V00001.MP4", "one.MP4"}},
                    {"P:\\A\\M4V00001.MP4", "P:\\A\\M4V00001.THM", "P:\\A\\one.MP4"});
    RenameListPtr renames;
    auto list = Rewrite({"P:\\A\\M4V00001.MP4", "P:\\A\\M4V00001.THM"}, stick, renames);

    EXPECT_EQ(list, (std::vector<std::string>{"P:\\A\\M4V00001.MP4", "P:\\A\\M4V00001.THM"}));
    // A rename that was undone leaves no node behind, so a later restore has nothing to repeat.
    EXPECT_EQ(renames, nullptr);
    EXPECT_EQ(stick.calls, (std::vector<std::string>{"P:\\A\\M4V00001.THM -> P:\\A\\one.THM",
                                                     "P:\\A\\M4V00001.MP4 -> P:\\A\\one.MP4",
                                                     "P:\\A\\one.THM -> P:\\A\\M4V00001.THM"}));
}

TEST(VideoNamingListTest, SeparatorInsideADoubleByteCharacterIsNoSeparator) {
    platform::ScopedCodePage codePage(platform::kCodePageShiftJis);
    // 0x95 0x5C is one kanji whose second byte has the value of a backslash.
    const std::string title = "\x95\x5C.MP4";
    FakeStick stick({{"P:\\A\\M4V00001.MP4", title}, {"P:\\A\\M4V00002.MP4", "a\\b.MP4"}},
                    {"P:\\A\\M4V00001.MP4", "P:\\A\\M4V00002.MP4"});
    RenameListPtr renames;
    auto list = Rewrite({"P:\\A\\M4V00001.MP4", "P:\\A\\M4V00002.MP4"}, stick, renames);
    // The second title holds a real backslash, so that video keeps its path and is listed first;
    // the kanji title is used whole.
    EXPECT_EQ(list, (std::vector<std::string>{"P:\\A\\M4V00002.MP4", "P:\\A\\" + title}));
}

// One thumbnail path tried against a fixed video; `paired` tells whether it should be renamed
// along with that video.
struct PairCase {
    const char* why;
    unsigned codePage;
    std::string thumbnail;
    bool paired;
};

TEST(VideoNamingListTest, AThumbnailTakesTheTitleOfTheVideoWhoseStemItHasInAnyCase) {
    // 0x83 0x41 is one double-byte character; 0x83 0x61 another, though its second byte folds to 0x41.
    const std::string video = "P:\\\x83\x41\\M4V00001.MP4";
    // The code page decides what counts as a letter. In Shift-JIS 0x61 after 0x83 is a trail byte
    // and must match exactly, while under UTF-8 the same 0x61 is treated as "a" and folds to "A",
    // 0x41.
    const PairCase cases[] = {
        {"the same stem", platform::kCodePageShiftJis, "P:\\\x83\x41\\M4V00001.THM", true},
        {"letters in another case", platform::kCodePageShiftJis, "p:\\\x83\x41\\m4v00001.thm", true},
        {"a double-byte character that differs only in its second byte", platform::kCodePageShiftJis,
         "P:\\\x83\x61\\M4V00001.THM", false},
        {"the same bytes read as UTF-8 fold", platform::kCodePageUtf8, "P:\\\x83\x61\\M4V00001.THM", true},
        {"another number", platform::kCodePageShiftJis, "P:\\\x83\x41\\M4V00002.THM", false},
        {"a longer stem", platform::kCodePageShiftJis, "P:\\\x83\x41\\M4V000011.THM", false},
    };
    for (const PairCase& c : cases) {
        platform::ScopedCodePage codePage(c.codePage);
        FakeStick stick({{video, "one.MP4"}}, {video, c.thumbnail});
        RenameListPtr renames;
        const auto list = Rewrite({video, c.thumbnail}, stick, renames);
        // The video is renamed in both outcomes. A paired thumbnail gets the video's folder
        // spelling, so "p:" comes out as "P:"; an unpaired one keeps its path and so stands before
        // the new name.
        const std::vector<std::string> expected =
            c.paired ? std::vector<std::string>{"P:\\\x83\x41\\one.THM", "P:\\\x83\x41\\one.MP4"}
                     : std::vector<std::string>{c.thumbnail, "P:\\\x83\x41\\one.MP4"};
        EXPECT_EQ(list, expected) << c.why;
    }
}

// The list in a buffer of exactly `capacity` bytes followed by guard bytes that must stay untouched;
// the paths it ends with, or nullopt when it is not ended within the buffer.
std::optional<std::vector<std::string>> RewriteInPlace(const std::vector<std::string>& paths, size_t capacity,
                                                       FakeStick& stick, RenameListPtr& renames) {
    // The capacity must be at least the size of the list as built, or the copy below would itself
    // write into the guard bytes and trip the check.
    constexpr size_t kGuard = 32;
    std::string list;
    for (const auto& path : paths) {
        list.append(path).push_back('\0');
    }
    list.push_back('\0');
    // Filled with a character other than zero, so a missing terminator is not hidden by zeros that
    // happen to lie in the buffer.
    std::vector<char> buffer(capacity + kGuard, '#');
    std::copy(list.begin(), list.end(), buffer.begin());
    renames.reset(RenameVideosToTitles(buffer.data(), capacity, stick.Operations()));
    if (std::any_of(buffer.begin() + static_cast<long>(capacity), buffer.end(),
                    [](char c) { return c != '#'; })) {
        ADD_FAILURE() << "written past the end of a " << capacity << "-byte list";
    }
    std::vector<std::string> out;
    size_t position = 0;
    while (position < capacity && buffer[position] != '\0') {
        const size_t end = std::find(buffer.begin() + static_cast<long>(position),
                                     buffer.begin() + static_cast<long>(capacity), '\0') -
                           buffer.begin();
        // The search reached the capacity without a zero, so the last path is not ended within the
        // buffer.
        if (end == capacity) {
            return std::nullopt;
        }
        out.emplace_back(buffer.data() + position, end - position);
        position = end + 1;
    }
    // The paths end exactly at the capacity and leave no byte for the closing zero.
    if (position >= capacity) {
        return std::nullopt;
    }
    return out;
}

// Each path takes 17 bytes and a zero, so three of them and the closing zero fill all 55 bytes.
// Renaming the thumbnail to x.THM frees 7 bytes and the second title needs 6 more than its old
// name. Taking them would leave 1 byte free where the thumbnail's return needs 7, so the second
// video must stay as it is.
TEST(VideoNamingListTest, ThumbnailPutBackAfterItsVideoFailedStillFitsTheBuffer) {
    // The thumbnail's rename shrinks a full list and the second video's longer title would use that
    // room; then the first video's title is taken, so the thumbnail must go back to its longer name.
    const std::vector<std::string> paths{"P:\\A\\M4V00001.MP4", "P:\\A\\M4V00002.MP4", "P:\\A\\M4V00001.THM"};
    std::set<std::string> files(paths.begin(), paths.end());
    files.insert("P:\\A\\x.MP4");
    FakeStick stick({{paths[0], "x.MP4"}, {paths[1], "abcdefghijklmn.MP4"}}, files);
    RenameListPtr renames;
    const auto list = RewriteInPlace(paths, 55, stick, renames);

    EXPECT_EQ(list, paths);
    EXPECT_EQ(renames, nullptr);
    EXPECT_EQ(stick.Files(), files);
}

TEST(VideoNamingListTest, ListFitsItsBufferWhicheverRenamesFail) {
    // Two videos with their thumbnails, one title shorter and one longer than the PSP name, in buffers
    // from exactly full to roomy, with every combination of renames refused by the file system.
    const std::vector<std::string> paths{"P:\\A\\M4V00001.MP4", "P:\\A\\M4V00002.MP4", "P:\\A\\M4V00002.THM",
                                         "P:\\A\\M4V00001.THM"};
    const std::vector<std::string> blockers{"P:\\A\\x.MP4", "P:\\A\\x.THM", "P:\\A\\abcdefghijklmn.MP4",
                                            "P:\\A\\abcdefghijklmn.THM"};
    // Starts at 1 for the closing zero; four paths of 18 bytes with their zeros make 73.
    size_t full = 1;
    for (const auto& path : paths) {
        full += path.size() + 1;
    }
    // The long title adds 6 bytes to a video and 6 to its thumbnail, so 16 extra bytes go past the
    // 12 that both need.
    for (size_t extra = 0; extra <= 16; ++extra) {
        // Each bit of `refused` puts one blocker on the stick, which makes the rename to that name
        // fail. With 5, bits 0 and 2 are set and both videos' new names are taken.
        for (unsigned refused = 0; refused < (1u << blockers.size()); ++refused) {
            std::set<std::string> files(paths.begin(), paths.end());
            for (size_t i = 0; i < blockers.size(); ++i) {
                if (refused & (1u << i)) {
                    files.insert(blockers[i]);
                }
            }
            FakeStick stick({{paths[0], "x.MP4"}, {paths[1], "abcdefghijklmn.MP4"}}, files);
            RenameListPtr renames;
            const auto list = RewriteInPlace(paths, full + extra, stick, renames);
            // Stops the test here, because the lines below read through the optional.
            ASSERT_TRUE(list) << "extra " << extra << " refused " << refused;
            // The list names what is on the stick now, each file once, and the restore undoes it all.
            std::set<std::string> named(list->begin(), list->end());
            // A blocker is on the stick but not in the list, so the blockers go into both sets and
            // cancel out. What is left to compare are the original names, and the size check
            // catches a path lost or listed twice.
            named.insert(blockers.begin(), blockers.end());
            std::set<std::string> present = stick.Files();
            present.insert(blockers.begin(), blockers.end());
            EXPECT_EQ(list->size(), paths.size()) << "extra " << extra << " refused " << refused;
            EXPECT_EQ(named, present) << "extra " << extra << " refused " << refused;
            RestoreRenames(renames.get(), stick.Operations());
            EXPECT_EQ(stick.Files(), files) << "extra " << extra << " refused " << refused;
        }
    }
}

// A stem is the path without its extension; the code page matters because it decides which bytes
// are folded.
struct StemCase {
    const char* name;
    unsigned codePage;
    std::string stem;
    const char* expectedPath; ///< of the node found, nullptr for none
};

TEST(VideoNamingListTest, StemLookupIgnoresCaseAndTakesTheFirstFromTheHead) {
    RenameListPtr list;
    for (const char* path : {"P:\\A\\M4V00001.MP4", "P:\\A\\\x83\x41.MP4", "P:\\A\\m4v00001.THM"}) {
        // Each new node goes in front and takes over the rest of the list through release(), so
        // the last path in the loop, m4v00001.THM, ends up as the head.
        auto* node = new RenameNode{path, "new", list.release()};
        list.reset(node);
    }
    // The first stem fits both M4V00001.MP4 and m4v00001.THM, and the node nearer the head has to
    // win. A stem that is only the beginning of a longer one does not match.
    const StemCase cases[] = {
        {"other case, head first", platform::kCodePageUtf8, "p:\\a\\M4V00001", "P:\\A\\m4v00001.THM"},
        {"no such stem", platform::kCodePageUtf8, "P:\\A\\M4V00002", nullptr},
        {"shorter stem", platform::kCodePageUtf8, "P:\\A\\M4V0000", nullptr},
        {"double-byte compared exactly", platform::kCodePageShiftJis, "P:\\A\\\x83\x41",
         "P:\\A\\\x83\x41.MP4"},
        {"double-byte not folded", platform::kCodePageShiftJis, "P:\\A\\\x83\x61", nullptr},
    };
    for (const auto& c : cases) {
        platform::ScopedCodePage codePage(c.codePage);
        RenameNode* found = FindRenameByStem(list.get(), c.stem);
        if (c.expectedPath) {
            ASSERT_NE(found, nullptr) << c.name;
            EXPECT_EQ(found->m_path, c.expectedPath) << c.name;
        } else {
            EXPECT_EQ(found, nullptr) << c.name;
        }
    }
    // An empty list is a valid input and finds nothing.
    EXPECT_EQ(FindRenameByStem(nullptr, "P:\\A\\M4V00001"), nullptr);
}

} // namespace
