#include "ListWindow.h"
#include "app/CAddressComboBoxEx.h"
#include "app/CNavToolBar.h"
#include "app/FolderTreePane.h"
#include "app/Resources.h"
#include "platform/CodePage.h"

#include <QStatusBar>
#include <QTreeView>

// The folder tree behind the Folders button: shown and taken away with the button, read folder by
// folder, going where a folder is chosen and following wherever the window goes.

namespace foldertree {

constexpr int kWaitMs = 5000;

const std::string kComputer = "マイ コンピュータ";
const std::string kStick = "リムーバブル ディスク (P:)";
const std::string kSystem = "ローカル ディスク (C:)";

class FolderTreeTest : public ::testing::Test {
protected:
    FolderTreeTest() { window.Stick().WriteFile("A/note.txt", "a file, not a folder"); }

    CMainDlg& Dlg() { return window.Dlg(); }
    CNavButton* FoldersButton() { return Dlg().m_navToolBar->GetButton(ID_VIEW_FOLDERS); }
    FolderTreePane* Pane() { return Dlg().GetFolderTree(); }
    QTreeView* View() { return Pane()->View(); }
    FolderTreeModel* Model() { return Pane()->Model(); }

    void PressFolders() {
        QTest::mouseClick(FoldersButton(), Qt::LeftButton);
        ASSERT_NE(Pane(), nullptr);
    }

    static std::string Text(const QModelIndex& index) { return index.data().toString().toStdString(); }

    /// The texts of the folders below a row, once it has been read.
    std::vector<std::string> Children(const QModelIndex& parent) {
        WaitRead(parent);
        std::vector<std::string> texts;
        for (int row = 0; row < Model()->rowCount(parent); ++row) {
            texts.push_back(Text(Model()->index(row, 0, parent)));
        }
        return texts;
    }

    void WaitRead(const QModelIndex& parent) {
        FolderTreeModel::Node* node = Model()->NodeOf(parent);
        View()->expand(parent); // read when first opened; and its rows are to be seen and clicked
        EXPECT_TRUE(QTest::qWaitFor(
            [node] {
                return node->state != FolderTreeModel::ReadState::Unread &&
                       node->state != FolderTreeModel::ReadState::Reading;
            },
            kWaitMs));
    }

    /// The row reached from the desktop through these texts, reading each folder on the way.
    QModelIndex Row(const std::vector<std::string>& texts) {
        QModelIndex index = Model()->index(0, 0);
        for (const std::string& text : texts) {
            const std::vector<std::string> children = Children(index);
            const auto found = std::find(children.begin(), children.end(), text);
            if (found == children.end()) {
                ADD_FAILURE() << "no folder " << text << " below " << Text(index);
                return {};
            }
            index = Model()->index(static_cast<int>(found - children.begin()), 0, index);
        }
        return index;
    }

    /// The texts from the desktop to the row selected in the tree, once the tree has found it.
    std::vector<std::string> Selected() {
        if (!QTest::qWaitFor([this] { return !Pane()->IsFollowing(); }, kWaitMs)) {
            return {"(still following)"};
        }
        std::vector<std::string> texts;
        const QModelIndexList selected = View()->selectionModel()->selectedIndexes();
        if (selected.size() != 1) {
            return {"(" + std::to_string(selected.size()) + " selected)"};
        }
        for (QModelIndex index = selected.front(); index.parent().isValid(); index = index.parent()) {
            texts.insert(texts.begin(), Text(index));
        }
        return texts;
    }

    void Click(const QModelIndex& index) {
        View()->scrollTo(index);
        // On the part of the name in sight: a long name runs past the viewport's edge, and a click there
        // lands on the sash or the list.
        const QRect seen = View()->visualRect(index).intersected(View()->viewport()->rect());
        ASSERT_FALSE(seen.isEmpty()) << Text(index);
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, seen.center());
    }

    ListWindow window;
};

TEST_F(FolderTreeTest, TheButtonShowsAndTakesAwayTheTreeBesideTheList) {
    const QRect full = window.List().geometry();
    EXPECT_EQ(Pane(), nullptr); // nothing is made or read until the button is pressed
    PressFolders();
    EXPECT_TRUE(FoldersButton()->isChecked());
    ASSERT_TRUE(Pane()->isVisible());
    const QRect tree = Pane()->geometry();
    const QRect list = window.List().geometry();
    EXPECT_EQ(tree.left(), 0);
    EXPECT_GT(tree.width(), 0);
    EXPECT_EQ(tree.top(), full.top());
    EXPECT_EQ(tree.height(), full.height());
    EXPECT_EQ(list.left(), tree.right() + 1);
    EXPECT_EQ(list.right(), full.right());
    EXPECT_EQ(list.top(), full.top());
    EXPECT_EQ(list.height(), full.height());

    QTest::mouseClick(FoldersButton(), Qt::LeftButton);
    EXPECT_FALSE(FoldersButton()->isChecked());
    EXPECT_FALSE(Pane()->isVisible());
    EXPECT_EQ(window.List().geometry(), full);
    // A window made larger while the tree is away gives it all to the list.
    Dlg().resize(Dlg().width() + 40, Dlg().height());
    EXPECT_EQ(window.List().width(), Dlg().width());
    EXPECT_EQ(window.Current(), "P:\\");
    EXPECT_TRUE(window.Back().empty());
}

