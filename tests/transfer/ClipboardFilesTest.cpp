// The files on the clipboard in the desktops' formats: what is written for a copy and a cut, and what
// is read back from GNOME's, KDE's and a plain uri-list.
#include "transfer/ClipboardFiles.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;
using namespace std::string_literals;

// The input is a uri-list, with CRLF after each line. GNOME's format puts the word for the action
// first, separates lines with a bare LF and has none after the last. The percent escapes are
// passed on as they are.
TEST(ClipboardFilesTest, ACopyAndACutAreWrittenAsTheDesktopsWriteThem) {
    const std::string uris = "file:///home/me/a%20b.txt\r\nfile:///home/me/%E5%8B%95.MP4\r\n";
    EXPECT_EQ(MakeGnomeCopiedFiles(uris, false),
              "copy\nfile:///home/me/a%20b.txt\nfile:///home/me/%E5%8B%95.MP4");
    EXPECT_EQ(MakeGnomeCopiedFiles(uris, true),
              "cut\nfile:///home/me/a%20b.txt\nfile:///home/me/%E5%8B%95.MP4");
    // KDE's mark says only whether it is a cut; the files themselves travel in the uri-list beside
    // it.
    EXPECT_EQ(MakeKdeCutSelection(true), "1");
    EXPECT_EQ(MakeKdeCutSelection(false), "0");
}

// An offer holds, in this order, GNOME's format, the uri-list, KDE's cut mark and plain text.
// GNOME's format is taken first if its first line is known, then the uri-list together with KDE's
// mark. Plain text counts only with the nautilus heading.
TEST(ClipboardFilesTest, FilesAreReadFromWhicheverFormatNamesThem) {
    using Offer = ClipboardOffer;
    // Paths are expected with their escapes decoded, so "b%20c.txt" becomes "b c.txt". The s
    // suffix keeps the NUL at the end of the cut case, where a plain literal would stop short of
    // it.
    const struct {
        const char* what;
        Offer offer;
        std::optional<ClipboardFiles> expected;
    } cases[] = {
        {"GNOME's copy", Offer{"copy\nfile:///a.txt\nfile:///b%20c.txt", {}, {}, {}},
         ClipboardFiles{{"/a.txt", "/b c.txt"}, false}},
        {"GNOME's cut, CRLF and a final NUL", Offer{"cut\r\nfile:///a.txt\r\n\0"s, {}, {}, {}},
         ClipboardFiles{{"/a.txt"}, true}},
        // GNOME's own format says copy, whatever KDE's mark beside it says.
        {"GNOME's before KDE's", Offer{"copy\nfile:///a.txt", "file:///a.txt\r\n", "1", {}},
         ClipboardFiles{{"/a.txt"}, false}},
        {"a uri-list alone is a copy", Offer{{}, "file:///a.txt\r\n# comment\r\nfile:///b.txt", {}, {}},
         ClipboardFiles{{"/a.txt", "/b.txt"}, false}},
        {"KDE's cut", Offer{{}, "file:///a.txt\r\n", "1", {}}, ClipboardFiles{{"/a.txt"}, true}},
        {"KDE's copy", Offer{{}, "file:///a.txt\r\n", "0", {}}, ClipboardFiles{{"/a.txt"}, false}},
        {"an unknown first line falls back to the uri-list",
         Offer{"move\nfile:///x.txt", "file:///a.txt", {}, {}}, ClipboardFiles{{"/a.txt"}, false}},
        {"GNOME Files' text", Offer{{}, {}, {}, "x-special/nautilus-clipboard\ncut\nfile:///a.txt\n"},
         ClipboardFiles{{"/a.txt"}, true}},
        {"plain text is no file", Offer{{}, {}, {}, "file:///a.txt"}, std::nullopt},
        {"other hosts are no local files", Offer{"copy\nfile://server/a.txt", "http://x/a.txt", {}, {}},
         std::nullopt},
        {"nothing offered", Offer{}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ClipboardFiles> files = ReadClipboardFiles(c.offer);
        // Stops the case on a mismatch, so that expected holds a value whenever files does below.
        ASSERT_EQ(files.has_value(), c.expected.has_value());
        if (files) {
            EXPECT_EQ(files->hostPaths, c.expected->hostPaths);
            EXPECT_EQ(files->cut, c.expected->cut);
        }
    }
}

TEST(ClipboardFilesTest, WhatIsWrittenIsReadBack) {
    const std::string uris = "file:///home/me/x.txt\r\n";
    for (const bool cut : {false, true}) {
        // GNOME's format carries both the action and the files, so it is offered alone. KDE's mark
        // needs the uri-list next to it.
        const auto gnome = ReadClipboardFiles({MakeGnomeCopiedFiles(uris, cut), {}, {}, {}});
        const auto kde = ReadClipboardFiles({{}, uris, MakeKdeCutSelection(cut), {}});
        ASSERT_TRUE(gnome && kde);
        EXPECT_EQ(gnome->hostPaths, Strings{"/home/me/x.txt"});
        EXPECT_EQ(gnome->cut, cut);
        EXPECT_EQ(kde->hostPaths, Strings{"/home/me/x.txt"});
        EXPECT_EQ(kde->cut, cut);
    }
}

} // namespace
