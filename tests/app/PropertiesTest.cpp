/*
 * Checks the properties dialog for files, titled videos, folders, several items, drives and the
 * computer folder, along with the texts for times and file types. Open() selects items, has the
 * main dialog show their properties and picks out the new dialog, whose rows are then read by key
 * through Value(). Folder totals are counted on another thread, so Open() normally waits for the
 * dialog to finish. HeldCounter replaces the real count where a test has to look at the dialog, or
 * close it, while counting is still going on. The fixture fixes sizes and times so that most texts
 * can be compared literally.
 */
#include "ListWindow.h"
#include "app/CPropertiesDlg.h"
#include "app/SizeTexts.h"
#include "platform/ItemFacts.h"
#include "platform/linux/TargetFileSystem.h"
#include "tests/fakes/Mp4Builder.h"

#include <QDateTime>
#include <QPointer>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace {

// 2024-05-03 13:45:12 in the local time zone, as the dialog shows it.
int64_t Modified() {
    // Built from local time and turned into seconds, so the expected text holds in whatever time
    // zone the test runs.
    return QDateTime(QDate(2024, 5, 3), QTime(13, 45, 12)).toSecsSinceEpoch();
}

void SetModified(const std::filesystem::path& path) {
    // The first entry is the access time, which UTIME_OMIT leaves as it is; the second is the
    // modification time.
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(Modified()), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A count that reports a part, then waits until the test lets it finish or the dialog stops it.
class HeldCounter {
public:
    // The returned function keeps a pointer to this object, so the HeldCounter has to outlive the
    // count. The tests wait for the dialog to finish, or for SawStop(), before theirs goes out of
    // scope.
    FolderCounter Counter() {
        return [this](std::string_view, const std::atomic<bool>& stop,
                      const std::function<void(const platform::FolderTotals&)>& progress) {
            {
                std::lock_guard lock(m_mutex);
                m_thread = std::this_thread::get_id();
                m_entered = true;
            }
            // Called without the mutex, so the test can ask Entered() or Thread() while the
            // callback runs. m_entered is already set by now, so Entered() being true does not
            // mean the dialog shows these numbers yet.
            progress(platform::FolderTotals{1000, 1, 1, true});
            std::unique_lock lock(m_mutex);
            while (!m_released && !stop.load()) {
                // Nothing notifies m_wake when the stop flag is set, so the wait is cut into 5 ms
                // pieces to look at it again. Release() does notify and ends the wait at once.
                m_wake.wait_for(lock, std::chrono::milliseconds(5));
            }
            // Stop wins when both have happened: the partial totals are returned, with false as
            // their last field, even if Release() was called too.
            m_sawStop = stop.load();
            return m_sawStop ? platform::FolderTotals{1000, 1, 1, false}
                             : platform::FolderTotals{3000, 2, 2, true};
        };
    }
    void Release() {
        std::lock_guard lock(m_mutex);
        // Never set back, so a later count by the same object reports its part and ends without
        // waiting.
        m_released = true;
        m_wake.notify_all();
    }
    bool Entered() {
        std::lock_guard lock(m_mutex);
        return m_entered;
    }
    // Stays false until the count has left its wait, so a test expecting true has to poll for it.
    bool SawStop() {
        std::lock_guard lock(m_mutex);
        return m_sawStop;
    }
    std::thread::id Thread() {
        std::lock_guard lock(m_mutex);
        return m_thread;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_entered = false;
    bool m_released = false;
    bool m_sawStop = false;
    std::thread::id m_thread;
};

// P:\DATA with a file, a titled video with its thumbnail and a folder TREE of two files (3,000
// bytes) and two folders.
class PropertiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fakes::TempDir& stick = m_window.Stick();
        SetModified(stick.WriteFile("DATA/a.bin", std::string(512, 'a')));
        fakes::WriteTitledMp4(stick.Path() / "DATA/M4V00001.MP4", u"旅行の記録");
        // Writing a file moves its modification time, so the time is set after the content.
        SetModified(stick.Path() / "DATA/M4V00001.MP4");
        stick.WriteFile("DATA/M4V00001.THM", "thumbnail");
        stick.WriteFile("DATA/TREE/x.bin", std::string(1000, 'x'));
        stick.WriteFile("DATA/TREE/y/z.bin", std::string(2000, 'z'));
        stick.MakeDir("DATA/TREE/y/w");
        // Adding an entry to a folder changes that folder's own time, so TREE is stamped once
        // everything below it exists.
        SetModified(stick.Path() / "DATA/TREE");
        m_window.Go("P:\\DATA");
    }

    void TearDown() override {
        // Removes the dialogs a test left open while the window still exists. findChildren returns
        // a list of its own, so deleting its entries does not disturb the loop.
        for (CPropertiesDlg* dialog : m_window.Dlg().findChildren<CPropertiesDlg*>()) {
            delete dialog;
        }
    }

    /// The properties of the items shown under these texts (none: the folder on show), once read.
    CPropertiesDlg* Open(const std::vector<std::string>& selected, bool wait = true) {
        m_window.Select(selected);
        // Dialogs opened earlier are children of the main dialog too, so the new one is found as
        // the child missing from this snapshot.
        const QList<CPropertiesDlg*> before = m_window.Dlg().findChildren<CPropertiesDlg*>();
        m_window.Dlg().ShowProperties();
        CPropertiesDlg* opened = nullptr;
        for (CPropertiesDlg* dialog : m_window.Dlg().findChildren<CPropertiesDlg*>()) {
            if (!before.contains(dialog)) {
                opened = dialog;
            }
        }
        // ASSERT cannot be used in a function that returns a value, so a null pointer is returned
        // after this failure and each caller checks for it.
        EXPECT_NE(opened, nullptr);
        if (opened != nullptr && wait) {
            // Waiting runs the event loop, which lets the results of the count reach the dialog.
            EXPECT_TRUE(QTest::qWaitFor([&] { return opened->IsFinished(); }));
        }
        return opened;
    }

    ListWindow m_window;
};

