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

// A title is used as a name in the video's own folder only; a separator would move the file elsewhere.
bool HasSeparator(std::string_view title) {
    for (size_t i = 0; i < title.size(); ++i) {
        if (platform::IsLeadByte(static_cast<unsigned char>(title[i]))) {
            ++i;
        } else if (title[i] == '\\' || title[i] == '/') {
            return true;
        }
    }
    return false;
}

bool EndsWithThumbnailExtension(std::string_view path) {
    return path.size() >= kExtensionBytes &&
           CompareNoCaseDbcs(path.substr(path.size() - kExtensionBytes), kThumbnailExtension, 4) == 0;
}

// One planned rename while the list is rewritten.
struct Plan {
    RenameNode* node = nullptr;
    size_t pathIndex = 0;    ///< where the path stood in the list handed in
    size_t video = kNoVideo; ///< for a thumbnail, the plan of the video whose title it takes
    bool renamed = false;

    static constexpr size_t kNoVideo = static_cast<size_t>(-1);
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
    RenameListPtr list;
    std::vector<Plan> plans; // in the order the nodes were made, so the list's order is its reverse
    std::unordered_map<const RenameNode*, size_t> planOf;
    auto add = [&](size_t index, std::string newPath, size_t video) {
        auto node = std::make_unique<RenameNode>();
        node->m_path = (*paths)[index];
        node->m_newPath = std::move(newPath);
        node->m_next = list.release();
        list.reset(node.release());
        planOf.emplace(list.get(), plans.size());
        plans.push_back({list.get(), index, video});
    };

    // Videos first, so that every thumbnail can find its video whatever the order of the list.
    std::vector<size_t> remaining;
    for (size_t i = 0; i < paths->size(); ++i) {
        const std::string& path = (*paths)[i];
        size_t nameOffset = static_cast<size_t>(FindLastSeparator(path));
        std::optional<std::string> title;
        if (IsVideoFileName(std::string_view(path).substr(nameOffset))) {
            title = operations.readTitle(path);
        }
        if (title && !HasSeparator(*title)) {
            add(i, path.substr(0, nameOffset) + *title, Plan::kNoVideo);
        } else {
            remaining.push_back(i);
        }
    }
    for (size_t i : remaining) {
        std::string_view path = (*paths)[i];
        if (!EndsWithThumbnailExtension(path)) {
            continue;
        }
        if (RenameNode* found = FindRenameByStem(list.get(), path.substr(0, path.size() - kExtensionBytes))) {
            size_t match = planOf.at(found);
            std::string_view stem = std::string_view(found->m_newPath);
            stem.remove_suffix(kExtensionBytes);
            size_t video = plans[match].video == Plan::kNoVideo ? match : plans[match].video;
            add(i, std::string(stem) + std::string(kThumbnailExtension), video);
        }
    }

    // Rename in list order (thumbnails before videos). A rename is made only when the rewritten list
    // still fits the buffer; the list as handed in always does, so keeping an old path never overflows.
    size_t listBytes = 1;
    for (const auto& path : *paths) {
        listBytes += path.size() + 1;
    }
    for (auto plan = plans.rbegin(); plan != plans.rend(); ++plan) {
        const RenameNode& node = *plan->node;
        size_t grown = listBytes - node.m_path.size() + node.m_newPath.size();
        if (grown <= capacity && node.m_newPath.size() <= platform::kMaxPathBytes &&
            node.m_newPath != node.m_path && operations.rename(node.m_path, node.m_newPath)) {
            plan->renamed = true;
            listBytes = grown;
        }
    }
    // A thumbnail goes back to its own name when its video could not take the title.
    for (auto& plan : plans) {
        if (plan.renamed && plan.video != Plan::kNoVideo && !plans[plan.video].renamed &&
            operations.rename(plan.node->m_newPath, plan.node->m_path)) {
            plan.renamed = false;
        }
    }

    // The paths that keep their names, in their order; then the new names in the order of the list.
    std::vector<bool> moved(paths->size(), false);
    for (const auto& plan : plans) {
        moved[plan.pathIndex] = plan.renamed;
    }
    std::string rewritten;
    for (size_t i = 0; i < paths->size(); ++i) {
        if (!moved[i]) {
            rewritten.append((*paths)[i]).push_back('\0');
        }
    }
    RenameNode* head = list.release();
    for (RenameNode** link = &head; *link;) {
        RenameNode* node = *link;
        if (plans[planOf.at(node)].renamed) {
            rewritten.append(node->m_newPath).push_back('\0');
            link = &node->m_next;
        } else {
            *link = node->m_next;
            delete node;
        }
    }
    rewritten.push_back('\0');
    std::memcpy(pathList, rewritten.data(), rewritten.size());
    return head;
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
