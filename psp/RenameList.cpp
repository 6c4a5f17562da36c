#include "psp/RenameList.h"

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/PathList.h"
#include "platform/PathMap.h"
#include "psp/PathHelpers.h"
#include "psp/VideoNaming.h"
#include "psp/VideoTitle.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::string_view kThumbnailExtension = ".THM";
constexpr size_t kExtensionBytes = 4;

bool EndsWithThumbnailExtension(std::string_view path) {
    return path.size() >= kExtensionBytes &&
           CompareNoCaseDbcs(path.substr(path.size() - kExtensionBytes), kThumbnailExtension, 4) == 0;
}

// The key under which two stems are equal exactly when CompareNoCaseDbcs finds them equal: ASCII
// letters folded, double-byte characters kept whole. A stem that ends in half a double-byte character
// matches nothing there (the character would take the dot of the extension), so it has no key.
std::optional<std::string> FoldedStem(std::string_view stem) {
    std::string key(stem);
    for (size_t i = 0; i < key.size(); ++i) {
        const auto byte = static_cast<unsigned char>(key[i]);
        if (platform::IsLeadByte(byte)) {
            if (++i == key.size()) {
                return std::nullopt;
            }
        } else if (byte >= 'a' && byte <= 'z') {
            key[i] = static_cast<char>(byte - 'a' + 'A');
        }
    }
    return key;
}

// The renaming of one path list: which paths take a title, the renames on disk, the rewritten list.
class TitleRenamer {
public:
    TitleRenamer(std::vector<std::string> paths, const VideoRenameOperations& operations)
        : m_paths(std::move(paths)), m_operations(operations) {}

    // Videos first, so that every thumbnail can find its video whatever the order of the list.
    void PlanVideos() {
        for (size_t i = 0; i < m_paths.size(); ++i) {
            const std::string& path = m_paths[i];
            size_t nameOffset = static_cast<size_t>(FindLastSeparator(path));
            std::optional<std::string> name;
            if (IsVideoFileName(std::string_view(path).substr(nameOffset))) {
                const std::optional<std::string> title = m_operations.readTitle(path);
                name = title ? MakeTitleFileName(std::string_view(path).substr(0, nameOffset), *title)
                             : std::nullopt;
            }
            if (name) {
                Add(i, path.substr(0, nameOffset) + *name, kNoVideo);
            } else {
                m_remaining.push_back(i);
            }
        }
    }

    // Each thumbnail takes the title of the latest rename planned for its stem (FindRenameByStem's
    // first from the head), found through the index instead of a walk of the whole list.
    void PlanThumbnails() {
        for (size_t i : m_remaining) {
            std::string_view path = m_paths[i];
            if (!EndsWithThumbnailExtension(path)) {
                continue;
            }
            const std::optional<std::string> key = FoldedStem(path.substr(0, path.size() - kExtensionBytes));
            const auto found = key ? m_byStem.find(*key) : m_byStem.end();
            if (found == m_byStem.end()) {
                continue;
            }
            const size_t match = found->second;
            std::string_view stem = m_plans[match].node->m_newPath;
            stem.remove_suffix(kExtensionBytes);
            const size_t video = m_plans[match].video == kNoVideo ? match : m_plans[match].video;
            Add(i, std::string(stem) + std::string(kThumbnailExtension), video);
        }
    }

    // Every rename that may be made, in the order Rename tries them.
    std::vector<PlannedRename> Planned() const {
        std::vector<PlannedRename> planned;
        for (size_t index = m_plans.size(); index-- > 0;) {
            const RenameNode& node = *m_plans[index].node;
            if (Possible(node)) {
                planned.push_back({node.m_path, node.m_newPath});
            }
        }
        return planned;
    }

    // Renames in list order (thumbnails before videos). A rename is made only when the rewritten list
    // still fits the buffer whatever happens to the renames after it. A thumbnail renamed before its
    // video goes back to its longer old name if the video then fails, so until its video has taken the
    // title it keeps the room of the longer of its two names; the list as handed in always fits.
    void Rename(size_t capacity) {
        size_t listBytes = 1;
        for (const auto& path : m_paths) {
            listBytes += path.size() + 1;
        }
        for (size_t index = m_plans.size(); index-- > 0;) {
            Plan& plan = m_plans[index];
            const RenameNode& node = *plan.node;
            plan.provisional = plan.video != kNoVideo && !m_plans[plan.video].renamed;
            const size_t grown = listBytes - node.m_path.size() + RoomOf(plan);
            if (grown <= capacity && Possible(node) && m_operations.rename(node.m_path, node.m_newPath)) {
                plan.renamed = true;
                listBytes = grown;
                listBytes -= SettleThumbnailsOf(index);
            }
        }
        // A thumbnail goes back to its own name when its video could not take the title.
        for (auto& plan : m_plans) {
            if (plan.renamed && plan.video != kNoVideo && !m_plans[plan.video].renamed &&
                m_operations.rename(plan.node->m_newPath, plan.node->m_path)) {
                plan.renamed = false;
            }
        }
    }

    // The paths that keep their names, in their order; then the new names in the order of the list.
    // Nodes of renames not made leave the list.
    std::string RewriteList() {
        std::vector<bool> moved(m_paths.size(), false);
        for (const auto& plan : m_plans) {
            moved[plan.pathIndex] = plan.renamed;
        }
        std::string rewritten;
        for (size_t i = 0; i < m_paths.size(); ++i) {
            if (!moved[i]) {
                rewritten.append(m_paths[i]).push_back('\0');
            }
        }
        // The list runs from the last plan made to the first.
        RenameNode* head = m_list.release();
        RenameNode** link = &head;
        for (size_t index = m_plans.size(); index-- > 0;) {
            RenameNode* node = *link;
            if (m_plans[index].renamed) {
                rewritten.append(node->m_newPath).push_back('\0');
                link = &node->m_next;
            } else {
                *link = node->m_next;
                delete node;
            }
        }
        m_list.reset(head);
        rewritten.push_back('\0');
        return rewritten;
    }

