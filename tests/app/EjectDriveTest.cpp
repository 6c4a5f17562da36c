/*
 * Checks what ejecting a drive does to the mount, the held title names, the window's folder and
 * the status bar. The fixture mounts a FAT image, writes a titled video and its thumbnail onto it
 * and registers it as S:. An eject that starts reports through EjectFinished, which carries
 * success and the message shown; a drive without a disc is refused at once through the return
 * value. Where no FAT image can be mounted, the tests are skipped.
 */
#include "ListWindow.h"
#include "platform/PathList.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/ScopedEnv.h"
#include "tests/platform/FatImage.h"
#include "transfer/HeldRenames.h"

#include <QMessageBox>
#include <QSignalSpy>
#include <QStatusBar>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

// Ejecting a drive from the window: a FAT stick mounted through FUSE, given drive letter S.
namespace {

namespace fs = std::filesystem;

constexpr int kWaitMs = 20000;
constexpr int kDriveS = 'S' - 'A';

class EjectDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string why = optest::FatImage::Unavailable();
        if (!why.empty()) {
            GTEST_SKIP() << why;
        }
        image = std::make_unique<optest::FatImage>(temp.Path(), stick, 4096);
        ASSERT_TRUE(image->Mounted());
        // The files are written only after the mount is confirmed, so they land in the FAT image
        // and not in the bare folder underneath it.
        fakes::WriteTitledMp4(stick / "MP_ROOT/100MNV01/M4V00001.MP4", u"Fireworks");
        fakes::WriteBytes(stick / "MP_ROOT/100MNV01/M4V00001.THM", "thumbnail");
        window.Volumes().Add('S', platform::DRIVE_REMOVABLE, stick.string());
        window.Go("S:\\MP_ROOT\\100MNV01");
    }
    // GoogleTest runs this even after a skipped SetUp, when image is still null. The names go back
    // here because the stick is still mounted; the members are destroyed later.
    void TearDown() override { RestoreAllRenames(); }

    // Ejects S: and waits for the answer; the message box that shows it is closed.
    std::pair<bool, QString> Eject() {
        // The spy is connected before the eject starts, so a quick answer cannot be missed.
        QSignalSpy finished(&window.List(), &CFileListCtrl::EjectFinished);
        EXPECT_TRUE(window.List().EjectDrive(kDriveS));
        EXPECT_TRUE(window.List().IsEjecting());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, kWaitMs));
        // EXPECT_TRUE does not stop the function, so a timeout has to leave here before front() is
        // called on an empty list.
        if (finished.isEmpty()) {
            return {false, QString()};
        }
        EXPECT_EQ(Status(), finished.front().at(1).toString());
        const auto boxes = window.Dlg().findChildren<QMessageBox*>();
        EXPECT_EQ(boxes.size(), 1);
        for (QMessageBox* box : boxes) {
            EXPECT_EQ(box->text(), finished.front().at(1).toString());
            box->close();
        }
        return {finished.front().at(0).toBool(), finished.front().at(1).toString()};
    }
    QString Status() { return window.Dlg().m_statusBar->currentMessage(); }
    bool Mounted() {
        std::ifstream table("/proc/self/mountinfo");
        for (std::string line; std::getline(table, line);) {
            // The spaces on both sides match the whole mount point field: a mount at ".../stick2"
            // does not count as ".../stick".
            if (line.find(" " + stick.string() + " ") != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // The order matters: stick is built from temp and stateHome from state. Destruction runs
    // backwards, so the window goes before the image, and the image before the folder that holds
    // it.
    fakes::TempDir temp;
    fakes::TempDir state;
    fakes::ScopedEnv stateHome{"XDG_STATE_HOME", state.Path().string()};
    fs::path stick = temp.Path() / "stick";
    std::unique_ptr<optest::FatImage> image;
    ListWindow window;
};

TEST_F(EjectDriveTest, HeldTitleNamesGoBackAndTheStickCanBePulledOut) {
    std::string list = platform::MakePathList(
        {"S:\\MP_ROOT\\100MNV01\\M4V00001.MP4", "S:\\MP_ROOT\\100MNV01\\M4V00001.THM"});
    list.resize(list.size() + 520, '\0');
    HoldRenames(TitleRenames::Make(list.data(), list.size()), nullptr);
    // The new name is the title that SetUp stored in the video, with the extension kept.
    ASSERT_TRUE(fs::exists(stick / "MP_ROOT/100MNV01/Fireworks.MP4"));

    const auto [ejected, message] = Eject();
    EXPECT_TRUE(ejected);
    EXPECT_EQ(message, QStringLiteral("「リムーバブル ディスク (S:)」は安全に取り外すことができます。"));
    EXPECT_FALSE(Mounted());
    // The folder of the stick went with it.
    EXPECT_NE(window.Current(), "S:\\MP_ROOT\\100MNV01");
    // Put back in, the stick has the console's names.
    ASSERT_TRUE(image->Remount());
    EXPECT_TRUE(fs::exists(stick / "MP_ROOT/100MNV01/M4V00001.MP4"));
    EXPECT_TRUE(fs::exists(stick / "MP_ROOT/100MNV01/M4V00001.THM"));
    EXPECT_FALSE(fs::exists(stick / "MP_ROOT/100MNV01/Fireworks.MP4"));
}

TEST_F(EjectDriveTest, AFileOpenOnTheStickKeepsItAndSaysSo) {
    // The test process itself is the program that keeps the stick busy. O_CLOEXEC keeps programs
    // it starts from inheriting the descriptor.
    const int held = open((stick / "MP_ROOT/100MNV01/M4V00001.MP4").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    const auto [ejected, message] = Eject();
    // The file has to stay open until Eject has its answer; closed earlier, it would no longer
    // block the eject.
    close(held);
    EXPECT_FALSE(ejected);
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("「リムーバブル ディスク (S:)」を取り出せません。ほかのプログラムが使用中です (")))
        << message.toStdString();
    // The message names the blocking process by its id in parentheses, here the test's own.
    EXPECT_TRUE(message.contains(QStringLiteral("(%1)").arg(getpid()))) << message.toStdString();
    EXPECT_TRUE(Mounted());
    EXPECT_EQ(window.Current(), "S:\\MP_ROOT\\100MNV01");
}

TEST_F(EjectDriveTest, ADriveThatCannotBeEjectedSaysWhy) {
    // P: is a folder of the fake stick, no volume of its own; E: an empty card reader.
    QSignalSpy finished(&window.List(), &CFileListCtrl::EjectFinished);
    // This eject does start and returns true; the refusal comes later with the signal.
    ASSERT_TRUE(window.List().EjectDrive('P' - 'A'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, kWaitMs));
    EXPECT_EQ(Status(),
              QStringLiteral(
                  "「リムーバブル ディスク (P:)」はマウントされたボリュームではないため、取り出せません。"));
    window.Volumes().AddEmpty('E');
    // No wait is needed here: the call returns false and the status bar already has the reason.
    EXPECT_FALSE(window.List().EjectDrive('E' - 'A'));
    EXPECT_EQ(Status(), QStringLiteral("「E:」にはディスクがありません。"));
    for (QMessageBox* box : window.Dlg().findChildren<QMessageBox*>()) {
        box->close();
    }
}

} // namespace
