#include "psp/RenameList.h"

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/PathMap.h"
#include "psp/PathHelpers.h"
#include "psp/VideoNaming.h"
#include "psp/VideoTitle.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::string_view kThumbnailExtension = ".THM";
constexpr size_t kExtensionBytes = 4;

// The paths of a list that is ended by an empty path within `capacity`; nullopt when it is not.
std::optional<std::vector<std::string>> ParsePathList(const char* list, size_t capacity) {
    std::vector<std::string> paths;
    size_t position = 0;
    while (position < capacity) {
        const void* zero = std::memchr(list + position, '\0', capacity - position);
        if (!zero) {
            return std::nullopt;
        }
        size_t length = static_cast<size_t>(static_cast<const char*>(zero) - (list + position));
        if (length == 0) {
            return paths;
        }
        paths.emplace_back(list + position, length);
        position += length + 1;
    }
    return std::nullopt;
}

bool EndsWithThumbnailExtension(std::string_view path) {
    return path.size() >= kExtensionBytes &&
           CompareNoCaseDbcs(path.substr(path.size() - kExtensionBytes), kThumbnailExtension, 4) == 0;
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
            std::optional<std::string> title;
            if (IsVideoFileName(std::string_view(path).substr(nameOffset))) {
                title = m_operations.readTitle(path);
            }
            if (title && IsUsableTitleName(*title)) {
                Add(i, path.substr(0, nameOffset) + *title, kNoVideo);
            } else {
                m_remaining.push_back(i);
            }
        }
    }

    void PlanThumbnails() {
        for (size_t i : m_remaining) {
            std::string_view path = m_paths[i];
            if (!EndsWithThumbnailExtension(path)) {
                continue;
            }
            RenameNode* found = FindRenameByStem(m_list.get(), path.substr(0, path.size() - kExtensionBytes));
            if (!found) {
                continue;
            }
            size_t match = m_planOf.at(found);
            std::string_view stem = found->m_newPath;
            stem.remove_suffix(kExtensionBytes);
            size_t video = m_plans[match].video == kNoVideo ? match : m_plans[match].video;
            Add(i, std::string(stem) + std::string(kThumbnailExtension), video);
        }
    }

    // Renames in list order (thumbnails before videos). A rename is made only when the rewritten list
    // still fits the buffer; the list as handed in always does, so keeping an old path never overflows.
    void Rename(size_t capacity) {
        size_t listBytes = 1;
        for (const auto& path : m_paths) {
            listBytes += path.size() + 1;
        }
        for (auto plan = m_plans.rbegin(); plan != m_plans.rend(); ++plan) {
            const RenameNode& node = *plan->node;
            size_t grown = listBytes - node.m_path.size() + node.m_newPath.size();
            if (grown <= capacity && node.m_newPath.size() <= platform::kMaxPathBytes &&
                node.m_newPath != node.m_path && m_operations.rename(node.m_path, node.m_newPath)) {
                plan->renamed = true;
                listBytes = grown;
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
        RenameNode* head = m_list.release();
        for (RenameNode** link = &head; *link;) {
            RenameNode* node = *link;
            if (m_plans[m_planOf.at(node)].renamed) {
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

    RenameNode* ReleaseList() { return m_list.release(); }

private:
    static constexpr size_t kNoVideo = static_cast<size_t>(-1);

    struct Plan {
        RenameNode* node = nullptr;
        size_t pathIndex = 0;    ///< where the path stood in the list handed in
        size_t video = kNoVideo; ///< for a thumbnail, the plan of the video whose title it takes
        bool renamed = false;
    };

    void Add(size_t pathIndex, std::string newPath, size_t video) {
        auto node = std::make_unique<RenameNode>();
        node->m_path = m_paths[pathIndex];
        node->m_newPath = std::move(newPath);
        node->m_next = m_list.release();
        m_list.reset(node.release());
        m_planOf.emplace(m_list.get(), m_plans.size());
        m_plans.push_back({m_list.get(), pathIndex, video});
    }

    std::vector<std::string> m_paths;
    const VideoRenameOperations& m_operations;
    std::vector<size_t> m_remaining;
    RenameListPtr m_list;
    std::vector<Plan> m_plans; ///< in the order the nodes were made, the reverse of the list's
    std::unordered_map<const RenameNode*, size_t> m_planOf;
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
    auto paths = ParsePathList(pathList, capacity);
    if (!paths) {
        return nullptr;
    }
    TitleRenamer renamer(std::move(*paths), operations);
    renamer.PlanVideos();
    renamer.PlanThumbnails();
    renamer.Rename(capacity);
    std::string rewritten = renamer.RewriteList();
    std::memcpy(pathList, rewritten.data(), rewritten.size());
    return renamer.ReleaseList();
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
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
        operations.rename((*node)->m_newPath, (*node)->m_path);
    }
}
