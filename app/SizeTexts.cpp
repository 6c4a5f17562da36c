/*
 * Builds the Japanese texts for sizes and counts, leaving the wording of byte sizes to the
 * platform's text functions so that both stay alike.
 */
#include "app/SizeTexts.h"

#include "platform/linux/OperationTexts.h"

namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "30,000": digits grouped by three, as the sizes in bytes are.
QString Grouped(uint64_t number) {
    QString grouped = QString::number(number);
    // Works from the right so that inserted commas don't shift the places still to come: "1290240"
    // becomes "1290,240", then "1,290,240". Three digits or fewer never enter the loop.
    for (qsizetype at = grouped.size() - 3; at > 0; at -= 3) {
        grouped.insert(at, u',');
    }
    return grouped;
}

} // namespace

QString SizeText(uint64_t bytes) {
    return FromUtf8(platform::host::texts::SizeText(bytes));
}

QString SizeWithBytesText(uint64_t bytes) {
    // Below 1024 the size text already is the byte count, so brackets would only repeat it.
    if (bytes < 1024) {
        return SizeText(bytes);
    }
    return QStringLiteral("%1 (%2)").arg(SizeText(bytes),
                                         FromUtf8(platform::host::texts::GroupedBytes(bytes)));
}

QString ObjectCountText(qsizetype count) {
    return QStringLiteral("%1 個のオブジェクト").arg(count);
}

QString SelectedCountText(qsizetype count) {
    return QStringLiteral("%1 個の項目を選択").arg(count);
}

QString FreeSpaceText(uint64_t bytes) {
    return QStringLiteral("空き領域: %1").arg(SizeText(bytes));
}

QString FilesAndFoldersText(uint64_t files, uint64_t folders) {
    const QString filesText = QStringLiteral("%1 個のファイル").arg(Grouped(files));
    const QString foldersText = QStringLiteral("%1 個のフォルダー").arg(Grouped(folders));
    // Folders are tested first, so two zeros leave the files text standing.
    if (folders == 0) {
        return filesText;
    }
    if (files == 0) {
        return foldersText;
    }
    return filesText + QStringLiteral("、") + foldersText;
}
