/*
 * Makes test clips by running ffmpeg as a child process. MakeClip turns a ClipSpec into an
 * argument list, and RunProgram starts it without a shell, gathers everything it prints and
 * returns its exit status. MakeClip puts that text into the exception it throws on any status but
 * 0.
 */
#include "tests/fakes/Clips.h"

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fakes {

int RunProgram(const std::vector<std::string>& args, std::string* output) {
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copies made by dup2 below do not
    // inherit the flag and stay open as its output and error.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go before the loop, or read would never see the end of the
    // stream.
    close(pipeFds[1]);
    std::string collected;
    char buffer[4096];
    // Reading comes before waitpid: a child that fills the pipe would block, and waiting for it
    // first would never end.
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        collected.append(buffer, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    if (output) {
        *output = collected;
    }
    // When nothing was started there is no pid to wait for; the pipe is already closed by now.
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void MakeClip(const std::filesystem::path& path, const ClipSpec& spec) {
    std::filesystem::create_directories(path.parent_path());
    const std::string size = std::to_string(spec.width) + "x" + std::to_string(spec.height);
    const std::string seconds = std::to_string(spec.seconds);
    // The default for 320, 240, "30" and 1.0 becomes
    // "testsrc2=size=320x240:rate=30,trim=duration=1.000000". A pattern of the caller's own
    // replaces size and rate, but is still trimmed.
    const std::string pattern =
        spec.pattern.empty() ? "testsrc2=size=" + size + ":rate=" + spec.rate : spec.pattern;
    std::vector<std::string> args{"ffmpeg", "-hide_banner", "-loglevel",
                                  "error",  "-y",           "-f",
                                  "lavfi",  "-i",           pattern + ",trim=duration=" + seconds};
    // The tone is a second input and has to precede the codec options, since ffmpeg applies
    // options to the next file named.
    if (!spec.audioCodec.empty()) {
        const std::string layout = spec.channels == 1 ? "mono" : spec.channels == 6 ? "5.1" : "stereo";
        args.insert(args.end(), {"-f", "lavfi", "-i",
                                 "sine=frequency=440:sample_rate=" + std::to_string(spec.sampleRate) +
                                     ":duration=" + seconds + ",aformat=channel_layouts=" + layout});
    }
    args.insert(args.end(), {"-c:v", spec.videoCodec, "-pix_fmt", "yuv420p"});
    args.insert(args.end(), spec.videoOptions.begin(), spec.videoOptions.end());
    if (!spec.audioCodec.empty()) {
        args.insert(args.end(), {"-c:a", spec.audioCodec});
    }
    if (!spec.title.empty()) {
        args.insert(args.end(), {"-metadata", "title=" + spec.title});
    }
    args.insert(args.end(), {"-f", spec.format, path.string()});
    std::string output;
    if (RunProgram(args, &output) != 0) {
        throw std::runtime_error("ffmpeg could not make " + path.string() + ": " + output);
    }
}

} // namespace fakes
