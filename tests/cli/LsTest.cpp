/*
 * Checks what ls prints for a location: the words for an item's flags, the list itself, and the
 * one error line when there is no list. The fixture lays out a stick in a temporary folder and
 * puts it behind P: through a fake volume service, with E: left empty. The tests then call the
 * listing function directly with two values, the argument as the user typed it and the location it
 * stands for. Most cases run in UTF-8 and again in Shift-JIS, since the output must be in the
 * terminal's encoding.
 */
#include "cli/LsLines.h"
#include "platform/CodePage.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/TempDir.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using platform::kCodePageShiftJis;
using platform::kCodePageUtf8;

TEST(LsFlags, FlagsWordsNameTheFolderAndFileSystemBits) {
    struct Case {
        uint32_t flags;
        const char* expected;
    };
    // No known bit at all gives "-", so the field is never empty. With both bits set, folder comes
    // first, joined by a comma without a space.
    const Case cases[] = {
        {0, "-"},
        {LIDF_FOLDER, "folder"},
        {LIDF_FILESYSTEM, "filesystem"},
        {LIDF_FOLDER | LIDF_FILESYSTEM, "folder,filesystem"},
        {LIDF_FOLDER | 0x1 | 0x100, "folder"}, // bits of no meaning here are not shown
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(cli::FlagsWords(c.flags), c.expected) << c.flags;
    }
}

// A memory stick as P: and an empty card-reader slot as E:.
class LsCommandTest : public ::testing::Test {
protected:
    // The contents are chosen to be awkward: a host name holding a newline and a tab, a thumbnail
    // beside its video, and a title that imitates a second line of output. The volume service is
    // already installed when this body runs, so the drives are added to the service in use.
    LsCommandTest() {
        m_volumes.Add('P', platform::DRIVE_REMOVABLE, m_temp.MakeDir("stick").string()).AddEmpty('E');
        m_temp.MakeDir("stick/MP_ROOT/100MNV01");
        m_temp.MakeDir("stick/MP_ROOT/ビデオ");
        m_temp.WriteFile("stick/MP_ROOT/a\nb\tc", "");
        fakes::WriteTitledMp4(m_temp.Path() / "stick/M4V00001.MP4", u"運動会");
        m_temp.WriteFile("stick/M4V00001.THM", "jpeg");
        fakes::WriteTitledMp4(m_temp.Path() / "stick/M4V00002.MP4", u"two\nP:\\fake\tline");
        m_temp.WriteFile("stick/notes.txt", "text");
    }

    fakes::TempDir m_temp;
    fakes::FakeVolumes m_volumes;
    // Must stay below m_volumes: members are built in order of declaration and destroyed in
    // reverse, so the guard needs the volumes built first and goes away before them.
    platform::ScopedVolumeService m_guard{m_volumes};
};

// The same lines whatever the code page, each in the terminal's encoding, which is that code page.
TEST_F(LsCommandTest, LocationLineThenOneTabSeparatedLinePerItemInListOrder) {
    struct Case {
        const char* name;
        const char* utf8Location;
        std::string expected;
    };
    // The folder comes first and the files follow by the name shown, not the name on the stick:
    // M4V00002, titled "two", stands before M4V00001, titled 運動会. In the name column a backslash
    // is escaped as \134, while the location column keeps its backslashes so that it can be typed
    // back.
    const Case cases[] = {
        // The thumbnail beside its video is left out; a title from a file cannot fake a line, a field
        // or an escape.
        {"stick", "P:\\",
         "location: P:\\\n"
         "MP_ROOT\tP:\\MP_ROOT\tfolder,filesystem\n"
         "notes.txt\tP:\\notes.txt\tfilesystem\n"
         "two\\012P:\\134fake\\011line.MP4\tP:\\M4V00002.MP4\tfilesystem\n"
         "運動会.MP4\tP:\\M4V00001.MP4\tfilesystem\n"},
        // A host name with control bytes is no Windows name and is left out.
        {"control bytes and Japanese in host names", "P:\\MP_ROOT",
         "location: P:\\MP_ROOT\n"
         "100MNV01\tP:\\MP_ROOT\\100MNV01\tfolder,filesystem\n"
         "ビデオ\tP:\\MP_ROOT\\ビデオ\tfolder,filesystem\n"},
        {"drives", "マイ コンピュータ",
         "location: マイ コンピュータ\n"
         "リムーバブル ディスク (E:)\tE:\\\tfolder,filesystem\n"
         "リムーバブル ディスク (P:)\tP:\\\tfolder,filesystem\n"},
    };
    for (unsigned codePage : {kCodePageUtf8, kCodePageShiftJis}) {
        platform::ScopedCodePage scoped(codePage);
        for (const Case& c : cases) {
            // The cases are kept in UTF-8 and converted inside the loop, because the conversion
            // depends on the code page set for this round.
            const std::string location = platform::Ansi(c.utf8Location);
            const cli::CommandOutput output = cli::ListForOutput(location, location);
            EXPECT_EQ(output.status, 0) << c.name << " in " << codePage;
            EXPECT_EQ(output.err, "") << c.name << " in " << codePage;
            EXPECT_EQ(output.out, platform::Ansi(c.expected)) << c.name << " in " << codePage;
        }
    }
}

