#include "browser/FolderListing.h"
#include "browser/ItemOrder.h"
#include "platform/Utf8.h"
#include "platform/shell/Folders.h"
#include "tests/browser/BrowserWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// A folder that hands out scripted children, to show how a listing copes with a folder that fails
// part way or hands out a child with a very long identifier list.
namespace {

using browsertest::BrowserWorld;
using platform::HRESULT;
using platform::LPITEMIDLIST;
using platform::shell::AppendItem;
using platform::shell::ItemKind;
using ::testing::ElementsAre;

struct ScriptedChild {
    std::string bytes;       // one item
    std::string parsingName; // empty: GetDisplayNameOf fails
};

class ScriptedEnum final : public platform::IEnumIDList {
public:
    ScriptedEnum(std::vector<ScriptedChild> children, bool endsWithError)
        : m_children(std::move(children)), m_endsWithError(endsWithError) {}
    HRESULT Next(LPITEMIDLIST* child) override {
        if (m_next == m_children.size()) {
            *child = nullptr;
            return m_endsWithError ? platform::E_FAIL : platform::S_FALSE;
        }
        *child = platform::shell::NewIdList(m_children[m_next++].bytes);
        return platform::S_OK;
    }

private:
    std::vector<ScriptedChild> m_children;
    size_t m_next = 0;
    bool m_endsWithError;
};

class ScriptedFolder final : public platform::IShellFolder {
public:
    std::vector<ScriptedChild> children;
    bool endsWithError = false;
    int attributeCalls = 0;

    HRESULT ParseDisplayName(std::u16string_view, LPITEMIDLIST* result) override {
        *result = platform::shell::NewIdList(m_location);
        return platform::S_OK;
    }
    HRESULT BindToObject(platform::LPCITEMIDLIST, std::unique_ptr<platform::IShellFolder>* folder) override {
        *folder = std::make_unique<Proxy>(*this);
        return platform::S_OK;
    }
    HRESULT EnumObjects(uint32_t, std::unique_ptr<platform::IEnumIDList>* enumerator) override {
        *enumerator = std::make_unique<ScriptedEnum>(children, endsWithError);
        return platform::S_OK;
    }
    HRESULT GetDisplayNameOf(platform::LPCITEMIDLIST child, uint32_t, platform::STRRET* name) override {
        for (const auto& scripted : children) {
            if (platform::shell::ListBytes(child) == scripted.bytes && !scripted.parsingName.empty()) {
                platform::shell::SetStrRet(name, scripted.parsingName);
                return platform::S_OK;
            }
        }
        return platform::E_FAIL;
    }
    HRESULT GetAttributesOf(platform::LPCITEMIDLIST, uint32_t* attributes) override {
        ++attributeCalls;
        *attributes &= platform::SFGAO_FILESYSTEM;
        return platform::S_OK;
    }

private:
    // The folder a bind returns: the same script.
    class Proxy final : public platform::IShellFolder {
    public:
        explicit Proxy(ScriptedFolder& owner) : m_owner(owner) {}
        HRESULT ParseDisplayName(std::u16string_view n, LPITEMIDLIST* r) override {
            return m_owner.ParseDisplayName(n, r);
        }
        HRESULT BindToObject(platform::LPCITEMIDLIST l, std::unique_ptr<IShellFolder>* f) override {
            return m_owner.BindToObject(l, f);
        }
        HRESULT EnumObjects(uint32_t flags, std::unique_ptr<platform::IEnumIDList>* e) override {
            return m_owner.EnumObjects(flags, e);
        }
        HRESULT GetDisplayNameOf(platform::LPCITEMIDLIST c, uint32_t f, platform::STRRET* n) override {
            return m_owner.GetDisplayNameOf(c, f, n);
        }
        HRESULT GetAttributesOf(platform::LPCITEMIDLIST c, uint32_t* a) override {
            return m_owner.GetAttributesOf(c, a);
        }

    private:
        ScriptedFolder& m_owner;
    };