TEST_F(PropertiesTest, AFileShowsTypeLocationSizeAndTime) {
    CPropertiesDlg* dialog = Open({"a.bin"});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("a.binのプロパティ"));
    EXPECT_EQ(dialog->Name(), QStringLiteral("a.bin"));
    EXPECT_EQ(dialog->Value("type"), QStringLiteral("BIN ファイル"));
    EXPECT_EQ(dialog->Value("location"), QStringLiteral("P:\\DATA"));
    EXPECT_EQ(dialog->Value("size"), QStringLiteral("512 バイト"));
    EXPECT_EQ(dialog->Value("modified"), QStringLiteral("2024年5月3日、13:45:12"));
    // A row that does not apply reads as an empty string, which is how the tests check that it is
    // absent.
    for (const char* row : {"title", "diskName", "contents", "fileSystem", "capacity"}) {
        EXPECT_EQ(dialog->Value(row), QString()) << row;
    }
}

TEST_F(PropertiesTest, AVideoShowsItsStoredTitleAndItsNameOnDisk) {
    // The list shows the video under its stored title, so it is selected by that text and not by
    // its name on disk.
    CPropertiesDlg* dialog = Open({"旅行の記録.MP4"});
    ASSERT_NE(dialog, nullptr);
    // The size of the built video is taken from disk, since it depends on what the builder writes.
    const uint64_t bytes = std::filesystem::file_size(m_window.Stick().Path() / "DATA/M4V00001.MP4");
    EXPECT_EQ(dialog->Name(), QStringLiteral("旅行の記録.MP4"));
    EXPECT_EQ(dialog->Value("type"), QStringLiteral("MP4 ファイル"));
    EXPECT_EQ(dialog->Value("title"), QStringLiteral("旅行の記録"));
    EXPECT_EQ(dialog->Value("diskName"), QStringLiteral("M4V00001.MP4"));
    EXPECT_EQ(dialog->Value("location"), QStringLiteral("P:\\DATA"));
    EXPECT_EQ(dialog->Value("size"), SizeWithBytesText(bytes));
    EXPECT_EQ(dialog->Value("modified"), QStringLiteral("2024年5月3日、13:45:12"));
}

TEST_F(PropertiesTest, AVideoWithoutTitleHasNoTitleRows) {
    m_window.Stick().WriteFile("DATA/plain.mp4", "no boxes at all");
    // The file is newer than the listing made in SetUp, so the folder is listed again before the
    // file can be selected.
    m_window.Key(Qt::Key_F5);
    CPropertiesDlg* dialog = Open({"plain.mp4"});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Value("type"), QStringLiteral("MP4 ファイル"));
    EXPECT_EQ(dialog->Value("title"), QString());
    EXPECT_EQ(dialog->Value("diskName"), QString());
    // The text "no boxes at all" is 15 characters long.
    EXPECT_EQ(dialog->Value("size"), QStringLiteral("15 バイト"));
}

TEST_F(PropertiesTest, AFoldersTotalIsCountedWithEverythingBelow) {
    CPropertiesDlg* dialog = Open({"TREE"});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Value("type"), QStringLiteral("ファイル フォルダー"));
    EXPECT_EQ(dialog->Value("location"), QStringLiteral("P:\\DATA"));
    // 1,000 + 2,000 bytes are 3,000, and 3,000 / 1,024 = 2.929..., cut to 2.92 and not rounded to
    // 2.93.
    EXPECT_EQ(dialog->Value("size"), QStringLiteral("2.92 KB (3,000 バイト)"));
    // The files are x.bin and z.bin, the folders y and w. TREE itself is not counted when it is
    // the one item selected.
    EXPECT_EQ(dialog->Value("contents"), QStringLiteral("2 個のファイル、2 個のフォルダー"));
    EXPECT_EQ(dialog->Value("modified"), QStringLiteral("2024年5月3日、13:45:12"));
    EXPECT_EQ(dialog->Value("note"), QString());
}

