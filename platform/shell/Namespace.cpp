#include "platform/shell/ShellFolder.h"

// First cut: the namespace answers nothing yet.
namespace platform {

HRESULT SHGetDesktopFolder(std::unique_ptr<IShellFolder>* folder) {
    folder->reset();
    return E_NOTIMPL;
}

HRESULT SHGetSpecialFolderLocation(void*, int, LPITEMIDLIST* list) {
    *list = nullptr;
    return E_NOTIMPL;
}

bool SHGetPathFromIDListA(LPCITEMIDLIST, char* path) {
    path[0] = '\0';
    return false;
}

uintptr_t SHGetFileInfoA(const void*, uint32_t, SHFILEINFOA*, unsigned, uint32_t) {
    return 0;
}

} // namespace platform