    std::string m_location = [] {
        std::string bytes;
        AppendItem(bytes, ItemKind::Virtual, 1, {}); // My Computer
        return bytes;
    }();
};

ScriptedChild Entry(const std::string& name) {
    ScriptedChild child{{}, "P:\\" + name};
    AppendItem(child.bytes, ItemKind::Entry, 0, name);
    return child;
}

class ListingEdgesTest : public BrowserWorld {
protected:
    std::optional<FolderListing> ListScripted() {
        IMalloc* malloc = platform::SHGetMalloc();
        SpecialFolderTable table = MakeSpecialFolderTable(malloc);
        auto listing = ListLocation(BrowseContext{malloc, &m_folder, table.data()}, "anything", {});
        FreeSpecialFolderTable(malloc, table);
        return listing;
    }
    ScriptedFolder m_folder;
};

TEST_F(ListingEdgesTest, AChildWithAVeryLongListIsStillListedWhole) {
    // A My Network item padded far beyond the room the buffer starts with; only a copy of every byte
    // leads to its name.
    ScriptedChild longChild{{}, "::{long}"};
    AppendItem(longChild.bytes, ItemKind::Virtual, 3, std::string(3000, 'x'));
    m_folder.children = {Entry("a.txt"), longChild, Entry("b.txt")};
    const auto listing = ListScripted();
    ASSERT_TRUE(listing);
    EXPECT_THAT(Texts(*listing), ElementsAre("a.txt", "b.txt", platform::Ansi("マイ ネットワーク")));
    EXPECT_EQ(listing->rows[2].data.parsingName, "::{long}");
    EXPECT_EQ(GetIdListSize(listing->rows[2].data.childIdList), 3000u + 4 + 2);
}

TEST_F(ListingEdgesTest, AFolderThatStopsAnsweringKeepsWhatWasListed) {
    const struct {
        const char* what;
        std::vector<ScriptedChild> children;
        bool endsWithError;
    } cases[] = {
        // The medium is pulled out: the enumeration ends with an error.
        {"enumeration error", {Entry("one"), Entry("two")}, true},
        // A child's name cannot be had: the listing stops there.
        {"name error",
         {Entry("one"), Entry("two"), ScriptedChild{std::string("\x05\x00\x03\x00z", 5), ""}, Entry("late")},
         false},
    };
    for (const auto& c : cases) {
        m_folder.children = c.children;
        m_folder.endsWithError = c.endsWithError;
        const auto listing = ListScripted();
        ASSERT_TRUE(listing) << c.what;
        EXPECT_EQ(listing->location, platform::Ansi("マイ コンピュータ")) << c.what;
        EXPECT_THAT(Texts(*listing), ElementsAre("one", "two")) << c.what;
    }
}

TEST(ThmExtension, MatchesTheLastFourBytesIgnoringCase) {
    const struct {
        const char* name;
        int expected;
    } cases[] = {
        {"M4V00001.THM", 1}, {"x.thm", 1}, {".THM", 1},         {".ThM", 1}, {"THM", 0}, {"", 0},
        {"a.thm.txt", 0},    {"a.thn", 0}, {"P:\\F\\A.Thm", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasThmExtension(c.name), c.expected) << c.name;
    }
}

TEST(ItemTextOrder, SymbolsThenDigitsThenLettersIgnoringCase) {
    const struct {
        std::string a;
        std::string b;
        bool less;
    } cases[] = {
        {"apple", "Banana", true},
        {"Banana", "apple", false},
        {"a", "ab", true},
        {"A", "a", true},
        {"a", "A", false},
        {"10", "9", true},
        // Punctuation and symbols come before digits, digits before letters, whatever the byte values.
        {"_x", "a", true},
        {"_x", "1", true},
        {"9", "a", true},
        {"MP_ROOT", "MPA", true},
        {"[1]", "1", true},
        {"~x", "+x", true},
        {"z", "\xe3\x81\x82", true},
        // A hyphen or an apostrophe is passed over; the name without one goes first.
        {"co-op", "cop", true},
        {"coop", "co-op", true},
        {"co-op", "coop", false},
        {"it's", "its", false},
        {"it's", "itt", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ItemTextLess(c.a, c.b), c.less) << c.a << " < " << c.b;
    }
}

// Beyond ASCII the Japanese collation decides, with case ignored; in either code page.
TEST(ItemTextOrder, OtherTextByTheCollationIgnoringCase) {
    const struct {
        const char* a; // UTF-8
        const char* b;
        bool less;
    } cases[] = {
        // An accented letter sits with its letter: after it, before the next letter.
        {"e", "é", true},
        {"é", "f", true},
        {"éa", "eb", true},
        {"z", "é", false},
        {"Éclair", "ecluse", true},
        // Letter case beyond ASCII is ignored too; the upper case goes first only between equals.
        {"Ä", "ä", true},
        {"ä", "Ä", false},
        {"Äb", "äa", false},
        {"Ωmega", "ωmegb", true},
        {"Я", "б", false},
        // Hiragana and katakana of one sound sit together; full-width letters with their letters.
        {"あ", "ア", true},
        {"アイ", "あう", true},
        {"あう", "アイ", false},
        {"ｱｲ", "あう", true},
        {"Ａb", "ac", true},
        {"ac", "Ａb", false},
        {"か", "が", true},
        {"が", "き", true},
        // Scripts in the collation's order: Latin, kana, kanji; digits before any of them.
        {"9", "あ", true},
        {"z", "あ", true},
        {"ん", "亜", true},
        // Other scripts sit between Latin and kana.
        {"z", "ω", true},
        {"Я", "あ", true},
        {"ω", "亜", true},
        // ASCII symbols keep their place before digits, and hyphens are still passed over.
        {"_あ", "1", true},
        {"ア-イ", "アイ", false},
        {"アイ", "ア-イ", true},
        {"ア-イ", "アウ", true},
    };
    for (unsigned codePage : {platform::kCodePageUtf8, platform::kCodePageShiftJis}) {
        platform::ScopedCodePage scoped(codePage);
        for (const auto& c : cases) {
            const std::string a = platform::Ansi(c.a);
            const std::string b = platform::Ansi(c.b);
            if (platform::AnsiToHost(a) != c.a || platform::AnsiToHost(b) != c.b) {
                continue; // letters such as é that code page 932 has not
            }
            EXPECT_EQ(ItemTextLess(a, b), c.less) << c.a << " < " << c.b << " in " << codePage;
        }
    }
}

// ASCII letters and digits get their keys without the collation; they must be the keys it gives the
// same letters in full width, which it weighs alike, or the two would sort apart beside other text.
TEST(ItemTextOrder, AsciiLettersAndDigitsKeyAsTheCollationKeysTheirFullWidthForms) {
    const auto fullWidth = [](std::string_view ascii) {
        std::string wide;
        for (const char c : ascii) {
            if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
                platform::utf8::Append(wide, U'\xFF01' + static_cast<char32_t>(c - '!'));
            } else {
                wide += c;
            }
        }
        return wide;
    };
    platform::ScopedCodePage utf8(platform::kCodePageUtf8);
    for (const char* text : {"a", "Z", "abc", "aaa", "zz9a", "a1b2", "00", "9z", "M4V00001", "MP_ROOT",
                             "Thm.thm", "it's", "co-op", "[1] x"}) {
        EXPECT_EQ(ItemTextKey(text), ItemTextKey(fullWidth(text))) << text;
        // Beside a character only the collation weighs, the two still sort as one.
        EXPECT_EQ(ItemTextKey(std::string(text) + "\xe3\x81\x82"),
                  ItemTextKey(fullWidth(text) + "\xe3\x81\x82"))
            << text;
    }
}

