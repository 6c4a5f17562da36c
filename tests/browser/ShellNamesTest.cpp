/*
 * Checks the helpers that turn shell names into byte strings and locations into item lists.
 * GetChildPath is given hand-built STRRET values in their different forms, with a counting
 * allocator to see that the wide string is freed. ParseLocation and GetLocationName run against
 * the folders of the BrowserWorld fixture and a special folder table that owns its lists until
 * FreeSpecialFolderTable. A name that cannot be given whole and exactly is refused with an empty
 * string or a null list, not shortened.
 */
#include "browser/ShellNames.h"

#include "platform/shell/Folders.h"
#include "tests/browser/BrowserWorld.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using browsertest::BrowserWorld;
using browsertest::CountingMalloc;
using platform::Ansi;
using platform::STRRET;

// Builds a terminated string in a block from the given allocator, because GetChildPath has to free
// it through that same allocator. Sizes count char16_t units: four characters and the terminator
// take 10 bytes.
char16_t* OleString(IMalloc& malloc, std::u16string_view text) {
    auto* block = static_cast<char16_t*>(malloc.Alloc((text.size() + 1) * sizeof(char16_t)));
    std::memcpy(block, text.data(), text.size() * sizeof(char16_t));
    block[text.size()] = u'\0';
    return block;
}

TEST(GetChildPath, WideNamesConvertExactlyOrNotAtAll) {
    // The last two rows mark the limit. "P:\" and 256 letters make 259 bytes, which with the
    // terminator fill a buffer of MAX_PATH, 260; one letter more and the result is empty.
    const struct {
        unsigned codePage;
        std::u16string wide;
        std::string expected;
    } cases[] = {
        {platform::kCodePageUtf8, u"P:\\MP_ROOT\\運動会.MP4", "P:\\MP_ROOT\\運動会.MP4"},
        {platform::kCodePageShiftJis, u"P:\\運動会.MP4", "P:\\\x89\x5E\x93\xAE\x89\xEF.MP4"},
        // A character Shift-JIS lacks would come out as '?', naming another file.
        {platform::kCodePageShiftJis, u"P:\\caf\u00E9\U0001F600.txt", ""},
        {platform::kCodePageUtf8, u"P:\\" + std::u16string(257, u'a'), ""}, // 260 bytes: no room for it
        {platform::kCodePageUtf8, u"P:\\" + std::u16string(256, u'a'), "P:\\" + std::string(256, 'a')},
    };
    for (const auto& c : cases) {
        // Sets the target encoding for this round only, so a Shift-JIS row does not affect the
        // UTF-8 row after it.
        platform::ScopedCodePage codePage(c.codePage);
        CountingMalloc malloc;
        STRRET name;
        name.uType = STRRET::STRRET_WSTR;
        name.pOleStr = OleString(malloc, c.wide);
        EXPECT_EQ(GetChildPath(&malloc, nullptr, name), c.expected);
        EXPECT_EQ(malloc.Live(), 0u) << "the shell's string is freed by the receiver";
        EXPECT_EQ(malloc.badFrees, 0);
    }
}

TEST(GetChildPath, OffsetAndFixedNamesStayInsideTheirBytes) {
    // An item of 12 bytes: size, two bytes of its own, "a.txt" with its terminator, then "zz" unterminated.
    const std::string item = std::string("\x0C\x00\x03\x00", 4) + std::string("a.txt\0zz", 8);
    // Two zero bytes, an item of size 0, end the list.
    const std::string list = item + std::string(2, '\0');
    const auto* child = reinterpret_cast<platform::LPCITEMIDLIST>(list.data());
    CountingMalloc malloc;
    // The name starts at byte 4 and its terminator is byte 9, so offset 6 gives "txt". Offset 10
    // points at "zz" in bytes 10 and 11; the next zero is byte 12, which already belongs to the
    // end of the list, so reading on would wrongly give "zz". Offset 40 lies outside the item
    // altogether.
    const struct {
        unsigned offset;
        std::string expected;
    } offsets[] = {{4, "a.txt"}, {6, "txt"}, {10, ""} /* runs to the item's end */, {40, ""}};
    for (const auto& c : offsets) {
        STRRET name;
        name.uType = STRRET::STRRET_OFFSET;
        name.uOffset = c.offset;
        EXPECT_EQ(GetChildPath(&malloc, child, name), c.expected) << c.offset;
    }
    STRRET fixed;
    fixed.uType = STRRET::STRRET_CSTR;
    std::strcpy(fixed.cStr, "P:\\x");
    EXPECT_EQ(GetChildPath(&malloc, child, fixed), "P:\\x");
    std::memset(fixed.cStr, 'x', sizeof(fixed.cStr)); // no terminator at all
    // The search for a terminator has to stop at the end of cStr, and a name without one counts as
    // no name.
    EXPECT_EQ(GetChildPath(&malloc, child, fixed), "");
    STRRET unknown;
    // 7 is none of the forms used above, so there is no member to read the name from.
    unknown.uType = 7;
    EXPECT_EQ(GetChildPath(&malloc, child, unknown), "");
}