TEST_F(PropertiesTest, AFolderIsCountedOffTheWindowThreadWithProgressShown) {
    HeldCounter held;
    m_window.Dlg().SetFolderCounter(held.Counter());
    // Open() must not wait here: the count cannot end before Release(), so IsFinished() would stay
    // false until the wait ran out.
    CPropertiesDlg* dialog = Open({"TREE"}, /*wait=*/false);
    ASSERT_NE(dialog, nullptr);
    // The dialog is up while the count has not ended, and shows what is counted so far.
    QTRY_VERIFY(held.Entered());
    EXPECT_NE(held.Thread(), std::this_thread::get_id());
    // Polled because the numbers arrive some time after Entered() turns true. Below 1,024 bytes
    // the size has no thousands separator and no second figure in brackets.
    QTRY_COMPARE(dialog->Value("size"), QStringLiteral("1000 バイト"));
    EXPECT_EQ(dialog->Value("contents"), QStringLiteral("1 個のファイル、1 個のフォルダー"));
    EXPECT_EQ(dialog->Value("note"), QStringLiteral("計算しています..."));
    EXPECT_FALSE(dialog->IsFinished());
    // The window goes on meanwhile.
    m_window.Go("P:\\DATA\\TREE");
    held.Release();
    QTRY_VERIFY(dialog->IsFinished());
    EXPECT_EQ(dialog->Value("size"), QStringLiteral("2.92 KB (3,000 バイト)"));
    EXPECT_EQ(dialog->Value("contents"), QStringLiteral("2 個のファイル、2 個のフォルダー"));
    EXPECT_EQ(dialog->Value("note"), QString());
    // The count ended because it was released, not because going to another folder stopped it.
    EXPECT_FALSE(held.SawStop());
}

TEST_F(PropertiesTest, ClosingTheDialogStopsTheCount) {
    HeldCounter held;
    m_window.Dlg().SetFolderCounter(held.Counter());
    // A QPointer turns null when its object is deleted, which is how the last check sees that
    // closing also destroys the dialog.
    QPointer<CPropertiesDlg> dialog = Open({"TREE"}, /*wait=*/false);
    ASSERT_FALSE(dialog.isNull());
    QTRY_VERIFY(held.Entered());
    dialog->close();
    // This also makes sure the count has left its wait before held goes out of scope.
    QTRY_VERIFY(held.SawStop());
    QTRY_VERIFY(dialog.isNull());
}

TEST_F(PropertiesTest, SeveralItemsAreCountedTogether) {
    CPropertiesDlg* dialog = Open({"a.bin", "TREE"});
    ASSERT_NE(dialog, nullptr);
    // The name counts the selected items only, while the contents row below counts everything
    // under them as well.
    EXPECT_EQ(dialog->Name(), QStringLiteral("1 個のファイル、1 個のフォルダー"));
    EXPECT_EQ(dialog->Value("type"), QStringLiteral("複数の種類"));
    EXPECT_EQ(dialog->Value("location"), QStringLiteral("すべて P:\\DATA"));
    // 512 + 3,000 = 3,512 bytes, and 3,512 / 1,024 = 3.429..., cut to 3.42.
    EXPECT_EQ(dialog->Value("size"), QStringLiteral("3.42 KB (3,512 バイト)"));
    // TREE counts here because it is one of several items: TREE, y and w make three folders, and
    // a.bin, x.bin and z.bin three files.
    EXPECT_EQ(dialog->Value("contents"), QStringLiteral("3 個のファイル、3 個のフォルダー"));
    EXPECT_EQ(dialog->Value("modified"), QString());
}