TEST_F(FolderTreeTest, TheDesktopHoldsMyComputerWithItsDrivesAndTheUsersFolders) {
    PressFolders();
    ASSERT_EQ(Model()->rowCount(), 1);
    const QModelIndex desktop = Model()->index(0, 0);
    EXPECT_EQ(Text(desktop), "デスクトップ");
    // The same folders as the list shows on the desktop, in its order.
    const std::vector<std::string> top = Children(desktop);
    ASSERT_EQ(window.List().NavigateTo("デスクトップ"), 0);
    std::vector<std::string> listed;
    for (int row = 0; row < window.List().Model()->rowCount(); ++row) {
        if (window.List().ItemData(row)->flags & LIDF_FOLDER) {
            listed.push_back(window.List().Model()->index(row).data().toString().toStdString());
        }
    }
    EXPECT_EQ(top, listed);
    for (const char* name : {"ごみ箱", "マイ コンピュータ", "マイ ネットワーク"}) {
        EXPECT_NE(std::find(top.begin(), top.end(), name), top.end()) << name;
    }
    EXPECT_EQ(Children(Row({kComputer})), (std::vector<std::string>{kStick, kSystem}));
}

TEST_F(FolderTreeTest, AFolderOpensToItsFoldersAndNotItsFiles) {
    PressFolders();
    EXPECT_TRUE(Model()->hasChildren(Row({kComputer, kStick, "B"}))); // before it is read
    EXPECT_EQ(Children(Row({kComputer, kStick})), (std::vector<std::string>{"A", "B", "MP_ROOT", "PSP"}));
    EXPECT_EQ(Children(Row({kComputer, kStick, "A"})), std::vector<std::string>{"SUB"});
    // Read, and nothing in it: no arrow any more.
    const QModelIndex b = Row({kComputer, kStick, "B"});
    EXPECT_TRUE(Children(b).empty());
    EXPECT_FALSE(Model()->hasChildren(b));
}

TEST_F(FolderTreeTest, ChoosingAFolderGoesThereAndBackReturns) {
    PressFolders();
    Click(Row({kComputer, kStick, "A", "SUB"}));
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.Current() == "P:\\A\\SUB"; }, kWaitMs));
    EXPECT_EQ(window.Back(), std::vector<std::string>{"P:\\"});
    EXPECT_TRUE(window.Forward().empty());
    EXPECT_EQ(Dlg().m_addressBox->GetWindowText(), QStringLiteral("P:\\A\\SUB"));
    Click(Row({kComputer}));
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.Current() == kComputer; }, kWaitMs));
    EXPECT_EQ(window.Back(), (std::vector<std::string>{"P:\\A\\SUB", "P:\\"}));

    Dlg().OnNavBack();
    EXPECT_EQ(window.Current(), "P:\\A\\SUB");
    EXPECT_EQ(Selected(), (std::vector<std::string>{kComputer, kStick, "A", "SUB"}));
    EXPECT_EQ(window.Forward(), std::vector<std::string>{kComputer});
    // Following the window chose nothing of its own.
    QTest::qWait(50);
    EXPECT_EQ(window.Current(), "P:\\A\\SUB");
    EXPECT_EQ(window.Back(), std::vector<std::string>{"P:\\"});
}

TEST_F(FolderTreeTest, FoldersPassedOverWithTheKeysAreNotGoneTo) {
    PressFolders();
    EXPECT_EQ(Selected(), (std::vector<std::string>{kComputer, kStick}));
    Children(Row({kComputer, kStick}));
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_Down); // to A
    QTest::keyClick(View(), Qt::Key_Down); // to B, before A was gone to
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.Current() == "P:\\B"; }, kWaitMs));
    EXPECT_EQ(window.Back(), std::vector<std::string>{"P:\\"});
}

