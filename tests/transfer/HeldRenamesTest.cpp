/*
 * Follows title renames from the drop until the files have their own names again. HoldRenames
 * takes the renames over, CheckHeldRenames is asked again and again with a time and answers
 * whether the hold still stands, and the restore functions and MountsChanged end it in other ways.
 * Times are offsets from m_t0, so hours pass without waiting, while the reads are real opens and
 * closes on disk. The hold is shared by the whole program, so each test must leave nothing held
 * for the next.
 */
#include "transfer/HeldRenames.h"

#include "tests/transfer/TitledStick.h"
#include "transfer/HoldDecision.h"

#include <fstream>

namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;
namespace fs = std::filesystem;
using transfertest::TitledStick;

class HeldRenamesTest : public TitledStick {
protected:
    // Runs before the base class is destroyed, so the names go back while the stick's folder is
    // still there, even after a test that failed half way.
    ~HeldRenamesTest() override { RestoreAllRenames(); }

    // The two videos and their thumbnails out under their titles, as after a drag.
    TitleRenames Rename() {
        std::string buffer = Buffer({"M4V00001.MP4", "M4V00001.THM", "M4V00002.MP4", "M4V00002.THM"});
        TitleRenames renames = TitleRenames::Make(buffer.data(), buffer.size());
        // A file left without a title would make the later checks wait for fewer files than they
        // assume.
        EXPECT_EQ(renames.Entries().size(), 4u);
        return renames;
    }

    bool TitlesOut() const { return fs::exists(Host("花火.MP4")) && fs::exists(Host("海.THM")); }
    bool NamesBack() const {
        // All four names must be back and the journal gone as well; names alone are not the end of
        // a hold.
        return fs::exists(Host("M4V00001.MP4")) && fs::exists(Host("M4V00001.THM")) &&
               fs::exists(Host("M4V00002.MP4")) && fs::exists(Host("M4V00002.THM")) && Journals().empty();
    }
    void ReadAll(std::initializer_list<const char*> names) const {
        for (const char* name : names) {
            // Opening is enough to count as a read: no byte is taken, and the stream closes the
            // file at the end of each round.
            std::ifstream in(Host(name));
        }
    }

    const std::chrono::steady_clock::time_point m_t0 = std::chrono::steady_clock::now();
};

TEST_F(HeldRenamesTest, NamesGoBackOnceTheReceiverHasReadEveryFile) {
    TitleRenames renames = Rename();
    // The watch has to start before the first read; the hold then takes it over with what it has
    // already seen.
    auto watch = WatchTitleFiles(renames);
    ReadAll({"花火.MP4"}); // read during the drop already
    HoldRenames(std::move(renames), std::move(watch), m_t0);
    EXPECT_TRUE(CheckHeldRenames(m_t0 + seconds(2)));
    ReadAll({"花火.THM", "海.MP4", "海.THM"});
    // This check takes in the last three reads and counts them from its own time, 3 s. The hold
    // ends one second later: it still stands at 3.9 s and is over at 4 s.
    EXPECT_TRUE(CheckHeldRenames(m_t0 + seconds(3)));
    EXPECT_TRUE(TitlesOut());
    EXPECT_TRUE(CheckHeldRenames(m_t0 + seconds(3) + milliseconds(900)));
    EXPECT_FALSE(CheckHeldRenames(m_t0 + seconds(4)));
    EXPECT_FALSE(HasHeldRenames());
    EXPECT_TRUE(NamesBack());
}

