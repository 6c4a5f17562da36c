/*
 * Turns the outcome of a journal replay, and the present state of the title names, into Japanese
 * status bar text. Both entry points gather one sentence for each kind of news and join them, so a
 * list left empty adds nothing. The sentences name the first file and count the rest, which is why
 * the helpers behind them read the front of their list at once and rely on the caller having
 * checked that it is not empty.
 */
#include "transfer/gui/JournalReport.h"

#include "platform/CodePage.h"
#include "platform/PathMap.h"

#include <QStringList>
#include <algorithm>

namespace {

// How long the news that names came back stands.
constexpr int kPutBackMessageMs = 10000;

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string comes back as the
// name.
QString FileName(const std::string& hostPath) {
    return QString::fromStdString(hostPath.substr(hostPath.rfind('/') + 1));
}

// `dropped` must hold at least one entry, all dropped for `reason`. The count given is of the
// others: three entries read as the first name and "ほか 2".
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

// Each phrase is worded to stand directly before "ため" in SkippedMessage. PartlyRead does not
// arrive from there, as it gets a sentence of its own.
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

// Partly read files get a sentence each, since the rest of their records still counted; files not
// read at all share one, which gives the reason of the first only. Two partly read and three
// unread files make three sentences, the last ending in "ほか 2 個".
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

// The folder as the address box would show it; its host path when no drive letter names it.
QString Where(const std::string& location, const std::string& hostPath) {
    // An empty location, or one that does not convert from the code page, falls through to the
    // host path.
    if (!location.empty()) {
        if (const auto wide = platform::AnsiToWide(location)) {
            return QString::fromStdU16String(*wide);
        }
    }
    // `hostPath` is the path of a file, and its last part is cut off here. For "/a.MP4" the slash
    // is at 0 and the cut would leave nothing, so the root is spelled out.
    const size_t slash = hostPath.rfind('/');
    return QString::fromStdString(slash == 0 ? std::string("/") : hostPath.substr(0, slash));
}

// The folder is mapped to a drive location, not the file. A folder without one becomes the empty
// string, which makes Where fall back to the host path; that is passed whole because Where cuts
// the file name itself.
QString WhereOf(const std::string& hostPath) {
    const size_t slash = hostPath.rfind('/');
    const std::string folder = slash == 0 ? std::string("/") : hostPath.substr(0, slash);
    return Where(platform::FromHostPath(folder).value_or(std::string()), hostPath);
}

// Judged by the title name, the one the file bears while it is held or left, not by its own name.
bool IsVideo(const JournalEntry& entry) {
    const QString name = FileName(entry.titlePath);
    return name.endsWith(QStringLiteral(".MP4"), Qt::CaseInsensitive);
}

// The files the user sees: the videos, their thumbnails being hidden beside them. The first video
// named, the others counted.
QString Videos(const std::vector<const JournalEntry*>& entries) {
    std::vector<const JournalEntry*> videos;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(videos),
                 [](const JournalEntry* entry) { return IsVideo(*entry); });
    // With no video among them, all entries are named and called "ファイル" instead. Two videos with
    // their two thumbnails read as "「A.MP4」ほか 1 個のビデオ": the thumbnails are not counted. `entries`
    // must not be empty.
    const std::vector<const JournalEntry*>& named = videos.empty() ? entries : videos;
    const QString first = QStringLiteral("「%1」").arg(FileName(named.front()->titlePath));
    if (named.size() == 1) {
        return first;
    }
    return QStringLiteral("%1ほか %2 個の%3")
        .arg(first)
        .arg(named.size() - 1)
        .arg(videos.empty() ? QStringLiteral("ファイル") : QStringLiteral("ビデオ"));
}

// The pointers lead into `names`, which must outlive the result unchanged. They let Videos serve
// both these and the plain entries of the held names.
std::vector<const JournalEntry*> EntriesOf(const std::vector<LeftRename>& names) {
    std::vector<const JournalEntry*> entries;
    for (const LeftRename& name : names) {
        entries.push_back(&name.entry);
    }
    return entries;
}

// Files left under their titles though their folder is there.
QString Stranded(const JournalEntry& first, size_t count, const QString& where) {
    // Only a single file has its original name told; for several, the first title and the folder
    // must do.
    if (count == 1) {
        return QStringLiteral("「%1」を元の名前「%2」に戻せませんでした (%3)。その名前のファイルがあります。")
            .arg(FileName(first.titlePath), FileName(first.hostPath), where);
    }
    return QStringLiteral(
               "「%1」ほか %2 個のファイルを元の名前に戻せませんでした (%3)。元の名前のファイルがあります。")
        .arg(FileName(first.titlePath))
        .arg(count - 1)
        .arg(where);
}

} // namespace

QString JournalReplayMessage(const JournalReplay& replay) {
    QStringList parts;
    if (!replay.blocked.empty()) {
        const JournalEntry& first = replay.blocked.front();
        // The folder is worked out from the title path, where the file lies now; a journal entry
        // is not accompanied by a ready location as a LeftRename is.
        parts << Stranded(first, replay.blocked.size(), WhereOf(first.titlePath));
    }
    // One pass for each reason, as each has its own sentence: Changed comes before NotOwnName
    // whatever their order in the replay.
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

// Names still under their titles take precedence: the news of names put back is told only when
// none are stranded, waiting or held. Of the folders concerned, each sentence shows that of its
// first entry.
HeldNamesText HeldNamesMessage(const HeldNamesState& names) {
    QStringList parts;
    if (!names.stranded.empty()) {
        const LeftRename& first = names.stranded.front();
        parts << Stranded(first.entry, names.stranded.size(), Where(first.where, first.entry.titlePath));
    }
    if (!names.waiting.empty()) {
        const LeftRename& first = names.waiting.front();
        parts << QStringLiteral(
                     "%1は %2 "
                     "にタイトルの名前のまま残っています。メモリースティックが戻ると元の名前に戻します。")
                     .arg(Videos(EntriesOf(names.waiting)), Where(first.where, first.entry.titlePath));
    }
    // The held names come as plain entries with one `heldWhere` for them all, unlike the stranded
    // and waiting ones, which carry a `where` each.
    if (!names.held.empty()) {
        std::vector<const JournalEntry*> held;
        for (const JournalEntry& entry : names.held) {
            held.push_back(&entry);
        }
        parts << QStringLiteral("%1 (%2) は、受け取ったプログラムが読み終えるまでタイトルの名前のままです。")
                     .arg(Videos(held), Where(names.heldWhere, names.held.front().titlePath));
    }
    if (!parts.isEmpty()) {
        // Timeout 0 keeps the text up until the next one, since it describes a state that lasts;
        // the put-back news below goes after 10000 ms.
        return {parts.join(QStringLiteral("　")), 0};
    }
    if (!names.putBack.empty()) {
        return {QStringLiteral("%1を元の名前に戻しました。").arg(Videos(EntriesOf(names.putBack))),
                kPutBackMessageMs};
    }
    return {};
}
