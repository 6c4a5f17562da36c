#pragma once

#include "platform/shell/Items.h"
#include "platform/shell/ShellFolder.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The folders of our namespace and what they share.
namespace platform::shell {

/// What every folder does alike: binding a relative list through its own absolute list, naming and
/// describing children by their item kind. Subclasses enumerate.
class FolderBase : public IShellFolder {
public:
    /// `absolute`: this folder's list bytes; `location`: its location string, empty for a virtual one.
    FolderBase(std::string absolute, std::string location)
        : m_absolute(std::move(absolute)), m_location(std::move(location)) {}

    HRESULT ParseDisplayName(std::u16string_view name, LPITEMIDLIST* result) override;
    HRESULT BindToObject(LPCITEMIDLIST list, std::unique_ptr<IShellFolder>* folder) override;
    HRESULT GetDisplayNameOf(LPCITEMIDLIST child, uint32_t flags, STRRET* name) override;
    HRESULT GetAttributesOf(LPCITEMIDLIST child, uint32_t* attributes) override;

protected:
    const std::string& Location() const { return m_location; }

private:
    std::string m_absolute;
    std::string m_location;
};

/// The folder an absolute list names; E_FAIL when it is not a folder that can be opened.
HRESULT BindAbsolute(std::string_view absoluteBytes, std::unique_ptr<IShellFolder>* folder);

/// A file-system folder; its children are items of `entryKind` (Entry, or DesktopEntry for the
/// desktop's own files).
std::unique_ptr<IShellFolder> MakeFileSystemFolder(std::string absolute, std::string location,
                                                   std::string hostPath);
/// An enumerator over a host folder's entries as items of the given kind; nullptr when it cannot be
/// read.
std::unique_ptr<IEnumIDList> EnumerateHostFolder(const std::string& hostPath, std::string location,
                                                 ItemKind entryKind, uint32_t flags);
std::unique_ptr<IShellFolder> MakeComputerFolder(std::string absolute);
std::unique_ptr<IShellFolder> MakeRecycleBinFolder(std::string absolute);
std::unique_ptr<IShellFolder> MakeNetworkFolder(std::string absolute);
std::unique_ptr<IShellFolder> MakeDesktopFolder();

/// Parses a location string (ANSI): a drive path, a host path beginning with '/', or one of our
/// "::{...}" names. The result is an absolute list's bytes, nullopt when nothing exists there.
std::optional<std::string> ParseLocationBytes(std::string_view location);

/// The list bytes of an existing drive path; nullopt when something along it does not exist.
std::optional<std::string> LocationListBytes(std::string_view location);

/// The "::{...}" parsing name and the display name (ANSI) of a virtual folder.
std::string VirtualParsingName(VirtualFolder folder);
std::string VirtualDisplayName(VirtualFolder folder);
/// The virtual folder a "::{...}" string names.
std::optional<VirtualFolder> VirtualFolderOfParsingName(std::string_view parsingName);

/// An enumerator over prepared item bytes, one item each.
std::unique_ptr<IEnumIDList> MakeListEnum(std::vector<std::string> items);

/// An item's SFGAO_FOLDER / SFGAO_FILESYSTEM bits.
uint32_t ItemAttributes(const ItemView& item);

/// The last item of a list (the list itself when empty).
const unsigned char* FindLast(LPCITEMIDLIST list);
/// "デスクトップ" in the ANSI code page.
std::string DesktopName();

/// A result name for GetDisplayNameOf.
void SetStrRet(STRRET* name, std::string_view ansi);
/// SetStrRet of JoinLocation(folder, child).
void SetStrRetJoined(STRRET* name, std::string_view folder, std::string_view child);

} // namespace platform::shell
