// The dialogs as the window shows them: answered here by keys and clicks, offscreen.
#include "transfer/gui/FileOperationDialogs.h"
#include "transfer/gui/FileProgressDlg.h"
#include "transfer/gui/OperationRunner.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using platform::ErrorAnswer;

// The real dialogs, whatever a test elsewhere installed.
platform::IFileOperationUi& QtDialogs() {
    return platform::ServiceDefault<platform::IFileOperationUi>::Instance();
}

// Holds what a message box showed, copied out before it was answered, so that it can be checked
// after the box has closed. An empty defaultButton means the box had none.
struct Shown {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
    std::string defaultButton;
};

// Once the next modal dialog is up, notes what it shows and answers it.
void AnswerNextDialog(Shown& shown, const std::function<void(QWidget*)>& answer) {
    // A zero timer fires as soon as an event loop runs, here the one inside the modal call that
    // the test makes next. The answer is copied into the callback, but shown is held by reference,
    // so it must live until the dialog has been answered.
    QTimer::singleShot(0, [&shown, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no message box up yet, the timer is armed again and the callback returns. Waiting
        // in place would block the very loop that has to show the box.
        if (box == nullptr) {
            AnswerNextDialog(shown, answer);
            return;
        }
        shown.title = box->windowTitle().toStdString();
        shown.text = box->text().toStdString();
        for (auto* button : box->buttons()) {
            shown.buttons.push_back(button->text().toStdString());
        }
        // Sorted by UTF-8 bytes, so the checks don't depend on the order in which the box hands
        // out its buttons. Expected lists must be written in that order too: いいえ before はい, and
        // katakana before kanji.
        std::sort(shown.buttons.begin(), shown.buttons.end());
        if (box->defaultButton() != nullptr) {
            shown.defaultButton = box->defaultButton()->text().toStdString();
        }
        // The answer comes last because it lets the modal call return; everything to be checked
        // has to be noted by then.
        answer(box);
    });
}

std::function<void(QWidget*)> Press(Qt::Key key) {
    return [key](QWidget* box) { QTest::keyClick(box, key); };
}

std::function<void(QWidget*)> Click(const char* objectName) {
    // The button is found by its object name, so its label plays no part. The pointer is captured,
    // not the text, so the name must outlive the returned function, as a string literal does.
    return [objectName](QWidget* box) {
        QTest::mouseClick(box->findChild<QPushButton*>(objectName), Qt::LeftButton);
    };
}

TEST(QtDialogsTest, DeleteConfirmationEnterSaysYesEscSaysNo) {
    struct Case {
        platform::Question kind;
        Qt::Key key;
        bool expected;
    };
    const Case cases[] = {
        {platform::Question::ConfirmDelete, Qt::Key_Return, true},
        {platform::Question::ConfirmDelete, Qt::Key_Escape, false},
        {platform::Question::ConfirmNuke, Qt::Key_Return, true},
        {platform::Question::ConfirmNuke, Qt::Key_Escape, false},
    };
    for (const auto& c : cases) {
        Shown shown;
        // Armed before Ask, because Ask doesn't return until the box is answered; a timer set
        // after it would never get its turn.
        AnswerNextDialog(shown, Press(c.key));
        EXPECT_EQ(QtDialogs().Ask(c.kind, "'clip.MP4' をごみ箱に移しますか?"), c.expected) << c.key;
        EXPECT_EQ(shown.title, "ファイルの削除の確認");
        EXPECT_EQ(shown.text, "'clip.MP4' をごみ箱に移しますか?");
        EXPECT_EQ(shown.buttons, (std::vector<std::string>{"いいえ", "はい"}));
        EXPECT_EQ(shown.defaultButton, "はい");
    }
}

