/*
 * Checks that listing the start folder ahead of the window gives the same rows as the window's own
 * listing, and that title names left on disk by a killed process are put back before that listing
 * is made. Open() shows a main dialog, with or without BeginStartAhead() first, and returns the
 * text and parsing name of each row. The prepared listing and the renames outlive a single window,
 * so the fixture clears both after each test.
 */
#include "app/StartAhead.h"

#include "FakeStick.h"
#include "app/CMainDlg.h"
#include "browser/CFileListCtrl.h"
#include "platform/PathList.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/ScopedEnv.h"
#include "transfer/HeldRenames.h"
#include "transfer/TitleRenames.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The start folder found and listed while the window is being made: the window opens on the same
// listing it would make itself, and a killed run's title names are put back before it is made.
namespace {

namespace fs = std::filesystem;

// Both names are compared because they can differ: the titled video reads 花火.MP4 but parses as
// P:\M4V00001.MP4.
struct Shown {
    std::string text;
    std::string parsingName;
    bool operator==(const Shown&) const = default;
};

class StartAheadTest : public ::testing::Test {
protected:
    StartAheadTest() {
        fakes::WriteTitledMp4(m_stick.Stick().Path() / "M4V00001.MP4", u"花火");
        fakes::WriteBytes(m_stick.Stick().Path() / "M4V00001.THM", "thumbnail");
        fakes::WriteBytes(m_stick.Stick().Path() / "notes.txt", "x");
    }
    // The body of a destructor runs before the members go, so the stick and the state directory
    // still exist while the names are put back.
    ~StartAheadTest() override {
        TakeStartAhead();
        RestoreAllRenames();
    }

    // The start window's rows, with icons looked up as drawing them does.
    static std::vector<Shown> Open(bool ahead) {
        if (ahead) {
            // Has to come before the dialog is constructed, which is what takes the prepared
            // listing.
            BeginStartAhead();
        }
        CMainDlg dlg;
        dlg.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        EXPECT_EQ(dlg.m_fileList->GetCurrentPath(), "P:\\");
        std::vector<Shown> shown;
        FileListModel* model = dlg.m_fileList->Model();
        for (int i = 0; i < model->rowCount(); ++i) {
            // Asking for the decoration makes the model look the icon up, as painting the row
            // would.
            EXPECT_FALSE(model->index(i).data(Qt::DecorationRole).isNull());
            shown.push_back({model->Row(i)->text, model->Row(i)->data.parsingName});
        }
        return shown;
    }

    FakeStick m_stick;
    fakes::TempDir m_state;
    // Initialised from m_state, so it must stay declared after it.
    fakes::ScopedEnv m_stateHome{"XDG_STATE_HOME", m_state.Path().string()};
};

TEST_F(StartAheadTest, WindowOpensOnTheListingItWouldMake) {
    const std::vector<Shown> made = Open(false);
    EXPECT_EQ(Open(true), made);
    EXPECT_EQ(made, (std::vector<Shown>{{"A", "P:\\A"},
                                        {"B", "P:\\B"},
                                        {"MP_ROOT", "P:\\MP_ROOT"},
                                        {"notes.txt", "P:\\notes.txt"},
                                        {"PSP", "P:\\PSP"},
                                        {"花火.MP4", "P:\\M4V00001.MP4"}}));
    EXPECT_FALSE(TakeStartAhead()); // taken by the window
}

TEST_F(StartAheadTest, AKilledRunsTitlesGoBackBeforeTheListing) {
    // The statement runs in a child process. _Exit skips destructors, so the renames are never
    // undone there, just as in a killed run, and the files keep their title names. Exit code 0
    // says that something was renamed.
    EXPECT_EXIT(
        {
            std::string list = platform::MakePathList({"P:\\M4V00001.MP4", "P:\\M4V00001.THM"});
            list.resize(list.size() + 520, '\0');
            TitleRenames renames = TitleRenames::Make(list.data(), list.size());
            std::_Exit(renames.Empty() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    // Without this check the test could pass with nothing to restore.
    ASSERT_TRUE(fs::exists(m_stick.Stick().Path() / "花火.MP4"));
    const std::vector<Shown> shown = Open(true);
    EXPECT_TRUE(fs::exists(m_stick.Stick().Path() / "M4V00001.MP4"));
    ASSERT_FALSE(shown.empty());
    // The parsing name is the restored one, so the listing was made after the file got its name
    // back.
    EXPECT_EQ(shown.back(), (Shown{"花火.MP4", "P:\\M4V00001.MP4"}));
}

} // namespace
