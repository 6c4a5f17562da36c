/*
 * Makes a video's thumbnail through the FFmpeg module and stores it under its final name only once
 * it is completely written. A failure at any step returns false with the reason in `error`, if
 * given, and the temporary file's destructor cleans up.
 */
#include "video/Thumbnail.h"

#include "platform/linux/FileIo.h"
#include "platform/linux/MoveNoReplace.h"
#include "platform/linux/OperationTexts.h"
#include "video/LibavModule.h"
#include "video/TemporaryFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace video {

std::optional<std::string> MakeThumbnail(const std::string& videoHostPath, std::string* error) {
    std::string why;
    std::string jpeg;
    const libav::Module* module = libav::Load(why);
    if (module && module->makeThumbnail(videoHostPath, jpeg, why)) {
        return jpeg;
    }
    if (error) {
        *error = why;
    }
    return std::nullopt;
}

bool WriteThumbnail(const std::string& videoHostPath, const std::string& thumbnailHostPath, bool replace,
                    std::string* error) {
    const auto jpeg = MakeThumbnail(videoHostPath, error);
    if (!jpeg) {
        return false;
    }
    const auto fail = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    // The temporary file shares the target's folder because a rename cannot cross file systems.
    const std::string folder = FolderOfHostPath(thumbnailHostPath);
    TemporaryFile file(folder);
    if (file.Fd() < 0) {
        return fail("サムネイルを作成できません: " + platform::host::texts::ReasonOf(errno));
    }
    bool written = platform::host::WriteWhole(file.Fd(), *jpeg);
    // Synced before the rename, so that a crash does not leave the final name on missing data.
    written = written && fsync(file.Fd()) == 0;
    if (!written) {
        return fail("サムネイルを書き込めません: " + platform::host::texts::ReasonOf(errno));
    }
    // Both branches yield 0 or an error number.
    int moved = 0;
    if (replace) {
        moved = rename(file.Path().c_str(), thumbnailHostPath.c_str()) == 0 ? 0 : errno;
    } else {
        moved = platform::host::MoveNoReplace(file.Path(), thumbnailHostPath);
    }
    if (moved != 0) {
        return fail("サムネイルに名前を付けられません: " + platform::host::texts::ReasonOf(moved));
    }
    // From here the destructor must not unlink the temporary path.
    file.Renamed();
    return true;
}

} // namespace video
