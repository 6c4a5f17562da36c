/*
 * Flushes a mounted volume to its medium and then unmounts it, through the volume monitor or, when
 * that gives no answer, with an external unmount program. EjectVolume resolves the folder, finds
 * its mount record, syncs, and repeats the unmount a few times while the result is Busy. A
 * program's standard error is captured, and ClassifyUnmountError turns that text into a kind of
 * failure. The steps share no state; results travel as EjectOutcome values.
 */
#include "platform/linux/Eject.h"

#include "platform/linux/MountInfo.h"
#include "platform/linux/OperationTexts.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform::host {

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The mount on top at exactly this folder.
std::optional<MountRecord> MountAt(const std::string& folder) {
    std::optional<MountRecord> found;
    for (MountRecord& mount : ParseMountInfo(ReadWhole("/proc/self/mountinfo"))) {
        if (mount.mountPoint == folder) {
            // Mounts stacked on one folder are listed in the order they were made, so the last
            // match wins.
            found = std::move(mount);
        }
    }
    return found;
}

std::string FindProgram(const std::string& name) {
    // A name with a slash is taken as a path and not searched for. Either way, an empty result
    // means nothing executable was found.
    if (name.find('/') != std::string::npos) {
        return access(name.c_str(), X_OK) == 0 ? name : std::string();
    }
    // The unmount programs live in sbin, which a user's PATH may lack.
    std::string folders = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    folders += ":/usr/sbin:/sbin:/usr/bin:/bin";
    std::stringstream list(folders);
    for (std::string folder; std::getline(list, folder, ':');) {
        const std::string path = folder + "/" + name;
        // An empty entry, as in "/bin::/usr/bin", traditionally means the current directory;
        // skipping it keeps programs there from being picked up.
        if (!folder.empty() && access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return {};
}

struct Finished {
    bool ran = false;
    bool succeeded = false;
    std::string complaint; ///< what it wrote to its standard error
};

// Runs a program without a shell, its complaints in the C locale so that they can be understood.
Finished RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    // argv points into these strings, so the vector must not change once the pointers are taken;
    // the same holds for environment and envp below.
    std::vector<std::string> strings{program};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : strings) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment{"LC_ALL=C"};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        // An inherited LC_ALL is left out so that the C value is the only one the child sees; it
        // overrides LANG and the other LC_ variables.
        if (std::strncmp(*variable, "LC_ALL=", 7) != 0) {
            environment.emplace_back(*variable);
        }
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    Finished finished;
    int errors[2];
    // Both ends close on exec; the child keeps only the copy that dup2 puts on descriptor 2.
    if (pipe2(errors, O_CLOEXEC) != 0) {
        return finished;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before the reading starts, or read would never report the
    // end of the pipe.
    close(errors[1]);
    if (spawned != 0) {
        close(errors[0]);
        return finished;
    }
    char buffer[1024];
    for (;;) {
        const ssize_t got = read(errors[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        // Enough to tell the reason by; a program that says more is not read to its end.
        if (finished.complaint.size() < 4096) {
            finished.complaint.append(buffer, static_cast<size_t>(got));
        }
    }
    close(errors[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    finished.ran = true;
    // A program ended by a signal counts as failed, like one with a non-zero exit code.
    finished.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return finished;
}

std::string Lower(std::string text) {
    // Going through unsigned char matters: tolower is undefined for negative values, which bytes
    // of UTF-8 text can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

EjectOutcome Failure(EjectFailure failure, std::string message = {}) {
    EjectOutcome outcome;
    outcome.failure = failure;
    outcome.message = std::move(message);
    return outcome;
}

EjectOutcome UnmountWithProgram(const MountRecord& mount, const std::string& folder, const EjectWays& ways) {
    // "fuse.sshfs" matches by its prefix and "fuseblk" by its full name, while "ext4" goes to the
    // ordinary unmounter.
    const bool fuse =
        mount.fsType == "fuse" || mount.fsType.starts_with("fuse.") || mount.fsType == "fuseblk";
    std::string program;
    std::string wanted = ways.unmounter;
    if (fuse) {
        for (const std::string& name : ways.fuseUnmounters) {
            program = FindProgram(name);
            if (!program.empty()) {
                break;
            }
        }
        // Used only in the message below: with several candidates and none installed, the last one
        // is named.
        wanted = ways.fuseUnmounters.empty() ? std::string("fusermount") : ways.fuseUnmounters.back();
    } else {
        program = FindProgram(ways.unmounter);
    }
    if (program.empty()) {
        return Failure(EjectFailure::Failed, wanted + " がインストールされていません");
    }
    const Finished finished =
        RunProgram(program, fuse ? std::vector<std::string>{"-u", folder} : std::vector<std::string>{folder});
    if (!finished.ran) {
        return Failure(EjectFailure::Failed, program + " を実行できません");
    }
    return finished.succeeded ? EjectOutcome() : ClassifyUnmountError(finished.complaint);
}

} // namespace

EjectOutcome ClassifyUnmountError(const std::string& complaint) {
    const std::string lower = Lower(complaint);
    // Tested before the refusals, so a text that holds both kinds of words counts as Busy.
    if (lower.find("busy") != std::string::npos) {
        return Failure(EjectFailure::Busy);
    }
    // umount's and fusermount's words for a mount another user made, or one only root may unmount.
    for (const char* refusal : {"permission denied", "not permitted", "must be superuser", "only root",
                                "not found in /etc/mtab", "not mounted by you"}) {
        if (lower.find(refusal) != std::string::npos) {
            return Failure(EjectFailure::NotPermitted);
        }
    }
    // "a\nb" gives "a"; without a line break find returns npos and substr keeps the whole text.
    std::string line = complaint.substr(0, complaint.find('\n'));
    return Failure(EjectFailure::Failed, line.empty() ? std::string("不明なエラーです") : line);
}

EjectOutcome EjectVolume(const std::string& mountFolder, const EjectWays& ways) {
    char resolved[PATH_MAX];
    // The mount table holds resolved paths, so a folder reached through a symbolic link would not
    // match as given. If resolving fails, the path is looked up unchanged.
    const std::string folder = realpath(mountFolder.c_str(), resolved) != nullptr ? resolved : mountFolder;
    const std::optional<MountRecord> mount = MountAt(folder);
    if (!mount || folder == "/") {
        return Failure(EjectFailure::NotMounted);
    }
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return Failure(EjectFailure::Failed, texts::ReasonOf(errno));
    }
    const bool written = syncfs(fd) == 0;
    // Saved at once because close may overwrite errno; it has a meaning only when syncfs failed.
    const int syncError = errno;
    close(fd); // held open, it would keep the volume busy
    if (!written) {
        return Failure(EjectFailure::WriteFailed, texts::ReasonOf(syncError));
    }
    std::optional<EjectOutcome> outcome;
    // The window's own readers (a folder's sizes, a listing that was just replaced) can hold the volume
    // for a moment; only a volume still busy after a second or so is a program using it.
    for (int attempt = 1;; ++attempt) {
        // Each attempt starts afresh with the volume monitor; an outcome still empty after it
        // sends the attempt to the unmount program.
        outcome.reset();
        if (ways.volumeMonitor) {
            outcome = UnmountThroughVolumeMonitor(folder);
        }
        if (!outcome) {
            outcome = UnmountWithProgram(*mount, folder, ways);
        }
        // Only Busy is worth repeating; success or another failure ends the loop at once, and the
        // fifth Busy is final.
        if (outcome->failure != EjectFailure::Busy || attempt == 5) {
            break;
        }
        // The four pauses last 100, 200, 300 and 400 ms, one second in all.
        std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
    }
    if (outcome->failure == EjectFailure::Busy) {
        // Looked up only after the last attempt, so that readers which let go in the meantime are
        // not named.
        outcome->users = ProgramsUsingMount(mount->id, folder);
    }
    return *outcome;
}

} // namespace platform::host