TEST(QtDialogsTest, ErrorOffersRetryOnlyWhereItCanHelp) {
    struct Case {
        unsigned wFunc;
        bool canRetry;
        const char* button;
        ErrorAnswer expected;
        const char* title;
    };
    const Case cases[] = {
        {platform::FO_COPY, true, "retry", ErrorAnswer::Retry, "ファイルのコピー エラー"},
        {platform::FO_COPY, true, "skip", ErrorAnswer::Skip, "ファイルのコピー エラー"},
        {platform::FO_COPY, false, "cancel", ErrorAnswer::Cancel, "ファイルのコピー エラー"},
        {platform::FO_DELETE, false, "skip", ErrorAnswer::Skip, "ファイルの削除エラー"},
    };
    for (const auto& c : cases) {
        // ReportError isn't told which operation failed, so the title has to come from the
        // function given to this scope: FO_COPY and FO_DELETE lead to different titles for the
        // same call.
        ScopedDialogOwner owner(nullptr, c.wFunc);
        Shown shown;
        AnswerNextDialog(shown, Click(c.button));
        EXPECT_EQ(QtDialogs().ReportError("'a.MP4' をコピーできません: ディスクがいっぱいです", c.canRetry),
                  c.expected);
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.text, "'a.MP4' をコピーできません: ディスクがいっぱいです");
        const std::vector<std::string> withRetry{"キャンセル", "スキップ", "再試行"};
        const std::vector<std::string> withoutRetry{"キャンセル", "スキップ"};
        EXPECT_EQ(shown.buttons, c.canRetry ? withRetry : withoutRetry);
    }
    // Esc cancels.
    Shown shown;
    // Retry is on offer here, yet Esc must still give Cancel. No dialog owner scope is in force at
    // this point, so the call also has to work without one.
    AnswerNextDialog(shown, Press(Qt::Key_Escape));
    EXPECT_EQ(QtDialogs().ReportError("x", true), ErrorAnswer::Cancel);
}

// Searches hidden widgets as well as visible ones, so it finds the dialog while its delay is still
// running. A null result therefore means that the dialog is gone, not merely hidden. It returns
// the first match, so the tests keep no more than one progress open at a time.
CFileProgressDlg* ProgressDialog() {
    const auto dialogs = QApplication::allWidgets();
    for (QWidget* widget : dialogs) {
        if (auto* dialog = qobject_cast<CFileProgressDlg*>(widget)) {
            return dialog;
        }
    }
    return nullptr;
}

TEST(QtDialogsTest, ProgressAppearsAfterASecondWithNameBarAndCancel) {
    // Declared before the scope that points to it, so that the scope ends first.
    QWidget owner;
    ScopedDialogOwner scope(&owner, platform::FO_COPY);
    QtDialogs().BeginProgress(platform::FO_COPY, 1000);
    CFileProgressDlg* dialog = ProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &owner);
    EXPECT_FALSE(dialog->isVisible()); // a short copy shows nothing
    EXPECT_EQ(dialog->windowTitle().toStdString(), "コピーしています...");
    QtDialogs().UpdateProgress("運動会.MP4", 250);
    EXPECT_EQ(dialog->findChild<QLabel*>("name")->text().toStdString(), "運動会.MP4");
    auto* bar = dialog->findChild<QProgressBar*>("bar");
    // 250 of 1000 bytes is a quarter. Comparing value times four with the maximum checks that
    // without fixing the scale the bar counts in.
    EXPECT_EQ(bar->value() * 4, bar->maximum());
    // qWaitFor runs the event loop, without which the delay timer could not fire. The 5000 ms are
    // a ceiling; the wait ends as soon as the dialog is visible.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000));
    // A long name is cut in its middle to the dialog's width, and shown whole on hovering.
    const std::string longName = std::string(300, 'x') + ".MP4";
    QtDialogs().UpdateProgress(longName, 500);
    auto* name = dialog->findChild<QLabel*>("name");
    EXPECT_LE(name->sizeHint().width(), dialog->width());
    EXPECT_EQ(name->toolTip().toStdString(), longName);

    // Checked before the click as well, so that the true result below can be put down to the
    // button.
    EXPECT_FALSE(QtDialogs().CancelRequested());
    QTest::mouseClick(dialog->findChild<QPushButton*>("cancel"), Qt::LeftButton);
    EXPECT_TRUE(QtDialogs().CancelRequested());
    EXPECT_TRUE(dialog->isVisible()); // until the work has stopped
    QtDialogs().EndProgress();
    // EndProgress does away with the dialog, so the dialog pointer must not be used from here on.
    // It also clears the cancel request, or the next operation would start out cancelled.
    EXPECT_EQ(ProgressDialog(), nullptr);
    EXPECT_FALSE(QtDialogs().CancelRequested());
}

