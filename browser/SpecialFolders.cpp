/*
 * Builds, frees and searches the table of special folders, which pairs each display name in the
 * ANSI code page with its identifier list. The lists belong to the table and must be freed with
 * the allocator that made it.
 */
#include "browser/SpecialFolders.h"

#include "platform/CodePage.h"
#include "platform/shell/ShellFolder.h"

namespace {

struct Row {
    const char* utf8Name;
    int csidl;
};

// The order is the order in which names are matched and locations named.
constexpr Row kRows[] = {
    {"デスクトップ", platform::CSIDL_DESKTOP},         {"プログラム", platform::CSIDL_PROGRAMS},
    {"コントロール パネル", platform::CSIDL_CONTROLS}, {"プリンタ", platform::CSIDL_PRINTERS},
    {"お気に入り", platform::CSIDL_FAVORITES},         {"ごみ箱", platform::CSIDL_BITBUCKET},
    {"マイ ドキュメント", platform::CSIDL_PERSONAL},   {"マイ ミュージック", platform::CSIDL_MYMUSIC},
    {"マイ ビデオ", platform::CSIDL_MYVIDEO},          {"マイ コンピュータ", platform::CSIDL_DRIVES},
    {"マイ ネットワーク", platform::CSIDL_NETWORK},
};
// The table has one entry more than there are rows: 11 rows need 12. The last keeps its empty
// name, which ends the loops over the table.
static_assert(std::size(kRows) + 1 == std::tuple_size_v<SpecialFolderTable>);

} // namespace

SpecialFolderTable MakeSpecialFolderTable(IMalloc* malloc) {
    SpecialFolderTable table;
    for (size_t i = 0; i < std::size(kRows); ++i) {
        table[i].name = platform::Ansi(kRows[i].utf8Name);
        table[i].csidl = kRows[i].csidl;
    }
    // The desktop is the empty list: the terminator alone.
    auto* desktop = static_cast<unsigned char*>(malloc->Alloc(2));
    if (desktop != nullptr) {
        platform::SetItemSize(desktop, 0);
    }
    table[0].idList = reinterpret_cast<LPITEMIDLIST>(desktop);
    // Starts at 1 because entry 0 has just received the desktop's list.
    for (size_t i = 1; !table[i].name.empty(); ++i) {
        LPITEMIDLIST list = nullptr;
        if (platform::SHGetSpecialFolderLocation(nullptr, table[i].csidl, &list) != platform::S_OK) {
            malloc->Free(list);
            // A folder that cannot be located keeps its name but has no list; users of the table
            // must expect null.
            list = nullptr;
        }
        table[i].idList = list;
    }
    return table;
}

void FreeSpecialFolderTable(IMalloc* malloc, SpecialFolderTable& table) {
    for (size_t i = 0; !table[i].name.empty(); ++i) {
        malloc->Free(table[i].idList);
        // Cleared so that no entry points to freed memory; the names stay.
        table[i].idList = nullptr;
    }
}

std::string DesktopFolderName() {
    // Relies on the desktop being the first row, as does the empty list put in entry 0 above.
    return platform::Ansi(kRows[0].utf8Name);
}

bool IsSpecialFolderName(std::string_view ansi) {
    for (const Row& row : kRows) {
        if (platform::Ansi(row.utf8Name) == ansi) {
            return true;
        }
    }
    return false;
}
