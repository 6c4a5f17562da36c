/*
 * Ties each virtual folder to a class identifier and a display name in one fixed table, and
 * answers look-ups from it in both directions. It also supplies the computer and network folders,
 * whose listings are built whole as item strings and then handed out one at a time by a shared
 * enumerator. The computer's items come from the drive letters in use at the time of the call,
 * while the network's listing is empty.
 */
#include "platform/CodePage.h"
#include "platform/Volumes.h"
#include "platform/shell/Folders.h"

#include <algorithm>

namespace platform::shell {
namespace {

struct VirtualName {
    VirtualFolder folder;
    const char* parsingName;
    const char* utf8DisplayName;
};

// Our own class identifiers; nothing outside this program needs to understand them.
constexpr VirtualName kVirtualNames[] = {
    {VirtualFolder::Computer, "::{6B4F4C56-0001-4A50-8000-434F4D505554}", "マイ コンピュータ"},
    {VirtualFolder::RecycleBin, "::{6B4F4C56-0002-4A50-8000-545241534800}", "ごみ箱"},
    {VirtualFolder::Network, "::{6B4F4C56-0003-4A50-8000-4E4554574F52}", "マイ ネットワーク"},
    {VirtualFolder::Documents, "::{6B4F4C56-0004-4A50-8000-444F43554D45}", "マイ ドキュメント"},
};

// The result points into the static table, so it stays valid and must not be freed; null means the
// folder has no entry.
const VirtualName* Find(VirtualFolder folder) {
    for (const auto& name : kVirtualNames) {
        if (name.folder == folder) {
            return &name;
        }
    }
    return nullptr;
}

// Hands out a prepared list of items.
class ListEnum final : public IEnumIDList {
public:
    explicit ListEnum(std::vector<std::string> items) : m_items(std::move(items)) {}
    // S_FALSE with a null child marks the end, but an item that yields no id list answers the same
    // way, and the position has already moved past it.
    HRESULT Next(LPITEMIDLIST* child) override {
        *child = nullptr;
        if (m_next >= m_items.size()) {
            return S_FALSE;
        }
        *child = NewIdList(m_items[m_next++]);
        return *child != nullptr ? S_OK : S_FALSE;
    }

private:
    std::vector<std::string> m_items;
    size_t m_next = 0;
};

class ComputerFolder final : public FolderBase {
public:
    using FolderBase::FolderBase;
    HRESULT EnumObjects(uint32_t flags, std::unique_ptr<IEnumIDList>* enumerator) override {
        std::vector<std::string> items;
        const uint32_t drives = GetLogicalDrives();
        // Bit 0 stands for A, so a mask of 0xC lists C and D. Without SHCONTF_FOLDERS the loop
        // never runs, and the caller still gets an enumerator, only an empty one.
        for (int index = 0; index < 26 && (flags & SHCONTF_FOLDERS) != 0; ++index) {
            if ((drives & (1u << index)) != 0) {
                AppendItem(items.emplace_back(), ItemKind::Drive, static_cast<uint8_t>('A' + index), {});
            }
        }
        *enumerator = std::make_unique<ListEnum>(std::move(items));
        return S_OK;
    }
};

class NetworkFolder final : public FolderBase {
public:
    using FolderBase::FolderBase;
    HRESULT EnumObjects(uint32_t, std::unique_ptr<IEnumIDList>* enumerator) override {
        *enumerator = std::make_unique<ListEnum>(std::vector<std::string>());
        return S_OK;
    }
};

} // namespace

std::string VirtualParsingName(VirtualFolder folder) {
    const VirtualName* name = Find(folder);
    return name != nullptr ? name->parsingName : "";
}

std::string VirtualDisplayName(VirtualFolder folder) {
    const VirtualName* name = Find(folder);
    return name != nullptr ? Ansi(name->utf8DisplayName) : "";
}

std::optional<VirtualFolder> VirtualFolderOfParsingName(std::string_view parsingName) {
    for (const auto& name : kVirtualNames) {
        // Class identifiers are hexadecimal; either case names the same folder.
        std::string_view known(name.parsingName);
        // The sizes must match first, because std::equal is given no end for the second range and
        // would read past a shorter name.
        if (known.size() == parsingName.size() &&
            std::equal(known.begin(), known.end(), parsingName.begin(), [](char a, char b) {
                // Folds only the caller's side: 'c' becomes 'C' and meets the table's 'C'.
                // Hexadecimal letters in the table must therefore stay upper case.
                return a == b || (b >= 'a' && b <= 'f' && a == b - 'a' + 'A');
            })) {
            return name.folder;
        }
    }
    return std::nullopt;
}

std::unique_ptr<IShellFolder> MakeComputerFolder(std::string absolute) {
    return std::make_unique<ComputerFolder>(std::move(absolute), std::string());
}

std::unique_ptr<IShellFolder> MakeNetworkFolder(std::string absolute) {
    return std::make_unique<NetworkFolder>(std::move(absolute), std::string());
}

std::unique_ptr<IEnumIDList> MakeListEnum(std::vector<std::string> items) {
    return std::make_unique<ListEnum>(std::move(items));
}

} // namespace platform::shell
