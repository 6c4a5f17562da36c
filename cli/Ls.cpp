#include "browser/FolderListing.h"
#include "cli/Commands.h"
#include "platform/CodePage.h"
#include "platform/shell/Malloc.h"

#include <cstdio>

// `ls LOCATION`: what the browser window would list there, by the same navigation code, one line per
// item in list order: text, parsing name and flags, tab-separated, in UTF-8.
namespace {

std::string ToUtf8(const std::string& ansi) {
    return platform::AnsiToHost(ansi).value_or(ansi);
}

const char* FlagsText(uint32_t flags) {
    const bool folder = (flags & LIDF_FOLDER) != 0;
    const bool fileSystem = (flags & LIDF_FILESYSTEM) != 0;
    if (folder && fileSystem) {
        return "folder,filesystem";
    }
    return folder ? "folder" : fileSystem ? "filesystem" : "-";
}

} // namespace

int RunLs(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: kolva-cli ls LOCATION\n");
        return 2;
    }
    const std::optional<std::string> location = ArgumentToLocation(args[0]);
    if (!location) {
        std::fprintf(stderr, "kolva-cli: %s lies on no drive\n", args[0].c_str());
        return 2;
    }
    IMalloc* malloc = platform::SHGetMalloc();
    std::unique_ptr<platform::IShellFolder> desktop;
    platform::SHGetDesktopFolder(&desktop);
    SpecialFolderTable specialFolders = MakeSpecialFolderTable(malloc);
    const BrowseContext context{malloc, desktop.get(), specialFolders.data()};
    std::optional<FolderListing> listing = ListLocation(context, *location, std::string());
    int status = 0;
    if (!listing) {
        std::fprintf(stderr, "kolva-cli: cannot list %s\n", args[0].c_str());
        status = 2;
    } else {
        std::printf("location: %s\n", ToUtf8(listing->location).c_str());
        for (const ListRow& row : listing->rows) {
            std::printf("%s\t%s\t%s\n", ToUtf8(row.text).c_str(), ToUtf8(row.data.parsingName).c_str(),
                        FlagsText(row.data.flags));
        }
        listing.reset();
    }
    FreeSpecialFolderTable(malloc, specialFolders);
    return status;
}
