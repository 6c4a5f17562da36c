/*
 * Checks how drives are scored, recognised as a memory stick and chosen as the start folder. Each
 * test describes drives by letter, kind, marker folders and free-space answer; a helper turns them
 * into real temporary folders and a fake volume table, which it installs for as long as it lives.
 * The functions under test take at most a drive index or a type name and find the table through
 * that installation. A wrapper around the fake table can make the first free-space query fail,
 * which separates a drive that is briefly unready from one that stays so.
 */
#include "psp/DriveDetection.h"

#include "platform/CodePage.h"
#include "platform/Volumes.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/TempDir.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

enum class Kind { Fixed, Removable, Remote, Cdrom, Floppy, Empty };
// How the drive answers the free-space query: with usable numbers, with zero sizes, never, or only
// from the second query on.
enum class Answer { Sane, Insane, Failed, FailedOnce };

// Host folders below the drive root; parents are made too, so "PSP/GAME" gives two marker folders.
using Folders = std::vector<std::string>;
const Folders kNone = {};
// Five paths make seven marker folders, because the parents MP_ROOT and PSP count too: MP_ROOT,
// 100MNV01, PSP, GAME, MUSIC, PHOTO and SAVEDATA.
const Folders kAllSeven = {"MP_ROOT/100MNV01", "PSP/GAME", "PSP/MUSIC", "PSP/PHOTO", "PSP/SAVEDATA"};
const Folders kVideoOnly = {"MP_ROOT/100MNV01"};
const Folders kPspOnly = {"PSP"};
// Two markers, as many as kVideoOnly has, which lets the start folder test build a tie.
const Folders kGame = {"PSP/GAME"};
// Folders of a camera card, none of them a marker.
const Folders kOrdinaryCard = {"DCIM/100CANON", "MISC"};

struct DriveSpec {
    char letter;
    Kind kind;
    Folders folders;
    // Last and with a default, so a row names it only when the drive misbehaves.
    Answer answer = Answer::Sane;
};

// Wraps the fake table so that a drive can fail its first free-space query only, as a slow network
// drive or a card just being inserted might.
class FlakyVolumes final : public platform::IVolumeService {
public:
    explicit FlakyVolumes(fakes::FakeVolumes& inner) : m_inner(inner) {}
    void FailOnce(int index) { m_failOnce.insert(index); }

    uint32_t GetLogicalDrives() override { return m_inner.GetLogicalDrives(); }
    // Passed through even while a free-space failure is pending, so the drive's type stays known
    // when its first query fails.
    std::optional<platform::VolumeEntry> GetVolume(int index) override { return m_inner.GetVolume(index); }
    std::optional<platform::DiskGeometry> GetDiskFreeSpace(int index) override {
        // erase returns 1 only while the index is still in the set and removes it in the same
        // step, so the second query for that drive reaches the inner table.
        if (m_failOnce.erase(index) != 0) {
            return std::nullopt;
        }
        return m_inner.GetDiskFreeSpace(index);
    }

private:
    fakes::FakeVolumes& m_inner;
    std::set<int> m_failOnce;
};

// A volume table of fake drives over fresh temporary folders, installed for its lifetime.
class TestDrives {
public:
    void Add(const DriveSpec& drive) {
        // Each drive gets a host folder named after its letter, so E: with "PSP/GAME" becomes
        // E/PSP/GAME in the temporary folder.
        const std::string root = m_temp.MakeDir(std::string(1, drive.letter)).string();
        for (const auto& folder : drive.folders) {
            m_temp.MakeDir(std::string(1, drive.letter) + "/" + folder);
        }
        switch (drive.kind) {
        case Kind::Fixed:
            m_volumes.Add(drive.letter, platform::DRIVE_FIXED, root);
            break;
        case Kind::Removable:
            m_volumes.Add(drive.letter, platform::DRIVE_REMOVABLE, root);
            break;
        case Kind::Remote:
            m_volumes.Add(drive.letter, platform::DRIVE_REMOTE, root);
            break;
        case Kind::Cdrom:
            m_volumes.Add(drive.letter, platform::DRIVE_CDROM, root);
            break;
        case Kind::Floppy:
            m_volumes.AddFloppy(drive.letter, root);
            break;
        case Kind::Empty:
            m_volumes.AddEmpty(drive.letter);
            break;
        }
        switch (drive.answer) {
        case Answer::Sane:
            break;
        case Answer::Insane:
            // The query succeeds here but reports 0 bytes per sector and 0 clusters in total,
            // unlike the next case, where it gives no answer at all.
            m_volumes.SetGeometry(drive.letter, platform::DiskGeometry{64, 0, 10, 0});
            break;
        case Answer::Failed:
            m_volumes.SetGeometry(drive.letter, std::nullopt);
            break;
        case Answer::FailedOnce:
            m_flaky.FailOnce(drive.letter - 'A');
            break;
        }
    }
    void Add(const std::vector<DriveSpec>& drives) {
        for (const auto& drive : drives) {
            Add(drive);
        }
    }
    // This and the next accessor let a test set up what a DriveSpec cannot express, such as a file
    // in place of a marker folder or a letter taken out again.
    fakes::TempDir& Temp() { return m_temp; }
    fakes::FakeVolumes& Volumes() { return m_volumes; }

private:
    // The order of these members matters: the wrapper refers to the fake table and the guard to
    // the wrapper, so they are built in this order and the guard goes first on destruction.
    fakes::TempDir m_temp;
    fakes::FakeVolumes m_volumes;
    FlakyVolumes m_flaky{m_volumes};
    platform::ScopedVolumeService m_guard{m_flaky};
};