using ShellNamesTest = BrowserWorld;

TEST_F(ShellNamesTest, ParseLocationRefusesWhatItCannotHoldWhole) {
    std::unique_ptr<platform::IShellFolder> desktop;
    ASSERT_EQ(platform::SHGetDesktopFolder(&desktop), platform::S_OK);
    const std::string deep = "P:\\" + std::string(200, 'd') + "\\" + std::string(56, 'e'); // 260 characters
    // Both folders really exist, so the refusal of the longer path comes from its length and not
    // from a missing folder.
    m_temp.MakeDir("stick/" + std::string(200, 'd') + "/" + std::string(56, 'e'));
    m_temp.MakeDir("stick/" + std::string(200, 'd') + "/" + std::string(55, 'e'));
    EXPECT_EQ(ParseLocation(desktop.get(), ""), nullptr);
    EXPECT_EQ(ParseLocation(desktop.get(), deep), nullptr);
    // Without its last "e" the path has 3 + 200 + 1 + 55 = 259 characters, names the second folder
    // and leaves one place for the terminator.
    LPITEMIDLIST fits = ParseLocation(desktop.get(), deep.substr(0, deep.size() - 1));
    ASSERT_NE(fits, nullptr);
    platform::SHGetMalloc()->Free(fits);
    LPITEMIDLIST root = ParseLocation(desktop.get(), "P:\\");
    ASSERT_NE(root, nullptr);
    char path[platform::MAX_PATH];
    EXPECT_TRUE(platform::SHGetPathFromIDListA(root, path));
    EXPECT_STREQ(path, "P:\\");
    platform::SHGetMalloc()->Free(root);
}

TEST_F(ShellNamesTest, LocationNamesComeFromTheTableFirstThenThePath) {
    IMalloc* malloc = platform::SHGetMalloc();
    SpecialFolderTable table = MakeSpecialFolderTable(malloc);
    std::unique_ptr<platform::IShellFolder> desktop;
    platform::SHGetDesktopFolder(&desktop);
    const struct {
        std::string location;
        std::string name;
    } cases[] = {
        {"P:\\", "P:\\"},
        {platform::shell::VirtualParsingName(platform::shell::VirtualFolder::Computer),
         Ansi("マイ コンピュータ")},
        {OnC("home/Documents"), Ansi("マイ ドキュメント")},
        {OnC("home/Videos"), OnC("home/Videos")}, // My Videos is switched off: the path names it
    };
    for (const auto& c : cases) {
        LPITEMIDLIST list = ParseLocation(desktop.get(), c.location);
        ASSERT_NE(list, nullptr) << c.location;
        // GetLocationName only reads the list; the caller still frees it.
        EXPECT_EQ(GetLocationName(table.data(), list), c.name);
        malloc->Free(list);
    }
    // This list belongs to the table, so it is not freed here.
    EXPECT_EQ(GetLocationName(table.data(), table[0].idList), Ansi("デスクトップ"));
    // A virtual folder outside the table has no name.
    LPITEMIDLIST network = ParseLocation(
        desktop.get(), platform::shell::VirtualParsingName(platform::shell::VirtualFolder::Network));
    // Takes the entry out of the search. The pointer is cleared after the free so that
    // FreeSpecialFolderTable does not free the same list again. With no match in the table and no
    // path to fall back on, the name is empty.
    malloc->Free(table[10].idList);
    table[10].idList = nullptr;
    EXPECT_EQ(GetLocationName(table.data(), network), "");
    malloc->Free(network);
    FreeSpecialFolderTable(malloc, table);
}

} // namespace
