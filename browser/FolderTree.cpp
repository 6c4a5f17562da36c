/*
 * Reads one folder's subfolders for the tree and answers which folder lies on the way to a
 * location. ReadSubfolders opens the folder through the desktop, takes its children one by one,
 * gives each a text and two byte lists, and sorts the result only once the listing is over. Lists
 * travel as bytes without a terminator, so a child's absolute list is its parent's bytes followed
 * by its own. IsIdPrefix and ChildTowards need no shell objects: they compare such bytes alone.
 */
#include "browser/FolderTree.h"

#include "browser/FolderListing.h"
#include "browser/ItemOrder.h"
#include "browser/ShellNames.h"
#include "platform/shell/Items.h"
#include "psp/PathHelpers.h"

#include <memory>

namespace {

using platform::IShellFolder;
using platform::S_OK;

// Rebuilds a list from its bytes in shell-allocated memory, which the deleter hands back to the
// same allocator. The result can be null, so callers test it before use.
IdListPtr ListOf(std::string_view bytes) {
    return IdListPtr(platform::shell::NewIdList(bytes), IdListDeleter{platform::SHGetMalloc()});
}

// Empty bytes stand for the desktop, which is fetched directly; any other list is absolute and
// therefore bound from the desktop. Null means the folder could not be opened.
std::unique_ptr<IShellFolder> OpenFolder(IShellFolder& desktop, std::string_view folderBytes) {
    std::unique_ptr<IShellFolder> folder;
    if (folderBytes.empty()) {
        return platform::SHGetDesktopFolder(&folder) == S_OK ? std::move(folder) : nullptr;
    }
    const IdListPtr list = ListOf(folderBytes);
    if (!list || desktop.BindToObject(list.get(), &folder) != S_OK) {
        return nullptr;
    }
    return folder;
}

// The list shows a folder under its display name; a folder named as a video's thumbnail beside that
// video is the video's, and the list leaves it out.
std::optional<std::string> ShownText(std::string_view shownBytes, const std::string& parsingName) {
    // The last four characters are swapped for the video's extension: for a folder CLIP.THM the
    // path tested is CLIP.mp4.
    if (HasThmExtension(parsingName) == 1 &&
        GetPathKind(parsingName.substr(0, parsingName.size() - 4) + ".mp4") == 1) {
        return std::nullopt;
    }
    const IdListPtr list = ListOf(shownBytes);
    platform::SHFILEINFOA info;
    if (list && platform::SHGetFileInfoA(list.get(), 0, &info, sizeof(info),
                                         platform::SHGFI_PIDL | platform::SHGFI_DISPLAYNAME) != 0) {
        return std::string(info.szDisplayName);
    }
    // Without a display name from the shell, the last component of the parsing name serves
    // instead.
    return parsingName.substr(static_cast<size_t>(FindLastSeparator(parsingName)));
}

} // namespace

std::optional<std::vector<TreeFolder>> ReadSubfolders(std::string_view folderBytes,
                                                      const std::atomic<bool>& stop) {
    IMalloc* malloc = platform::SHGetMalloc();
    std::unique_ptr<IShellFolder> desktop;
    if (platform::SHGetDesktopFolder(&desktop) != S_OK || !desktop) {
        return std::nullopt;
    }
    std::unique_ptr<IShellFolder> folder = OpenFolder(*desktop, folderBytes);
    std::unique_ptr<platform::IEnumIDList> enumerator;
    // Hidden folders too: the list shows hidden items.
    if (!folder ||
        folder->EnumObjects(platform::SHCONTF_FOLDERS | platform::SHCONTF_INCLUDEHIDDEN, &enumerator) !=
            S_OK ||
        !enumerator) {
        return std::nullopt;
    }
    std::vector<TreeFolder> found;
    TextSorter sorter;
    platform::STRRET name;
    LPITEMIDLIST next = nullptr;
    // The flag is looked at between items only, so a shell call already running is finished first.
    while (!stop.load(std::memory_order_relaxed) && enumerator->Next(&next) == S_OK) {
        // Owning the item from here on frees it on every way out of this pass, the skips and the
        // break included.
        const IdListPtr child(next, IdListDeleter{malloc});
        // The mask goes in as the question and comes back as the answer, so it must be set again
        // for each item.
        uint32_t attributes = platform::SFGAO_FOLDER;
        if (folder->GetAttributesOf(child.get(), &attributes) != S_OK ||
            (attributes & platform::SFGAO_FOLDER) == 0) {
            continue;
        }
        name.uType = platform::STRRET::STRRET_CSTR;
        if (folder->GetDisplayNameOf(child.get(), platform::SHGDN_FORPARSING, &name) != S_OK) {
            break; // as the list ends its listing there
        }
        TreeFolder entry;
        entry.parsingName = GetChildPath(malloc, child.get(), name);
        if (entry.parsingName.empty()) {
            continue;
        }
        entry.shownBytes = std::string(folderBytes).append(platform::shell::ListBytes(child.get()));
        std::optional<std::string> text = ShownText(entry.shownBytes, entry.parsingName);
        if (!text) {
            continue;
        }
        entry.text = std::move(*text);
        // The key equals the shown list except for the desktop's children below, and there too
        // when the parsing name cannot be turned into a list.
        entry.idBytes = entry.shownBytes;
        if (folderBytes.empty()) {
            // The desktop's items stand for folders elsewhere (My Documents, the desktop folder's own
            // folders): a navigation there makes the folder's own list current.
            const IdListPtr parsed(ParseLocation(desktop.get(), entry.parsingName), IdListDeleter{malloc});
            if (parsed) {
                entry.idBytes = std::string(platform::shell::ListBytes(parsed.get()));
            }
        }
        found.push_back(std::move(entry));
    }
    // A set flag discards what was found, so a partial listing is not taken for the whole folder.
    if (stop.load(std::memory_order_relaxed)) {
        return std::nullopt;
    }
    for (size_t i = 0; i < found.size(); ++i) {
        sorter.Add(i, found[i].text);
    }
    std::vector<TreeFolder> ordered;
    ordered.reserve(found.size());
    // The sorter yields indexes into found, so the entries themselves move just once, after
    // sorting.
    for (const size_t index : sorter.Order()) {
        ordered.push_back(std::move(found[index]));
    }
    return ordered;
}

// Equal leading bytes are not enough, so the items are walked as well. With items of 6 and 4
// bytes, a 6-byte prefix passes; an 8-byte one fails, as the walk goes from 6 to 10 and misses 8.
// An empty prefix matches any list.
bool IsIdPrefix(std::string_view prefix, std::string_view list) {
    if (prefix.size() > list.size() || list.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    // The prefix must end where an item of the list ends.
    size_t at = 0;
    while (at < prefix.size()) {
        if (at + 2 > list.size()) {
            return false;
        }
        const uint16_t size = platform::ItemSize(reinterpret_cast<const unsigned char*>(list.data() + at));
        // A size of zero would keep the walk in place forever, and one reaching past the end marks
        // a damaged list.
        if (size < 2 || at + size > list.size()) {
            return false;
        }
        at += size;
    }
    return at == prefix.size();
}

int ChildTowards(const std::vector<std::string_view>& childIds, std::string_view target) {
    int best = -1;
    for (size_t i = 0; i < childIds.size(); ++i) {
        // If lists of 20 and 34 bytes both match, the 34-byte one wins; between equal lengths the
        // earlier index stays.
        if (IsIdPrefix(childIds[i], target) &&
            (best < 0 || childIds[i].size() > childIds[static_cast<size_t>(best)].size())) {
            best = static_cast<int>(i);
        }
    }
    return best;
}
