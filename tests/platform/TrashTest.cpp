#include "platform/shell/Folders.h"
#include "platform/shell/Items.h"
#include "platform/shell/Malloc.h"
#include "tests/fakes/ScopedEnv.h"
#include "tests/fakes/TempDir.h"
#include "tests/platform/FileOperationWorld.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gio/gio.h>
#include <memory>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using platform::EntryOutcome;

// GLib reads HOME and XDG_DATA_HOME once per process, at its first look. Every trash test of a process
// therefore shares one home of its own, made before that first look; ctest runs each test alone anyway.
const std::filesystem::path& TrashHome() {
    // Removed as the static goes at exit.
    static const fakes::TempDir home;
    return home.Path();
}

std::vector<std::string> Lines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool RunGioTrash(const std::string& path) {
    const char* argv[] = {"gio", "trash", path.c_str(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "gio", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        return false;
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class TrashTest : public optest::FileOperationWorld {
protected:
    TrashTest() {
        io.trash = {}; // the real trash, in a home of the test's own
        volumes.Add('H', platform::DRIVE_FIXED, TrashHome().string());
    }

    void SetUp() override {
        // Should anything in this process have shown GLib another home first, the files would land in
        // that trash: refuse rather than touch a real user's trash.
        if (std::filesystem::path(g_get_user_data_dir()) != m_data) {
            GTEST_SKIP()
                << "GLib has read another home in this process; run this test on its own (ctest does)";
        }
    }

    std::filesystem::path Trash() const { return m_data / "Trash"; }

    static std::vector<std::string> Names(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    /// The names the Recycle Bin shows, from the items it lists.
    static std::vector<std::string> RecycleBinNames() {
        std::vector<std::string> names;
        auto bin = platform::shell::MakeRecycleBinFolder({});
        std::unique_ptr<platform::IEnumIDList> items;
        if (bin->EnumObjects(platform::SHCONTF_FOLDERS | platform::SHCONTF_NONFOLDERS, &items) !=
            platform::S_OK) {
            return names;
        }
        platform::LPITEMIDLIST child = nullptr;
        while (items->Next(&child) == platform::S_OK) {
            if (auto item = platform::shell::ReadItem(platform::IdBytes(child))) {
                names.emplace_back(item->payload.substr(item->payload.find('\0') + 1));
            }
            platform::SHGetMalloc()->Free(child);
        }
        return names;
    }

    fakes::ScopedEnv m_home{"HOME", TrashHome().string()};
    std::filesystem::path m_data = TrashHome() / ".local/share";
    fakes::ScopedEnv m_dataHome{"XDG_DATA_HOME", m_data.string()};
};

TEST_F(TrashTest, AFileLandsInTheTrashWithTheInfoGioWrites) {
    temp.WriteFile("videos/clip 1.mp4", "first");
    ui.answers = {true};
    ASSERT_EQ(Delete({OnC("videos/clip 1.mp4")}), 0);

    EXPECT_FALSE(Exists("videos/clip 1.mp4"));
    std::ifstream trashed(Trash() / "files/clip 1.mp4");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(trashed), {}), "first");
    EXPECT_EQ(ui.questions.at(0).text, "'clip 1.mp4' をごみ箱に移しますか?");
    EXPECT_EQ(records.at(0).outcome, EntryOutcome::Done);

    const auto ours = Lines(Trash() / "info/clip 1.mp4.trashinfo");
    ASSERT_EQ(ours.size(), 3u);
    EXPECT_EQ(ours[0], "[Trash Info]");
    std::unique_ptr<char, decltype(&g_free)> folder(g_uri_escape_string(Host("videos").c_str(), "/", false),
                                                    &g_free);
    EXPECT_EQ(ours[1], "Path=" + std::string(folder.get()) + "/clip%201.mp4");
    EXPECT_TRUE(std::regex_match(ours[2], std::regex(R"(DeletionDate=\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")));

    // The same kind of file sent by gio: the same layout, line by line.
    temp.WriteFile("videos/clip 2.mp4", "second");
    if (!RunGioTrash(Host("videos/clip 2.mp4").string())) {
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed: the layout was checked against the "
                        "freedesktop.org trash format only";
    }
    const auto theirs = Lines(Trash() / "info/clip 2.mp4.trashinfo");
    ASSERT_EQ(theirs.size(), ours.size());
    EXPECT_EQ(theirs[0], ours[0]);
    EXPECT_EQ(theirs[1], std::regex_replace(ours[1], std::regex("clip%201"), "clip%202"));
    EXPECT_EQ(theirs[2].substr(0, 13), ours[2].substr(0, 13));
    EXPECT_EQ(theirs[2].size(), ours[2].size());

    const auto shown = RecycleBinNames();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "clip 1.mp4"), shown.end());
}

TEST_F(TrashTest, AFolderGoesToTheTrashWhole) {
    temp.WriteFile("album/a.jpg", "a");
    temp.WriteFile("album/sub/b.jpg", "b");
    ui.answers = {true};
    ASSERT_EQ(Delete({OnC("album")}), 0);
    EXPECT_FALSE(Exists("album"));
    EXPECT_TRUE(std::filesystem::exists(Trash() / "files/album/sub/b.jpg"));
    EXPECT_TRUE(std::filesystem::exists(Trash() / "info/album.trashinfo"));
    EXPECT_EQ(ui.lastProgressBytes, 1u); // one move, one step
    const auto shown = RecycleBinNames();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "album"), shown.end());
}

// An item of the Recycle Bin goes for good, with its record and under the name the bin shows: trashed
// again, it would be filed under its trash name, with its origin lost.
TEST_F(TrashTest, DeletingAnItemOfTheRecycleBinRemovesItAndItsRecord) {
    const struct {
        const char* why;
        unsigned flags;
    } cases[] = {{"Delete", optest::kDropFlags}, {"Shift+Delete", optest::kShiftDeleteFlags}};
    for (const auto& c : cases) {
        std::filesystem::remove_all(Trash());
        temp.WriteFile("first/take.mp4", "first");
        temp.WriteFile("second/take.mp4", "second");
        ui.answers = {true, true};
        ASSERT_EQ(Delete({OnC("first/take.mp4")}), 0) << c.why;
        ASSERT_EQ(Delete({OnC("second/take.mp4")}), 0) << c.why;
        const auto trashed = Names(Trash() / "files");
        ASSERT_EQ(trashed.size(), 2u) << c.why;
        const std::string second = trashed[0] == "take.mp4" ? trashed[1] : trashed[0];

        ui.questions.clear();
        ui.answers = {true};
        const std::string location = "H:\\.local\\share\\Trash\\files\\" + second;
        ASSERT_EQ(Delete({location}, c.flags), 0) << c.why;

        ASSERT_EQ(ui.questions.size(), 1u) << c.why;
        EXPECT_EQ(ui.questions[0].text, "'take.mp4' を削除しますか?") << c.why;
        EXPECT_EQ(Names(Trash() / "files"), (std::vector<std::string>{"take.mp4"})) << c.why;
        EXPECT_EQ(Names(Trash() / "info"), (std::vector<std::string>{"take.mp4.trashinfo"})) << c.why;
        EXPECT_EQ(records.at(0).outcome, EntryOutcome::Done) << c.why;
    }
}

} // namespace