struct PspCase {
    const char* name;
    DriveSpec drive;
    int expected;
};

TEST(IsPspDrive, NeedsAReadyRemovableNonFloppyDriveWithAMarkerFolder) {
    TestDrives drives;
    const PspCase cases[] = {
        {"stick with every folder", {'E', Kind::Removable, kAllSeven}, 1},
        {"stick with only PSP", {'F', Kind::Removable, kPspOnly}, 1},
        {"stick with video folders", {'G', Kind::Removable, kVideoOnly}, 1},
        {"folders in lower case", {'H', Kind::Removable, {"psp/game"}}, 1},
        {"ordinary card", {'I', Kind::Removable, kOrdinaryCard}, 0},
        {"fixed disk with every folder", {'J', Kind::Fixed, kAllSeven}, 0},
        {"network drive with every folder", {'K', Kind::Remote, kAllSeven}, 0},
        {"CD with every folder", {'L', Kind::Cdrom, kAllSeven}, 0},
        {"floppy with every folder", {'A', Kind::Floppy, kAllSeven}, 0},
        {"empty slot", {'M', Kind::Empty, kNone}, 0},
        {"zero geometry", {'N', Kind::Removable, kAllSeven, Answer::Insane}, 0},
        // Unready for good: every folder probe reports the drive not ready.
        {"free space always fails", {'O', Kind::Removable, kAllSeven, Answer::Failed}, 0},
        // Seven folders outweigh the lower start of -2; one does not.
        {"free space failed once, seven folders", {'P', Kind::Removable, kAllSeven, Answer::FailedOnce}, 1},
        {"free space failed once, one folder", {'Q', Kind::Removable, kPspOnly, Answer::FailedOnce}, 0},
    };
    for (const auto& c : cases) {
        // The drives pile up in one table. That is harmless because each case has its own letter
        // and IsPspDrive is asked about that letter alone.
        drives.Add(c.drive);
        EXPECT_EQ(IsPspDrive(c.drive.letter - 'A'), c.expected) << c.name;
    }
}

TEST(IsPspDrive, MarkerMustBeAFolder) {
    TestDrives drives;
    // Goes around Add, which can only make folders, to put a plain file where the marker is
    // expected.
    drives.Temp().WriteFile("E/PSP", "not a folder");
    drives.Volumes().Add('E', platform::DRIVE_REMOVABLE, (drives.Temp().Path() / "E").string());
    EXPECT_EQ(IsPspDrive(4), 0);
}

TEST(IsPspDrive, IndexOutsideTheAlphabetNamesNoDrive) {
    TestDrives drives;
    // Full sticks sit at both ends of the alphabet, so an index that wrapped or was clamped to the
    // nearest letter would give 1 instead of 0.
    drives.Add(std::vector<DriveSpec>{{'A', Kind::Removable, kAllSeven}, {'Z', Kind::Removable, kAllSeven}});
    for (int index : {-1, 26, 1000}) {
        EXPECT_EQ(IsPspDrive(index), 0) << index;
        EXPECT_FALSE(ScoreDrive(index).compared) << index;
    }
    EXPECT_EQ(IsPspDrive(0), 1);
    EXPECT_EQ(IsPspDrive(25), 1);
    EXPECT_EQ(IsPspDrive(1), 0); // B: not in use
}

