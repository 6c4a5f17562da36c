// Converting a 60 s 1280×720 H.264 clip for the console, against Debian's ffmpeg run with the same
// settings on the same clip (scale to the same frame, libx264 Main at the same level, quality and
// buffer, AAC at 48 kHz, the psp muxer): the least the libraries must do for the same result. Each
// conversion runs in a child process, the two alternating, so that wall time, CPU time (both cores)
// and peak memory are each process's own; the median of the rounds counts. Then the peak memory of a
// 1-minute and a 10-minute conversion, which should be alike: the conversion streams.
//
// usage: bench_convert [ROUNDS]
#include "bench/support/BenchSupport.h"
#include "video/Converter.h"

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    long peakKib = 0;
    bool ok = false;
};

// Runs `work` in a child process and measures it there.
template <class Work> Run Measure(Work work) {
    Run run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        return run;
    }
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakKib = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

bool Ours(const std::filesystem::path& source, const std::filesystem::path& target) {
    std::filesystem::remove(target);
    video::ConvertRequest request;
    request.source = source.string();
    request.target = target.string();
    return video::ConvertVideo(request).ok;
}

// What the converter does for a 16:9 1280×720 source at 30 frames a second, as ffmpeg options.
bool Theirs(const std::filesystem::path& source, const std::filesystem::path& target) {
    std::filesystem::remove(target);
    return bench::RunProgram({"ffmpeg",       "-nostdin",
                              "-hide_banner", "-loglevel",
                              "error",        "-y",
                              "-i",           source.string(),
                              "-vf",          "scale=368:208:flags=bicubic",
                              "-c:v",         "libx264",
                              "-profile:v",   "main",
                              "-level",       "21",
                              "-bf",          "1",
                              "-refs",        "2",
                              "-crf",         "23",
                              "-maxrate",     "768k",
                              "-bufsize",     "768k",
                              "-c:a",         "aac",
                              "-b:a",         "128k",
                              "-ar",          "48000",
                              "-ac",          "2",
                              "-metadata",    "title=clip",
                              "-f",           "psp",
                              target.string()});
}

} // namespace

int main(int argc, char** argv) {
    video::QuietLibraryMessages();
    const int rounds = bench::Rounds(argc, argv);
    bench::TempBase base;
    const auto minute = base.Path() / "minute.mp4";
    const auto tenMinutes = base.Path() / "ten-minutes.mp4";
    if (!bench::RunProgram({"ffmpeg",
                            "-nostdin",
                            "-hide_banner",
                            "-loglevel",
                            "error",
                            "-f",
                            "lavfi",
                            "-i",
                            "testsrc2=size=1280x720:rate=30,trim=duration=60",
                            "-f",
                            "lavfi",
                            "-i",
                            "sine=frequency=440:sample_rate=48000:duration=60",
                            "-c:v",
                            "libx264",
                            "-preset",
                            "veryfast",
                            "-pix_fmt",
                            "yuv420p",
                            "-profile:v",
                            "high",
                            "-c:a",
                            "aac",
                            "-ac",
                            "2",
                            minute.string()}) ||
        !bench::RunProgram({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-stream_loop", "9",
                            "-i", minute.string(), "-c", "copy", tenMinutes.string()})) {
        std::fprintf(stderr, "bench_convert: ffmpeg could not make the clips\n");
        return 1;
    }
    const auto ours = base.Path() / "ours.mp4";
    const auto theirs = base.Path() / "theirs.mp4";
    bench::Comparison comparison;
    for (int round = 0; round < rounds; ++round) {
        Run a;
        Run b;
        bench::Alternate(
            round, [&] { a = Measure([&] { return Ours(minute, ours); }); },
            [&] { b = Measure([&] { return Theirs(minute, theirs); }); });
        if (!a.ok || !b.ok) {
            std::fprintf(stderr, "bench_convert: a conversion failed\n");
            return 1;
        }
        std::printf("round %d: ours %.2f s (CPU %.2f s, %ld MiB), ffmpeg %.2f s (CPU %.2f s)\n", round + 1,
                    a.wallSeconds, a.cpuSeconds, a.peakKib / 1024, b.wallSeconds, b.cpuSeconds);
        comparison.ours.push_back(bench::Cost{a.wallSeconds * 1e3, a.cpuSeconds * 1e3, a.peakKib});
        comparison.floor.push_back(bench::Cost{b.wallSeconds * 1e3, b.cpuSeconds * 1e3, b.peakKib});
    }
    const Run oneMinute = Measure([&] { return Ours(minute, ours); });
    const Run tenMinute = Measure([&] { return Ours(tenMinutes, ours); });
    std::printf("peak RSS: 1 minute %ld MiB, 10 minutes %ld MiB (%.1f s)\n", oneMinute.peakKib / 1024,
                tenMinute.peakKib / 1024, tenMinute.wallSeconds);
    bench::PrintComparison("convert", comparison, true);
    std::vector<double> oursWall;
    std::vector<double> theirsWall;
    for (size_t i = 0; i < comparison.ours.size(); ++i) {
        oursWall.push_back(comparison.ours[i].wallMs / 1e3);
        theirsWall.push_back(comparison.floor[i].wallMs / 1e3);
    }
    std::printf("convert_s=%.2f ffmpeg_s=%.2f ratio=%.2f cpu_ratio=%.2f\n", bench::Median(oursWall),
                bench::Median(theirsWall), comparison.MedianWallRatio(), comparison.MedianCpuRatio());
    return 0;
}
