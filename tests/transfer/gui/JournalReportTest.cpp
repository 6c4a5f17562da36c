/*
 * Checks the text that JournalReplayMessage makes of a JournalReplay, with replay values built by
 * hand so that no journal is read. Entries of one kind share one sentence: a single file is named,
 * and with several the first is named and the rest are counted. A replay that put everything back
 * gives an empty text.
 */
#include "transfer/gui/JournalReport.h"

#include <gtest/gtest.h>

// What the status bar says after a start has replayed the journals of an earlier run.
namespace {

// Takes the name to go back to first and the present name second. Both lie in one folder, which
// the messages show as C:\stick\MP_ROOT\100MNV01.
JournalEntry Entry(const std::string& own, const std::string& title) {
    return {"/stick/MP_ROOT/100MNV01/" + own, "/stick/MP_ROOT/100MNV01/" + title, std::nullopt};
}

struct ReportCase {
    const char* name;
    JournalReplay replay;
    QString expected;
};

TEST(JournalReportTest, EachKindOfOutcomeIsToldOnce) {
    const JournalEntry hanabi = Entry("M4V00001.MP4", "花火.MP4");
    const JournalEntry umi = Entry("M4V00002.MP4", "海.MP4");
    // Neither path is a video in a PSP folder. Its sentence therefore quotes both paths whole,
    // where the others give only file names.
    const JournalEntry hostile{"/home/u/.ssh/authorized_keys", "/home/u/Documents/tax.pdf", std::nullopt};
    const QString blocked = QStringLiteral(
        "「花火.MP4」を元の名前「M4V00001.MP4」に戻せませんでした (C:\\stick\\MP_ROOT\\100MNV01)。"
        "その名前のファイルがあります。");
    const QString changed = QStringLiteral(
        "「花火.MP4」は名前を変えたときのファイルではないため、元の名前「M4V00001.MP4」に戻しませんでした。");
    const QString notOurs =
        QStringLiteral("「/home/u/Documents/tax.pdf」を「/home/u/.ssh/authorized_keys」に戻す"
                       "記録は PSP のビデオの名前のものではないため、使いませんでした。");
    // The order of the sentences depends on the kind, not on the input: the case with three lists
    // the NotOwnName entry before the Changed one, yet the text tells blocked, changed and then
    // notOurs. Likewise renames-3 comes last in its case but is told first, as a partly read file
    // has its own sentence, while renames-1 is named for the unread ones and renames-2 is only
    // counted.
    const ReportCase cases[] = {
        {"all put back", {2, {}, {}, {}}, QString()},
        {"one blocked", {0, {hanabi}, {}, {}}, blocked},
        {"two blocked",
         {0, {hanabi, umi}, {}, {}},
         QStringLiteral(
             "「花火.MP4」ほか 1 個のファイルを元の名前に戻せませんでした (C:\\stick\\MP_ROOT\\100MNV01)。"
             "元の名前のファイルがあります。")},
        {"one changed", {0, {}, {{hanabi, EntryDrop::Changed}}, {}}, changed},
        {"two changed",
         {0, {}, {{hanabi, EntryDrop::Changed}, {umi, EntryDrop::Changed}}, {}},
         QStringLiteral("「花火.MP4」ほか 1 個のファイルは名前を変えたときのファイルではないため、"
                        "元の名前に戻しませんでした。")},
        {"no rename of ours", {0, {}, {{hostile, EntryDrop::NotOwnName}}, {}}, notOurs},
        {"three of them, in that order",
         {0, {hanabi}, {{hostile, EntryDrop::NotOwnName}, {hanabi, EntryDrop::Changed}}, {}},
         blocked + ' ' + changed + ' ' + notOurs},
        {"a FIFO",
         {0, {}, {}, {{"/state/kolva/renames-1", JournalSkip::NotAFile}}},
         QStringLiteral(
             "名前の記録ファイル「/state/kolva/renames-1」は通常のファイルではないため、読みませんでした。")},
        {"several files not read",
         {0,
          {},
          {},
          {{"/state/kolva/renames-1", JournalSkip::NotOwned},
           {"/state/kolva/renames-2", JournalSkip::TooLarge},
           {"/state/kolva/renames-3", JournalSkip::PartlyRead}}},
         QStringLiteral(
             "名前の記録ファイル「/state/kolva/renames-3」は一部が壊れていて、その部分は使いませんでした。 "
             "名前の記録ファイル「/state/kolva/"
             "renames-1」はほかのユーザーのものであるため、読みませんでした。"
             "ほか 1 個のファイルも読みませんでした。")},
    };
    for (const ReportCase& c : cases) {
        EXPECT_EQ(JournalReplayMessage(c.replay).toStdString(), c.expected.toStdString()) << c.name;
    }
    // The remaining reasons, one at a time. Each changes only the clause put in for %1.
    const std::pair<JournalSkip, QString> reasons[] = {
        {JournalSkip::NotPrivate, QStringLiteral("アクセス許可が 0600 ではない")},
        {JournalSkip::TooLarge, QStringLiteral("大きすぎる")},
        {JournalSkip::Unreadable, QStringLiteral("読み取れない")},
        {JournalSkip::UnknownFormat, QStringLiteral("形式が分からない")},
    };
    for (const auto& [reason, text] : reasons) {
        EXPECT_EQ(JournalReplayMessage({0, {}, {}, {{"/j", reason}}}),
                  QStringLiteral("名前の記録ファイル「/j」は%1ため、読みませんでした。").arg(text));
    }
}

} // namespace
