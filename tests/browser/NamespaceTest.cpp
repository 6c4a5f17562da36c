/*
 * Checks how item lists, names and paths map onto each other: special folders looked up by number,
 * text parsed by the desktop folder, and children reached by listing and binding. The BrowserWorld
 * fixture supplies the home folders, the stick and the drives as temporary directories. Item lists
 * handed out by a call are turned into text with PathOf or a parsing name, and the test gives them
 * back to the allocator from SHGetMalloc. Failure is read from the return code and, when parsing,
 * also from the list pointer that must still be null.
 */
#include "platform/PathMap.h"
#include "platform/shell/Folders.h"
#include "platform/shell/ShellFolder.h"
#include "tests/browser/BrowserWorld.h"

#include <gtest/gtest.h>

namespace {

using browsertest::BrowserWorld;
using platform::S_OK;
using NamespaceTest = BrowserWorld;

// Gives "(none)" for a list without a file system path, so one string comparison covers both
// outcomes. The list stays the caller's to free.
std::string PathOf(platform::LPCITEMIDLIST list) {
    char path[platform::MAX_PATH];
    return platform::SHGetPathFromIDListA(list, path) ? std::string(path) : std::string("(none)");
}

TEST_F(NamespaceTest, SpecialFoldersHaveTheirPathsOrFail) {
    // The CSIDL_PROGRAMS row expects this folder, so it is made before the loop asks for it.
    m_temp.MakeDir("data/applications");
    const struct {
        int csidl;
        std::string path; // "(none)" for a virtual folder; "" when the folder is not available
    } cases[] = {
        {platform::CSIDL_DESKTOP, OnC("home/Desktop")},
        {platform::CSIDL_PERSONAL, OnC("home/Documents")},
        {platform::CSIDL_MYMUSIC, OnC("home/Music")},
        {platform::CSIDL_MYVIDEO, ""}, // switched off in user-dirs.dirs
        {platform::CSIDL_PROGRAMS, OnC("data/applications")},
        {platform::CSIDL_DRIVES, "(none)"},
        {platform::CSIDL_BITBUCKET, "(none)"},
        {platform::CSIDL_NETWORK, "(none)"},
        {platform::CSIDL_CONTROLS, ""},
        {platform::CSIDL_PRINTERS, ""},
        {platform::CSIDL_FAVORITES, ""},
    };
    for (const auto& c : cases) {
        platform::LPITEMIDLIST list = nullptr;
        // An empty path in the table means the lookup itself must fail. CSIDL_CONTROLS has "" and
        // must not return S_OK, while CSIDL_DRIVES has "(none)" and must succeed without having a
        // path.
        const bool found = platform::SHGetSpecialFolderLocation(nullptr, c.csidl, &list) == S_OK;
        EXPECT_EQ(found, !c.path.empty()) << c.csidl;
        if (found) {
            EXPECT_EQ(PathOf(list), c.path) << c.csidl;
        }
        // Reached after failed lookups too. Without the nullptr set at the top of each round, a
        // call that leaves list untouched would pass an indeterminate pointer to Free.
        platform::SHGetMalloc()->Free(list);
    }
}

TEST_F(NamespaceTest, UserFoldersFollowTheirEntriesAndFailWhenMissing) {
    m_temp.MakeDir("home/Filme");
    m_temp.WriteFile("config/user-dirs.dirs",
                     "XDG_VIDEOS_DIR=\"$HOME/Filme\"\nXDG_MUSIC_DIR=\"$HOME/gone\"\n");
    platform::LPITEMIDLIST list = nullptr;
    ASSERT_EQ(platform::SHGetSpecialFolderLocation(nullptr, platform::CSIDL_MYVIDEO, &list), S_OK);
    EXPECT_EQ(PathOf(list), OnC("home/Filme"));
    platform::SHGetMalloc()->Free(list);
    // The entry names home/gone, which this test does not create, so the lookup has to fail
    // instead of answering with some other music folder.
    EXPECT_NE(platform::SHGetSpecialFolderLocation(nullptr, platform::CSIDL_MYMUSIC, &list), S_OK);
}

TEST_F(NamespaceTest, TheDesktopParsesDrivePathsHostPathsAndItsOwnNames) {
    // The folders are upper case on disk while the first case types them in lower case; the path
    // that comes back must have the spelling of the disk.
    m_temp.MakeDir("stick/PSP/GAME");
    std::unique_ptr<platform::IShellFolder> desktop;
    ASSERT_EQ(platform::SHGetDesktopFolder(&desktop), S_OK);
    std::string computer = platform::shell::VirtualParsingName(platform::shell::VirtualFolder::Computer);
    std::string lowerComputer = computer;
    // The lowered copy shows that a virtual folder's parsing name is matched without regard to
    // case. std::tolower is undefined for negative values other than EOF, hence the cast to
    // unsigned char.
    for (char& c : lowerComputer) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // In the second row the dots lead through PSP, PSP\GAME, PSP, the root, the root again and
    // then PSP, so the third ".." has nothing left to remove.
    const struct {
        std::u16string typed;
        std::string path;
    } cases[] = {
        {u"p:\\psp\\game", "P:\\PSP\\GAME"},
        {u"P:\\PSP\\.\\GAME\\..\\..\\..\\PSP", "P:\\PSP"}, // dots read by their text, never above the root
        {std::u16string(u"") + (m_stick / "PSP").u16string(), "P:\\PSP"}, // a host path on the stick
        {std::u16string(lowerComputer.begin(), lowerComputer.end()), "(none)"},
    };
    for (const auto& c : cases) {
        platform::LPITEMIDLIST list = nullptr;
        ASSERT_EQ(desktop->ParseDisplayName(c.typed, &list), S_OK);
        EXPECT_EQ(PathOf(list), c.path);
        platform::SHGetMalloc()->Free(list);
    }
    // An empty name, a doubled separator, a network share and a bare name without a drive are all
    // refused. "PSP" fails although the stick has a folder of that name, because nothing says
    // which drive is meant.
    for (const std::u16string bad : {u"", u"P:\\PSP\\\\GAME", u"\\\\server\\share", u"PSP"}) {
        platform::LPITEMIDLIST list = nullptr;
        EXPECT_NE(desktop->ParseDisplayName(bad, &list), S_OK);
        EXPECT_EQ(list, nullptr);
    }
}

TEST_F(NamespaceTest, DesktopFilesBindAndNameLikeTheirFolder) {
    m_temp.WriteFile("home/Desktop/project/plan.txt", "");
    std::unique_ptr<platform::IShellFolder> desktop;
    ASSERT_EQ(platform::SHGetDesktopFolder(&desktop), S_OK);
    std::unique_ptr<platform::IEnumIDList> items;
    ASSERT_EQ(desktop->EnumObjects(platform::SHCONTF_FOLDERS | platform::SHCONTF_NONFOLDERS, &items), S_OK);
    platform::LPITEMIDLIST child = nullptr;
    std::unique_ptr<platform::IShellFolder> project;
    // The desktop may hold other entries in any order, so the loop walks them all and recognises
    // the project folder by its parsing name.
    while (items->Next(&child) == S_OK) {
        platform::STRRET name;
        ASSERT_EQ(desktop->GetDisplayNameOf(child, platform::SHGDN_FORPARSING, &name), S_OK);
        if (std::string(name.cStr) == OnC("home/Desktop/project")) {
            EXPECT_EQ(PathOf(child), OnC("home/Desktop/project"));
            // The bound folder is used after the loop, so it must not depend on child, which is
            // freed at the end of this round.
            ASSERT_EQ(desktop->BindToObject(child, &project), S_OK);
        }
        platform::SHGetMalloc()->Free(child);
    }
    // Stops here if the listing never showed the folder, before the null pointer would be
    // dereferenced.
    ASSERT_TRUE(project);
    ASSERT_EQ(project->EnumObjects(platform::SHCONTF_NONFOLDERS, &items), S_OK);
    // plan.txt is the one file written into the folder, so the first item must be it.
    ASSERT_EQ(items->Next(&child), S_OK);
    platform::STRRET name;
    ASSERT_EQ(project->GetDisplayNameOf(child, platform::SHGDN_FORPARSING, &name), S_OK);
    EXPECT_EQ(std::string(name.cStr), OnC("home/Desktop/project/plan.txt"));
    platform::SHGetMalloc()->Free(child);
}

TEST_F(NamespaceTest, ADriveWithoutAMediumIsListedButCannotBeOpened) {
    m_volumes.AddEmpty('E');
    std::unique_ptr<platform::IShellFolder> desktop;
    ASSERT_EQ(platform::SHGetDesktopFolder(&desktop), S_OK);
    platform::LPITEMIDLIST list = nullptr;
    // Parsing the root needs a medium, so it fails here, while the listing below must still show
    // the drive.
    EXPECT_NE(desktop->ParseDisplayName(u"E:\\", &list), S_OK);
    const auto computer = List(platform::Ansi("マイ コンピュータ"));
    ASSERT_TRUE(computer);
    bool listed = false;
    for (const ListRow& row : computer->rows) {
        listed = listed || row.data.parsingName == "E:\\";
    }
    EXPECT_TRUE(listed);
}

} // namespace
