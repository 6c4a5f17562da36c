/*
 * Works out where the shared cache keeps a file's picture, whether a kept picture still fits the
 * file, how one is written, and which file a listed item is pictured by. A lookup runs one way:
 * the root comes from the environment, the file's path is normalised and escaped into a URI, and
 * the MD5 of that URI names the picture under a size or fail folder. No state is held between
 * calls. The exact URI text ties the steps together, so a change to normalising or escaping would
 * leave pictures already kept unfound.
 */
#include "browser/ThumbnailCache.h"

#include "browser/FolderListing.h"
#include "platform/Md5.h"
#include "platform/UriList.h"
#include "platform/linux/FileIo.h"
#include "platform/linux/HostPaths.h"
#include "psp/PathHelpers.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A folder below another normal path ("/" has no slash to add).
std::string BelowFolder(const std::string& folder, std::string_view name) {
    std::string path = folder == "/" ? std::string() : folder;
    path += '/';
    path += name;
    return path;
}

bool IsUriSafeByte(unsigned char byte) {
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) {
        return true;
    }
    // The unreserved marks and what a path segment may hold as it stands; GLib and the desktops that use
    // it leave exactly these, and every program must make the same URI of a file to find its picture.
    return std::string_view("-_.!~*'()/:@&=+$,").find(static_cast<char>(byte)) != std::string_view::npos;
}

// The path's names, with "." and empty names gone and ".." taking the name before it away.
std::string NormalPath(std::string_view path) {
    // The names are views into the caller's text, so nothing is copied until the result is joined.
    // "/a/./b//../c" collects a, then b, drops b at "..", then adds c and gives "/a/c".
    std::vector<std::string_view> names;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            // A ".." with nothing before it is dropped, as at the root: "/../a" gives "/a".
            if (!names.empty()) {
                names.pop_back();
            }
            continue;
        }
        names.push_back(name);
    }
    std::string normal;
    for (const std::string_view name : names) {
        normal += '/';
        normal += name;
    }
    // The result begins with '/' even for relative or empty input, so callers check for an
    // absolute path first where it matters.
    return normal.empty() ? std::string("/") : normal;
}

std::optional<int64_t> ParseInteger(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12x", " 12", "+12" and a value beyond 64 bits are all
    // refused.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Makes each missing folder of `folder` for the user alone; true when it is there in the end.
bool MakeCacheFolders(const std::string& folder) {
    struct stat facts {};
    if (::stat(folder.c_str(), &facts) == 0) {
        return S_ISDIR(facts.st_mode);
    }
    const size_t slash = folder.rfind('/');
    // Parents are made first; the recursion ends at a folder that exists or one directly below
    // "/".
    if (slash != std::string::npos && slash > 0 && !MakeCacheFolders(folder.substr(0, slash))) {
        return false;
    }
    // Another program may make the same folder between the stat and the mkdir, so EEXIST counts as
    // success.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

} // namespace

std::string ThumbnailCacheRoot(const char* xdgCacheHome, const char* home) {
    // A relative XDG_CACHE_HOME is not to be used, as if it were not set.
    if (xdgCacheHome != nullptr && xdgCacheHome[0] == '/') {
        return BelowFolder(NormalPath(xdgCacheHome), "thumbnails");
    }
    if (home != nullptr && home[0] == '/') {
        return BelowFolder(NormalPath(std::string(home) + "/.cache"), "thumbnails");
    }
    // With an empty root LoadThumbnail decodes the file directly and keeps nothing.
    return {};
}

std::string ThumbnailCacheRoot() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset, but a relative one does not bring in the user database and
    // gives no root unless XDG_CACHE_HOME does.
    if (home == nullptr || home[0] == '\0') {
        const struct passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    return ThumbnailCacheRoot(std::getenv("XDG_CACHE_HOME"), home);
}

std::string ThumbnailUri(std::string_view absolutePath) {
    return "file://" + platform::PercentEscape(NormalPath(absolutePath), IsUriSafeByte);
}

std::string ThumbnailFileName(std::string_view uri) {
    return platform::Md5Hex(uri) + ".png";
}

std::string ThumbnailPath(std::string_view root, ThumbnailSize size, std::string_view uri) {
    std::string path(root);
    path += size == ThumbnailSize::Normal ? "/normal/" : "/large/";
    return path + ThumbnailFileName(uri);
}

std::string FailedThumbnailPath(std::string_view root, std::string_view program, std::string_view uri) {
    std::string path(root);
    path += "/fail/";
    path += program;
    path += '/';
    return path + ThumbnailFileName(uri);
}

std::optional<ThumbnailSourceFacts> ReadThumbnailSourceFacts(const std::string& path) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) {
        return std::nullopt;
    }
    return ThumbnailSourceFacts{static_cast<int64_t>(facts.st_mtim.tv_sec),
                                static_cast<uint64_t>(facts.st_size)};
}

