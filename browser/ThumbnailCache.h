#pragma once

#include "browser/ListItemData.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The desktop's shared thumbnail cache: where the picture of a file is kept, under which name, and
// whether a kept one still fits the file. Other programs (file managers, image viewers) keep theirs
// there too, so each picture is made once for all of them. The pictures themselves are made and read
// in the window's layer.

/// The two sizes of the cache: pictures at most 128 or 256 pixels on each side.
enum class ThumbnailSize { Normal, Large };

constexpr int ThumbnailPixels(ThumbnailSize size) {
    return size == ThumbnailSize::Normal ? 128 : 256;
}

/// The cache's folder: "thumbnails" in $XDG_CACHE_HOME when that is an absolute path, else in
/// `home`/.cache; empty when neither is known.
std::string ThumbnailCacheRoot(const char* xdgCacheHome, const char* home);
/// The same from the environment (the home folder from the user database when HOME is not set).
std::string ThumbnailCacheRoot();

/// The URI the cache knows a file by: "file://" and the absolute path with "." and ".." parts and
/// doubled slashes taken out, each byte but ASCII letters, digits and -_.!~*'()/:@&=+$, written as %XX.
std::string ThumbnailUri(std::string_view absolutePath);

/// The name of a file's picture in the cache: the MD5 of its URI in hexadecimal, and ".png".
std::string ThumbnailFileName(std::string_view uri);

/// Where the picture of a file of this URI is kept at a size.
std::string ThumbnailPath(std::string_view root, ThumbnailSize size, std::string_view uri);

/// Where a program notes that it could not make a picture of a file: a folder of the program's own
/// ("kolva-1.0.0") under "fail", as each program reads pictures with its own decoders.
std::string FailedThumbnailPath(std::string_view root, std::string_view program, std::string_view uri);

/// What a kept picture must agree with: the file's time of last change (whole seconds) and size.
struct ThumbnailSourceFacts {
    int64_t mtime = 0;
    uint64_t size = 0;
};

/// The facts of a regular file (through links); nullopt for anything else or when it cannot be read.
std::optional<ThumbnailSourceFacts> ReadThumbnailSourceFacts(const std::string& path);

/// The texts a kept picture carries about its file, as stored (empty when missing).
struct StoredThumbnailKeys {
    std::string uri;   ///< Thumb::URI
    std::string mtime; ///< Thumb::MTime
    std::string size;  ///< Thumb::Size, which not every program writes
};

/// True when a kept picture is of this file as it is now: the same URI and time of last change, and
/// the same size if it says one.
bool IsFreshThumbnail(const StoredThumbnailKeys& stored, std::string_view uri,
                      const ThumbnailSourceFacts& facts);

/// Writes a file of the cache whole: missing folders are made for the user alone (0700), the bytes go
/// into a temporary file beside it readable by the user alone (0600), which then takes the name, so no
/// other program ever reads half a picture. False when it could not be written; nothing is left then.
bool StoreThumbnailFile(const std::string& path, std::string_view bytes);

/// True when `path` lies in the cache: pictures of the cache's own files are never kept in it.
bool IsInThumbnailCache(std::string_view root, std::string_view path);

/// What a listed item is shown by in the thumbnail view.
enum class PictureKind {
    None,             ///< its icon
    ConsoleThumbnail, ///< the console's JPEG thumbnail beside a video (or a thumbnail on its own)
    Image,            ///< an image file's own picture
};

struct PictureSource {
    PictureKind kind = PictureKind::None;
    std::string location; ///< the location string of the file the picture is made from
};

/// The picture of a listed item: a video (".mp4") is shown by the thumbnail of the same name beside it
/// (".THM", as the console shows it), a thumbnail on its own by itself, a file whose extension
/// `isImageExtension` accepts (lower case, without the dot) by itself. Folders, drives and virtual
/// items have none. Looks at names only.
PictureSource FindPictureSource(const ListItemData& item,
                                const std::function<bool(std::string_view extension)>& isImageExtension);
