/*
 * Checks the count, size and free space panes of the status bar against the selection, the folder
 * on show and changes made on disk, and then the size and count texts by themselves. The panes are
 * not up to date right after a change, so the tests call WaitForPanes() after each selection or
 * navigation before reading them. Expected sizes are literal where the fixture fixes them and are
 * taken from disk where the built video is involved.
 */
#include "ListWindow.h"
#include "app/SizeTexts.h"
#include "app/StatusPanes.h"
#include "tests/fakes/Mp4Builder.h"

#include <QLabel>
#include <QStatusBar>
#include <filesystem>

namespace {

// P:\DATA holds three files, a folder and a titled video with its thumbnail (not listed), 1.00 MB in
// all; the stick's drive answers 31.2 MB free.
class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window.Stick().WriteFile("DATA/a.bin", std::string(512, 'a'));
        m_window.Stick().WriteFile("DATA/b.bin", std::string(2048, 'b'));
        m_window.Stick().WriteFile("DATA/c.bin", std::string(1048576, 'c'));
        m_window.Stick().MakeDir("DATA/SUB");
        fakes::WriteTitledMp4(m_window.Stick().Path() / "DATA/M4V00001.MP4", u"旅行");
        // Large enough to be noticed if it were counted: the listed files come to about 1.00 MB,
        // and 9,000 bytes more would read 1.01 MB.
        m_window.Stick().WriteFile("DATA/M4V00001.THM", std::string(9000, 't'));
        m_window.Go("P:\\DATA");
        WaitForPanes();
    }

    CStatusPanes& Panes() { return *m_window.Dlg().GetStatusPanes(); }
    // Polls while running the event loop, which lets pending updates of the panes finish.
    void WaitForPanes() { QTRY_VERIFY(Panes().IsCurrent()); }

    ListWindow m_window;
};

TEST_F(StatusBarTest, CountsAndSizesFollowTheSelection) {
    // The two files give 512 + 2,048 = 2,560 bytes, 2.50 KB. A folder adds to the count but not to
    // the size, so SUB with b.bin stays at 2.00 KB.
    const struct {
        const char* name;
        std::vector<std::string> selected;
        const char* count;
        const char* size; ///< empty: the size pane is hidden
    } rows[] = {
        {"nothing: the folder's files", {}, "5 個のオブジェクト", "1.00 MB"},
        {"one file", {"a.bin"}, "1 個の項目を選択", "512 バイト"},
        {"two files", {"a.bin", "b.bin"}, "2 個の項目を選択", "2.50 KB"},
        {"a folder alone has no size here", {"SUB"}, "1 個の項目を選択", ""},
        {"a folder and a file", {"SUB", "b.bin"}, "2 個の項目を選択", "2.00 KB"},
        {"the video under its title", {"旅行.MP4"}, "1 個の項目を選択", nullptr},
        {"everything", {"a.bin", "b.bin", "c.bin", "SUB", "旅行.MP4"}, "5 個の項目を選択", "1.00 MB"},
    };
    const uint64_t videoBytes = std::filesystem::file_size(m_window.Stick().Path() / "DATA/M4V00001.MP4");
    for (const auto& row : rows) {
        m_window.Select(row.selected);
        WaitForPanes();
        // A null size marks the row of the video, whose size is known only from disk.
        const QString size = row.size != nullptr ? QString::fromUtf8(row.size) : SizeText(videoBytes);
        EXPECT_EQ(Panes().CountText(), QString::fromUtf8(row.count)) << row.name;
        EXPECT_EQ(Panes().SizeText(), size) << row.name;
        EXPECT_EQ(Panes().FreeText(), QStringLiteral("空き領域: 31.2 MB")) << row.name;
    }
    // Shows that the video is below 1,024 bytes, too small to move the 1.00 MB totals in the
    // table.
    EXPECT_EQ(SizeText(videoBytes), QStringLiteral("%1 バイト").arg(videoBytes));
}