bool IsFreshThumbnail(const StoredThumbnailKeys& stored, std::string_view uri,
                      const ThumbnailSourceFacts& facts) {
    if (stored.uri != uri) {
        return false;
    }
    const std::optional<int64_t> mtime = ParseInteger(stored.mtime);
    // Any difference makes the picture stale, not just a newer file, so a file replaced by an
    // older copy is pictured again.
    if (!mtime || *mtime != facts.mtime) {
        return false;
    }
    if (stored.size.empty()) {
        return true;
    }
    const std::optional<int64_t> size = ParseInteger(stored.size);
    // The sign is checked before the cast, which would turn -1 into 18446744073709551615.
    return size && *size >= 0 && static_cast<uint64_t>(*size) == facts.size;
}

bool StoreThumbnailFile(const std::string& path, std::string_view bytes) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0 || !MakeCacheFolders(path.substr(0, slash))) {
        return false;
    }
    // The temporary file lies in the target's own folder because rename replaces a file in one
    // step only within one file system. mkstemp writes the chosen name over the X's, so the string
    // can be used for the rename and the clean-up.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    // mkstemp makes the file 0600 already; said again, so that no umask or system ever widens it.
    const bool written = ::fchmod(fd, 0600) == 0 && platform::host::WriteWhole(fd, bytes);
    // Closed whether or not the write succeeded, so the descriptor never leaks; close can also
    // report a write error that came late.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool IsInThumbnailCache(std::string_view root, std::string_view path) {
    // The empty root is ruled out first, since NormalPath would turn it into "/".
    return !root.empty() && platform::host::IsSameOrBelow(NormalPath(path), NormalPath(root));
}

PictureSource FindPictureSource(const ListItemData& item,
                                const std::function<bool(std::string_view extension)>& isImageExtension) {
    const std::string& name = item.parsingName;
    if ((item.flags & LIDF_FILESYSTEM) == 0 || (item.flags & LIDF_FOLDER) != 0 || IsDriveRoot(name) == 1) {
        return {};
    }
    const size_t nameStart = static_cast<size_t>(FindLastSeparator(name));
    // A '.' is never the second byte of a double-byte character, so the last one ends the stem.
    const size_t dot = name.rfind('.');
    // A dot before the last separator belongs to a folder's name, and a dot at the very end leaves
    // no extension.
    if (dot == std::string::npos || dot < nameStart || dot + 1 == name.size()) {
        return {};
    }
    if (HasMp4Extension(name) == 1) {
        // "CLIP.MP4" gives "CLIP.THM"; whether that file exists is left to the caller. Both
        // console cases come before the image test, so Decode reads them as JPEG whatever
        // `isImageExtension` accepts.
        return {PictureKind::ConsoleThumbnail, name.substr(0, dot) + ".THM"};
    }
    if (HasThmExtension(name) == 1) {
        return {PictureKind::ConsoleThumbnail, name};
    }
    std::string extension = name.substr(dot + 1);
    // Only ASCII capitals change, independent of the locale, to match the lower-case list
    // ThumbnailPictures compares with.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    // An empty function is tested first because calling it would throw.
    if (isImageExtension && isImageExtension(extension)) {
        return {PictureKind::Image, name};
    }
    return {};
}
