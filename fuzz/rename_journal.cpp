// The rename journals a start replays, parsed from raw bytes and replayed in a private tree. Random
// bytes almost never spell a journal whose paths lie in that tree, so most inputs describe one:
//
//   byte 0    bit 0: the rest is journal bytes as they are, only parsed and written again (never
//             replayed: its paths could name any file); bits 1-2: header (version 2, version 1 without
//             identities, none); bits 3-5: what the journal file is (a private file, one others may
//             read, a FIFO, a link to a private file, a folder, an abandoned one being written)
//   then      3 bytes per entry: own folder (bits 0-2) and own name (bits 3-6); the same for the title;
//             the identity recorded (exact, none, or off in size, inode or time)
//
// The tree holds, in folders a and b, files under titles (a titled PSP video among them), a PSP name
// already taken, a document, a folder and a link under video names. After the replay every file is
// there with its bytes, under its name or, for a file that moved, under the own name of an entry that
// named it, in the same folder, a PSP video or thumbnail name, and only where the identity recorded
// matched (or, without one, the video carries its title name and a thumbnail went with its video).
// A second replay moves nothing.
#include "platform/CodePage.h"
#include "psp/VideoNaming.h"
#include "tests/fakes/Mp4Builder.h"
#include "transfer/RenameJournal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kNames[] = {
    "M4V00001.MP4",     "M4V00001.THM", "M4V00002.MP4", "M4V00003.mp4", "m4v00001.MP4", "t1.MP4", "t1.THM",
    "t2.MP4",           "x.pdf",        "dir.MP4",      "link.MP4",     ".t1.MP4",      "..",     "",
    "M4V00001.MP4.bak", "M4V1.MP4",
};

class Tree {
public:
    Tree() {
        // Every input rebuilds the tree: in memory that is several times quicker.
        const fs::path base =
            access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "kolva-fuzz-journal-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        m_root = pattern;
        setenv("XDG_STATE_HOME", (m_root / "state").c_str(), 1);
        platform::SetACP(platform::kCodePageUtf8);
    }

    ~Tree() {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    // Folders an entry may name: two real ones, one reached through "..", one missing, a relative one,
    // one with an empty name in it.
    std::string Folder(unsigned index) const {
        switch (index % 6) {
        case 0:
            return (m_root / "a").string();
        case 1:
            return (m_root / "b").string();
        case 2:
            return (m_root / "a/../b").string();
        case 3:
            return (m_root / "gone").string();
        case 4:
            return "a";
        default:
            return (m_root / "a").string() + "/";
        }
    }

    void Reset() {
        std::error_code ignored;
        for (const char* folder : {"a", "b", "state", "elsewhere"}) {
            fs::remove_all(m_root / folder, ignored);
        }
        Write("a/t1.MP4", fakes::BuildPspMp4(u"t1"));
        Write("a/t1.THM", "thumbnail under the title t1");
        Write("a/t2.MP4", "a video without a title, under t2");
        Write("a/M4V00002.MP4", "a video that took the name meanwhile");
        Write("a/x.pdf", "a document");
        Write("b/t1.MP4", "a file of the title's name in b");
        fs::create_directories(m_root / "a/dir.MP4");
        fs::create_symlink("t1.MP4", m_root / "a/link.MP4");
        fs::create_directories(m_root / "state/kolva");
    }

    void Write(const std::string& relative, const std::string& bytes) const {
        const fs::path path = m_root / relative;
        fs::create_directories(path.parent_path());
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            std::abort();
        }
        close(fd);
    }

    // Every regular file of the tree's folders by its bytes (all different), and what else is there.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const char* folder : {"a", "b"}) {
            for (const auto& entry : fs::directory_iterator(m_root / folder)) {
                if (entry.is_regular_file() && !entry.is_symlink()) {
                    files[Read(entry.path())] = entry.path().string();
                } else {
                    files[entry.path().string()] = entry.is_symlink() ? "link" : "folder";
                }
            }
        }
        return files;
    }

    const fs::path& Root() const { return m_root; }

private:
    // The files are small; a stream per file would cost more than the replay.
    static std::string Read(const fs::path& path) {
        std::string bytes;
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        char buffer[4096];
        for (ssize_t got = 0; fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0;) {
            bytes.append(buffer, static_cast<size_t>(got));
        }
        if (fd >= 0) {
            close(fd);
        }
        return bytes;
    }

    fs::path m_root;
};

std::optional<FileIdentity> Identity(const std::string& path, uint8_t kind) {
    std::optional<FileIdentity> identity = IdentityOf(path);
    if (!identity) {
        identity = FileIdentity{};
    }
    switch (kind % 5) {
    case 0:
        return identity;
    case 1:
        return std::nullopt;
    case 2:
        ++identity->size;
        return identity;
    case 3:
        ++identity->inode;
        return identity;
    default:
        ++identity->modifiedSeconds;
        return identity;
    }
}

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

