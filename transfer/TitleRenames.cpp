#include "transfer/TitleRenames.h"

#include "transfer/HostRenames.h"

#include <algorithm>
#include <dirent.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unordered_set>
#include <utility>

namespace {

// Every object alive, so that the end of the program finds renames wherever they are held.
std::vector<TitleRenames*>& Alive() {
    static std::vector<TitleRenames*> alive;
    return alive;
}

void Forget(TitleRenames* renames) {
    auto& alive = Alive();
    alive.erase(std::remove(alive.begin(), alive.end(), renames), alive.end());
}

bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool FolderMissing(const std::string& path) {
    struct stat info {};
    return stat(path.substr(0, path.rfind('/')).c_str(), &info) != 0;
}

// What a folder holds now, read once for all its entries (a drag's files share one folder): whether
// it is gone, and else the names in it, when it can be read.
struct FolderNow {
    bool missing = false;
    std::optional<std::unordered_set<std::string>> names;
};

FolderNow LookAt(const std::string& titlePath) {
    FolderNow now;
    now.missing = FolderMissing(titlePath);
    if (DIR* dir = now.missing ? nullptr : opendir(titlePath.substr(0, titlePath.rfind('/')).c_str())) {
        now.names.emplace();
        while (const dirent* entry = readdir(dir)) {
            now.names->insert(entry->d_name);
        }
        closedir(dir);
    }
    return now;
}

} // namespace

TitleRenames::TitleRenames() {
    Alive().push_back(this);
}

TitleRenames::~TitleRenames() {
    Restore();
    Forget(this);
}

TitleRenames::TitleRenames(TitleRenames&& other) noexcept
    : m_list(std::move(other.m_list)), m_entries(std::move(other.m_entries)),
      m_locations(std::move(other.m_locations)), m_journal(std::move(other.m_journal)),
      m_operations(std::move(other.m_operations)) {
    Alive().push_back(this);
}

TitleRenames& TitleRenames::operator=(TitleRenames&& other) noexcept {
    if (this != &other) {
        Restore();
        m_list = std::move(other.m_list);
        m_entries = std::move(other.m_entries);
        m_locations = std::move(other.m_locations);
        m_journal = std::move(other.m_journal);
        m_operations = std::move(other.m_operations);
    }
    return *this;
}

TitleRenames TitleRenames::Make(char* pathList, size_t capacity) {
    return Make(pathList, capacity, HostRenameOperations());
}

TitleRenames TitleRenames::Make(char* pathList, size_t capacity, const VideoRenameOperations& operations) {
    TitleRenames renames;
    renames.m_operations = operations;
    // The renamer tells its plan before the first rename, so that the journal holds it by then.
    HostRenames host;
    std::map<std::pair<std::string, std::string>, JournalEntry> planned;
    size_t journalled = 0;
    VideoRenameOperations withJournal = operations;
    withJournal.beforeRenames = [&](const std::vector<PlannedRename>& plan) {
        if (operations.beforeRenames && !operations.beforeRenames(plan)) {
            return false;
        }
        host.Prepare(plan);
        std::vector<JournalEntry> entries;
        for (const PlannedRename& rename : plan) {
            // The identity tells the file apart from another that may bear the title name later.
            auto entry = host.Entry(rename.from, rename.to);
            if (entry && (entry->identity = IdentityOf(entry->hostPath))) {
                planned.emplace(std::pair(std::string(rename.from), std::string(rename.to)), *entry);
                entries.push_back(*entry);
            }
        }
        journalled = entries.size();
        return !entries.empty() && renames.m_journal.Write(entries);
    };
    // Only a rename the journal holds is made (or undone, for a thumbnail whose video failed).
    withJournal.rename = [&](std::string_view from, std::string_view to) {
        const std::pair<std::string, std::string> names{from, to};
        const bool held = planned.contains(names) || planned.contains(std::pair(names.second, names.first));
        return held && operations.rename(from, to);
    };
    renames.m_list.reset(RenameVideosToTitles(pathList, capacity, withJournal));
    if (journalled == 0 || !renames.m_journal.IsWritten()) {
        return renames;
    }
    for (const RenameNode* node = renames.m_list.get(); node; node = node->m_next) {
        const auto entry = planned.find(std::pair(node->m_path, node->m_newPath));
        if (entry != planned.end()) {
            renames.m_entries.push_back(entry->second);
            renames.m_locations.push_back(entry->first);
        }
    }
    if (renames.m_entries.empty()) {
        renames.m_journal.Remove();
    } else if (renames.m_entries.size() != journalled) {
        // Some renames failed: a replay must never take a title name that was not ours.
        renames.m_journal.Write(renames.m_entries);
    }
    return renames;
}

std::vector<JournalEntry> TitleRenames::Restore() {
    if (!m_list) {
        return {};
    }
    // What leaves the journal is what was put back, known by the rename's own outcome: that the title
    // name is still there says nothing, when it is the own name of another video of the drag.
    std::set<std::pair<std::string, std::string>> putBack;
    VideoRenameOperations recording = m_operations;
    recording.rename = [&](std::string_view from, std::string_view to) {
        const bool done = m_operations.rename(from, to);
        if (done) {
            putBack.emplace(std::string(to), std::string(from));
        }
        return done;
    };
    RestoreRenames(m_list.get(), recording);
    m_list.reset();
    std::vector<JournalEntry> left;
    std::map<std::string, FolderNow, std::less<>> folders;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (putBack.contains(m_locations[i])) {
            continue;
        }
        JournalEntry& entry = m_entries[i];
        const size_t slash = entry.titlePath.rfind('/');
        const std::string_view folder = std::string_view(entry.titlePath).substr(0, slash);
        auto now = folders.find(folder);
        if (now == folders.end()) {
            now = folders.emplace(folder, LookAt(entry.titlePath)).first;
        }
        const bool titleThere = now->second.names
                                    ? now->second.names->count(entry.titlePath.substr(slash + 1)) != 0
                                    : Exists(entry.titlePath);
        // A title file gone with its folder present was moved or deleted by someone else: nothing to
        // put back.
        if (now->second.missing || titleThere) {
            left.push_back(std::move(entry));
        }
    }
    m_entries.clear();
    m_locations.clear();
    if (left.empty()) {
        m_journal.Remove();
        return left;
    }
    // Released, not removed: the next start puts these back, or tells why it cannot. Should the
    // shorter journal not be written, the whole one stays, and its other entries find nothing to do.
    m_journal.Write(left);
    m_journal = RenameJournal();
    return left;
}

void TitleRenames::RestoreAll() {
    const std::vector<TitleRenames*> alive = Alive();
    for (TitleRenames* renames : alive) {
        renames->Restore();
    }
}
