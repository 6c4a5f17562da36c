// Title reading over a folder of 2,000 PSP videos on a simulated drive, as a folder listing does it.
// Each video is a sparse file with "mdat" before "moov", the layout recorders write, so the reader has
// to jump over the media data and walk the tracks to the metadata at the end of the movie box.
//
// Beside it runs a floor loop made directly with system calls: open the file by its host path, one
// positioned read of the block that holds the title, close. No reader can do less; the ratio of the
// two says what finding the file by its location and walking the boxes cost on top of it. Reads per
// file are counted through a byte source that counts its reads.
//
// usage: bench_titles [ROUNDS] [SAMPLE_TABLE_BYTES]
#include "platform/Files.h"
#include "psp/Mp4BlockReader.h"
#include "psp/VideoTitle.h"
#include "tests/fakes/Mp4Builder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kVideos = 2000;
constexpr uint64_t kMediaBytes = 8ull << 20; // 8 MiB of holes per video

class CountingSource final : public platform::IByteSource {
public:
    explicit CountingSource(platform::IByteSource& inner) : m_inner(inner) {}
    std::optional<uint64_t> Size() override { return m_inner.Size(); }
    long long ReadAt(uint64_t offset, void* buffer, size_t count) override {
        ++reads;
        return m_inner.ReadAt(offset, buffer, count);
    }
    long reads = 0;

private:
    platform::IByteSource& m_inner;
};

std::u16string TitleOf(int number) {
    std::string ascii = "Clip " + std::to_string(number);
    return std::u16string(ascii.begin(), ascii.end());
}

// Writes the video; returns the offset of its movie box, where the title lies.
uint64_t WriteVideo(const std::filesystem::path& path, int number, size_t sampleTableBytes) {
    fakes::PspMp4Options options;
    options.sampleTableBytes = sampleTableBytes;
    std::string start = fakes::BuildFtyp() + fakes::BigEndian(8 + kMediaBytes, 4) + "mdat";
    std::string moov = fakes::BuildPspMoov(TitleOf(number), options);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = fd >= 0 && pwrite(fd, start.data(), start.size(), 0) == static_cast<ssize_t>(start.size()) &&
              pwrite(fd, moov.data(), moov.size(), static_cast<off_t>(start.size() + kMediaBytes)) ==
                  static_cast<ssize_t>(moov.size());
    if (fd >= 0) {
        close(fd);
    }
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    return start.size() + kMediaBytes;
}

double Microseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const size_t sampleTableBytes = argc > 2 ? static_cast<size_t>(std::atol(argv[2])) : 4096;

    std::string pattern = (std::filesystem::temp_directory_path() / "kolva-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path root = pattern;
    const auto folder = root / "MP_ROOT" / "100MNV01";
    std::filesystem::create_directories(folder);
    std::vector<std::string> locations;
    std::vector<std::string> hostPaths;
    std::vector<uint64_t> titleOffsets;
    for (int number = 1; number <= kVideos; ++number) {
        char name[16];
        std::snprintf(name, sizeof name, "M4V%05d.MP4", number);
        titleOffsets.push_back(WriteVideo(folder / name, number, sampleTableBytes));
        hostPaths.push_back((folder / name).string());
        locations.push_back(std::string("P:\\MP_ROOT\\100MNV01\\") + name);
    }
    // A simulated drive, as a user maps a folder to a letter.
    setenv("KOLVA_DRIVES", ("P=removable:" + root.string()).c_str(), 1);
    setenv("KOLVA_DRIVES_ONLY", "1", 1);

    int wrong = 0;
    long reads = 0;
    for (int number = 1; number <= kVideos; ++number) {
        auto source = platform::OpenFileForRead(locations[static_cast<size_t>(number - 1)]);
        if (!source) {
            ++wrong;
            continue;
        }
        CountingSource counting(*source);
        std::u16string expected = TitleOf(number);
        auto title = ReadVideoTitle(counting);
        wrong += !title || *title != std::string(expected.begin(), expected.end()) + ".MP4";
        reads += counting.reads;
    }

    // Title and floor alternate file by file (in turns, so neither always goes first), so that both
    // see the same load on a shared machine. Each file's best round counts, which filters out the
    // moments the process was not running at all.
    std::vector<double> title(locations.size(), 1e300);
    std::vector<double> floor(locations.size(), 1e300);
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < locations.size(); ++i) {
            for (int turn = 0; turn < 2; ++turn) {
                auto start = std::chrono::steady_clock::now();
                if ((turn + i + static_cast<size_t>(round)) % 2 == 0) {
                    char buffer[kVideoTitleBufferBytes];
                    wrong += ReadVideoTitle(buffer, locations[i]) != 1;
                    title[i] = std::min(title[i], Microseconds(start));
                } else {
                    char block[mp4::BlockReader::kBlockSize];
                    const int fd = open(hostPaths[i].c_str(), O_RDONLY | O_CLOEXEC);
                    wrong +=
                        fd < 0 || pread(fd, block, sizeof block, static_cast<off_t>(titleOffsets[i])) <= 0;
                    close(fd);
                    floor[i] = std::min(floor[i], Microseconds(start));
                }
            }
        }
    }
    double best = std::accumulate(title.begin(), title.end(), 0.0) / kVideos;
    double bestFloor = std::accumulate(floor.begin(), floor.end(), 0.0) / kVideos;
    std::filesystem::remove_all(root);
    if (wrong) {
        std::fprintf(stderr, "%d titles wrong or files unreadable\n", wrong);
        return 1;
    }
    std::printf("videos=%d sample_table_bytes=%zu rounds=%d block=%zu\n", kVideos, sampleTableBytes, rounds,
                mp4::BlockReader::kBlockSize);
    std::printf("title_us_per_file=%.2f floor_us_per_file=%.2f ratio=%.2f reads_per_file=%.2f\n", best,
                bestFloor, best / bestFloor, static_cast<double>(reads) / kVideos);
    return 0;
}
