/*
 * Lists the desktop as two sequences joined by DesktopEnum, and turns typed location strings into
 * item id lists. DesktopFolder builds the virtual items itself and takes the files from
 * EnumerateHostFolder; either part may be absent without the listing failing.
 */
#include "platform/CodePage.h"
#include "platform/shell/Folders.h"
#include "platform/shell/Malloc.h"
#include "platform/shell/UserDirs.h"

// The root of the namespace: My Documents, My Computer, Network and the Recycle Bin, then the files of
// the user's desktop folder. It alone parses location strings.
namespace platform::shell {
namespace {

class DesktopEnum final : public IEnumIDList {
public:
    DesktopEnum(std::unique_ptr<IEnumIDList> virtualItems, std::unique_ptr<IEnumIDList> files)
        : m_virtualItems(std::move(virtualItems)), m_files(std::move(files)) {}

    // Any result but S_OK from the virtual items ends that part, and the same call goes on to the
    // files, so the caller sees no gap between the two. Without files the end is S_FALSE and a
    // null child.
    HRESULT Next(LPITEMIDLIST* child) override {
        if (m_virtualItems && m_virtualItems->Next(child) == S_OK) {
            return S_OK;
        }
        m_virtualItems.reset();
        if (m_files) {
            return m_files->Next(child);
        }
        *child = nullptr;
        return S_FALSE;
    }

private:
    std::unique_ptr<IEnumIDList> m_virtualItems;
    std::unique_ptr<IEnumIDList> m_files;
};

class DesktopFolder final : public FolderBase {
public:
    explicit DesktopFolder(std::string desktopLocation)
        : FolderBase(std::string(), std::move(desktopLocation)) {}

    HRESULT ParseDisplayName(std::u16string_view name, LPITEMIDLIST* result) override {
        *result = nullptr;
        const std::string ansi = WideToAnsi(name);
        // Characters the code page cannot hold would be changed by the conversion and could name
        // another location, so a name that does not survive the round trip is refused.
        if (AnsiToWide(ansi) != std::u16string(name)) {
            return E_INVALIDARG;
        }
        const std::optional<std::string> bytes = ParseLocationBytes(ansi);
        if (!bytes) {
            return E_INVALIDARG;
        }
        *result = NewIdList(*bytes);
        // A malformed name has already given E_INVALIDARG; E_FAIL means the id list itself could
        // not be made.
        return *result != nullptr ? S_OK : E_FAIL;
    }

    HRESULT EnumObjects(uint32_t flags, std::unique_ptr<IEnumIDList>* enumerator) override {
        std::vector<std::string> items;
        // The virtual items count as folders, so they appear only when folders are asked for. My
        // Documents leads them, and is left out when it has no location.
        if ((flags & SHCONTF_FOLDERS) != 0) {
            std::vector<VirtualFolder> shown;
            if (UserFolderLocation(UserFolder::Documents)) {
                shown.push_back(VirtualFolder::Documents);
            }
            shown.insert(shown.end(),
                         {VirtualFolder::Computer, VirtualFolder::Network, VirtualFolder::RecycleBin});
            for (VirtualFolder folder : shown) {
                AppendItem(items.emplace_back(), ItemKind::Virtual, static_cast<uint8_t>(folder), {});
            }
        }
        std::unique_ptr<IEnumIDList> files;
        // Files need both the host path to read and a location for their items; if either is
        // missing, the virtual items are listed alone.
        if (const std::optional<std::string> host = UserFolderHostPath(UserFolder::Desktop);
            host && !Location().empty()) {
            files = EnumerateHostFolder(*host, Location(), ItemKind::DesktopEntry, flags);
        }
        *enumerator = std::make_unique<DesktopEnum>(MakeListEnum(std::move(items)), std::move(files));
        return S_OK;
    }
};

} // namespace

std::unique_ptr<IShellFolder> MakeDesktopFolder() {
    // Without a desktop location the folder is still made, with an empty one, which EnumObjects
    // takes as having no files.
    return std::make_unique<DesktopFolder>(UserFolderLocation(UserFolder::Desktop).value_or(std::string()));
}

} // namespace platform::shell
