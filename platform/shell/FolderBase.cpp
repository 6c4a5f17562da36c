/*
 * Does the work folders share whatever way they list their children: opening what lies below them,
 * naming children and reporting attributes. Binding joins the relative list to the folder's own
 * absolute one and leaves the rest to BindAbsolute. Names and attributes follow from the kind of
 * the child's item, with the folder's location put before names on disk. The STRRET helpers write
 * a short name into the structure itself and a long one into an allocated block.
 */
#include "platform/CodePage.h"
#include "platform/shell/Folders.h"
#include "platform/shell/Malloc.h"

#include <cstring>
#include <initializer_list>

namespace platform::shell {

HRESULT FolderBase::ParseDisplayName(std::u16string_view, LPITEMIDLIST* result) {
    *result = nullptr;
    return E_NOTIMPL;
}

HRESULT FolderBase::BindToObject(LPCITEMIDLIST list, std::unique_ptr<IShellFolder>* folder) {
    // `*folder` must not be the pointer that owns this folder: it is emptied before m_absolute is
    // read.
    folder->reset();
    std::string absolute = m_absolute;
    // Both parts are item bytes without a terminator, so appending is enough: 8 bytes for Computer
    // and a drive plus 8 for an entry "docs" make a list of 16.
    absolute.append(ListBytes(list));
    return BindAbsolute(absolute, folder);
}

HRESULT FolderBase::GetDisplayNameOf(LPCITEMIDLIST child, uint32_t, STRRET* name) {
    const std::optional<ItemView> item = ReadItem(IdBytes(child));
    if (!item) {
        return E_INVALIDARG;
    }
    switch (item->kind) {
    case ItemKind::Virtual:
        SetStrRet(name, VirtualParsingName(static_cast<VirtualFolder>(item->byte)));
        return S_OK;
    case ItemKind::Drive:
        SetStrRet(name, std::string{static_cast<char>(item->byte), ':', '\\'});
        return S_OK;
    case ItemKind::Entry:
        SetStrRetJoined(name, m_location, item->payload);
        return S_OK;
    case ItemKind::DesktopEntry:
        // The desktop folder's location is that of the folder holding its files.
        if (m_location.empty()) {
            // Joining to an empty location would give "\name", which names no file of the desktop.
            return E_FAIL;
        }
        SetStrRetJoined(name, m_location, item->payload);
        return S_OK;
    case ItemKind::TrashEntry:
        SetStrRet(name, item->payload.substr(0, item->payload.find('\0')));
        return S_OK;
    }
    return E_INVALIDARG;
}

// The caller passes in the bits it asks about and gets back those of them that hold for the child.
HRESULT FolderBase::GetAttributesOf(LPCITEMIDLIST child, uint32_t* attributes) {
    const std::optional<ItemView> item = ReadItem(IdBytes(child));
    if (!item) {
        return E_INVALIDARG;
    }
    *attributes &= ItemAttributes(*item);
    return S_OK;
}

uint32_t ItemAttributes(const ItemView& item) {
    switch (item.kind) {
    case ItemKind::Virtual:
        // Documents is the one virtual folder that ResolvePlace turns into a file-system location.
        return static_cast<VirtualFolder>(item.byte) == VirtualFolder::Documents
                   ? SFGAO_FOLDER | SFGAO_FILESYSTEM
                   : SFGAO_FOLDER;
    case ItemKind::Drive:
        return SFGAO_FOLDER | SFGAO_FILESYSTEM;
    case ItemKind::Entry:
    case ItemKind::DesktopEntry:
    case ItemKind::TrashEntry:
        return ((item.byte & kEntryFolder) != 0 ? SFGAO_FOLDER : 0u) | SFGAO_FILESYSTEM;
    }
    return 0;
}

void SetStrRetJoined(STRRET* name, std::string_view folder, std::string_view child) {
    // Asked once per item of a listing: written in place, without a joined copy first.
    const std::string_view separator = LocationSeparator(folder);
    const size_t size = folder.size() + separator.size() + child.size();
    // Equality is already too long, as the NUL needs a byte of cStr.
    if (size >= MAX_PATH) {
        SetStrRet(name, JoinLocation(folder, child));
        return;
    }
    name->uType = STRRET::STRRET_CSTR;
    char* out = name->cStr;
    for (const std::string_view part : {folder, separator, child}) {
        if (!part.empty()) { // an empty part may have no bytes at all to copy from
            std::memcpy(out, part.data(), part.size());
            out += part.size();
        }
    }
    *out = '\0';
}

void SetStrRet(STRRET* name, std::string_view ansi) {
    if (ansi.size() < MAX_PATH) {
        name->uType = STRRET::STRRET_CSTR;
        std::memcpy(name->cStr, ansi.data(), ansi.size());
        name->cStr[ansi.size()] = '\0';
        return;
    }
    // Too long for the fixed field: hand it over whole and let the receiver decide.
    std::u16string wide = AnsiToWide(ansi).value_or(std::u16string());
    // The receiver frees this block through SHGetMalloc. When memory is exhausted the result is
    // still a STRRET_WSTR, with a null pointer.
    auto* text = static_cast<char16_t*>(SHGetMalloc()->Alloc((wide.size() + 1) * sizeof(char16_t)));
    if (text != nullptr) {
        std::memcpy(text, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
    }
    name->uType = STRRET::STRRET_WSTR;
    name->pOleStr = text;
}

} // namespace platform::shell
