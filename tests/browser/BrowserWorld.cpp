/*
 * Sets up the small machine that the browser tests share, and an allocator whose bookkeeping shows
 * leaks and bad frees. The constructor redirects the environment and adds the two drives before a
 * test body runs, so the listing helpers read only what a test has put in the temporary folder or
 * on those drives. A listing borrows a desktop folder and a special folder table just for the
 * call.
 */
#include "tests/browser/BrowserWorld.h"

#include "platform/PathMap.h"
#include "platform/shell/ShellFolder.h"

#include <cstdlib>

namespace browsertest {

// The three environment guards take their paths from m_temp, so m_temp has to stay declared ahead
// of them in the class.
BrowserWorld::BrowserWorld()
    : m_home("HOME", (m_temp.Path() / "home").string()),
      m_config("XDG_CONFIG_HOME", (m_temp.Path() / "config").string()),
      m_data("XDG_DATA_HOME", (m_temp.Path() / "data").string()) {
    m_volumes.Add('C', platform::DRIVE_FIXED, "/");
    m_stick = m_temp.MakeDir("stick");
    m_volumes.Add('P', platform::DRIVE_REMOVABLE, m_stick.string());
    m_temp.MakeDir("home/Desktop");
    m_temp.MakeDir("home/Documents");
    m_temp.MakeDir("home/Music");
    m_temp.MakeDir("home/Videos");
    m_temp.WriteFile("config/user-dirs.dirs", "# written by a test\n"
                                              "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                              "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
                                              "XDG_VIDEOS_DIR=\"$HOME/\"\n");
}

std::string BrowserWorld::OnC(const std::string& relative) const {
    const std::string host = relative.empty() ? m_temp.Path().string() : (m_temp.Path() / relative).string();
    return platform::FromHostPath(host).value_or("(not on C)");
}

std::optional<FolderListing> BrowserWorld::List(const std::string& location, const std::string& currentPath) {
    IMalloc* malloc = platform::SHGetMalloc();
    std::unique_ptr<platform::IShellFolder> desktop;
    platform::SHGetDesktopFolder(&desktop);
    SpecialFolderTable table = MakeSpecialFolderTable(malloc);
    std::optional<FolderListing> listing =
        ListLocation(BrowseContext{malloc, desktop.get(), table.data()}, location, currentPath);
    // The table's lists go back to the allocator that was passed when the table was made, and only
    // after ListLocation has finished reading them.
    FreeSpecialFolderTable(malloc, table);
    return listing;
}

std::vector<std::string> BrowserWorld::Texts(const FolderListing& listing) {
    std::vector<std::string> texts;
    for (const ListRow& row : listing.rows) {
        texts.push_back(row.text);
    }
    return texts;
}

void* CountingMalloc::Alloc(size_t size) {
    // Asking for zero bytes may legally give null, so one byte is requested to get a distinct
    // address as the map key.
    void* block = std::malloc(size == 0 ? 1 : size);
    m_live[block] = size;
    return block;
}

void CountingMalloc::Free(void* block) {
    if (block == nullptr) {
        return;
    }
    if (m_live.erase(block) == 0) {
        ++badFrees; // never handed out, or freed before: do not touch it
        return;
    }
    std::free(block);
}

} // namespace browsertest
