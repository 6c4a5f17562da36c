#include "transfer/TitleRenames.h"

#include "platform/linux/ResolvedPath.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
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

// A rename as the host sees it: the file as it is stored, the title name beside it as written, and
// what tells the file apart from another that may bear the title name later.
std::optional<JournalEntry> HostEntry(std::string_view from, std::string_view to) {
    auto source = platform::host::ResolveLocation(from);
    auto target = platform::host::ResolveLocation(to);
    if (!source || !target || target->givenName.empty()) {
        return std::nullopt;
    }
    auto identity = IdentityOf(source->path);
    if (!identity) {
        return std::nullopt;
    }
    return JournalEntry{source->path, platform::host::JoinHostPath(target->folder, target->givenName),
                        identity};
}

bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool FolderMissing(const std::string& path) {
    struct stat info {};
    return stat(path.substr(0, path.rfind('/')).c_str(), &info) != 0;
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
    return Make(pathList, capacity, FileVideoRenameOperations());
}

TitleRenames TitleRenames::Make(char* pathList, size_t capacity, const VideoRenameOperations& operations) {
    // A first pass on a copy finds what would be renamed, so that the journal holds it before any
    // rename; the titles it reads serve the second pass.
    std::map<std::string, std::optional<std::string>, std::less<>> titles;
    auto readTitle = [&](std::string_view path) {
        auto found = titles.find(path);
        if (found == titles.end()) {
            found = titles.emplace(std::string(path), operations.readTitle(path)).first;
        }
        return found->second;
    };
    std::map<std::pair<std::string, std::string>, JournalEntry> planned;
    std::vector<JournalEntry> plan;
    const VideoRenameOperations planning{readTitle, [&](std::string_view from, std::string_view to) {
                                             if (auto entry = HostEntry(from, to)) {
                                                 planned.emplace(
                                                     std::pair(std::string(from), std::string(to)), *entry);
                                                 plan.push_back(*entry);
                                             }
                                             return true;
                                         }};
    std::string copy(pathList, capacity);
    FreeRenameList(RenameVideosToTitles(copy.data(), capacity, planning));

    TitleRenames renames;
    renames.m_operations = operations;
    if (plan.empty() || !renames.m_journal.Write(plan)) {
        return renames;
    }
    // Only a rename the journal holds is made (or undone, for a thumbnail whose video failed).
    const auto journalled = [&](std::string_view from, std::string_view to) {
        const std::pair<std::string, std::string> names{from, to};
        const bool held = planned.contains(names) || planned.contains(std::pair(names.second, names.first));
        return held && operations.rename(from, to);
    };
    renames.m_list.reset(RenameVideosToTitles(pathList, capacity, {readTitle, journalled}));
    for (const RenameNode* node = renames.m_list.get(); node; node = node->m_next) {
        const auto entry = planned.find(std::pair(node->m_path, node->m_newPath));
        if (entry != planned.end()) {
            renames.m_entries.push_back(entry->second);
            renames.m_locations.push_back(entry->first);
        }
    }
    if (renames.m_entries.empty()) {
        renames.m_journal.Remove();
    } else if (renames.m_entries.size() != plan.size()) {
        // Some renames failed: a replay must never take a title name that was not ours.
        renames.m_journal.Write(renames.m_entries);
    }
    return renames;
}

void TitleRenames::Restore() {
    if (!m_list) {
        return;
    }
    // What leaves the journal is what was put back, known by the rename's own outcome: that the title
    // name is still there says nothing, when it is the own name of another video of the drag.
    std::set<std::pair<std::string, std::string>> putBack;
    const VideoRenameOperations recording{m_operations.readTitle,
                                          [&](std::string_view from, std::string_view to) {
                                              const bool done = m_operations.rename(from, to);
                                              if (done) {
                                                  putBack.emplace(std::string(to), std::string(from));
                                              }
                                              return done;
                                          }};
    RestoreRenames(m_list.get(), recording);
    m_list.reset();
    std::vector<JournalEntry> left;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // A title file gone with its folder present was moved or deleted by someone else: nothing to
        // put back.
        if (!putBack.contains(m_locations[i]) &&
            (Exists(m_entries[i].titlePath) || FolderMissing(m_entries[i].titlePath))) {
            left.push_back(std::move(m_entries[i]));
        }
    }
    m_entries.clear();
    m_locations.clear();
    if (left.empty()) {
        m_journal.Remove();
        return;
    }
    // Released, not removed: the next start puts these back, or tells why it cannot. Should the
    // shorter journal not be written, the whole one stays, and its other entries find nothing to do.
    m_journal.Write(left);
    m_journal = RenameJournal();
}

void TitleRenames::RestoreAll() {
    const std::vector<TitleRenames*> alive = Alive();
    for (TitleRenames* renames : alive) {
        renames->Restore();
    }
}