// The main window runs as a modal dialog; the progress of the work it started must still show, while a
// question over the window keeps it back until answered.
TEST(QtDialogsTest, ProgressShowsOverItsModalOwnerButNotOverAQuestion) {
    QDialog owner;
    // Set before show(), because Qt ignores a change of modality on a window that is already
    // visible.
    owner.setWindowModality(Qt::ApplicationModal);
    owner.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &owner);
    ScopedDialogOwner scope(&owner, platform::FO_COPY);

    QtDialogs().BeginProgress(platform::FO_COPY, 1000);
    CFileProgressDlg* dialog = ProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000));
    QtDialogs().EndProgress();

    QMessageBox question(QMessageBox::Question, QStringLiteral("確認"), QStringLiteral("?"),
                         QMessageBox::Yes | QMessageBox::No, &owner);
    question.setWindowModality(Qt::ApplicationModal);
    // show() instead of exec(), so that the test goes on while the question is up.
    question.show();
    QtDialogs().BeginProgress(platform::FO_COPY, 1000);
    // Looked up anew: the dialog of the first half went away with its EndProgress.
    dialog = ProgressDialog();
    ASSERT_NE(dialog, nullptr);
    // Waits out the whole delay and half a second more. A shorter wait would prove nothing, since
    // the dialog is hidden during its delay anyway.
    QTest::qWait(CFileProgressDlg::kShowDelayMs + 500);
    EXPECT_FALSE(dialog->isVisible());
    question.hide();
    // No further UpdateProgress is made, so the dialog has to notice by itself that the question
    // has gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000));
    QtDialogs().EndProgress();
}

TEST(QtDialogsTest, EscOnTheProgressDialogCancelsAndADeleteHasItsOwnTitle) {
    QtDialogs().BeginProgress(platform::FO_DELETE, 0);
    CFileProgressDlg* dialog = ProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "削除しています...");
    EXPECT_EQ(dialog->findChild<QProgressBar*>("bar")->maximum(), 0); // no total: only busy
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000));
    // Esc normally closes a QDialog at once. Here it must count as a cancel request and leave the
    // dialog up until EndProgress.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(QtDialogs().CancelRequested());
    EXPECT_TRUE(dialog->isVisible());
    QtDialogs().EndProgress();
}

TEST(QtDialogsTest, TimeLeftFromTheRateSoFar) {
    struct Case {
        int64_t elapsedMs;
        uint64_t done;
        uint64_t total;
        const char* expected;
    };
    // The time left is elapsed * (total - done) / done, rounded up: 2000 ms for 1 of 1000 leaves
    // 1998 s, shown as 34 minutes. 59 s is still given in seconds, while 69 s becomes 2 minutes.
    // Nothing left to do still reads 1 second. With nothing done, no total or just 100 ms elapsed
    // there is no usable rate, and the text says that it is still calculating.
    const Case cases[] = {
        {2000, 100, 200, "残り約 2 秒"},
        {2000, 1, 1000, "残り約 34 分"},
        {1000, 10, 600, "残り約 59 秒"},
        {1000, 10, 700, "残り約 2 分"},
        {5000, 200, 200, "残り約 1 秒"},
        {2000, 0, 200, "残り時間を計算しています..."},
        {2000, 100, 0, "残り時間を計算しています..."},
        {100, 100, 200, "残り時間を計算しています..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeLeftText(c.elapsedMs, c.done, c.total).toStdString(), c.expected)
            << c.elapsedMs << " " << c.done << " " << c.total;
    }
}

TEST(QtDialogsTest, CancelOnTheProgressDialogStopsASlowCopy) {
    // The whole way: a slow copy on the worker, the real progress dialog on the GUI thread.
    ScopedFileOperationDialogs dialogs(QtDialogs());
    // Written and read by the job alone until RunWithDialogs has returned; sawDialog belongs to
    // the timer's callback in the same way.
    bool stopped = false;
    bool sawDialog = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        CFileProgressDlg* dialog = ProgressDialog();
        if (dialog != nullptr && dialog->isVisible()) {
            sawDialog = true;
            QTest::mouseClick(dialog->findChild<QPushButton*>("cancel"), Qt::LeftButton);
        }
    });
    poll.start(50);
    RunWithDialogs(nullptr, platform::FO_COPY, [&](platform::IFileOperationUi& ui) {
        ui.BeginProgress(platform::FO_COPY, 1 << 30);
        // If the cancel never arrives, the loop ends after 30 s and the test fails instead of
        // hanging. At 4096 bytes every 2 ms, about 61 MB of the 1 GiB can be reported by then, so
        // the copy can't look finished first.
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        for (uint64_t done = 0; !stopped && std::chrono::steady_clock::now() < giveUp; done += 4096) {
            ui.UpdateProgress("big.MP4", done);
            std::this_thread::sleep_for(2ms);
            // Asked through the ui handed to the job, as a real copy would ask, and not through
            // QtDialogs().
            stopped = ui.CancelRequested();
        }
        ui.EndProgress();
    });
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(ProgressDialog(), nullptr);
}

} // namespace