// The sorter orders as the comparison does, and equal texts keep their order.
TEST(ItemTextOrder, SortedRowsFollowTheComparisonAndKeepEqualTextsInOrder) {
    const std::vector<std::string> texts = {
        "ビデオ",     "b",  "運動会.MP4", "É", "a-b", "ab",    "ä",    "びでお", "A",
        "ア",         "_",  "10",         "9", "e",   "あ",    "ab",   "Ä",      "ｱ",
        "運動会.MP4", "zz", "ＺＺ",       "~", "é",   "co-op", "coop",
    };
    std::vector<ListRow> rows;
    for (size_t i = 0; i < texts.size(); ++i) {
        ListRow row;
        row.text = texts[i];
        row.image = static_cast<int>(i);
        rows.push_back(std::move(row));
    }
    TextSorter sorter;
    for (size_t i = 0; i < rows.size(); ++i) {
        sorter.Add(i, rows[i].text);
    }
    std::vector<ListRow> sorted;
    for (const size_t i : sorter.Order()) {
        sorted.push_back(std::move(rows[i]));
    }
    rows = std::move(sorted);
    ASSERT_EQ(rows.size(), texts.size());
    for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_FALSE(ItemTextLess(rows[i].text, rows[i - 1].text))
            << rows[i - 1].text << " before " << rows[i].text;
        if (rows[i].text == rows[i - 1].text) {
            EXPECT_LT(rows[i - 1].image, rows[i].image) << rows[i].text;
        }
    }
    // Every pair is ordered one way only, so that any sort gives this one order.
    for (const ListRow& x : rows) {
        for (const ListRow& y : rows) {
            EXPECT_FALSE(ItemTextLess(x.text, y.text) && ItemTextLess(y.text, x.text))
                << x.text << " " << y.text;
        }
    }
}

// A listing adds its texts as they become known, videos last: the order goes by the texts' numbers,
// not by when they were added.
TEST(ItemTextOrder, TextsAddedOutOfTurnKeepTheirNumbersOrderWhenEqual) {
    TextSorter sorter;
    sorter.Add(3, "b");
    sorter.Add(0, "運動会.MP4");
    sorter.Add(4, "a");
    sorter.Add(1, "b");
    sorter.Add(2, "運動会.MP4");
    EXPECT_EQ(sorter.Order(), (std::vector<size_t>{4, 1, 3, 0, 2}));
}

TEST(ItemTextOrder, SecondBytesOfDoubleByteCharactersAreNotLetters) {
    platform::ScopedCodePage shiftJis(platform::kCodePageShiftJis);
    // 0x83 0x61 and 0x83 0x41 are two different katakana; folding 'a' (0x61) to 'A' would make them equal
    // and order them by what follows.
    const std::string first = "\x83\x41z";
    const std::string second = "\x83\x61"
                               "a";
    EXPECT_TRUE(ItemTextLess(first, second));
    EXPECT_FALSE(ItemTextLess(second, first));
    // Nor is a second byte a symbol: 0x81 0x41 and 0x81 0x5F go by their byte values, not as 'A' and '_'.
    EXPECT_TRUE(ItemTextLess("\x81\x41", "\x81\x5f"));
    EXPECT_TRUE(ItemTextLess("\x83\x41", "\x83\x7e"));
}

} // namespace