struct ScoreCase {
    const char* name;
    DriveSpec drive;
    // Listed as score, compared and markers. A false second value means the drive takes no part in
    // the choice of the start folder, whatever its score.
    DriveScore expected;
};

// A removable drive earns 1 point and each marker 1 more, so a full stick has 1 + 7 = 8. A failed
// first free-space query costs 5: the full stick falls to 3, and an empty slot, with no markers,
// ends at 1 - 5 = -4. With zero geometry the removable point stands but no marker is counted. CDs
// and floppies stay at 0 despite their folders.
TEST(ScoreDrive, CountsRemovableAndEachMarkerFolder) {
    TestDrives drives;
    const ScoreCase cases[] = {
        {"stick with every folder", {'E', Kind::Removable, kAllSeven}, {8, true, 7}},
        {"stick with video folders", {'F', Kind::Removable, kVideoOnly}, {3, true, 2}},
        {"ordinary card", {'G', Kind::Removable, kOrdinaryCard}, {1, true, 0}},
        {"fixed disk with every folder", {'H', Kind::Fixed, kAllSeven}, {7, true, 7}},
        {"network drive with PSP", {'I', Kind::Remote, kPspOnly}, {1, true, 1}},
        {"fixed disk", {'J', Kind::Fixed, kNone}, {0, true, 0}},
        {"CD with every folder", {'K', Kind::Cdrom, kAllSeven}, {0, false, 0}},
        {"floppy with every folder", {'A', Kind::Floppy, kAllSeven}, {0, false, 0}},
        {"zero geometry", {'L', Kind::Removable, kAllSeven, Answer::Insane}, {1, false, 0}},
        {"empty slot", {'M', Kind::Empty, kNone}, {-4, true, 0}},
        {"free space always fails", {'N', Kind::Fixed, kAllSeven, Answer::Failed}, {-5, true, 0}},
        {"free space failed once", {'O', Kind::Removable, kAllSeven, Answer::FailedOnce}, {3, true, 7}},
        {"letter not in use", {'P', Kind::Fixed, kNone}, {0, false, 0}},
    };
    for (const auto& c : cases) {
        drives.Add(c.drive);
        // A DriveSpec always yields a drive, so an unused letter is made by adding P: and taking
        // it out again before scoring.
        if (c.drive.letter == 'P') {
            drives.Volumes().Remove('P');
        }
        const DriveScore score = ScoreDrive(c.drive.letter - 'A');
        EXPECT_EQ(score.score, c.expected.score) << c.name;
        EXPECT_EQ(score.compared, c.expected.compared) << c.name;
        EXPECT_EQ(score.markers, c.expected.markers) << c.name;
    }
}

struct StartCase {
    const char* name;
    std::vector<DriveSpec> drives;
    const char* expected;
};

TEST(FindStartFolder, ChoosesTheRootOfTheBestDrive) {
    const StartCase cases[] = {
        {"no drives at all", {}, "C:\\"},
        {"fixed drives only", {{'C', Kind::Fixed, kNone}, {'D', Kind::Fixed, kNone}}, "C:\\"},
        {"card reader with a card and a stick",
         {{'C', Kind::Fixed, kNone}, {'E', Kind::Removable, kOrdinaryCard}, {'F', Kind::Removable, kGame}},
         "F:\\"},
        {"two sticks of equal score",
         {{'C', Kind::Fixed, kNone}, {'G', Kind::Removable, kVideoOnly}, {'H', Kind::Removable, kGame}},
         "G:\\"},
        {"better stick later", {{'E', Kind::Removable, kPspOnly}, {'F', Kind::Removable, kAllSeven}}, "F:\\"},
        {"ordinary card beats a bare fixed disk",
         {{'C', Kind::Fixed, kNone}, {'E', Kind::Removable, kOrdinaryCard}},
         "E:\\"},
        {"floppy with every folder is not compared",
         {{'A', Kind::Floppy, kAllSeven}, {'C', Kind::Fixed, kNone}},
         "C:\\"},
        {"CD with every folder is not compared",
         {{'C', Kind::Fixed, kNone}, {'D', Kind::Cdrom, kAllSeven}},
         "C:\\"},
        {"stick with zero geometry is not compared",
         {{'C', Kind::Fixed, kNone}, {'E', Kind::Removable, kAllSeven, Answer::Insane}},
         "C:\\"},
        {"empty card slot", {{'C', Kind::Fixed, kNone}, {'E', Kind::Empty, kNone}}, "C:\\"},
        {"fixed disk with folders scores one per folder",
         {{'C', Kind::Fixed, kNone}, {'D', Kind::Fixed, kVideoOnly}, {'E', Kind::Removable, kNone}},
         "D:\\"},
        {"A: scoring above 0 is compared before C",
         {{'A', Kind::Removable, kVideoOnly}, {'C', Kind::Fixed, kNone}},
         "A:\\"},
        {"C: counts from its own turn on",
         {{'A', Kind::Removable, kVideoOnly}, {'C', Kind::Fixed, kAllSeven}},
         "C:\\"},
        {"B: ordinary card before C", {{'B', Kind::Removable, kNone}, {'C', Kind::Fixed, kNone}}, "B:\\"},
        {"C: missing, nothing qualifies", {{'D', Kind::Fixed, kNone}, {'E', Kind::Remote, kNone}}, "C:\\"},
        {"unready C: gives way to a fixed disk",
         {{'C', Kind::Fixed, kNone, Answer::Failed}, {'E', Kind::Fixed, kNone}},
         "E:\\"},
        // D: is not in use; starting there would show nothing.
        {"unready C: never gives way to a letter not in use",
         {{'C', Kind::Fixed, kNone, Answer::Failed}},
         "C:\\"},
        {"stick whose free space failed once still counts its folders",
         {{'C', Kind::Fixed, kPspOnly}, {'E', Kind::Removable, kAllSeven, Answer::FailedOnce}},
         "E:\\"},
    };
    for (const auto& c : cases) {
        // Built anew for each case, because FindStartFolder looks at the whole table and drives
        // left from an earlier row would compete.
        TestDrives drives;
        drives.Add(c.drives);
        EXPECT_EQ(FindStartFolder(), c.expected) << c.name;
    }
}

