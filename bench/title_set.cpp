// Setting the title of a 1 GiB video in place: the metadata box beside its room in the movie box is
// rewritten, never the media data. Against it, the least the system must do for the same crash-safe
// result, made directly: open, write the new box into the room, sync, write the 8-byte header that
// swaps it in, sync. The two alternate on two copies of the video; the median of the rounds counts.
//
// usage: bench_title_set [ROUNDS]
#include "bench/support/BenchSupport.h"
#include "video/Mp4Box.h"
#include "video/TitleBox.h"
#include "video/TitleWriter.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr uint64_t kMediaBytes = uint64_t{1} << 30;

// A video of 1 GiB: a clip's movie box (with its title room) behind a sparse media data box.
bool MakeVideo(const std::filesystem::path& clip, const std::filesystem::path& path) {
    std::string bytes;
    {
        FILE* in = std::fopen(clip.c_str(), "rb");
        if (!in) {
            return false;
        }
        char buffer[65536];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
            bytes.append(buffer, got);
        }
        std::fclose(in);
    }
    const video::mp4::Level top = video::mp4::ParseLevel(bytes, 0, bytes.size());
    const video::mp4::Box* moov = video::mp4::Find(top, "moov");
    const video::mp4::Box* ftyp = video::mp4::Find(top, "ftyp");
    if (!moov || !ftyp) {
        return false;
    }
    std::string head = bytes.substr(ftyp->offset, ftyp->size);
    video::mp4::PutBigEndian(head, 1, 4);
    head += "mdat";
    video::mp4::PutBigEndian(head, 16 + kMediaBytes, 8);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string movie = bytes.substr(moov->offset, moov->size);
    const bool ok = fd >= 0 && pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
                    pwrite(fd, movie.data(), movie.size(), static_cast<off_t>(head.size() + kMediaBytes)) ==
                        static_cast<ssize_t>(movie.size());
    if (fd >= 0) {
        close(fd);
    }
    return ok;
}

struct Room {
    uint64_t titleOffset = 0;
    uint64_t titleSize = 0;
    uint64_t roomOffset = 0;
};

// Where the metadata box and the free box after it lie, in the movie box at the end of the file.
Room FindRoom(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    const auto size = static_cast<uint64_t>(lseek(fd, 0, SEEK_END));
    std::string tail(65536, '\0');
    const uint64_t tailStart = size > tail.size() ? size - tail.size() : 0;
    tail.resize(static_cast<size_t>(pread(fd, tail.data(), tail.size(), static_cast<off_t>(tailStart))));
    close(fd);
    Room room;
    const size_t moov = tail.rfind("moov");
    const auto level = video::mp4::ParseLevel(tail, moov + 4, tail.size());
    for (size_t i = 0; i + 1 < level.boxes.size(); ++i) {
        const auto& box = level.boxes[i];
        if (box.Is("uuid") && level.boxes[i + 1].Is("free") &&
            video::title::IsTitleBox(std::string_view(tail).substr(box.offset, box.size))) {
            room = {tailStart + box.offset, box.size, tailStart + level.boxes[i + 1].offset};
        }
    }
    return room;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = bench::Rounds(argc, argv, 9);
    bench::TempBase base;
    const auto clip = base.Path() / "clip.mp4";
    if (!bench::RunProgram({"ffmpeg",
                            "-nostdin",
                            "-hide_banner",
                            "-loglevel",
                            "error",
                            "-f",
                            "lavfi",
                            "-i",
                            "testsrc=size=320x240:rate=30,trim=duration=1",
                            "-f",
                            "lavfi",
                            "-i",
                            "sine=sample_rate=48000:duration=1",
                            "-c:v",
                            "libx264",
                            "-pix_fmt",
                            "yuv420p",
                            "-metadata",
                            "title=clip",
                            "-f",
                            "psp",
                            clip.string()}) ||
        !video::SetVideoTitle(clip.string(), u"first title")) {
        std::fprintf(stderr, "bench_title_set: cannot make the clip\n");
        return 1;
    }
    const auto ours = base.Path() / "ours.mp4";
    const auto floor = base.Path() / "floor.mp4";
    if (!MakeVideo(clip, ours) || !MakeVideo(clip, floor)) {
        std::fprintf(stderr, "bench_title_set: cannot make the 1 GiB videos\n");
        return 1;
    }
    const Room room = FindRoom(floor);
    bench::Comparison comparison;
    for (int round = 0; round < rounds; ++round) {
        const std::u16string title = round % 2 ? u"夏の旅行 二日目" : u"夏の旅行 一日目";
        std::optional<video::TitleWrite> how;
        bench::Cost a;
        bench::Cost b;
        bench::Alternate(
            round, [&] { a = bench::Measure([&] { how = video::SetVideoTitle(ours.string(), title); }); },
            [&] {
                b = bench::Measure([&] {
                    // The same bytes the writer would put there, written straight: box, sync, header, sync.
                    const std::string box = video::title::BuildTitleBox(title, {}, "2008/01/01 12:00:00");
                    std::string header;
                    video::mp4::PutBigEndian(header, room.titleSize + 8, 4);
                    header += "free";
                    const int fd = open(floor.c_str(), O_RDWR);
                    if (pwrite(fd, box.data(), box.size(), static_cast<off_t>(room.roomOffset + 8)) < 0 ||
                        fdatasync(fd) != 0 ||
                        pwrite(fd, header.data(), header.size(), static_cast<off_t>(room.titleOffset)) < 0 ||
                        fdatasync(fd) != 0) {
                        std::fprintf(stderr, "bench_title_set: the floor's write failed\n");
                    }
                    close(fd);
                });
            });
        if (how != video::TitleWrite::kInPlace) {
            std::fprintf(stderr, "bench_title_set: the title was not set in place\n");
            return 1;
        }
        comparison.ours.push_back(a);
        comparison.floor.push_back(b);
        // The floor's file is put back as it was, so that every round writes into the same room.
        MakeVideo(clip, floor);
    }
    std::vector<double> oursMs;
    std::vector<double> floorMs;
    for (size_t i = 0; i < comparison.ours.size(); ++i) {
        oursMs.push_back(comparison.ours[i].wallMs);
        floorMs.push_back(comparison.floor[i].wallMs);
    }
    std::printf("video_gib=1 rounds=%d (median of alternating rounds)\n", rounds);
    bench::PrintComparison("title set", comparison, false);
    std::printf("title_set_ms=%.3f floor_ms=%.3f ratio=%.2f\n", bench::Median(oursMs), bench::Median(floorMs),
                comparison.MedianWallRatio());
    return 0;
}
