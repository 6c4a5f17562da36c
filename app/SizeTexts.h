#pragma once

#include <QString>
#include <cstdint>

// Sizes and counts as the status bar and the properties show them, in the shell's style and in the
// same form as the copy's messages: "512 バイト", "1.23 MB", "12 個のオブジェクト".

/// Bytes below 1 KB, else three significant digits of KB, MB, GB or TB, cut rather than rounded.
QString SizeText(uint64_t bytes);
/// "1.23 MB (1,290,240 バイト)"; bytes alone below 1 KB ("512 バイト").
QString SizeWithBytesText(uint64_t bytes);
/// "12 個のオブジェクト"
QString ObjectCountText(qsizetype count);
/// "3 個の項目を選択"
QString SelectedCountText(qsizetype count);
/// "空き領域: 10.5 GB"
QString FreeSpaceText(uint64_t bytes);
/// "12 個のファイル、3 個のフォルダー", digits grouped ("30,000 個のファイル"); a part that is 0 is left out,
/// "0 個のファイル" when both are.
QString FilesAndFoldersText(uint64_t files, uint64_t folders);
