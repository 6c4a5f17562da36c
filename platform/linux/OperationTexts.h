#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The texts of the copy and delete dialogs, in UTF-8. Names in them are the last part of a path, as the
// shell shows them.
namespace platform::host::texts {

// Reasons for refusals that no system call reports.
inline constexpr std::string_view kNotFileSystemItem = "ファイル システム上の項目ではありません";
inline constexpr std::string_view kDriveRoot = "ドライブのルートは削除できません";
inline constexpr std::string_view kWholeDrive = "ドライブ全体はコピーできません";
inline constexpr std::string_view kMountPoint = "マウント ポイントは削除できません";
inline constexpr std::string_view kHoldsMountPoint = "マウント ポイントを含むフォルダーは削除できません";
inline constexpr std::string_view kHoldsDrive = "ドライブのフォルダーを含むフォルダーは削除できません";
inline constexpr std::string_view kHomeFolder = "ホーム フォルダーは削除できません";
inline constexpr std::string_view kHoldsHomeFolder = "ホーム フォルダーを含むフォルダーは削除できません";
inline constexpr std::string_view kLeadsElsewhere = "確認した後でパスの指す先が変わりました";
inline constexpr std::string_view kIntoItself =
    "コピー先のフォルダーは、コピー元のフォルダーのサブフォルダーです";
inline constexpr std::string_view kMoveIntoItself =
    "移動先のフォルダーは、移動元のフォルダーのサブフォルダーです";
inline constexpr std::string_view kAlreadyInTarget = "移動先のフォルダーに既にあります";
inline constexpr std::string_view kWholeDriveMove = "ドライブ全体は移動できません";
/// A move leaves in place what changed, or was added, in its source after it was copied.
inline constexpr std::string_view kChangedDuringMove =
    "移動中に変更された項目があるため、元の場所にも残しました";
inline constexpr std::string_view kTargetMissing = "コピー先のフォルダーが見つかりません";
inline constexpr std::string_view kTargetNotFolder = "フォルダーではありません";
inline constexpr std::string_view kNotRegular = "通常のファイルでもフォルダーでもありません";
inline constexpr std::string_view kTooLargeForFat =
    "ファイルが大きすぎます (FAT のドライブには 4 GB 以上のファイルを置けません)";
inline constexpr std::string_view kForbiddenCharacters =
    "ファイル名に使えない文字 (\" * : < > ? | または制御文字) が含まれています";
inline constexpr std::string_view kNameTooLong = "ファイル名が長すぎます";
inline constexpr std::string_view kNoSymlinks = "コピー先のドライブにはシンボリック リンクを置けません";
inline constexpr std::string_view kCannotTrash = "ごみ箱に移動できません";
inline constexpr std::string_view kMalformedList = "ファイルの一覧が正しくないため、何も処理していません";
inline constexpr std::string_view kUnsupported = "この操作には対応していません";

/// The reason for an errno value: Japanese for the common ones, else the system's own text.
std::string ReasonOf(int error);

/// "'NAME' をコピーできません: REASON"
std::string CopyError(std::string_view name, std::string_view reason);
/// "'NAME' にコピーできません: REASON", for a target folder that cannot take the copy.
std::string CopyIntoError(std::string_view name, std::string_view reason);
/// "'NAME' を移動できません: REASON"
std::string MoveError(std::string_view name, std::string_view reason);
/// "'NAME' に移動できません: REASON", for a target folder that cannot take the move.
std::string MoveIntoError(std::string_view name, std::string_view reason);
/// "'NAME' を削除できません: REASON"
std::string DeleteError(std::string_view name, std::string_view reason);
/// "'NAME' への書き込みを完了できません: REASON", when the data cannot be put on the medium.
std::string FlushError(std::string_view name, std::string_view reason);

/// "ディスクの空き領域が不足しています (必要な領域: 26.0 KB、空き領域: 20.0 KB)"; the sizes in bytes
/// when they would read alike.
std::string NotEnoughSpace(uint64_t needed, uint64_t free);
/// A size as the shell shows one: bytes below 1 KB, else three significant digits of KB, MB, GB or TB.
std::string SizeText(uint64_t bytes);
/// A size in bytes with its digits grouped by three: "1,234,567 バイト".
std::string GroupedBytes(uint64_t bytes);

/// The message for dropped files that no drive letter can name, each host path on a line of its own
/// (control characters and bytes that are no UTF-8 shown escaped); past the first ten, how many more.
std::string DroppedFilesLeftOut(const std::vector<std::string>& hostPaths);

/// Why a thumbnail that was copied is not left in the target.
inline constexpr std::string_view kVideoNotCopied =
    "ビデオがコピーされなかったため、サムネイルも残していません";

/// Why a thumbnail is left where it is by a move.
inline constexpr std::string_view kVideoNotMoved =
    "ビデオが移動されなかったため、サムネイルも移動していません";

/// The delete confirmation: one item by name, several by count; to the trash or for good.
std::string ConfirmDelete(bool permanent, size_t count, std::string_view name);
/// The question for an item that cannot go to the trash.
std::string ConfirmNuke(std::string_view name);

/// The last name of a location string (ANSI), in UTF-8; a drive root is shown whole.
std::string NameOfLocation(std::string_view location);

} // namespace platform::host::texts
