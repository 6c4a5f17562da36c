#include "transfer/gui/JournalReport.h"

#include <QStringList>

namespace {

QString FileName(const std::string& hostPath) {
    return QString::fromStdString(hostPath.substr(hostPath.rfind('/') + 1));
}

QString BlockedMessage(const std::vector<JournalEntry>& blocked) {
    const JournalEntry& first = blocked.front();
    if (blocked.size() == 1) {
        return QStringLiteral("「%1」を元の名前「%2」に戻せませんでした。その名前のファイルがあります。")
            .arg(FileName(first.titlePath), FileName(first.hostPath));
    }
    return QStringLiteral(
               "「%1」ほか %2 個のファイルを元の名前に戻せませんでした。元の名前のファイルがあります。")
        .arg(FileName(first.titlePath))
        .arg(blocked.size() - 1);
}

QString DroppedMessage(const std::vector<const JournalEntry*>& dropped, EntryDrop reason) {
    const JournalEntry& first = *dropped.front();
    if (reason == EntryDrop::Changed) {
        if (dropped.size() == 1) {
            return QStringLiteral(
                       "「%1」は名前を変えたときのファイルではないため、元の名前「%2」に戻しませんでした。")
                .arg(FileName(first.titlePath), FileName(first.hostPath));
        }
        return QStringLiteral(
                   "「%1」ほか %2 "
                   "個のファイルは名前を変えたときのファイルではないため、元の名前に戻しませんでした。")
            .arg(FileName(first.titlePath))
            .arg(dropped.size() - 1);
    }
    // Not a record this program writes: the full paths say what it named.
    if (dropped.size() == 1) {
        return QStringLiteral(
                   "「%1」を「%2」に戻す記録は PSP のビデオの名前のものではないため、使いませんでした。")
            .arg(QString::fromStdString(first.titlePath), QString::fromStdString(first.hostPath));
    }
    return QStringLiteral(
               "「%1」ほか %2 件の名前の記録は PSP のビデオの名前のものではないため、使いませんでした。")
        .arg(QString::fromStdString(first.titlePath))
        .arg(dropped.size() - 1);
}

QString SkipReason(JournalSkip reason) {
    switch (reason) {
    case JournalSkip::NotAFile:
        return QStringLiteral("通常のファイルではない");
    case JournalSkip::NotOwned:
        return QStringLiteral("ほかのユーザーのものである");
    case JournalSkip::NotPrivate:
        return QStringLiteral("アクセス許可が 0600 ではない");
    case JournalSkip::TooLarge:
        return QStringLiteral("大きすぎる");
    case JournalSkip::Unreadable:
        return QStringLiteral("読み取れない");
    case JournalSkip::UnknownFormat:
    case JournalSkip::PartlyRead:
        break;
    }
    return QStringLiteral("形式が分からない");
}

QString SkippedMessage(const std::vector<SkippedJournal>& skipped) {
    QStringList parts;
    std::vector<const SkippedJournal*> unread;
    for (const SkippedJournal& file : skipped) {
        if (file.reason == JournalSkip::PartlyRead) {
            parts << QStringLiteral(
                         "名前の記録ファイル「%1」は一部が壊れていて、その部分は使いませんでした。")
                         .arg(QString::fromStdString(file.path));
        } else {
            unread.push_back(&file);
        }
    }
    if (!unread.empty()) {
        const SkippedJournal& first = *unread.front();
        QString text = QStringLiteral("名前の記録ファイル「%1」は%2ため、読みませんでした。")
                           .arg(QString::fromStdString(first.path), SkipReason(first.reason));
        if (unread.size() > 1) {
            text += QStringLiteral("ほか %1 個のファイルも読みませんでした。").arg(unread.size() - 1);
        }
        parts << text;
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

QString JournalReplayMessage(const JournalReplay& replay) {
    QStringList parts;
    if (!replay.blocked.empty()) {
        parts << BlockedMessage(replay.blocked);
    }
    for (const EntryDrop reason : {EntryDrop::Changed, EntryDrop::NotOwnName}) {
        std::vector<const JournalEntry*> dropped;
        for (const DroppedEntry& entry : replay.dropped) {
            if (entry.reason == reason) {
                dropped.push_back(&entry.entry);
            }
        }
        if (!dropped.empty()) {
            parts << DroppedMessage(dropped, reason);
        }
    }
    if (!replay.skipped.empty()) {
        parts << SkippedMessage(replay.skipped);
    }
    return parts.join(QLatin1Char(' '));
}
