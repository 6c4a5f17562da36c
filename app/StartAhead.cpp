/*
 * Runs the search for the start folder and its listing on a separate thread and hands the result
 * over once, through a single shared future.
 */
#include "app/StartAhead.h"

#include "platform/shell/Malloc.h"
#include "psp/DriveDetection.h"

#include <exception>
#include <future>
#include <pthread.h>

namespace {

std::future<std::optional<StartFound>>& Ahead() {
    static std::future<std::optional<StartFound>> ahead;
    return ahead;
}

std::optional<StartFound> FindAndList() {
    pthread_setname_np(pthread_self(), "kolva-start"); // as profilers and top -H show it
    try {
        StartFound found;
        found.replay = ReplayRenameJournals();
        found.startPath = FindStartFolder();
        IMalloc* malloc = platform::SHGetMalloc();
        std::unique_ptr<platform::IShellFolder> desktop;
        // Without a desktop folder the listing stays empty, but the replay result and start path
        // are still returned.
        if (platform::SHGetDesktopFolder(&desktop) == platform::S_OK && desktop) {
            SpecialFolderTable table = MakeSpecialFolderTable(malloc);
            found.listing =
                ListLocation(BrowseContext{malloc, desktop.get(), table.data()}, found.startPath, {});
            FreeSpecialFolderTable(malloc, table);
        }
        return found;
    } catch (const std::exception&) {
        return std::nullopt; // the window finds and lists the start folder itself
    }
}

} // namespace

void BeginStartAhead() {
    if (!Ahead().valid()) {
        // The async policy forces a thread; the default one could put the work off until get().
        Ahead() = std::async(std::launch::async, FindAndList);
    }
}

std::optional<StartFound> TakeStartAhead() {
    if (!Ahead().valid()) {
        return std::nullopt;
    }
    // Waits if the work is still running. It also leaves the future invalid, so a second call
    // returns nullopt.
    return Ahead().get();
}