bool IsOwnName(const std::string& name) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".THM") {
        return IsVideoFileName(name.substr(0, name.size() - 4) + ".MP4") == 1;
    }
    return IsVideoFileName(name) == 1;
}

void ParseOnly(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    size_t damaged = 0;
    const auto entries = ParseJournal(bytes, &damaged);
    if (!entries) {
        return;
    }
    size_t again = 1;
    if (ParseJournal(FormatJournal(*entries), &again) != entries || again != 0) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    if (data[0] & 1) {
        ParseOnly(data + 1, size - 1);
        return 0;
    }
    static Tree tree;
    tree.Reset();
    std::vector<JournalEntry> entries;
    std::map<std::string, std::optional<FileIdentity>> identities;
    for (size_t i = 1; i + 3 <= size; i += 3) {
        const std::string own = tree.Folder(data[i] & 7) + "/" + kNames[(data[i] >> 3) % 16];
        const std::string title = tree.Folder(data[i + 1] & 7) + "/" + kNames[(data[i + 1] >> 3) % 16];
        entries.push_back({own, title, Identity(title, data[i + 2])});
        identities[title] = IdentityOf(title);
    }

    const unsigned header = (data[0] >> 1) % 4;
    std::string bytes;
    if (header == 1) {
        bytes = "KOLVA title renames 1\n";
        for (auto& entry : entries) {
            bytes += entry.hostPath + '\0' + entry.titlePath + '\0';
            entry.identity.reset();
        }
    } else {
        bytes = header == 2 ? std::string("no journal\n") : FormatJournal(entries);
    }
    const fs::path folder = tree.Root() / "state/kolva";
    const unsigned kind = (data[0] >> 3) & 7;
    const fs::path journal = folder / (kind == 5 ? ".tmp-renames-1-1" : "renames-1-1");
    switch (kind) {
    case 2:
        mkfifo(journal.c_str(), 0600);
        break;
    case 3:
        tree.Write("elsewhere", bytes);
        chmod((tree.Root() / "elsewhere").c_str(), 0600);
        fs::create_symlink("../../elsewhere", journal);
        break;
    case 4:
        fs::create_directories(journal);
        break;
    default:
        tree.Write("state/kolva/" + journal.filename().string(), bytes);
        chmod(journal.c_str(), kind == 1 ? 0644 : 0600);
        break;
    }
    const bool read = (kind == 0 || kind > 5) && header != 2;
    const std::string titledVideo = fakes::BuildPspMp4(u"t1");

    const std::map<std::string, std::string> was = tree.Files();
    const JournalReplay replay = ReplayRenameJournals();
    const std::map<std::string, std::string> is = tree.Files();
    if (was.size() != is.size()) {
        __builtin_trap();
    }
    // Without an identity a video moves only when it carries its title name, a thumbnail only with
    // its video.
    std::set<std::string> movedTo;
    for (const auto& [bytesOf, path] : was) {
        if (is.contains(bytesOf) && is.at(bytesOf) != path) {
            movedTo.insert(is.at(bytesOf));
        }
    }
    auto provenWithoutIdentity = [&](const JournalEntry& entry, const std::string& bytesOf) {
        const std::string own = NameOf(entry.hostPath);
        if (own.ends_with(".THM")) {
            const std::string stem = entry.hostPath.substr(0, entry.hostPath.size() - 4);
            return movedTo.contains(stem + ".MP4") || movedTo.contains(stem + ".mp4");
        }
        return bytesOf == titledVideo && NameOf(entry.titlePath) == "t1.MP4";
    };
    size_t moved = 0;
    for (const auto& [bytesOf, path] : was) {
        const auto now = is.find(bytesOf);
        if (now == is.end()) {
            __builtin_trap(); // lost, or changed
        }
        if (now->second == path) {
            continue;
        }
        ++moved;
        bool named = false;
        for (const JournalEntry& entry : entries) {
            named = named || (entry.titlePath == path && entry.hostPath == now->second &&
                              FolderOf(entry.hostPath) == FolderOf(path) && IsOwnName(NameOf(now->second)) &&
                              (entry.identity ? entry.identity == identities[path]
                                              : provenWithoutIdentity(entry, bytesOf)));
        }
        if (!read || !named) {
            __builtin_trap();
        }
    }
    if (moved != replay.restored ||
        (!read && (replay.restored || !replay.blocked.empty() || !replay.dropped.empty()))) {
        __builtin_trap();
    }
    if (ReplayRenameJournals().restored != 0 || tree.Files() != is) {
        __builtin_trap();
    }
    return 0;
}
