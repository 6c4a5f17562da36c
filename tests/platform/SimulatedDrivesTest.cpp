/*
 * These tests feed drive lists as text to ParseSimulatedDrives and compare the two lists it
 * returns, the drives it made and the entries it refused. Entries are parted by semicolons and
 * read as letter, equals sign, kind and, except for an empty drive, a colon and a folder. Both
 * results keep the order of the text, so the tests compare them by position. The home and working
 * folders are passed in as arguments, which keeps the expected paths the same on every machine.
 */
#include "platform/linux/SimulatedDrives.h"

#include <gtest/gtest.h>

namespace {

using platform::host::ParseSimulatedDrives;

TEST(SimulatedDrivesTest, ParsesEveryKindOfEntry) {
    struct Expected {
        char letter;
        unsigned driveType;
        bool floppy;
        bool hasMedium;
        const char* folder;
    };
    // Spaces around an entry are dropped and its letter is raised, so " e=empty " gives E, while
    // the space inside "/a b/c" stays. The trailing slash of "/srv/data/" goes, and the relative
    // "share" is joined to the working folder as "/work/share".
    auto parsed = ParseSimulatedDrives(
        "P=removable:$HOME/psp-stick; e=empty ;D=fixed:/srv/data/;Q=cdrom:~/iso;A=floppy:${HOME};"
        "N=remote:share;R=removable:/a b/c",
        "/home/alice", "/work");
    // A floppy has the same drive type as a removable drive, so only the floppy flag tells them
    // apart.
    const Expected expected[] = {
        {'P', platform::DRIVE_REMOVABLE, false, true, "/home/alice/psp-stick"},
        {'E', platform::DRIVE_REMOVABLE, false, false, ""},
        {'D', platform::DRIVE_FIXED, false, true, "/srv/data"},
        {'Q', platform::DRIVE_CDROM, false, true, "/home/alice/iso"},
        {'A', platform::DRIVE_REMOVABLE, true, true, "/home/alice"},
        {'N', platform::DRIVE_REMOTE, false, true, "/work/share"},
        {'R', platform::DRIVE_REMOVABLE, false, true, "/a b/c"},
    };
    EXPECT_TRUE(parsed.malformed.empty());
    ASSERT_EQ(parsed.drives.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& drive = parsed.drives[i];
        EXPECT_EQ(drive.letter, expected[i].letter) << i;
        EXPECT_EQ(drive.driveType, expected[i].driveType) << i;
        EXPECT_EQ(drive.floppy, expected[i].floppy) << i;
        EXPECT_EQ(drive.hasMedium, expected[i].hasMedium) << i;
        EXPECT_EQ(drive.hostFolder, expected[i].folder) << i;
    }
}

TEST(SimulatedDrivesTest, MalformedEntriesAreSkippedAndNamed) {
    // The second P is refused because the letter is taken, and the first keeps "/ok". The gap in
    // ";;" counts as no entry at all, and "EMPTY" fails because kinds are matched in lower case.
    auto parsed = ParseSimulatedDrives("P=removable:/ok;;PQ=fixed:/x;1=fixed:/x;P=fixed:/again;Z=usb:/x;"
                                       "Y=removable:;X=fixed;W=;V:fixed:/x;U=EMPTY;T=removable:$HOMEX",
                                       "", "/work");
    ASSERT_EQ(parsed.drives.size(), 2u);
    EXPECT_EQ(parsed.drives[0].hostFolder, "/ok");
    EXPECT_EQ(parsed.drives[1].hostFolder, "/work/$HOMEX"); // not $HOME: a relative folder
    std::vector<std::string> expected = {"PQ=fixed:/x", "1=fixed:/x",   "P=fixed:/again",
                                         "Z=usb:/x",    "Y=removable:", "X=fixed",
                                         "W=",          "V:fixed:/x",   "U=EMPTY"};
    EXPECT_EQ(parsed.malformed, expected);
}

// With an empty home, "$HOME/stick" must not turn into "/stick" or fall back to the working
// folder.
TEST(SimulatedDrivesTest, HomeExpansionNeedsAHome) {
    auto parsed = ParseSimulatedDrives("P=removable:$HOME/stick;Q=removable:~", "", "/work");
    EXPECT_TRUE(parsed.drives.empty());
    EXPECT_EQ(parsed.malformed.size(), 2u);
}

TEST(SimulatedDrivesTest, EmptyTextGivesNothing) {
    auto parsed = ParseSimulatedDrives(" ; ;", "/home/alice", "/work");
    EXPECT_TRUE(parsed.drives.empty());
    EXPECT_TRUE(parsed.malformed.empty());
}

} // namespace