TEST_F(FolderTreeTest, TheTreeFollowsTheListTheAddressBoxAndBack) {
    PressFolders();
    EXPECT_EQ(Selected(), (std::vector<std::string>{kComputer, kStick}));
    window.DoubleClick("A");
    ASSERT_EQ(window.Current(), "P:\\A");
    EXPECT_EQ(Selected(), (std::vector<std::string>{kComputer, kStick, "A"}));
    window.DoubleClick("SUB");
    ASSERT_EQ(window.Current(), "P:\\A\\SUB");
    EXPECT_EQ(Selected(), (std::vector<std::string>{kComputer, kStick, "A", "SUB"}));
    Dlg().OnNavBack();
    EXPECT_EQ(Selected(), (std::vector<std::string>{kComputer, kStick, "A"}));
    Dlg().OnNavUp();
    EXPECT_EQ(Selected(), (std::vector<std::string>{kComputer, kStick}));
    // Typed: every folder on the way is opened, and a folder made since the tree read its parent is
    // found.
    Dlg().m_addressBox->SetWindowText(QStringLiteral("P:\\MP_ROOT\\100MNV01"));
    Dlg().OnNavGo();
    EXPECT_EQ(Selected(), (std::vector<std::string>{kComputer, kStick, "MP_ROOT", "100MNV01"}));
    window.Stick().MakeDir("A/LATER");
    Dlg().m_addressBox->SetWindowText(QStringLiteral("P:\\A\\LATER"));
    Dlg().OnNavGo();
    EXPECT_EQ(Selected(), (std::vector<std::string>{kComputer, kStick, "A", "LATER"}));
    ASSERT_EQ(window.List().NavigateTo("デスクトップ"), 0);
    EXPECT_EQ(Selected(), std::vector<std::string>{});
    EXPECT_EQ(Text(View()->currentIndex()), "デスクトップ");
    // Following the window went nowhere of its own.
    EXPECT_EQ(window.Back(), (std::vector<std::string>{"P:\\MP_ROOT\\100MNV01", "P:\\", "P:\\A", "P:\\"}));
}

TEST_F(FolderTreeTest, AFolderGoneSinceItWasReadIsLeftOutAndTheListStays) {
    PressFolders();
    const QModelIndex b = Row({kComputer, kStick, "B"});
    std::filesystem::remove(window.Stick().Path() / "B");
    Click(b);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Dlg().m_statusBar->currentMessage().isEmpty(); }, kWaitMs));
    EXPECT_EQ(window.Current(), "P:\\");
    EXPECT_TRUE(window.Back().empty());
    EXPECT_EQ(Dlg().m_statusBar->currentMessage(),
              QStringLiteral("'P:\\B' が見つかりません。名前を確かめてください。"));
    EXPECT_EQ(Selected(), (std::vector<std::string>{kComputer, kStick}));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Children(Row({kComputer, kStick})).size() == 3; }, kWaitMs));
    EXPECT_EQ(Children(Row({kComputer, kStick})), (std::vector<std::string>{"A", "MP_ROOT", "PSP"}));
}

TEST_F(FolderTreeTest, DrivesComingAndGoingShowUnderMyComputer) {
    PressFolders();
    const QModelIndex sub = Row({kComputer, kStick, "A", "SUB"});
    View()->expand(sub.parent());
    fakes::TempDir card;
    window.Volumes().Add('Q', platform::DRIVE_REMOVABLE, card.Path().string());
    Pane()->OnDeviceChange();
    const std::vector<std::string> three{"リムーバブル ディスク (P:)", "リムーバブル ディスク (Q:)", kSystem};
    ASSERT_TRUE(QTest::qWaitFor([&] { return Children(Row({kComputer})) == three; }, kWaitMs));
    // What was open on a drive that stays is still open.
    EXPECT_TRUE(View()->isExpanded(Row({kComputer, kStick, "A"})));
    window.Volumes().Remove('Q');
    Pane()->OnDeviceChange();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Children(Row({kComputer})).size() == 2; }, kWaitMs));
}

TEST_F(FolderTreeTest, ADriveWithoutAMediumOpensOnceOneIsIn) {
    window.Volumes().AddEmpty('E');
    PressFolders();
    const std::string slot = "リムーバブル ディスク (E:)";
    EXPECT_TRUE(Children(Row({kComputer, slot})).empty());
    EXPECT_FALSE(Model()->hasChildren(Row({kComputer, slot})));
    fakes::TempDir card;
    card.MakeDir("DCIM");
    window.Volumes().Add('E', platform::DRIVE_REMOVABLE, card.Path().string());
    Pane()->OnDeviceChange();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Model()->hasChildren(Row({kComputer, slot})); }, kWaitMs));
    EXPECT_EQ(Children(Row({kComputer, slot})), std::vector<std::string>{"DCIM"});
}

} // namespace foldertree