TEST_F(HeldRenamesTest, AReceiverThatReadsNothingOrStopsHalfWayIsWaitedForTheQuietTime) {
    constexpr auto kQuiet = HoldDecision::kQuietTime;
    // No watch is handed in, yet the reads made after such a hold are noticed, as the second half
    // of this test shows.
    HoldRenames(Rename(), nullptr, m_t0);
    EXPECT_TRUE(CheckHeldRenames(m_t0 + kQuiet - seconds(1)));
    EXPECT_FALSE(CheckHeldRenames(m_t0 + kQuiet));
    EXPECT_TRUE(NamesBack());

    HoldRenames(Rename(), nullptr, m_t0);
    ReadAll({"花火.MP4", "花火.THM"});
    // The two reads are taken in here, so the quiet time starts again at 5 s: the names are still
    // held at 4 s + kQuiet and go back at 5 s + kQuiet. With two of four files unread, the short
    // wait of one second does not apply.
    EXPECT_TRUE(CheckHeldRenames(m_t0 + seconds(5)));
    EXPECT_TRUE(CheckHeldRenames(m_t0 + seconds(4) + kQuiet));
    EXPECT_FALSE(CheckHeldRenames(m_t0 + seconds(5) + kQuiet));
    EXPECT_TRUE(NamesBack());
}

TEST_F(HeldRenamesTest, AFileBeingCopiedHoldsTheNamesForAsLongAsItIsOpen) {
    HoldRenames(Rename(), nullptr, m_t0);
    {
        std::ifstream copying(Host("海.MP4"));
        EXPECT_TRUE(CheckHeldRenames(m_t0 + seconds(1)));
        // Far beyond the quiet time, which does not run while a file is open.
        EXPECT_TRUE(CheckHeldRenames(m_t0 + hours(5)));
        EXPECT_TRUE(TitlesOut());
    }
    // Closed: the other files are still to be read, and are waited for.
    EXPECT_TRUE(CheckHeldRenames(m_t0 + hours(5)));
    // The close was taken in by the check at five hours, so the quiet time runs from there and not
    // from the opening.
    EXPECT_FALSE(CheckHeldRenames(m_t0 + hours(5) + HoldDecision::kQuietTime));
    EXPECT_TRUE(NamesBack());
}

TEST_F(HeldRenamesTest, AnythingThatTouchesFilesOrEndsTheProgramPutsTheNamesBackAtOnce) {
    HoldRenames(Rename(), nullptr, m_t0);
    EXPECT_TRUE(HasHeldRenames());
    RestoreHeldRenames();
    EXPECT_FALSE(HasHeldRenames());
    EXPECT_TRUE(NamesBack());
    RestoreHeldRenames(); // nothing held: nothing happens
    // The answer is false with nothing held, the same as for a hold that has just ended.
    EXPECT_FALSE(CheckHeldRenames(m_t0));

    // A new hold puts the one before back first.
    std::string first = Buffer({"M4V00001.MP4"});
    HoldRenames(TitleRenames::Make(first.data(), first.size()), nullptr, m_t0);
    std::string second = Buffer({"M4V00002.MP4"});
    HoldRenames(TitleRenames::Make(second.data(), second.size()), nullptr, m_t0);
    EXPECT_TRUE(fs::exists(Host("M4V00001.MP4")));
    EXPECT_TRUE(fs::exists(Host("海.MP4")));

    // The end of the program: the held names and those of a drag still going on.
    std::string dragged = Buffer({"M4V00001.MP4"});
    // The hold covers only M4V00002.MP4 by now, so M4V00001.MP4 is free for a drag of its own.
    TitleRenames live = TitleRenames::Make(dragged.data(), dragged.size());
    EXPECT_TRUE(fs::exists(Host("花火.MP4")));
    RestoreAllRenames();
    EXPECT_FALSE(HasHeldRenames());
    // The renames were never handed over, yet RestoreAllRenames reaches them and empties the
    // object, leaving it nothing to undo later.
    EXPECT_TRUE(live.Empty());
    EXPECT_TRUE(NamesBack());
}

