/*
 * Checks a title, turns the location into a host path, tries whether the file can be opened for
 * writing and only then calls SetVideoTitle. Each failure ends the edit with one Japanese message
 * built by Refused(); `done` becomes true only after the writer has succeeded.
 */
#include "video/TitleEdit.h"

#include "platform/PathMap.h"
#include "platform/linux/OperationTexts.h"
#include "video/TitleBox.h"
#include "video/TitleWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace video {

namespace {

constexpr std::string_view kEmpty = "タイトルが空です";
constexpr std::string_view kControl = "タイトルに使えない文字 (制御文字) が含まれています";
constexpr std::string_view kNotWritten = "ファイルを書き換えられませんでした";

std::string Refused(std::string_view shown, std::string_view reason) {
    return "'" + std::string(shown) + "' のタイトルを変更できません: " + std::string(reason);
}

} // namespace

size_t MaxTitleLength() {
    return title::kMaxTitleUnits;
}

std::string TitleProblem(std::u16string_view title) {
    if (title.empty()) {
        return std::string(kEmpty);
    }
    // The limit counts UTF-16 units, so a character stored as a surrogate pair uses two.
    if (title.size() > title::kMaxTitleUnits) {
        return "タイトルが長すぎます (" + std::to_string(title::kMaxTitleUnits) + " 文字まで)";
    }
    for (char16_t unit : title) {
        if (unit < 0x20 || unit == 0x7F) {
            return std::string(kControl);
        }
    }
    return {};
}

TitleEditOutcome EditVideoTitle(std::string_view location, std::u16string_view title,
                                std::string_view shown) {
    TitleEditOutcome outcome;
    if (std::string problem = TitleProblem(title); !problem.empty()) {
        outcome.message = Refused(shown, problem);
        return outcome;
    }
    const std::optional<std::string> host = platform::ToHostPath(location);
    if (!host) {
        outcome.message = Refused(shown, platform::host::texts::kNotFileSystemItem);
        return outcome;
    }
    // The writer's own reasons are for a terminal; a stick that is locked or a file that is read-only
    // is told here in the words of the other dialogs, before anything is touched.
    const int probe = open(host->c_str(), O_RDWR | O_CLOEXEC);
    if (probe < 0) {
        outcome.message = Refused(shown, platform::host::texts::ReasonOf(errno));
        return outcome;
    }
    close(probe);
    // SetVideoTitle also refuses for reasons that come from no system call, such as a file without
    // a movie box. Clearing errno keeps an older value from being taken for the cause.
    errno = 0;
    std::string why;
    if (!SetVideoTitle(*host, title, &why)) {
        // Saved at once, before building the message can change it. Only these four errors are put
        // into words for the user; others, such as the EXDEV the writer uses internally, would
        // mislead.
        const int error = errno;
        outcome.message = Refused(shown, error == ENOSPC || error == EDQUOT || error == EIO || error == EROFS
                                             ? platform::host::texts::ReasonOf(error)
                                             : std::string(kNotWritten));
        return outcome;
    }
    outcome.done = true;
    return outcome;
}

} // namespace video
