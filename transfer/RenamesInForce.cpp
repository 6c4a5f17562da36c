/*
 * Scans the journal folder for names carrying this process's id and gathers the entries of those
 * locked at that moment. TitleRenamesInForce passes each name to ReadIfLocked, which detects a
 * held journal by failing to lock it. Nothing is cached, so each call reads the disk again.
 */
#include "transfer/RenamesInForce.h"

#include "transfer/JournalFiles.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes of a journal this process holds locked; empty for any other file.
std::string ReadIfLocked(int folder, const char* name) {
    // O_NONBLOCK keeps a FIFO of that name from stalling the open.
    const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    struct stat info {};
    std::string bytes;
    // The lock is taken on another open of the file, so that even this process's own lock refuses it.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<size_t>(info.st_size) <= kMaxJournalBytes && flock(fd, LOCK_SH | LOCK_NB) != 0 &&
        errno == EWOULDBLOCK) {
        bytes.resize(static_cast<size_t>(info.st_size));
        const ssize_t got = pread(fd, bytes.data(), bytes.size(), 0);
        // A failed read (-1) leaves the string empty; a short one trims it.
        bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    // Closing also drops the shared lock gained when nobody held the file.
    close(fd);
    return bytes;
}

} // namespace

std::vector<JournalEntry> TitleRenamesInForce() {
    std::vector<JournalEntry> entries;
    const int folder = open(JournalFolder().c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    DIR* listing = folder >= 0 ? fdopendir(folder) : nullptr;
    if (listing == nullptr) {
        // fdopendir takes over the descriptor only on success.
        if (folder >= 0) {
            close(folder);
        }
        return entries;
    }
    // The closing dash keeps process 12 from matching the journals of 123.
    const std::string own = std::string(journalfiles::kPrefix) + std::to_string(getpid()) + "-";
    while (const dirent* entry = readdir(listing)) {
        if (!std::string_view(entry->d_name).starts_with(own)) {
            continue;
        }
        if (std::optional<std::vector<JournalEntry>> held =
                ParseJournal(ReadIfLocked(dirfd(listing), entry->d_name))) {
            entries.insert(entries.end(), held->begin(), held->end());
        }
    }
    closedir(listing);
    return entries;
}
