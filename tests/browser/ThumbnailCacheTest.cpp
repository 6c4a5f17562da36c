/*
 * Follows a thumbnail from a file's path to its place on disk: the path becomes a URI, the MD5 of
 * the URI becomes the file name, and the cache root and size give the folder. Further tests settle
 * when a stored picture may be used again, how StoreThumbnailFile writes it, and which picture
 * represents a listed item. Rules on text are tested as tables of input and expected result, while
 * the tests that touch the disk work in a temporary directory of their own.
 */
#include "browser/ThumbnailCache.h"

#include "platform/CodePage.h"
#include "platform/Md5.h"
#include "tests/fakes/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

// The names, URIs and freshness rules of the desktop's thumbnail cache, and how its files are written.

namespace {

namespace fs = std::filesystem;

// The mask keeps the nine permission bits together with set-user-ID, set-group-ID and sticky, and
// drops the file type, so a stray special bit makes a comparison with 0700 fail.
unsigned Mode(const fs::path& path) {
    struct stat facts {};
    EXPECT_EQ(::stat(path.c_str(), &facts), 0) << path;
    return facts.st_mode & 07777;
}

TEST(Md5Test, KnownDigests) {
    // RFC 1321's own examples, and lengths around the one- and two-block padding.
    struct Case {
        std::string input;
        const char* digest;
    };
    // MD5 adds one marker byte and an eight-byte length, then fills up to 64. With 55 bytes that
    // is exactly one block (55 + 1 + 8 = 64), 56 bytes need a second one, and 64 bytes fill a
    // block so that the padding gets one of its own. The 80 digits make the data itself cross a
    // block border.
    for (const Case& c : {
             Case{"", "d41d8cd98f00b204e9800998ecf8427e"},
             Case{"a", "0cc175b9c0f1b6a831c399e269772661"},
             Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
             Case{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
             Case{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
             Case{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                  "57edf4a22be3c955ac49da2e2107b67a"},
             Case{std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
             Case{std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
             Case{std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
         }) {
        EXPECT_EQ(platform::Md5Hex(c.input), c.digest) << c.input.size() << " bytes";
    }
}

// The cache's file name is a hash of this URI. One character escaped differently gives another
// name, and thumbnails shared with other programs would no longer be found.
TEST(ThumbnailNamesTest, UriOfAPath) {
    struct Case {
        const char* path;
        const char* uri;
    };
    // Escapes are written per UTF-8 byte with upper-case hex digits, so 運 (E9 81 8B) becomes
    // %E9%81%8B. The path is tidied first: "/tmp//stick/./MP_ROOT/../PSP/" loses the doubled
    // slash, the dot, MP_ROOT with its "..", and the final slash. The root alone keeps its slash.
    for (const Case& c : {
             Case{"/home/jens/photos/me.png", "file:///home/jens/photos/me.png"},
             Case{"/media/stick/MP_ROOT/100MNV01/M4V00001.THM",
                  "file:///media/stick/MP_ROOT/100MNV01/M4V00001.THM"},
             Case{"/tmp/a b/c#d?e%f;g[h]", "file:///tmp/a%20b/c%23d%3Fe%25f%3Bg%5Bh%5D"},
             Case{"/tmp/-_.!~*'()/:@&=+$,", "file:///tmp/-_.!~*'()/:@&=+$,"},
             Case{"/tmp/\"<>\\^`{|}", "file:///tmp/%22%3C%3E%5C%5E%60%7B%7C%7D"},
             Case{"/tmp/運動会.jpg", "file:///tmp/%E9%81%8B%E5%8B%95%E4%BC%9A.jpg"},
             Case{"/tmp//stick/./MP_ROOT/../PSP/", "file:///tmp/stick/PSP"},
             Case{"/", "file:///"},
         }) {
        EXPECT_EQ(ThumbnailUri(c.path), c.uri) << c.path;
    }
}

TEST(ThumbnailNamesTest, FileNamesAndPlacesInTheCache) {
    // The example every program that shares the cache is checked against.
    EXPECT_EQ(ThumbnailFileName("file:///home/jens/photos/me.png"), "c6ee772d9e49320e97ec29a7eb5b1697.png");
    // The size changes only the folder; the hashed name is the same under normal, large and fail.
    EXPECT_EQ(ThumbnailPath("/c/thumbnails", ThumbnailSize::Normal, "file:///home/jens/photos/me.png"),
              "/c/thumbnails/normal/c6ee772d9e49320e97ec29a7eb5b1697.png");
    EXPECT_EQ(ThumbnailPath("/c/thumbnails", ThumbnailSize::Large, "file:///home/jens/photos/me.png"),
              "/c/thumbnails/large/c6ee772d9e49320e97ec29a7eb5b1697.png");
    // The second argument becomes a folder below fail, so the failures of one program and version
    // stay apart from those of others.
    EXPECT_EQ(FailedThumbnailPath("/c/thumbnails", "kolva-1.0.0", "file:///home/jens/photos/me.png"),
              "/c/thumbnails/fail/kolva-1.0.0/c6ee772d9e49320e97ec29a7eb5b1697.png");
    EXPECT_EQ(ThumbnailPixels(ThumbnailSize::Normal), 128);
    EXPECT_EQ(ThumbnailPixels(ThumbnailSize::Large), 256);
}

TEST(ThumbnailNamesTest, CacheRootFromTheEnvironment) {
    struct Case {
        const char* xdgCacheHome;
        const char* home;
        const char* root;
    };
    // The first variable counts only if it is an absolute path; unset, empty or relative, it gives
    // way to .cache in the home folder. The home folder must be absolute too, and if neither will
    // do the root is empty. A trailing slash is not doubled, so "/" gives "/thumbnails".
    for (const Case& c : {
             Case{"/var/cache/me", "/home/me", "/var/cache/me/thumbnails"},
             Case{"/var/cache/me/", "/home/me", "/var/cache/me/thumbnails"},
             Case{nullptr, "/home/me", "/home/me/.cache/thumbnails"},
             Case{"", "/home/me", "/home/me/.cache/thumbnails"},
             Case{"relative/cache", "/home/me", "/home/me/.cache/thumbnails"},
             Case{"/", "/home/me", "/thumbnails"},
             Case{nullptr, nullptr, ""},
             Case{nullptr, "relative", ""},
         }) {
        EXPECT_EQ(ThumbnailCacheRoot(c.xdgCacheHome, c.home), c.root)
            << (c.xdgCacheHome != nullptr ? c.xdgCacheHome : "(unset)") << " "
            << (c.home != nullptr ? c.home : "(unset)");
    }
}

TEST(ThumbnailNamesTest, KeptPictureIsUsedOnlyWhileItsFileIsUnchanged) {
    const std::string uri = "file:///s/M4V00001.THM";
    // Modification time in seconds, then size in bytes.
    const ThumbnailSourceFacts facts{1700000000, 5000};
    struct Case {
        StoredThumbnailKeys stored;
        bool fresh;
        const char* why;
    };
    // The time must be equal, not merely newer: against 1700000000 both 1700000001 and 1699999999
    // are refused. The stored values are text, and the whole text must be a number, so "
    // 1700000000" and "1700000000.5" fail although a lenient parser would accept them. A missing
    // size is tolerated, a wrong or unreadable one is not.
    for (const Case& c : {
             Case{{uri, "1700000000", "5000"}, true, "all agree"},
             Case{{uri, "1700000000", ""}, true, "no size written"},
             Case{{uri, "1700000001", "5000"}, false, "changed since"},
             Case{{uri, "1699999999", "5000"}, false, "an older picture"},
             Case{{uri, "1700000000", "5001"}, false, "another size"},
             Case{{uri, "", "5000"}, false, "no time"},
             Case{{uri, "1700000000.5", "5000"}, false, "a time that is no whole number"},
             Case{{uri, " 1700000000", "5000"}, false, "a time with a space"},
             Case{{uri, "1700000000", "big"}, false, "a size that is no number"},
             Case{{"file:///s/M4V00002.THM", "1700000000", "5000"}, false, "another file's picture"},
             Case{{"", "1700000000", "5000"}, false, "no URI"},
         }) {
        EXPECT_EQ(IsFreshThumbnail(c.stored, uri, facts), c.fresh) << c.why;
    }
}

TEST(ThumbnailNamesTest, SourceFactsOfRegularFilesOnly) {
    fakes::TempDir temp;
    const fs::path file = temp.WriteFile("a.jpg", "12345");
    // Thirty hours back, so that returning the current time by mistake could not pass.
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(30);
    fs::last_write_time(file, when);
    struct stat facts {};
    // The file clock may count from another epoch than Unix time, so the expected seconds are read
    // back with stat and not computed from when.
    ASSERT_EQ(::stat(file.c_str(), &facts), 0);
    const std::optional<ThumbnailSourceFacts> read = ReadThumbnailSourceFacts(file.string());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->mtime, facts.st_mtim.tv_sec);
    EXPECT_EQ(read->size, 5u);
    // Links are followed: this one counts as the regular file it points to.
    fs::create_symlink(file, temp.Path() / "link.jpg");
    EXPECT_TRUE(ReadThumbnailSourceFacts((temp.Path() / "link.jpg").string()));
    // The folder is named like a picture, so only its file type can rule it out.
    EXPECT_FALSE(ReadThumbnailSourceFacts(temp.MakeDir("folder.jpg").string()));
    EXPECT_FALSE(ReadThumbnailSourceFacts((temp.Path() / "missing.jpg").string()));
}

TEST(ThumbnailStoreTest, WritesWholeFilesForTheUserAlone) {
    fakes::TempDir temp;
    // Neither this folder nor its parent exists yet; storing the file has to create the whole
    // chain.
    const fs::path root = temp.Path() / "cache/thumbnails";
    const fs::path path = root / "normal/0123.png";
    ASSERT_TRUE(StoreThumbnailFile(path.string(), "picture"));
    EXPECT_EQ(fakes::ReadBytes(path), "picture");
    EXPECT_EQ(Mode(path), 0600u);
    // Each folder created on the way must be closed to others, not just the innermost.
    for (const fs::path& folder : {temp.Path() / "cache", root, root / "normal"}) {
        EXPECT_EQ(Mode(folder), 0700u) << folder;
    }
    // Written again over the old one; no temporary file stays beside it.
    ASSERT_TRUE(StoreThumbnailFile(path.string(), "another picture"));
    EXPECT_EQ(fakes::ReadBytes(path), "another picture");
    EXPECT_EQ(fakes::SortedNames(root / "normal"), std::vector<std::string>{"0123.png"});
    // A folder the user made with other rights keeps them.
    fs::create_directories(temp.Path() / "shared");
    // Set explicitly, because the mode that create_directories gives depends on the process's
    // umask.
    fs::permissions(temp.Path() / "shared", fs::perms(0755));
    ASSERT_TRUE(StoreThumbnailFile((temp.Path() / "shared/x.png").string(), "x"));
    EXPECT_EQ(Mode(temp.Path() / "shared"), 0755u);
}

TEST(ThumbnailStoreTest, FailsLeavingNothingWhenItCannotWrite) {
    fakes::TempDir temp;
    temp.WriteFile("thumbnails", "a file where the folder should be");
    EXPECT_FALSE(StoreThumbnailFile((temp.Path() / "thumbnails/normal/a.png").string(), "x"));
    fs::create_directories(temp.Path() / "locked");
    // Mode 0500 lets the folder be listed but not written to, so the listing below can still show
    // that no partial file was left.
    fs::permissions(temp.Path() / "locked", fs::perms(0500));
    if (::access((temp.Path() / "locked").c_str(), W_OK) != 0) { // root may write anywhere
        EXPECT_FALSE(StoreThumbnailFile((temp.Path() / "locked/a.png").string(), "x"));
        EXPECT_TRUE(fakes::SortedNames(temp.Path() / "locked").empty());
    }
    // Gives the owner write permission back, which removing anything inside the folder would need.
    fs::permissions(temp.Path() / "locked", fs::perms(0700));
    // A relative path would depend on the current directory, so it is refused.
    EXPECT_FALSE(StoreThumbnailFile("relative.png", "x"));
}

TEST(ThumbnailStoreTest, FilesOfTheCacheAreItsOwn) {
    EXPECT_TRUE(IsInThumbnailCache("/h/.cache/thumbnails", "/h/.cache/thumbnails/normal/a.png"));
    // Extra slashes, at the end of the root or inside the path, make no difference to the answer.
    EXPECT_TRUE(IsInThumbnailCache("/h/.cache/thumbnails/", "/h/.cache//thumbnails/large/a.png"));
    // thumbnails2 starts with the same characters as the root. A plain prefix comparison would
    // accept it, so the match has to end at a whole path component.
    EXPECT_FALSE(IsInThumbnailCache("/h/.cache/thumbnails", "/h/.cache/thumbnails2/a.png"));
    EXPECT_FALSE(IsInThumbnailCache("/h/.cache/thumbnails", "/media/stick/a.png"));
    // An empty root means there is no cache. Taken as a prefix it would match every path, so it
    // needs its own answer.
    EXPECT_FALSE(IsInThumbnailCache("", "/media/stick/a.png"));
}

TEST(PictureSourceTest, VideosByTheirThumbnailsImagesByThemselves) {
    // Item names are bytes in the current code page; the Japanese literals here are meant as
    // UTF-8.
    platform::ScopedCodePage codePage(platform::kCodePageUtf8);
    // Answers for lower-case extensions without the dot. IMG_0001.JPG is still expected to be an
    // image, so FindPictureSource has to lower the extension before it asks.
    const auto images = [](std::string_view extension) { return extension == "jpg" || extension == "png"; };
    struct Case {
        const char* parsingName;
        uint32_t flags;
        PictureKind kind;
        const char* location;
    };
    constexpr uint32_t kFile = LIDF_FILESYSTEM;
    constexpr uint32_t kFolder = LIDF_FILESYSTEM | LIDF_FOLDER;
    // A video points to the same name with the extension THM, and a .thm file to itself in its own
    // spelling. No such files are made here: name and flags alone decide. The extension comes from
    // the last component, so "C:\photos.jpg\README" has none, and the folder flag rules out a
    // picture whatever the name ends in.
    for (const Case& c : {
             Case{"P:\\MP_ROOT\\100MNV01\\M4V00001.MP4", kFile, PictureKind::ConsoleThumbnail,
                  "P:\\MP_ROOT\\100MNV01\\M4V00001.THM"},
             Case{"C:\\videos\\運動会.mp4", kFile, PictureKind::ConsoleThumbnail, "C:\\videos\\運動会.THM"},
             Case{"P:\\MP_ROOT\\100MNV01\\M4V00009.thm", kFile, PictureKind::ConsoleThumbnail,
                  "P:\\MP_ROOT\\100MNV01\\M4V00009.thm"},
             Case{"C:\\photos\\IMG_0001.JPG", kFile, PictureKind::Image, "C:\\photos\\IMG_0001.JPG"},
             Case{"C:\\photos\\写真.png", kFile, PictureKind::Image, "C:\\photos\\写真.png"},
             Case{"C:\\notes.txt", kFile, PictureKind::None, ""},
             Case{"C:\\photos.jpg\\README", kFile, PictureKind::None, ""},
             Case{"C:\\name.", kFile, PictureKind::None, ""},
             Case{"C:\\clips.mp4", kFolder, PictureKind::None, ""},
             Case{"C:\\album.png", kFolder, PictureKind::None, ""},
             Case{"P:\\", kFolder, PictureKind::None, ""},
             Case{"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", LIDF_FOLDER, PictureKind::None, ""},
         }) {
        ListItemData item(c.parsingName, nullptr, c.flags, platform::SHGetMalloc());
        const PictureSource source = FindPictureSource(item, images);
        EXPECT_EQ(source.kind, c.kind) << c.parsingName;
        EXPECT_EQ(source.location, c.location) << c.parsingName;
    }
}

} // namespace
