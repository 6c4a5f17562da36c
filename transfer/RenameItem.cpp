/*
 * Renames one file or folder in place and, when a video keeps its MP4 extension, takes the
 * thumbnail beside it along. RenameItem makes its checks first, from the item itself through the
 * new name to the thumbnail's new name, and a failed check returns a message before anything on
 * disk has changed. Then the video is renamed, then the thumbnail; if the second step fails, the
 * first is turned back. The outcome carries the old location until the whole rename has succeeded.
 */
#include "transfer/RenameItem.h"

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/PathMap.h"
#include "platform/linux/OperationTexts.h"
#include "platform/linux/ResolvedPath.h"
#include "platform/linux/TargetFileSystem.h"
#include "psp/DriveDetection.h"
#include "psp/PathHelpers.h"

#include <cerrno>
#include <optional>

namespace {

namespace texts = platform::host::texts;

constexpr std::string_view kEmptyName = "名前を入力してください";
constexpr std::string_view kSeparatorInName = "名前に \\ や / は使えません";
constexpr std::string_view kDotName = "'.' や '..' という名前は付けられません";
constexpr std::string_view kCannotCarry = "名前に使えない文字 (制御文字など) が含まれています";
constexpr std::string_view kPathTooLong = "パスが長すぎます";
constexpr std::string_view kTrailingDotOrSpace = "FAT のドライブでは、名前の末尾にピリオドや空白は使えません";
constexpr std::string_view kNameTaken = "同じ名前のファイルまたはフォルダーが既にあります";
constexpr std::string_view kConsoleName =
    "PSP のビデオは本体が使う名前のままにしておく必要があるため、名前を変更できません";
constexpr std::string_view kDrive = "ドライブの名前は変更できません";

std::string Refused(std::string_view name, std::string_view reason) {
    return std::string("'").append(name).append("' の名前を変更できません: ").append(reason);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "M4V" (MPEG-4) or "MAQ" (H.264), five digits, ".MP4": the names the console gives and lists.
bool IsConsoleVideoName(std::string_view name) {
    // Three letters, five digits and four bytes of extension make 12, so the digits stand at 3 to
    // 7. "MAQ00012.MP4" matches; "maq00012.MP4" does not, as the prefix is compared exactly.
    if (name.size() != 12 || (name.substr(0, 3) != "M4V" && name.substr(0, 3) != "MAQ")) {
        return false;
    }
    for (size_t i = 3; i < 8; ++i) {
        if (!IsDigit(name[i])) {
            return false;
        }
    }
    return HasMp4Extension(name) != 0;
}

// True when the name holds a backslash or a slash outside double-byte characters.
bool HasSeparator(std::string_view name) {
    for (size_t i = 0; i < name.size(); ++i) {
        if (platform::IsLeadByte(static_cast<unsigned char>(name[i]))) {
            ++i;
        } else if (name[i] == '\\' || name[i] == '/') {
            return true;
        }
    }
    return false;
}

// Why `newName` (ANSI) cannot name an item in the folder; empty when it can.
std::string NameProblem(std::string_view newName, const std::string& hostFolder, size_t folderBytes) {
    // The order matters: the checks below need a name that is not empty, and the first problem
    // found is the one the user reads.
    if (newName.empty()) {
        return std::string(kEmptyName);
    }
    if (HasSeparator(newName)) {
        return std::string(kSeparatorInName);
    }
    if (newName == "." || newName == "..") {
        return std::string(kDotName);
    }
    const std::optional<std::string> host = platform::AnsiToHost(newName);
    // The name must come back unchanged from its host form; otherwise the item would later show
    // under another name than the one typed.
    if (!host || platform::HostNameToAnsi(*host) != newName) {
        return std::string(kCannotCarry);
    }
    // folderBytes includes the folder's backslash, so the sum is the length of the full new
    // location: "P:\V\" and "a.MP4" make 5 + 5 = 10 bytes.
    if (folderBytes + newName.size() > platform::kMaxPathBytes) {
        return std::string(kPathTooLong);
    }
    const platform::host::TargetFacts facts =
        platform::host::FactsOfFolder(hostFolder, platform::host::CurrentMounts());
    switch (platform::host::CheckTargetName(*host, facts)) {
    case platform::host::NameProblem::ForbiddenCharacters:
        return std::string(texts::kForbiddenCharacters);
    case platform::host::NameProblem::TooLong:
        return std::string(texts::kNameTooLong);
    case platform::host::NameProblem::None:
        break;
    }
    // FAT drops a trailing dot or space on its own, and the item would get another name than asked.
    if (facts.fat != platform::host::FatKind::None && (host->back() == '.' || host->back() == ' ')) {
        return std::string(kTrailingDotOrSpace);
    }
    return {};
}

std::string ThumbnailTaken(std::string_view thumbnail) {
    return std::string("サムネイルの新しい名前 '").append(thumbnail).append("' のファイルが既にあります");
}

std::string ReasonOfRename(int error) {
    // EEXIST gets its own text, since here it means that the new name is in use.
    return error == EEXIST ? std::string(kNameTaken) : texts::ReasonOf(error);
}

// The thumbnail beside a video, as it is stored; nullopt when there is none.
std::optional<std::string> ThumbnailOf(std::string_view video) {
    // Cuts four bytes for the extension, so the caller must have checked that the location ends in
    // one.
    const std::string wanted = std::string(video.substr(0, video.size() - 4)) + ".THM";
    const std::vector<std::string> names = platform::FindNamesIgnoringCase(wanted);
    if (names.empty()) {
        return std::nullopt;
    }
    const std::string_view folder = video.substr(0, static_cast<size_t>(FindLastSeparator(video)));
    // Uses the name as found in the folder, which may be "clip.thm" where "clip.THM" was asked
    // for; the rename then starts from the stored spelling.
    const std::string thumbnail = std::string(folder) + names.front();
    return GetPathKind(thumbnail) == 1 ? std::optional(thumbnail) : std::nullopt;
}

} // namespace

bool KeepsConsoleName(std::string_view location) {
    const std::string_view name = location.substr(static_cast<size_t>(FindLastSeparator(location)));
    // Both must hold: the same name on a drive that is not a PSP's may be changed freely.
    return IsConsoleVideoName(name) && IsOnPspDrive(location) == 1;
}

RenameOutcome RenameItem(std::string_view location, std::string_view newName) {
    RenameOutcome outcome;
    // Set before the checks, so that a refused rename still tells the caller where the item is.
    outcome.location = location;
    const std::string shown = texts::NameOfLocation(location);
    const auto resolved = platform::host::ResolveLocation(location);
    if (!resolved) {
        outcome.message = Refused(shown, texts::kNotFileSystemItem);
        return outcome;
    }
    // A location that resolves but has no last name is a drive itself.
    if (resolved->givenName.empty()) {
        outcome.message = Refused(shown, kDrive);
        return outcome;
    }
    if (!resolved->exists || GetPathKind(location) == 0) {
        outcome.message = Refused(shown, texts::ReasonOf(ENOENT));
        return outcome;
    }
    if (KeepsConsoleName(location)) {
        outcome.message = Refused(shown, kConsoleName);
        return outcome;
    }
    // The folder part keeps its backslash, so the new name can be appended directly.
    const size_t folderBytes = static_cast<size_t>(FindLastSeparator(location));
    const std::string_view folder = location.substr(0, folderBytes);
    if (std::string problem = NameProblem(newName, resolved->folder, folderBytes); !problem.empty()) {
        outcome.message = Refused(shown, problem);
        return outcome;
    }
    const std::string target = std::string(folder).append(newName);
    // Compared byte for byte: an unchanged name succeeds without touching the disk, while a change
    // of case alone goes on to a real rename.
    if (target == location) {
        outcome.done = true;
        return outcome;
    }

    // The thumbnail goes with its video; its new name must be free before anything is renamed.
    std::optional<std::string> thumbnail;
    std::string newThumbnail;
    // A video that loses its MP4 extension leaves its thumbnail where it is, under the old name.
    if (HasMp4Extension(location) != 0 && HasMp4Extension(newName) != 0 && GetPathKind(location) == 1) {
        thumbnail = ThumbnailOf(location);
    }
    if (thumbnail) {
        newThumbnail = target.substr(0, target.size() - 4) + ".THM";
        // Its own name in another case is no other file.
        const bool itself =
            newThumbnail.size() == thumbnail->size() &&
            CompareNoCaseDbcs(newThumbnail, *thumbnail, static_cast<int>(newThumbnail.size())) == 0;
        // Renaming "clip.MP4" to "Clip.MP4" finds "clip.THM" in the way of "Clip.THM", but that is
        // the very file to be renamed, so it must not block.
        if (!itself && !platform::FindNamesIgnoringCase(newThumbnail).empty()) {
            outcome.message = Refused(shown, ThumbnailTaken(texts::NameOfLocation(newThumbnail)));
            return outcome;
        }
    }
    // The check above can be out of date by now; a name taken since then is refused here rather
    // than replaced.
    if (const int error = platform::RenameItemNoReplace(location, target); error != 0) {
        outcome.message = Refused(shown, ReasonOfRename(error));
        return outcome;
    }
    // The names can be equal when just the video's extension changes case: "a.mp4" to "a.MP4"
    // leaves "a.THM" as it is.
    if (thumbnail && *thumbnail != newThumbnail) {
        if (const int error = platform::RenameItemNoReplace(*thumbnail, newThumbnail); error != 0) {
            // Apart, the thumbnail would stand for no video and the video would have none.
            platform::RenameItemNoReplace(target, location);
            // The message names the video, which the user asked to rename, but gives the
            // thumbnail's error as the reason.
            outcome.message = Refused(shown, ReasonOfRename(error));
            return outcome;
        }
    }
    outcome.done = true;
    // Set last, once both files have their new names.
    outcome.location = target;
    return outcome;
}
