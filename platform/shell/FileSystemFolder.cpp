#include "platform/PathMap.h"
#include "platform/linux/CopyNames.h"
#include "platform/shell/Folders.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform::shell {
namespace {

class HostFolderEnum final : public IEnumIDList {
public:
    HostFolderEnum(DIR* dir, std::string location, ItemKind kind, uint32_t flags)
        : m_dir(dir), m_location(std::move(location)), m_kind(kind), m_flags(flags) {
        m_prefixBytes = m_location.size() + LocationSeparator(m_location).size();
    }
    ~HostFolderEnum() override { closedir(m_dir); }
    HostFolderEnum(const HostFolderEnum&) = delete;
    HostFolderEnum& operator=(const HostFolderEnum&) = delete;

    HRESULT Next(LPITEMIDLIST* child) override {
        *child = nullptr;
        for (;;) {
            errno = 0;
            const dirent* entry = readdir(m_dir);
            if (entry == nullptr) {
                // The end, or a read error (a medium pulled out): either way what was read stands.
                return S_FALSE;
            }
            const std::string_view hostName(entry->d_name);
            if (hostName == "." || hostName == "..") {
                continue;
            }
            if (hostName.front() == '.' && (m_flags & SHCONTF_INCLUDEHIDDEN) == 0) {
                continue;
            }
            if (IsCopyInProgress(*entry)) {
                continue;
            }
            // A name the location strings cannot carry exactly would name another file; leave it out,
            // as any path that would not fit.
            const std::optional<std::string> name = HostNameToAnsi(hostName);
            if (!name || m_prefixBytes + name->size() > kMaxPathBytes) {
                continue;
            }
            const bool folder = IsFolder(*entry);
            if ((m_flags & (folder ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS)) == 0) {
                continue;
            }
            m_item.clear();
            if (!AppendItem(m_item, m_kind, folder ? kEntryFolder : 0, *name)) {
                continue;
            }
            *child = NewIdList(m_item);
            return *child != nullptr ? S_OK : S_FALSE;
        }
    }

private:
    // A file a copy is writing, or a killed copy left (removed by the next copy into the folder): only
    // a regular file of exactly the copy's temporary name, so that no file of the user's is hidden.
    bool IsCopyInProgress(const dirent& entry) const {
        if (!host::IsTemporaryName(entry.d_name)) {
            return false;
        }
        if (entry.d_type != DT_UNKNOWN) {
            return entry.d_type == DT_REG;
        }
        struct stat info {};
        return fstatat(dirfd(m_dir), entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
    }

    bool IsFolder(const dirent& entry) const {
        if (entry.d_type == DT_DIR) {
            return true;
        }
        if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
            return false;
        }
        // Links count as what they point to, as a shortcut to a folder opens the folder.
        struct stat info {};
        return fstatat(dirfd(m_dir), entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
    }

    DIR* m_dir;
    std::string m_location;
    ItemKind m_kind;
    uint32_t m_flags;
    size_t m_prefixBytes = 0;
    std::string m_item;
};

class FileSystemFolder final : public FolderBase {
public:
    FileSystemFolder(std::string absolute, std::string location, std::string hostPath)
        : FolderBase(std::move(absolute), std::move(location)), m_hostPath(std::move(hostPath)) {}

    HRESULT EnumObjects(uint32_t flags, std::unique_ptr<IEnumIDList>* enumerator) override {
        *enumerator = EnumerateHostFolder(m_hostPath, Location(), ItemKind::Entry, flags);
        return *enumerator ? S_OK : E_FAIL;
    }

private:
    std::string m_hostPath;
};

} // namespace

std::unique_ptr<IEnumIDList> EnumerateHostFolder(const std::string& hostPath, std::string location,
                                                 ItemKind entryKind, uint32_t flags) {
    DIR* dir = opendir(hostPath.c_str());
    if (dir == nullptr) {
        return nullptr;
    }
    return std::make_unique<HostFolderEnum>(dir, std::move(location), entryKind, flags);
}

std::unique_ptr<IShellFolder> MakeFileSystemFolder(std::string absolute, std::string location,
                                                   std::string hostPath) {
    return std::make_unique<FileSystemFolder>(std::move(absolute), std::move(location), std::move(hostPath));
}

} // namespace platform::shell
