/*
 * Builds the whole titled video in memory, then writes it to disk in a single call.
 */
#include "tests/fakes/Mp4Builder.h"

#include "tests/fakes/TempDir.h"

namespace fakes {

std::filesystem::path WriteTitledMp4(const std::filesystem::path& path, std::u16string_view title,
                                     const PspMp4Options& options) {
    WriteBytes(path, BuildPspMp4(title, options));
    return path;
}

} // namespace fakes