TEST_F(StatusBarTest, VirtualFoldersShowTheirCountOnly) {
    m_window.Go("マイ コンピュータ");
    WaitForPanes();
    EXPECT_EQ(Panes().CountText(), QStringLiteral("2 個のオブジェクト"));
    EXPECT_EQ(Panes().SizeText(), QString());
    EXPECT_EQ(Panes().FreeText(), QString());
    // A drive selected is no file: no size.
    m_window.Select({"リムーバブル ディスク (P:)"});
    WaitForPanes();
    EXPECT_EQ(Panes().CountText(), QStringLiteral("1 個の項目を選択"));
    EXPECT_EQ(Panes().SizeText(), QString());
}

TEST_F(StatusBarTest, AFolderOfFoldersHoldsNoBytesAndADriveWithoutAnswerNoFreeSpace) {
    // Set before the navigation, so the drive already gives no answer when the panes are filled.
    m_window.Volumes().SetGeometry('P', std::nullopt);
    m_window.Go("P:\\");
    WaitForPanes();
    EXPECT_EQ(Panes().CountText(), QStringLiteral("5 個のオブジェクト"));
    // With nothing selected, a folder without files shows zero bytes. That differs from a selected
    // folder or drive, where the size pane is empty.
    EXPECT_EQ(Panes().SizeText(), QStringLiteral("0 バイト"));
    EXPECT_EQ(Panes().FreeText(), QString());
}

TEST_F(StatusBarTest, SelectingReadsNothingAgain) {
    // The sizes were read once with the listing: a file cut short since still counts as it was read,
    // until the folder is listed again. Cut short in place, with no name changed and no file closed after
    // writing, the folder's watch has nothing to tell (a file removed would be, and the list follow it).
    std::filesystem::resize_file(m_window.Stick().Path() / "DATA/c.bin", 0);
    m_window.Select({"c.bin"});
    WaitForPanes();
    EXPECT_EQ(Panes().SizeText(), QStringLiteral("1.00 MB"));
    m_window.Key(Qt::Key_F5);
    WaitForPanes();
    m_window.Select({"c.bin"});
    WaitForPanes();
    // The relisting read the size again, so the cut file now counts as empty.
    EXPECT_EQ(Panes().SizeText(), QStringLiteral("0 バイト"));
    m_window.Select({});
    WaitForPanes();
    EXPECT_EQ(Panes().CountText(), QStringLiteral("5 個のオブジェクト"));
    // c.bin adds nothing any more, which leaves a.bin, b.bin and the video.
    EXPECT_EQ(
        Panes().SizeText(),
        SizeText(512 + 2048 + std::filesystem::file_size(m_window.Stick().Path() / "DATA/M4V00001.MP4")));
}

TEST_F(StatusBarTest, CountsAndSizesFollowWhatAnotherProgramChanges) {
    // The selected file moves up a row as the one above it goes; a new file counts once it is read.
    m_window.Select({"b.bin", "c.bin"});
    WaitForPanes();
    ASSERT_EQ(Panes().SizeText(), QStringLiteral("1.00 MB"));
    std::filesystem::remove(m_window.Stick().Path() / "DATA/a.bin");
    m_window.Stick().WriteFile("DATA/d.bin", std::string(4096, 'd'));
    // Changes on disk reach the list some time later, so this waits up to five seconds until a.bin
    // has lost its row and d.bin has one.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_window.RowOf("a.bin") < 0 && m_window.RowOf("d.bin") >= 0; }, 5000));
    WaitForPanes();
    EXPECT_EQ(Panes().CountText(), QStringLiteral("2 個の項目を選択"));
    // Still the sizes of b.bin and c.bin: the selection stays with the files and not with their
    // row numbers, which moved when a.bin went.
    EXPECT_EQ(Panes().SizeText(), SizeText(2048 + 1048576));
    m_window.Select({"b.bin", "d.bin"});
    WaitForPanes();
    // 2,048 + 4,096 = 6,144 bytes, exactly 6.00 KB.
    EXPECT_EQ(Panes().SizeText(), QStringLiteral("6.00 KB"));
    m_window.Select({});
    WaitForPanes();
    // Five as before, with d.bin in the place of a.bin.
    EXPECT_EQ(Panes().CountText(), QStringLiteral("5 個のオブジェクト"));
    const uint64_t videoBytes = std::filesystem::file_size(m_window.Stick().Path() / "DATA/M4V00001.MP4");
    EXPECT_EQ(Panes().SizeText(), SizeText(2048 + 4096 + 1048576 + videoBytes));
}

