/*
 * Checks how text/uri-list text turns into paths and back. The first two tests are pure string
 * work between URIs and host paths. The drive tests lay a fake drive P: over a temporary folder
 * and go on to lists of drive locations, which also depend on the installed volumes and the
 * current code page. Throughout, an entry that cannot be converted exactly is left out and its
 * neighbours stay.
 */
#include "platform/UriList.h"

#include "platform/CodePage.h"
#include "platform/PathList.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using platform::ParseUriList;
using Paths = std::vector<std::string>;

// One row of the parse table. text is built from a literal, so it would end at a raw NUL; the NUL
// case therefore uses the escape %00.
struct ParseCase {
    const char* why;
    std::string text;
    Paths expected;
};

TEST(UriListParseTest, LocalFileUrisOnlyAndNothingCutOrGuessed) {
    const ParseCase cases[] = {
        {"CRLF lines", "file:///a/b.mp4\r\nfile:///c\r\n", {"/a/b.mp4", "/c"}},
        {"LF lines, no final end", "file:///a\nfile:///b", {"/a", "/b"}},
        {"comments and blank lines", "# from a file manager\r\n\r\nfile:///a\r\n#file:///b\r\n", {"/a"}},
        {"localhost in any case", "file://localhost/a\nfile://LocalHost/b", {"/a", "/b"}},
        {"the short form without a host", "file:/a/b", {"/a/b"}},
        {"scheme in any case", "FILE:///a", {"/a"}},
        {"escapes to the name's bytes", "file:///%E5%8B%95%E7%94%BB/a%20b%25.mp4", {"/動画/a b%.mp4"}},
        {"escapes of either case", "file:///%e3%81%82", {"/あ"}},
        {"bytes that are no UTF-8 stay bytes", "file:///%FF%FE", {"/\xFF\xFE"}},
        {"raw UTF-8 bytes", "file:///動画", {"/動画"}},
        {"a trailing slash of a folder", "file:///a/b/", {"/a/b/"}},
        {"escaped dots are a name", "file:///a/%2E%2Ex", {"/a/..x"}},
        {"another host", "file://server/a\nfile:///b", {"/b"}},
        {"other schemes", "http://x/a\nsmb://srv/a\ntrash:///a\nfile:///b", {"/b"}},
        {"relative references", "a/b\n/a/b\nfile:a\nfile://\nfile://localhost", {}},
        {"UNC-like double slash", "file:////server/share", {}},
        {"garbage", "\x01\x02\xFF\r\n:::\r\nfile\r\n", {}},
        {"invalid escapes", "file:///a%\nfile:///a%4\nfile:///a%G1\nfile:///%%41", {}},
        {"escaped NUL", "file:///a%00b", {}},
        {"escaped slash inside a name", "file:///a%2Fb", {}},
        {"dot names", "file:///a/./b\nfile:///a/../b\nfile:///a/%2e%2E/b\nfile:///.", {}},
        {"query or fragment", "file:///a?b\nfile:///a#b", {}},
        {"spaces and controls", "file:///a b\n file:///a\nfile:///a\t\nfile:///a\r\r\n", {}},
        {"a CR inside a line", "file:///a\rfile:///b\n", {}},
        {"one bad line leaves the rest", "file:///a\nfile:///b%zz\nfile:///c", {"/a", "/c"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseUriList(c.text), c.expected) << c.why;
    }
}

TEST(UriListWriteTest, EveryByteThatNeedsItIsEscapedAndReadsBack) {
    // The slashes stay as separators, while %, # and ? must be escaped: left raw they would start
    // an escape, a fragment or a query when read back.
    EXPECT_EQ(platform::HostPathToFileUri("/a b/%#?.mp4"), "file:///a%20b/%25%23%3F.mp4");
    EXPECT_EQ(platform::HostPathToFileUri("/動"), "file:///%E5%8B%95");
    EXPECT_EQ(platform::HostPathToFileUri("/Az09-._~"), "file:///Az09-._~");
    // These paths hold a backslash, control bytes, a byte that is no UTF-8 and URI punctuation, so
    // the round trip shows that bytes survive without being taken as text.
    const Paths paths = {"/a b/c\\d.mp4", "/\x01\x7F\xFF", "/x:y@z;[1]{2}", "/動画/題.THM", "/."};
    for (const std::string& path : paths) {
        const std::string uri = platform::HostPathToFileUri(path);
        for (char c : uri) {
            // The cast makes a byte above 0x7F count as 128 to 255 even where char is signed. The
            // two bounds leave printable ASCII without the space.
            EXPECT_GT(static_cast<unsigned char>(c), 0x20) << path;
            EXPECT_LT(static_cast<unsigned char>(c), 0x7F) << path;
        }
        const Paths back = ParseUriList(uri + "\r\n");
        // Writing does not refuse "/.", but the parser drops dot names, so this one path does not
        // come back.
        if (path == "/.") {
            EXPECT_TRUE(back.empty());
        } else {
            EXPECT_EQ(back, Paths{path}) << uri;
        }
    }
}

// Presents the temporary folder as the removable drive P:, with one file under a Japanese folder
// name and one at the root.
class UriListDrivesTest : public ::testing::Test {
protected:
    UriListDrivesTest() {
        m_volumes.Add('P', platform::DRIVE_REMOVABLE, m_stick.Path().string());
        m_stick.WriteFile("動画/clip.mp4", "x");
        m_stick.WriteFile("notes.txt", "x");
    }

    // The relative path must not start with a slash, since joining would then discard the folder
    // of the stick.
    std::string Uri(const std::string& relative) const {
        return platform::HostPathToFileUri((m_stick.Path() / relative).string());
    }

    fakes::TempDir m_stick;
    fakes::FakeVolumes m_volumes;
    // Declared after m_volumes because it is built from it; it is also destroyed before it.
    platform::ScopedVolumeService m_installed{m_volumes};
};

TEST_F(UriListDrivesTest, FilesOnADriveBecomeLocationsAndTheOthersAreLeftOut) {
    platform::ScopedCodePage codePage(platform::kCodePageUtf8);
    const std::string text = Uri("動画/clip.mp4") + "\r\nfile:///nowhere/x\r\n" + Uri("notes.txt") +
                             "\r\nhttp://example.com/a\r\n";
    // /nowhere/x lies on no drive and the http line is no file URI, so two of the four lines
    // remain.
    EXPECT_EQ(platform::UriListToPathList(text),
              platform::MakePathList({"P:\\動画\\clip.mp4", "P:\\notes.txt"}));
    // An empty path list is still two NUL bytes, not an empty string.
    EXPECT_EQ(platform::UriListToPathList("file:///nowhere\r\n"), std::string(2, '\0'));
}

TEST_F(UriListDrivesTest, ANameTheCodePageCannotHoldIsLeftOut) {
    platform::ScopedCodePage codePage(platform::kCodePageShiftJis);
    m_stick.WriteFile("한국.mp4", "x");
    const std::string text = Uri("한국.mp4") + "\r\n" + Uri("動画/clip.mp4") + "\r\n";
    // The Hangul name has no Shift-JIS form, so its entry goes as a whole instead of carrying
    // substitute characters. The bytes 93 AE 89 E6 are 動画 in Shift-JIS.
    EXPECT_EQ(platform::UriListToPathList(text), platform::MakePathList({"P:\\\x93\xae\x89\xe6\\clip.mp4"}));
}

TEST_F(UriListDrivesTest, PathListsGoOutAsFileUrisOfTheirHostPaths) {
    platform::ScopedCodePage codePage(platform::kCodePageUtf8);
    const std::string list =
        platform::MakePathList({"P:\\動画\\CLIP.MP4", "::{20D04FE0-3AEA-1069}", "P:\\notes.txt"});
    // CLIP.MP4 comes out as clip.mp4, the name on the disk. The "::{" entry names a shell item
    // without a host path and is skipped.
    EXPECT_EQ(platform::PathListToUriList(list.data(), list.size()),
              Uri("動画/clip.mp4") + "\r\n" + Uri("notes.txt") + "\r\n");
    // A list that does not end within its buffer gives nothing rather than a cut entry.
    EXPECT_EQ(platform::PathListToUriList(list.data(), 5), "");
    // The round trip gives the list as the disk knows it, so it differs from the input in the case
    // of the name and in the missing shell item.
    EXPECT_EQ(platform::UriListToPathList(platform::PathListToUriList(list.data(), list.size())),
              platform::MakePathList({"P:\\動画\\clip.mp4", "P:\\notes.txt"}));
}

} // namespace
