// The floor of `kolva-cli ls`: the least system work for its result, made directly with system calls.
// Reads the folder (the entry types come with it, no stat), opens each video, reads the first block
// of it, which holds the title in these small videos, and closes it; writes one line per item that
// the listing shows (every entry but the thumbnails, which the benchmark's folders give only to
// videos) after a line for the folder, in one buffer written once.
//
//   bench_ls_floor FOLDER
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace {

bool EndsWith(const char* name, size_t length, const char* extension) {
    return length > 4 && strcasecmp(name + length - 4, extension) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_ls_floor FOLDER\n");
        return 2;
    }
    DIR* dir = opendir(argv[1]);
    if (dir == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::string out = std::string("location: ") + argv[1] + "\n";
    char block[8192];
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        const size_t length = std::strlen(name);
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || EndsWith(name, length, ".thm")) {
            continue;
        }
        if (EndsWith(name, length, ".mp4")) {
            const int fd = openat(dirfd(dir), name, O_RDONLY | O_CLOEXEC);
            if (fd < 0 || pread(fd, block, sizeof block, 0) <= 0) {
                std::perror(name);
                return 1;
            }
            close(fd);
        }
        out.append(name, length);
        out += '\n';
    }
    closedir(dir);
    return write(STDOUT_FILENO, out.data(), out.size()) == static_cast<ssize_t>(out.size()) ? 0 : 1;
}
