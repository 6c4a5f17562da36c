/*
 * Checks how host file paths typed into the address bar become locations of the window. The first
 * test calls TypedHostPath directly with a given home folder. The fixture tests put text into the
 * address box of a ListWindow, run OnNavGo, and then read the open location, the Back stack and
 * the status bar. The window's stick is a host folder shown as drive P:, so one place can be
 * reached by its host path, through ~ or by its drive name.
 */
#include "ListWindow.h"
#include "app/CAddressComboBoxEx.h"
#include "app/HostPathInput.h"
#include "tests/fakes/ScopedEnv.h"

#include <QStatusBar>

namespace {

using Stack = ListWindow::Stack;

// The result is tidied as text: "/a/./b/../c" loses "." and then "b/..", giving "/a/c", and ".."
// at the root stays at "/". A leading blank is not trimmed, so " /home/me" counts as no host path.
TEST(TypedHostPathTest, OnlyAbsolutePathsAndTheHomeFolderAreHostPaths) {
    const QString home = QStringLiteral("/home/me");
    const struct {
        const char* typed;
        const char* host; ///< nullptr: not a host path
    } rows[] = {
        {"/home/me/Videos", "/home/me/Videos"},
        {"/home/me/Videos/", "/home/me/Videos"},
        {"//srv//data///", "/srv/data"},
        {"/a/./b/../c", "/a/c"},
        {"/..", "/"},
        {"/", "/"},
        {"~", "/home/me"},
        {"~/", "/home/me"},
        {"~/Videos/../Music", "/home/me/Music"},
        {"~/ビデオ", "/home/me/ビデオ"},
        {"~other/Videos", nullptr},
        {"Videos", nullptr},
        {"./Videos", nullptr},
        {"P:\\A", nullptr},
        {"マイ コンピュータ", nullptr},
        {"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", nullptr},
        {" /home/me", nullptr},
        {"", nullptr},
    };
    for (const auto& row : rows) {
        const std::optional<std::string> host = TypedHostPath(QString::fromUtf8(row.typed), home);
        if (row.host == nullptr) {
            EXPECT_FALSE(host) << row.typed << " gave " << host.value_or("");
        } else {
            EXPECT_EQ(host.value_or("(none)"), row.host) << row.typed;
        }
    }
    // A home folder that is no absolute path makes "~" name nothing.
    EXPECT_FALSE(TypedHostPath(QStringLiteral("~/x"), QString()));
}

class AddressHostPathTest : public ::testing::Test {
protected:
    // Both tests below build on this start: "P:\" is the first entry they expect on the Back
    // stack. A failed ASSERT here keeps the test body from running.
    void SetUp() override { ASSERT_EQ(m_window.Current(), "P:\\"); }

    void Go(const QString& text) {
        m_window.Dlg().m_addressBox->SetWindowText(text);
        m_window.Dlg().OnNavGo();
    }
    QString Message() { return m_window.Dlg().m_statusBar->currentMessage(); }
    QString Stick() { return QString::fromStdString(m_window.Stick().Path().string()); }

    ListWindow m_window;
};

TEST_F(AddressHostPathTest, PathsOfThisMachineOpenUnderTheirDrivesName) {
    // The home folder lies on the stick here, so that "~" leads onto a drive of the test.
    const fakes::ScopedEnv home("HOME", m_window.Stick().Path().string() + "/A");
    const struct {
        QString typed;
        const char* shown;
    } rows[] = {
        {Stick() + QStringLiteral("/A"), "P:\\A"},
        {Stick() + QStringLiteral("/A/SUB/../../B/"), "P:\\B"},
        {Stick(), "P:\\"},
        {QStringLiteral("~"), "P:\\A"},
        {QStringLiteral("~/SUB"), "P:\\A\\SUB"},
        {Stick() + QStringLiteral("/psp/game"), "P:\\PSP\\GAME"},
        // What was typed before stays as it was.
        {QStringLiteral("p:\\mp_root"), "P:\\MP_ROOT"},
        {QStringLiteral("マイ コンピュータ"), "マイ コンピュータ"},
    };
    // Newest first, like the window's own stack. After the first two rows it holds "P:\A", "P:\".
    Stack back;
    for (const auto& row : rows) {
        const std::string previous = m_window.Current();
        Go(row.typed);
        EXPECT_EQ(m_window.Current(), row.shown) << row.typed.toStdString();
        EXPECT_EQ(m_window.Dlg().m_addressBox->GetWindowText(), QString::fromUtf8(row.shown));
        // A row that led to the location already open would expect no new Back entry. Here each
        // row moves, so eight entries result.
        if (previous != row.shown) {
            back.insert(back.begin(), previous);
        }
        EXPECT_TRUE(Message().isEmpty()) << Message().toStdString();
    }
    EXPECT_EQ(m_window.Back(), back);
}

TEST_F(AddressHostPathTest, WhatCannotBeOpenedIsSaidAndChangesNothing) {
    // "~/Videos" expands to a folder outside the drives and fails like the first row, while
    // "~other" is not expanded and fails as an unknown name.
    const fakes::ScopedEnv home("HOME", "/kolva-test-home-on-no-drive");
    const struct {
        QString typed;
        const char* said;
    } rows[] = {
        {QStringLiteral("/kolva-test-on-no-drive/Videos"), "はどのドライブにもありません。"},
        {QStringLiteral("~/Videos"), "はどのドライブにもありません。"},
        {Stick() + QStringLiteral("/missing"), "が見つかりません。名前を確かめてください。"},
        {Stick() + QStringLiteral("/back\\slash"), "は長すぎるか、文字コードで表せない名前を含みます。"},
        {QStringLiteral("~other"), "が見つかりません。名前を確かめてください。"},
        {QStringLiteral("Q:\\"), "が見つかりません。名前を確かめてください。"},
    };
    m_window.Go("P:\\A");
    for (const auto& row : rows) {
        Go(row.typed);
        // The message quotes the text as typed, with "~" unexpanded.
        EXPECT_EQ(Message(), QStringLiteral("'%1' %2").arg(row.typed, QString::fromUtf8(row.said)))
            << row.typed.toStdString();
        EXPECT_EQ(m_window.Current(), "P:\\A");
        // The one entry comes from the move to "P:\A" above; the failed attempts add none.
        EXPECT_EQ(m_window.Back(), (Stack{"P:\\"}));
        EXPECT_TRUE(m_window.Forward().empty());
        EXPECT_EQ(m_window.Dlg().m_addressBox->GetWindowText(), row.typed);
    }
    // The message goes once a location is open again; another message stays.
    Go(QStringLiteral("P:\\B"));
    EXPECT_TRUE(Message().isEmpty());
    m_window.Dlg().ShowStatusMessage(QStringLiteral("ほかの知らせ"));
    Go(QStringLiteral("P:\\A"));
    EXPECT_EQ(Message(), QStringLiteral("ほかの知らせ"));
}

} // namespace
