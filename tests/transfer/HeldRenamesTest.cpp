#include "transfer/HeldRenames.h"

#include "tests/transfer/TitledStick.h"

#include <fstream>

namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;
namespace fs = std::filesystem;
using transfertest::TitledStick;

class HeldRenamesTest : public TitledStick {
protected:
    ~HeldRenamesTest() override { RestoreAllRenames(); }

    // The two videos and their thumbnails out under their titles, as after a drag.
    TitleRenames Rename() {
        std::string buffer = Buffer({"M4V00001.MP4", "M4V00001.THM", "M4V00002.MP4", "M4V00002.THM"});
        TitleRenames renames = TitleRenames::Make(buffer.data(), buffer.size());
        EXPECT_EQ(renames.Entries().size(), 4u);
        return renames;
    }

    bool TitlesOut() const { return fs::exists(Host("花火.MP4")) && fs::exists(Host("海.THM")); }
    bool NamesBack() const {
        return fs::exists(Host("M4V00001.MP4")) && fs::exists(Host("M4V00001.THM")) &&
               fs::exists(Host("M4V00002.MP4")) && fs::exists(Host("M4V00002.THM")) && Journals().empty();
    }
    void ReadAll(std::initializer_list<const char*> names) const {
        for (const char* name : names) {
            std::ifstream in(Host(name));
        }
    }

    const std::chrono::steady_clock::time_point m_t0 = std::chrono::steady_clock::now();
};

TEST_F(HeldRenamesTest, NamesGoBackOnceTheReceiverHasReadEveryFile) {
    TitleRenames renames = Rename();
    auto watch = WatchTitleFiles(renames);
    ReadAll({"花火.MP4"}); // read during the drop already
    HoldRenames(std::move(renames), std::move(watch), m_t0);
    EXPECT_TRUE(CheckHeldRenames(m_t0 + seconds(2)));
    ReadAll({"花火.THM", "海.MP4", "海.THM"});
    EXPECT_TRUE(CheckHeldRenames(m_t0 + seconds(3)));
    EXPECT_TRUE(TitlesOut());
    EXPECT_TRUE(CheckHeldRenames(m_t0 + seconds(3) + milliseconds(900)));
    EXPECT_FALSE(CheckHeldRenames(m_t0 + seconds(4)));
    EXPECT_FALSE(HasHeldRenames());
    EXPECT_TRUE(NamesBack());
}

TEST_F(HeldRenamesTest, AReceiverThatReadsNothingOrStopsHalfWayIsWaitedForTenSeconds) {
    HoldRenames(Rename(), nullptr, m_t0);
    EXPECT_TRUE(CheckHeldRenames(m_t0 + seconds(9)));
    EXPECT_FALSE(CheckHeldRenames(m_t0 + seconds(10)));
    EXPECT_TRUE(NamesBack());

    HoldRenames(Rename(), nullptr, m_t0);
    ReadAll({"花火.MP4", "花火.THM"});
    EXPECT_TRUE(CheckHeldRenames(m_t0 + seconds(5)));
    EXPECT_TRUE(CheckHeldRenames(m_t0 + seconds(14)));
    EXPECT_FALSE(CheckHeldRenames(m_t0 + seconds(15)));
    EXPECT_TRUE(NamesBack());
}

TEST_F(HeldRenamesTest, AFileBeingCopiedHoldsTheNamesUpToTheLongestHold) {
    HoldRenames(Rename(), nullptr, m_t0);
    std::ifstream copying(Host("海.MP4"));
    EXPECT_TRUE(CheckHeldRenames(m_t0 + seconds(1)));
    EXPECT_TRUE(CheckHeldRenames(m_t0 + minutes(9)));
    EXPECT_TRUE(TitlesOut());
    EXPECT_FALSE(CheckHeldRenames(m_t0 + minutes(10)));
    EXPECT_TRUE(NamesBack());
}

TEST_F(HeldRenamesTest, AnythingThatTouchesFilesOrEndsTheProgramPutsTheNamesBackAtOnce) {
    HoldRenames(Rename(), nullptr, m_t0);
    EXPECT_TRUE(HasHeldRenames());
    RestoreHeldRenames();
    EXPECT_FALSE(HasHeldRenames());
    EXPECT_TRUE(NamesBack());
    RestoreHeldRenames(); // nothing held: nothing happens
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
    TitleRenames live = TitleRenames::Make(dragged.data(), dragged.size());
    EXPECT_TRUE(fs::exists(Host("花火.MP4")));
    RestoreAllRenames();
    EXPECT_FALSE(HasHeldRenames());
    EXPECT_TRUE(live.Empty());
    EXPECT_TRUE(NamesBack());
}

} // namespace
