#include "tests/fakes/Mp4Builder.h"

#include <fstream>
#include <stdexcept>

namespace fakes {

std::filesystem::path WriteTitledMp4(const std::filesystem::path& path, std::u16string_view title,
                                     const PspMp4Options& options) {
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::string bytes = BuildPspMp4(title, options);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
    return path;
}

} // namespace fakes