    bool Empty() const { return m_plans.empty(); }
    RenameNode* ReleaseList() { return m_list.release(); }

private:
    static constexpr size_t kNoVideo = static_cast<size_t>(-1);

    struct Plan {
        RenameNode* node = nullptr;
        size_t pathIndex = 0;    ///< where the path stood in the list handed in
        size_t video = kNoVideo; ///< for a thumbnail, the plan of the video whose title it takes
        bool renamed = false;
        bool provisional = false;       ///< a thumbnail renamed while its video had not taken the title yet
        std::vector<size_t> thumbnails; ///< for a video, the plans of the thumbnails that take its title
    };

    static bool Possible(const RenameNode& node) {
        return node.m_newPath.size() <= platform::kMaxPathBytes && node.m_newPath != node.m_path;
    }

    // The bytes a renamed path may take in the finished list.
    static size_t RoomOf(const Plan& plan) {
        const size_t newBytes = plan.node->m_newPath.size();
        return plan.provisional ? std::max(newBytes, plan.node->m_path.size()) : newBytes;
    }

    // The room given back once a video has taken its title: its thumbnails keep their new names now.
    size_t SettleThumbnailsOf(size_t video) {
        size_t freed = 0;
        for (size_t thumbnail : m_plans[video].thumbnails) {
            Plan& plan = m_plans[thumbnail];
            if (plan.renamed && plan.provisional) {
                freed += RoomOf(plan);
                plan.provisional = false;
                freed -= RoomOf(plan);
            }
        }
        return freed;
    }

    void Add(size_t pathIndex, std::string newPath, size_t video) {
        auto node = std::make_unique<RenameNode>();
        node->m_path = m_paths[pathIndex];
        node->m_newPath = std::move(newPath);
        node->m_next = m_list.release();
        m_list.reset(node.release());
        const size_t index = m_plans.size();
        const std::string_view path = m_list->m_path;
        if (path.size() >= kExtensionBytes) {
            if (std::optional<std::string> key = FoldedStem(path.substr(0, path.size() - kExtensionBytes))) {
                m_byStem.insert_or_assign(std::move(*key), index);
            }
        }
        if (video != kNoVideo) {
            m_plans[video].thumbnails.push_back(index);
        }
        m_plans.push_back({m_list.get(), pathIndex, video});
    }

    std::vector<std::string> m_paths;
    const VideoRenameOperations& m_operations;
    std::vector<size_t> m_remaining;
    RenameListPtr m_list;
    std::vector<Plan> m_plans; ///< in the order the nodes were made, the reverse of the list's
    std::unordered_map<std::string, size_t> m_byStem; ///< the latest plan of each folded stem
};

} // namespace

void FreeRenameList(RenameNode* head) {
    while (head) {
        RenameNode* next = head->m_next;
        delete head;
        head = next;
    }
}

RenameNode* FindRenameByStem(RenameNode* head, std::string_view stem) {
    for (RenameNode* node = head; node; node = node->m_next) {
        std::string_view path = node->m_path;
        if (path.size() == stem.size() + kExtensionBytes &&
            CompareNoCaseDbcs(path, stem, static_cast<int>(stem.size())) == 0) {
            return node;
        }
    }
    return nullptr;
}

VideoRenameOperations FileVideoRenameOperations() {
    return {[](std::string_view path) { return ReadVideoTitle(path); },
            [](std::string_view from, std::string_view to) { return platform::RenameNoReplace(from, to); }};
}

RenameNode* RenameVideosToTitles(char* pathList, size_t capacity) {
    return RenameVideosToTitles(pathList, capacity, FileVideoRenameOperations());
}

RenameNode* RenameVideosToTitles(char* pathList, size_t capacity, const VideoRenameOperations& operations) {
    const auto entries = platform::SplitPathList(pathList, capacity);
    if (!entries) {
        return nullptr;
    }
    TitleRenamer renamer(std::vector<std::string>(entries->begin(), entries->end()), operations);
    renamer.PlanVideos();
    renamer.PlanThumbnails();
    if (renamer.Empty() || (operations.beforeRenames && !operations.beforeRenames(renamer.Planned()))) {
        return nullptr;
    }
    renamer.Rename(capacity);
    std::string rewritten = renamer.RewriteList();
    RenameListPtr renames(renamer.ReleaseList());
    if (rewritten.size() > capacity) {
        // The room is counted so that this cannot happen; should it ever, a cut list would name other
        // files, so the names go back and the list stays as it came.
        RestoreRenames(renames.get(), operations);
        return nullptr;
    }
    std::memcpy(pathList, rewritten.data(), rewritten.size());
    return renames.release();
}

void RestoreRenames(const RenameNode* head) {
    RestoreRenames(head, FileVideoRenameOperations());
}

void RestoreRenames(const RenameNode* head, const VideoRenameOperations& operations) {
    // Undone last first: a title may be the PSP name of another dragged video, freed only by that
    // video's own rename, so only the reverse order finds every old name free again.
    std::vector<const RenameNode*> nodes;
    for (const RenameNode* node = head; node; node = node->m_next) {
        nodes.push_back(node);
    }
    if (operations.beforeRenames && !nodes.empty()) {
        std::vector<PlannedRename> planned;
        for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
            planned.push_back({(*node)->m_newPath, (*node)->m_path});
        }
        operations.beforeRenames(planned); // the names go back whatever it answers
    }
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
        operations.rename((*node)->m_newPath, (*node)->m_path);
    }
}