TEST_F(PropertiesTest, ADriveShowsItsFileSystemAndSpace) {
    const std::vector<platform::host::MountRecord> mounts = platform::host::CurrentMounts();
    const platform::host::MountRecord* mount =
        platform::host::MountHolding(mounts, m_window.Stick().Path().string());
    ASSERT_NE(mount, nullptr);
    // The stick is a directory on the machine running the test, so the expected name comes from
    // the mount that holds it and is not written out here.
    const QString fileSystem = QString::fromStdString(platform::FileSystemDisplayName(mount->fsType));
    // The drive selected in the computer folder, and the drive's root on show with nothing selected.
    m_window.Go("マイ コンピュータ");
    for (const char* selected : {"リムーバブル ディスク (P:)", ""}) {
        if (*selected == '\0') {
            m_window.Go("P:\\");
        }
        CPropertiesDlg* dialog =
            Open(*selected == '\0' ? std::vector<std::string>{} : std::vector<std::string>{selected});
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Name(), QStringLiteral("リムーバブル ディスク (P:)"));
        EXPECT_EQ(dialog->Value("type"), QStringLiteral("リムーバブル ディスク"));
        EXPECT_EQ(dialog->Value("fileSystem"), fileSystem);
        // 64 sectors of 512 bytes a cluster, 1,000 of 2,000 clusters free.
        EXPECT_EQ(dialog->Value("used"), QStringLiteral("31.2 MB (32,768,000 バイト)"));
        // 1,000 x 64 x 512 = 32,768,000 bytes, which is 31.25 MB and is cut to three digits, 31.2.
        // The 2,000 clusters of the whole drive give 65,536,000 bytes, 62.5 MB.
        EXPECT_EQ(dialog->Value("free"), QStringLiteral("31.2 MB (32,768,000 バイト)"));
        EXPECT_EQ(dialog->Value("capacity"), QStringLiteral("62.5 MB (65,536,000 バイト)"));
        for (const char* row : {"location", "size", "modified", "contents"}) {
            EXPECT_EQ(dialog->Value(row), QString()) << row;
        }
        dialog->close();
    }
}

TEST_F(PropertiesTest, ADriveWithoutMediumSaysSo) {
    // Added before the computer folder is opened, so that its listing includes the drive.
    m_window.Volumes().AddEmpty('E');
    m_window.Go("マイ コンピュータ");
    CPropertiesDlg* dialog = Open({"リムーバブル ディスク (E:)"});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Value("fileSystem"), QStringLiteral("不明"));
    // The capacity row carries the not-ready text, and the free row stays empty.
    EXPECT_EQ(dialog->Value("capacity"), QStringLiteral("ドライブの準備ができていません"));
    EXPECT_EQ(dialog->Value("free"), QString());
}

TEST_F(PropertiesTest, TheFolderOnShowWhenNothingIsSelected) {
    CPropertiesDlg* folder = Open({});
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->Name(), QStringLiteral("DATA"));
    EXPECT_EQ(folder->Value("location"), QStringLiteral("P:\\"));
    // a.bin, the video and its thumbnail, and what TREE holds.
    const uint64_t bytes =
        512 + 3000 + 9 + std::filesystem::file_size(m_window.Stick().Path() / "DATA/M4V00001.MP4");
    EXPECT_EQ(folder->Value("size"), SizeWithBytesText(bytes));
    // The files are a.bin, the video, its thumbnail, x.bin and z.bin; the folders are TREE, y and
    // w. The thumbnail counts although the list does not show it, and DATA itself does not count.
    EXPECT_EQ(folder->Value("contents"), QStringLiteral("5 個のファイル、3 個のフォルダー"));
    m_window.Go("マイ コンピュータ");
    // The dialog for DATA is still open at this point, and the snapshot in Open() keeps the two
    // apart.
    CPropertiesDlg* computer = Open({});
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(computer->Name(), QStringLiteral("マイ コンピュータ"));
    EXPECT_EQ(computer->Value("type"), QStringLiteral("システム フォルダー"));
    EXPECT_EQ(computer->Value("size"), QString());
}

TEST(ModifiedTextTest, DatesReadAsTheShellWritesThem) {
    EXPECT_EQ(ModifiedText(QDateTime(QDate(2024, 5, 3), QTime(13, 45, 12)).toSecsSinceEpoch()),
              QStringLiteral("2024年5月3日、13:45:12"));
    // Month, day and hour are written without a leading zero, while minutes and seconds have two
    // digits: 9:05:00.
    EXPECT_EQ(ModifiedText(QDateTime(QDate(1999, 12, 31), QTime(9, 5, 0)).toSecsSinceEpoch()),
              QStringLiteral("1999年12月31日、9:05:00"));
}

// The type is the part after the last dot in capitals, so archive.tar.gz gives GZ. A name whose
// only dot comes first or last counts as having no extension.
TEST(FileTypeNameTest, TypesGoByTheExtension) {
    const struct {
        const char* name;
        const char* type;
    } rows[] = {{"M4V00001.MP4", "MP4 ファイル"},  {"clip.mp4", "MP4 ファイル"},
                {"archive.tar.gz", "GZ ファイル"}, {"README", "ファイル"},
                {".hidden", "ファイル"},           {"trailing.", "ファイル"}};
    for (const auto& row : rows) {
        EXPECT_EQ(FileTypeName(QString::fromUtf8(row.name)), QString::fromUtf8(row.type)) << row.name;
    }
}

} // namespace
