#include "transfer/gui/JournalReport.h"

namespace {

QString FileName(const std::string& hostPath) {
    return QString::fromStdString(hostPath.substr(hostPath.rfind('/') + 1));
}

} // namespace

QString JournalReplayMessage(const JournalReplay& replay) {
    if (replay.blocked.empty()) {
        return {};
    }
    const JournalEntry& first = replay.blocked.front();
    if (replay.blocked.size() == 1) {
        return QStringLiteral("「%1」を元の名前「%2」に戻せませんでした。その名前のファイルがあります。")
            .arg(FileName(first.titlePath), FileName(first.hostPath));
    }
    return QStringLiteral(
               "「%1」ほか %2 個のファイルを元の名前に戻せませんでした。元の名前のファイルがあります。")
        .arg(FileName(first.titlePath))
        .arg(replay.blocked.size() - 1);
}