// A file a copy is writing is not shown; a user's file that only looks like one is, and so is a folder.
TEST_F(LsCommandTest, TemporaryFilesOfACopyAreNotListed) {
    // Only the first of these is hidden: the name needs two numbers joined by a dash and must end
    // in .part. "notes" is no pair of numbers, the third name goes on after .part, and the last
    // has the right form but is a folder.
    m_temp.WriteFile("stick/work/.kolva-copy-123-4.part", "being copied");
    m_temp.WriteFile("stick/work/.kolva-copy-notes.part", "the user's");
    m_temp.WriteFile("stick/work/.kolva-copy-12-3.part.txt", "the user's");
    m_temp.MakeDir("stick/work/.kolva-copy-5-6.part");
    const cli::CommandOutput output = cli::ListForOutput("P:\\work", "P:\\work");
    EXPECT_EQ(output.status, 0);
    EXPECT_EQ(output.out, "location: P:\\work\n"
                          ".kolva-copy-12-3.part.txt\tP:\\work\\.kolva-copy-12-3.part.txt\tfilesystem\n"
                          ".kolva-copy-5-6.part\tP:\\work\\.kolva-copy-5-6.part\tfolder,filesystem\n"
                          ".kolva-copy-notes.part\tP:\\work\\.kolva-copy-notes.part\tfilesystem\n");
}

TEST_F(LsCommandTest, WhatCannotBeListedExitsWithStatusTwoAndOneErrorLine) {
    struct Case {
        const char* name;
        std::string argument;
        std::optional<std::string> location;
        std::string err;
    };
    // No location means that the host path lies on no drive. The message names the argument and
    // not the location, as the last case shows: ./stick/none is reported although P:\none was
    // looked up. An empty slot and an unused letter get different reasons, and two backslashes in
    // a row make an empty name, which is refused before anything is looked up as missing.
    const Case cases[] = {
        {"host path on no drive", "/elsewhere/x", std::nullopt,
         "kolva-cli: cannot list /elsewhere/x: not on any drive\n"},
        {"newline in the argument", "/x\ny", std::nullopt,
         "kolva-cli: cannot list /x\\012y: not on any drive\n"},
        {"missing folder", "P:\\none", "P:\\none",
         "kolva-cli: cannot list P:\\none: No such file or directory\n"},
        {"a file", "P:\\notes.txt", "P:\\notes.txt",
         "kolva-cli: cannot list P:\\notes.txt: Not a directory\n"},
        {"drive without a medium", "E:\\", "E:\\", "kolva-cli: cannot list E:\\: No medium found\n"},
        {"letter not in use", "Q:\\", "Q:\\", "kolva-cli: cannot list Q:\\: No such device\n"},
        {"empty name in the path", "P:\\MP_ROOT\\\\100MNV01", "P:\\MP_ROOT\\\\100MNV01",
         "kolva-cli: cannot list P:\\MP_ROOT\\\\100MNV01: not a valid location\n"},
        {"special folder the system lacks", "", platform::Ansi("コントロール パネル"),
         "kolva-cli: cannot list : no such folder on this system\n"},
        {"host path of a missing folder", "./stick/none", "P:\\none",
         "kolva-cli: cannot list ./stick/none: No such file or directory\n"},
    };
    for (unsigned codePage : {kCodePageUtf8, kCodePageShiftJis}) {
        platform::ScopedCodePage scoped(codePage);
        for (const Case& c : cases) {
            const cli::CommandOutput output = cli::ListForOutput(c.argument, c.location);
            EXPECT_EQ(output.status, 2) << c.name << " in " << codePage;
            // Not even the "location:" line may appear when the listing fails, so a script reading
            // the output never sees half a list.
            EXPECT_EQ(output.out, "") << c.name << " in " << codePage;
            EXPECT_EQ(output.err, c.err) << c.name << " in " << codePage;
        }
    }
}

TEST_F(LsCommandTest, ShiftJisLocationInAnErrorIsShownAsTyped) {
    platform::ScopedCodePage codePage(kCodePageShiftJis);
    // Written as bytes because the source itself is UTF-8. The second byte of each character (72,
    // 66, 49) is also an ASCII letter, so the text survives only if the bytes are read in pairs.
    const std::string location = "P:\\\x83\x72\x83\x66\x83\x49"; // ビデオ, which does not exist here
    const cli::CommandOutput output = cli::ListForOutput(location, location);
    EXPECT_EQ(output.status, 2);
    // Compared without conversion, since the location is in Shift-JIS already; bytes beyond ASCII
    // must not come out as octal codes.
    EXPECT_EQ(output.err, "kolva-cli: cannot list " + location + ": No such file or directory\n");
}

} // namespace
