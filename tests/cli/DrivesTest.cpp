/*
 * Checks the drive listing from its parts to the whole: one formatted line, the word for each type
 * of drive, and then the full text for a set of drives. The first two tests hand values straight
 * to the functions and need no drives. The last builds real folders in a temporary directory, maps
 * letters to them through a fake volume service, and installs that service before asking for the
 * listing. The folders found on each drive decide its markers and score, and the listing ends with
 * the folder to start in.
 */
#include "cli/DriveListing.h"
#include "platform/CodePage.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/TempDir.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(DrivesListing, LineHasEveryFieldTabSeparated) {
    struct Case {
        cli::DriveLine line;
        std::string expected;
    };
    // The values stand in the order in which the line prints them. An empty folder, as for a drive
    // that is not ready, is printed as "-" so that the last field is never blank. In the last case
    // newline, tab and backslash become their octal codes: 10 is \012, 9 is \011 and 92 is \134.
    const Case cases[] = {
        {{'F', "removable", true, 7, true, 8, "/media/user/PSP STICK"},
         "F:\tremovable\tready\tmarkers=7\tpsp=yes\tscore=8\t/media/user/PSP STICK"},
        {{'E', "removable", false, 0, false, -4, ""},
         "E:\tremovable\tnot-ready\tmarkers=0\tpsp=no\tscore=-4\t-"},
        {{'C', "fixed", true, 0, false, 0, "/"}, "C:\tfixed\tready\tmarkers=0\tpsp=no\tscore=0\t/"},
        {{'G', "remote", true, 1, false, 1, "/mnt/ビデオ"},
         "G:\tremote\tready\tmarkers=1\tpsp=no\tscore=1\t/mnt/ビデオ"},
        // A host name cannot start a new line or field, nor fake an escape.
        {{'H', "fixed", true, 0, false, 0, "/mnt/a\nZ:\tb\\c"},
         "H:\tfixed\tready\tmarkers=0\tpsp=no\tscore=0\t/mnt/a\\012Z:\\011b\\134c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::FormatDriveLine(c.line), c.expected);
    }
}

TEST(DrivesListing, TypeWordsNameEachKindOfDrive) {
    struct Case {
        unsigned driveType;
        bool floppy;
        const char* expected;
    };
    // A floppy drive has the removable type as well, so the flag has to take precedence over the
    // type.
    const Case cases[] = {
        {platform::DRIVE_REMOVABLE, false, "removable"}, {platform::DRIVE_FIXED, false, "fixed"},
        {platform::DRIVE_CDROM, false, "cdrom"},         {platform::DRIVE_REMOTE, false, "remote"},
        {platform::DRIVE_REMOVABLE, true, "floppy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::DriveTypeWord(c.driveType, c.floppy), c.expected) << c.driveType;
    }
}

TEST(DrivesListing, ListsLettersInUseInOrderThenTheStartFolder) {
    // The paths are expected unconverted under both code pages, which holds because the names made
    // here are plain ASCII.
    for (unsigned codePage : {platform::kCodePageUtf8, platform::kCodePageShiftJis}) {
        platform::ScopedCodePage scoped(codePage);
        fakes::TempDir temp;
        // What lies in the folders explains the numbers below: PSP alone on G: gives markers=1,
        // PSP/GAME on F: gives 2, and MP_ROOT/100MNV01 beside PSP/GAME on A: gives 4. The floppy
        // still gets psp=no and score=0 despite its markers.
        temp.MakeDir("a/PSP/GAME");
        temp.MakeDir("a/MP_ROOT/100MNV01");
        temp.MakeDir("c/home");
        temp.MakeDir("d");
        temp.MakeDir("f/PSP/GAME");
        temp.MakeDir("g/PSP");
        const auto host = [&](const char* name) { return (temp.Path() / name).string(); };

        fakes::FakeVolumes volumes;
        // G is added before F, so the expected order shows that lines follow the letters and not
        // the order of adding.
        volumes.AddFloppy('A', host("a"))
            .Add('C', platform::DRIVE_FIXED, host("c"))
            .Add('D', platform::DRIVE_CDROM, host("d"))
            .AddEmpty('E')
            .Add('G', platform::DRIVE_REMOTE, host("g"))
            .Add('F', platform::DRIVE_REMOVABLE, host("f"));
        // Declared after the volumes, so it is destroyed before them at the end of each round.
        platform::ScopedVolumeService guard(volumes);

        // Unused letters such as B get no line, while the empty slot E: does. The start folder is
        // on F:, whose score of 3 is the highest here.
        const std::string expected = "A:\tfloppy\tready\tmarkers=4\tpsp=no\tscore=0\t" + host("a") + "\n" +
                                     "C:\tfixed\tready\tmarkers=0\tpsp=no\tscore=0\t" + host("c") + "\n" +
                                     "D:\tcdrom\tready\tmarkers=0\tpsp=no\tscore=0\t" + host("d") + "\n" +
                                     "E:\tremovable\tnot-ready\tmarkers=0\tpsp=no\tscore=-4\t-\n" +
                                     "F:\tremovable\tready\tmarkers=2\tpsp=yes\tscore=3\t" + host("f") +
                                     "\n" + "G:\tremote\tready\tmarkers=1\tpsp=no\tscore=1\t" + host("g") +
                                     "\n" + "start: F:\\\n";
        EXPECT_EQ(cli::ListDrives(), expected) << codePage;
    }
}

} // namespace