TEST_F(StatusBarTest, MessagesAndCountsAreShownSideBySide) {
    QStatusBar* bar = m_window.Dlg().m_statusBar;
    const auto* count = bar->findChild<QLabel*>(QStringLiteral("countPane"));
    ASSERT_NE(count, nullptr);
    m_window.Dlg().ShowStatusMessage(QStringLiteral("取り出しました"));
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("取り出しました"));
    // QStatusBar hides its ordinary widgets while a message is shown and leaves only permanent
    // ones visible, so the count has to stay a permanent widget.
    EXPECT_TRUE(count->isVisible());
    EXPECT_EQ(count->text(), QStringLiteral("5 個のオブジェクト"));
    // The message is drawn left of the panes, in room of its own.
    EXPECT_GT(count->x(), bar->fontMetrics().horizontalAdvance(bar->currentMessage()));
    // Given a time of 50 ms, the message clears itself, while the one before had no time limit and
    // was simply replaced.
    m_window.Dlg().ShowStatusMessage(QStringLiteral("一時的"), 50);
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("一時的"));
    QTRY_VERIFY(bar->currentMessage().isEmpty());
    EXPECT_TRUE(count->isVisible());
}

TEST(SizeTextsTest, SizesAndCountsReadAsTheShellWritesThem) {
    // Sizes keep three digits and are cut, not rounded. 1,023 bytes stay in bytes, but 1,047,552
    // bytes, which are 1,023 KB, already read as 0.99 MB, so a KB figure does not reach four
    // digits there. 11,274,289,152 bytes are exactly 10.5 GB.
    const struct {
        uint64_t bytes;
        const char* size;
        const char* withBytes;
    } rows[] = {
        {0, "0 バイト", "0 バイト"},
        {512, "512 バイト", "512 バイト"},
        {1023, "1023 バイト", "1023 バイト"},
        {1024, "1.00 KB", "1.00 KB (1,024 バイト)"},
        {2560, "2.50 KB", "2.50 KB (2,560 バイト)"},
        {1047552, "0.99 MB", "0.99 MB (1,047,552 バイト)"},
        {1290240, "1.23 MB", "1.23 MB (1,290,240 バイト)"},
        {11274289152ULL, "10.5 GB", "10.5 GB (11,274,289,152 バイト)"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SizeText(row.bytes), QString::fromUtf8(row.size)) << row.bytes;
        EXPECT_EQ(SizeWithBytesText(row.bytes), QString::fromUtf8(row.withBytes)) << row.bytes;
    }
    EXPECT_EQ(FreeSpaceText(11274289152ULL), QStringLiteral("空き領域: 10.5 GB"));
    EXPECT_EQ(FilesAndFoldersText(12, 3), QStringLiteral("12 個のファイル、3 個のフォルダー"));
    // A part with a count of zero is left out, but when both are zero the files part stays, so the
    // text is never empty.
    EXPECT_EQ(FilesAndFoldersText(0, 3), QStringLiteral("3 個のフォルダー"));
    EXPECT_EQ(FilesAndFoldersText(1, 0), QStringLiteral("1 個のファイル"));
    EXPECT_EQ(FilesAndFoldersText(0, 0), QStringLiteral("0 個のファイル"));
    EXPECT_EQ(FilesAndFoldersText(30000, 1234567),
              QStringLiteral("30,000 個のファイル、1,234,567 個のフォルダー"));
    // The largest counts without a separator; from 1,000 on, digits are grouped in threes as in
    // the case above.
    EXPECT_EQ(FilesAndFoldersText(999, 100), QStringLiteral("999 個のファイル、100 個のフォルダー"));
}

} // namespace
