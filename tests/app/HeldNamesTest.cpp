#include "FakeStick.h"
#include "app/CMainDlg.h"
#include "app/Resources.h"
#include "platform/PathList.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/ScopedEnv.h"
#include "transfer/HeldRenames.h"

#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The window and the title names of a drag: none outlives the window, and none a run that was killed.
namespace {

namespace fs = std::filesystem;

class HeldNamesTest : public ::testing::Test {
protected:
    HeldNamesTest() {
        fakes::WriteTitledMp4(Video("M4V00001.MP4"), u"花火");
        fakes::WriteBytes(Video("M4V00001.THM"), "thumbnail");
    }
    ~HeldNamesTest() override { RestoreAllRenames(); }

    fs::path Video(const std::string& name) const {
        return m_stick.Stick().Path() / "MP_ROOT/100MNV01" / name;
    }
    bool NamesAsTheyWere() const {
        return fs::exists(Video("M4V00001.MP4")) && fs::exists(Video("M4V00001.THM")) &&
               !fs::exists(Video("花火.MP4")) && !fs::exists(Video("花火.THM"));
    }
    bool JournalsGone() const {
        return !fs::exists(m_state.Path() / "kolva") || fs::is_empty(m_state.Path() / "kolva");
    }

    // The video and its thumbnail out under the title, as a drag leaves them.
    static TitleRenames Rename() {
        std::string list = platform::MakePathList(
            {"P:\\MP_ROOT\\100MNV01\\M4V00001.MP4", "P:\\MP_ROOT\\100MNV01\\M4V00001.THM"});
        list.resize(list.size() + 520, '\0');
        return TitleRenames::Make(list.data(), list.size());
    }

    // A run that is killed with the titles out: its journal stays behind.
    void KilledRun() {
        EXPECT_EXIT(
            {
                TitleRenames renames = Rename();
                std::_Exit(renames.Empty() ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "");
        ASSERT_TRUE(fs::exists(Video("花火.MP4")));
        ASSERT_FALSE(JournalsGone());
    }

    std::unique_ptr<CMainDlg> Open() {
        auto dlg = std::make_unique<CMainDlg>();
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        return dlg;
    }

    FakeStick m_stick;
    fakes::TempDir m_state;
    fakes::ScopedEnv m_stateHome{"XDG_STATE_HOME", m_state.Path().string()};
};

TEST_F(HeldNamesTest, ClosingTheWindowOrACommandPutsHeldNamesBack) {
    const auto dlg = Open();
    HoldRenames(Rename(), nullptr);
    ASSERT_TRUE(fs::exists(Video("花火.MP4")));
    dlg->OnCommand(ID_VIEW_MODE); // a command that shows nothing new
    EXPECT_TRUE(NamesAsTheyWere());

    HoldRenames(Rename(), nullptr);
    ASSERT_TRUE(fs::exists(Video("花火.MP4")));
    EXPECT_TRUE(dlg->close());
    EXPECT_FALSE(HasHeldRenames());
    EXPECT_TRUE(NamesAsTheyWere());
    EXPECT_TRUE(JournalsGone());
}

TEST_F(HeldNamesTest, TheNextStartPutsBackWhatAKilledRunLeft) {
    KilledRun();
    const auto dlg = Open();
    EXPECT_TRUE(NamesAsTheyWere());
    EXPECT_TRUE(JournalsGone());
    EXPECT_TRUE(dlg->m_statusBar->currentMessage().isEmpty());
}

TEST_F(HeldNamesTest, ANameTakenMeanwhileIsLeftAloneAndTold) {
    KilledRun();
    fakes::WriteBytes(Video("M4V00001.MP4"), "a video recorded since");
    const auto dlg = Open();
    EXPECT_TRUE(fs::exists(Video("花火.MP4")));
    EXPECT_EQ(
        dlg->m_statusBar->currentMessage(),
        QStringLiteral(
            "「花火.MP4」を元の名前「M4V00001.MP4」に戻せませんでした。その名前のファイルがあります。"));
    // The thumbnail's own name was free: it is back.
    EXPECT_TRUE(fs::exists(Video("M4V00001.THM")));
    EXPECT_TRUE(JournalsGone());
}

} // namespace