// The stick taken out while the names are held: they wait for it, and go back when it is there again.
TEST_F(HeldRenamesTest, NamesOnAStickTakenOutGoBackWhenItIsThereAgain) {
    HoldRenames(Rename(), nullptr, m_t0);
    MountsChanged(); // a change elsewhere: the hold stands
    EXPECT_TRUE(HasHeldRenames());

    // Moving the folder behind P: away is what pulling the stick looks like to the program.
    fs::rename(m_temp.Path() / "stick", m_temp.Path() / "pulled");
    MountsChanged();
    EXPECT_FALSE(HasHeldRenames());
    // The hold is given up, but its four names move to the waiting list, each with the folder it
    // belongs to.
    ASSERT_EQ(HeldNames().waiting.size(), 4u);
    EXPECT_EQ(HeldNames().waiting[0].where, "P:\\MP_ROOT\\100MNV01");
    // One journal serves the whole set and is kept for as long as the names wait.
    EXPECT_EQ(Journals().size(), 1u);
    MountsChanged(); // still away
    EXPECT_EQ(HeldNames().waiting.size(), 4u);

    fs::rename(m_temp.Path() / "pulled", m_temp.Path() / "stick");
    MountsChanged();
    EXPECT_TRUE(HeldNames().waiting.empty());
    EXPECT_EQ(HeldNames().putBack.size(), 4u);
    EXPECT_TRUE(HeldNames().stranded.empty());
    EXPECT_TRUE(NamesBack());
}

TEST_F(HeldRenamesTest, ANameThatCannotBeGivenBackIsToldWithItsFolder) {
    const std::vector<std::pair<const char*, bool>> whens = {{"while the names are held", false},
                                                             {"while the stick is away", true}};
    for (const auto& [why, pulled] : whens) {
        HoldRenames(Rename(), nullptr, m_t0);
        // Taken after the hold began, so that only what happens on the way back can raise it.
        const uint64_t version = HeldNames().version;
        if (pulled) {
            fs::rename(m_temp.Path() / "stick", m_temp.Path() / "pulled");
            MountsChanged();
            // Written under the moved folder, as the stick's own path does not exist at this
            // point.
            fakes::WriteBytes(m_temp.Path() / "pulled/MP_ROOT/100MNV01/M4V00001.MP4", "recorded since");
            fs::rename(m_temp.Path() / "pulled", m_temp.Path() / "stick");
            MountsChanged();
        } else {
            fakes::WriteBytes(Host("M4V00001.MP4"), "recorded since");
            RestoreHeldRenames();
        }
        EXPECT_GT(HeldNames().version, version) << why;
        // Only the name that was taken is stranded; the other three go back, and the file in the
        // way is not replaced.
        ASSERT_EQ(HeldNames().stranded.size(), 1u) << why;
        EXPECT_EQ(HeldNames().stranded[0].entry.titlePath, Host("花火.MP4").string()) << why;
        EXPECT_EQ(HeldNames().stranded[0].where, "P:\\MP_ROOT\\100MNV01") << why;
        EXPECT_TRUE(HeldNames().waiting.empty()) << why;
        EXPECT_TRUE(fs::exists(Host("M4V00001.THM"))) << why;
        EXPECT_TRUE(fs::exists(Host("花火.MP4"))) << why;
        // Undone by hand, for the next round.
        fs::remove(Host("M4V00001.MP4"));
        fs::rename(Host("花火.MP4"), Host("M4V00001.MP4"));
        // A journal that still lists the stranded name would carry over into the next round.
        for (const fs::path& journal : Journals()) {
            fs::remove(journal);
        }
    }
}

TEST_F(HeldRenamesTest, OnlyAListingOfTheirFolderPutsTheNamesBack) {
    HoldRenames(Rename(), nullptr, m_t0);
    m_temp.MakeDir("stick/MP_ROOT/100MNV02");
    // The parent, a sibling folder, the root and a label that is no path: none of them lists the
    // renamed files, so the hold must stand.
    for (const char* location : {"P:\\MP_ROOT", "P:\\MP_ROOT\\100MNV02", "P:\\", "マイ コンピュータ", ""}) {
        EXPECT_FALSE(RestoreHeldRenamesAt(location)) << location;
        EXPECT_TRUE(HasHeldRenames()) << location;
    }
    // Letter case and a closing backslash make no difference to which folder is meant.
    EXPECT_TRUE(RestoreHeldRenamesAt("p:\\mp_root\\100mnv01\\"));
    EXPECT_FALSE(HasHeldRenames());
    EXPECT_TRUE(NamesBack());
    EXPECT_FALSE(RestoreHeldRenamesAt("P:\\MP_ROOT\\100MNV01"));
}

} // namespace