struct FloppyNameCase {
    unsigned codePage;
    std::string typeName;
    bool expected;
};

// The name must hold the whole word in full-width or half-width katakana, wherever it stands.
// Without its final long-vowel mark the word does not match in either form.
TEST(IsFloppyTypeName, MatchesBothKatakanaFormsInTheAnsiCodePage) {
    using platform::kCodePageShiftJis;
    using platform::kCodePageUtf8;
    const FloppyNameCase cases[] = {
        {kCodePageUtf8, "3.5 インチ フロッピー ディスク ドライブ", true},
        {kCodePageUtf8, "ﾌﾛｯﾋﾟｰ ﾃﾞｨｽｸ", true},
        {kCodePageUtf8, "リムーバブル ディスク", false},
        {kCodePageUtf8, "フロッピ", false},
        {kCodePageUtf8, "ﾌﾛｯﾋﾟ", false},
        {kCodePageUtf8, "", false},
        // The same names as Shift-JIS bytes.
        {kCodePageShiftJis, "\x83\x74\x83\x8D\x83\x62\x83\x73\x81\x5B", true},
        {kCodePageShiftJis, "3.5 \xCC\xDB\xAF\xCB\xDF\xB0", true},
        {kCodePageShiftJis, "3.5 \xCC\xDB\xAF\xCB\xDF", false},
        {kCodePageShiftJis, "\x83\x8A\x83\x80\x81\x5B\x83\x6F\x83\x75\x83\x8B", false},
        // UTF-8 text is not what a Shift-JIS system reports.
        {kCodePageShiftJis, "フロッピー", false},
    };
    for (const auto& c : cases) {
        // Set before the call, because the same bytes match or not depending on the active code
        // page, as the last row shows.
        platform::ScopedCodePage codePage(c.codePage);
        EXPECT_EQ(IsFloppyTypeName(c.typeName), c.expected) << c.typeName << " in " << c.codePage;
    }
}

TEST(IsPspDrive, FloppyIsRecognisedUnderEitherCodePage) {
    for (unsigned codePage : {platform::kCodePageShiftJis, platform::kCodePageUtf8}) {
        platform::ScopedCodePage scoped(codePage);
        TestDrives drives;
        // Both drives hold the same seven folders. If the floppy were scored like a stick, the two
        // would tie at 8 and A:, being first, would become the start folder.
        drives.Add(std::vector<DriveSpec>{{'A', Kind::Floppy, kAllSeven}, {'E', Kind::Removable, kAllSeven}});
        EXPECT_EQ(IsPspDrive(0), 0) << codePage;
        EXPECT_EQ(IsPspDrive(4), 1) << codePage;
        EXPECT_EQ(FindStartFolder(), "E:\\") << codePage;
    }
}

} // namespace
