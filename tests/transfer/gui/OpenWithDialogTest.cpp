/*
 * Tests the dialog for choosing a program and QtLaunchUi, which runs it and the error box modally.
 * The OpenWithDialog tests never show the dialog: they construct it, set its widgets directly and
 * read Choice. The QtLaunchUi calls block until their window closes, so those tests queue a zero
 * timer beforehand; it fires inside the modal event loop, works the window and closes it.
 */
#include "platform/qt/OpenWithDialog.h"

#include "platform/qt/LaunchUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using platform::AppEntry;
using platform::OpenWithDialog;

// The recommended entry stands in the middle, so the order shown (Viewer, Beta, Alpha) differs
// from the order given. The icons cover three cases: none, a theme name and a path that does not
// exist.
const std::vector<AppEntry> kApps = {
    {"beta.desktop", "Beta", "", false},
    {"viewer.desktop", "Viewer", "image-x-generic", true},
    {"alpha.desktop", "Alpha", "/nonexistent/icon.png", false},
};

struct Row {
    QString text;
    bool selectable;
};

std::vector<Row> Rows(const OpenWithDialog& dialog) {
    std::vector<Row> rows;
    for (int i = 0; i < dialog.m_appList->count(); ++i) {
        const QListWidgetItem* item = dialog.m_appList->item(i);
        // Headings and applications are rows of the same list; a heading is told apart by not
        // being selectable.
        rows.push_back({item->text(), (item->flags() & Qt::ItemIsSelectable) != 0});
    }
    return rows;
}

QListWidgetItem* RowNamed(const OpenWithDialog& dialog, const QString& text) {
    const QList<QListWidgetItem*> found = dialog.m_appList->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}

TEST(OpenWithDialogTest, ShowsTheFileAndTheRecommendedApplicationsFirst) {
    OpenWithDialog dialog(QStringLiteral("clip <1>.kvt"), kApps);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ファイルを開くプログラムの選択"));
    EXPECT_TRUE(dialog.m_fileLabel->text().contains(QStringLiteral("clip <1>.kvt")));
    // As plain text the label shows the <1> in the name as typed; Qt could otherwise take it for
    // markup.
    EXPECT_EQ(dialog.m_fileLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog.m_alwaysUse->text(),
              QStringLiteral("この種類のファイルを開くときは、選択したプログラムをいつも使う"));
    EXPECT_FALSE(dialog.m_alwaysUse->isChecked());
    EXPECT_EQ(dialog.m_okButton->text(), QStringLiteral("OK"));
    QStringList buttons;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        buttons << button->text();
    }
    EXPECT_TRUE(buttons.contains(QStringLiteral("キャンセル"))) << buttons.join(',').toStdString();

    const std::vector<Row> rows = Rows(dialog);
    // Two headings and three applications make five rows. Within a group the given order stays, so
    // Beta comes before Alpha.
    const std::vector<std::pair<QString, bool>> expected = {{QStringLiteral("おすすめのプログラム:"), false},
                                                            {QStringLiteral("Viewer"), true},
                                                            {QStringLiteral("その他のプログラム:"), false},
                                                            {QStringLiteral("Beta"), true},
                                                            {QStringLiteral("Alpha"), true}};
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].text, expected[i].first) << i;
        EXPECT_EQ(rows[i].selectable, expected[i].second) << i;
    }
    // Every application has a picture, its own or the generic one.
    for (const char* name : {"Viewer", "Beta", "Alpha"}) {
        EXPECT_FALSE(RowNamed(dialog, QLatin1String(name))->icon().isNull()) << name;
    }
    // The recommended application is chosen to begin with.
    const auto choice = dialog.Choice();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->index, 1u);
    EXPECT_TRUE(dialog.m_okButton->isEnabled());
}

TEST(OpenWithDialogTest, TheChoiceIsTheSelectedApplicationAndTheCheckBox) {
    OpenWithDialog dialog(QStringLiteral("a.kvt"), kApps);
    dialog.m_appList->setCurrentItem(RowNamed(dialog, QStringLiteral("Alpha")));
    dialog.m_alwaysUse->setChecked(true);
    const auto choice = dialog.Choice();
    ASSERT_TRUE(choice);
    // Alpha is in row 4 of the list, headings included, but the index counts in the vector handed
    // to the dialog, where it is 2.
    EXPECT_EQ(choice->index, 2u);
    EXPECT_TRUE(choice->alwaysUse);
}

TEST(OpenWithDialogTest, WithoutASelectionThereIsNothingToConfirm) {
    const std::vector<AppEntry> others = {kApps[0], kApps[2]};
    OpenWithDialog dialog(QStringLiteral("a.kvo"), others);
    // One heading and two applications: a group without members gets no heading.
    EXPECT_EQ(Rows(dialog).size(), 3u);
    // With no recommended application nothing is chosen to begin with, so OK stays disabled until
    // a row is picked.
    EXPECT_FALSE(dialog.Choice());
    EXPECT_FALSE(dialog.m_okButton->isEnabled());
    dialog.m_appList->setCurrentItem(RowNamed(dialog, QStringLiteral("Beta")));
    EXPECT_TRUE(dialog.m_okButton->isEnabled());

    OpenWithDialog empty(QStringLiteral("a.kvo"), {});
    // Without applications even the headings are gone.
    EXPECT_EQ(empty.m_appList->count(), 0);
    EXPECT_FALSE(empty.m_okButton->isEnabled());
}

TEST(QtLaunchUiTest, TheDialogAnswersWithTheChoiceOrNothing) {
    QWidget owner;
    platform::QtLaunchUi ui(&owner);
    for (bool accept : {true, false}) {
        QString shownTitle;
        // Must be queued before ChooseApplication, which does not return until the dialog has
        // closed.
        QTimer::singleShot(0, &owner, [&] {
            auto* dialog = qobject_cast<OpenWithDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            shownTitle = dialog->windowTitle();
            // Set in both rounds, so the rejected one shows that a ticked box alone yields no
            // choice.
            dialog->m_alwaysUse->setChecked(true);
            if (accept) {
                QTest::mouseClick(dialog->m_okButton, Qt::LeftButton);
            } else {
                dialog->reject();
            }
        });
        const auto choice = ui.ChooseApplication("a.kvt", kApps);
        EXPECT_EQ(shownTitle, QStringLiteral("ファイルを開くプログラムの選択"));
        ASSERT_EQ(choice.has_value(), accept);
        if (accept) {
            // No row was picked, so this is Viewer, the recommended application chosen from the
            // start.
            EXPECT_EQ(choice->index, 1u);
            EXPECT_TRUE(choice->alwaysUse);
        }
    }
}

TEST(QtLaunchUiTest, AFailureIsShownWithTheFileAndTheReason) {
    QWidget owner;
    platform::QtLaunchUi ui(&owner);
    QString title;
    QString text;
    QTimer::singleShot(0, &owner, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    // The name holds characters that look like markup and must reach both title and text
    // unchanged.
    ui.ReportLaunchError("表 <b>.txt", "ファイルが見つかりません。");
    EXPECT_EQ(title, QStringLiteral("表 <b>.txt"));
    // The text quotes the file in its first statement and carries the reason as well, while the
    // title is the bare name.
    EXPECT_TRUE(text.contains(QStringLiteral("'表 <b>.txt' を開けません。"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ファイルが見つかりません。"))) << text.toStdString();
}

} // namespace
