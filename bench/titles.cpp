// Title reading over a folder of 2,000 PSP videos on a simulated drive, as a folder listing does it.
// Each video is a sparse file with "mdat" before "moov", the layout recorders write, so the reader has
// to jump over the media data and walk the tracks to the metadata at the end of the movie box.
//
// Beside it runs a floor loop made directly with system calls: open the file by its host path, one
// positioned read of the block that holds the title (the last 8 KiB, which hold the metadata box),
// close. No reader can do less; the ratio of the two says what finding the file by its location and
// walking the boxes cost on top of it. Reads per file are counted through a byte source that counts
// its reads.
//
// Each takes its turn over all the files, as a listing reads each title once: taking turns file by
// file would hand the second of the two a file whose kernel records and pages the first had just
// brought into the processor's caches, and the floor, reading only pages the reader reads too, would
// always find them warm while the reader's first page of the file stayed cold.
//
// usage: bench_titles [ROUNDS] [SAMPLE_TABLE_BYTES]
// Last line: title_us_per_file=X floor_us_per_file=Y cpu_ratio=Z wall_ratio=W reads_per_file=N
#include "bench/support/BenchSupport.h"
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

// Writes the video; returns the offset of its end, where the metadata box with the title lies.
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
    return start.size() + kMediaBytes + moov.size();
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = bench::Rounds(argc, argv, 9);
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
    std::vector<uint64_t> fileEnds;
    for (int number = 1; number <= kVideos; ++number) {
        char name[16];
        std::snprintf(name, sizeof name, "M4V%05d.MP4", number);
        fileEnds.push_back(WriteVideo(folder / name, number, sampleTableBytes));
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

    // Title and floor take turns pass by pass (in turns, so neither always goes first), so that both
    // see the same load on a shared machine. The medians of the passes and of their ratios count.
    const bench::Comparison passes = bench::Compare(
        rounds,
        [&] {
            return bench::Measure([&] {
                for (size_t i = 0; i < locations.size(); ++i) {
                    char buffer[kVideoTitleBufferBytes];
                    wrong += ReadVideoTitle(buffer, locations[i]) != 1;
                }
            });
        },
        [&] {
            return bench::Measure([&] {
                for (size_t i = 0; i < locations.size(); ++i) {
                    char block[mp4::BlockReader::kBlockSize];
                    const int fd = open(hostPaths[i].c_str(), O_RDONLY | O_CLOEXEC);
                    wrong += fd < 0 || pread(fd, block, sizeof block,
                                             static_cast<off_t>(fileEnds[i] - sizeof block)) <= 0;
                    close(fd);
                }
            });
        });
    std::vector<double> title;
    std::vector<double> floor;
    for (size_t i = 0; i < passes.ours.size(); ++i) {
        title.push_back(passes.ours[i].wallMs * 1e3 / kVideos);
        floor.push_back(passes.floor[i].wallMs * 1e3 / kVideos);
    }
    std::filesystem::remove_all(root);
    if (wrong) {
        std::fprintf(stderr, "%d titles wrong or files unreadable\n", wrong);
        return 1;
    }
    std::printf("videos=%d sample_table_bytes=%zu rounds=%d (median of alternating passes) block=%zu\n",
                kVideos, sampleTableBytes, rounds, mp4::BlockReader::kBlockSize);
    bench::PrintComparison("pass over the videos", passes, true);
    // Both run on one thread; the processor time leaves out the moments the process waited for one.
    std::printf("title_us_per_file=%.2f floor_us_per_file=%.2f cpu_ratio=%.2f wall_ratio=%.2f "
                "reads_per_file=%.2f\n",
                bench::Median(title), bench::Median(floor), passes.MedianCpuRatio(), passes.MedianWallRatio(),
                static_cast<double>(reads) / kVideos);
    return 0;
}
