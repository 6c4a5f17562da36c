#pragma once

#include "platform/shell/ShellTypes.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {

/// Hands out a folder's children one at a time.
class IEnumIDList {
public:
    virtual ~IEnumIDList() = default;
    /// S_OK and a new one-item list owned by the caller (freed with SHGetMalloc()), or S_FALSE at the
    /// end. A folder that stops being readable (a medium pulled out) ends the walk with what was read.
    virtual HRESULT Next(LPITEMIDLIST* child) = 0;
};

/// One folder of the shell namespace: the desktop, My Computer, a drive or file-system folder, the
/// Recycle Bin, Network. Child lists passed in are one item long and came from this folder.
class IShellFolder {
public:
    virtual ~IShellFolder() = default;
    /// Parses a location string (UTF-16) into a new absolute list. Only the desktop parses.
    virtual HRESULT ParseDisplayName(std::u16string_view name, LPITEMIDLIST* result) = 0;
    /// The folder that a list relative to this folder names.
    virtual HRESULT BindToObject(LPCITEMIDLIST list, std::unique_ptr<IShellFolder>* folder) = 0;
    /// An enumerator over the children chosen by SHCONTF_* flags.
    virtual HRESULT EnumObjects(uint32_t flags, std::unique_ptr<IEnumIDList>* enumerator) = 0;
    /// A child's name; SHGDN_FORPARSING gives its full parsing name (a path, or a "::{...}" string).
    virtual HRESULT GetDisplayNameOf(LPCITEMIDLIST child, uint32_t flags, STRRET* name) = 0;
    /// Clears the SFGAO_* bits of `*attributes` that the child does not have.
    virtual HRESULT GetAttributesOf(LPCITEMIDLIST child, uint32_t* attributes) = 0;
};

/// The root of the namespace.
HRESULT SHGetDesktopFolder(std::unique_ptr<IShellFolder>* folder);

/// A new absolute list of a special folder; E_FAIL when it has no counterpart or does not exist.
HRESULT SHGetSpecialFolderLocation(void* owner, int csidl, LPITEMIDLIST* list);

/// The location string of a file-system list (at most 259 bytes, written with its NUL); false for
/// virtual folders. The desktop gives the desktop folder's path.
bool SHGetPathFromIDListA(LPCITEMIDLIST list, char* path);

/// Display name, icon index and type name of an absolute list (with SHGFI_PIDL) or of a drive root
/// string. Returns non-zero on success.
uintptr_t SHGetFileInfoA(const void* pathOrList, uint32_t attributes, SHFILEINFOA* info, unsigned size,
                         uint32_t flags);

} // namespace platform
