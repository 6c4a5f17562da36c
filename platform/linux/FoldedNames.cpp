/*
 * Groups a folder's names under their folded form, so a look-up that ignores case is one hash
 * look-up and a binary search. Add and Remove keep each group sorted, free of duplicates and never
 * empty, and Find relies on all three.
 */
#include "platform/linux/FoldedNames.h"

#include "platform/linux/FolderIndex.h"

#include <algorithm>

namespace platform::host {

void FoldedNames::Add(std::string_view name) {
    auto& names = m_byFold[FoldName(name)];
    auto at = std::lower_bound(names.begin(), names.end(), name);
    // Adding a name twice changes nothing, which matters when a new name is both listed and
    // reported by the kernel.
    if (at == names.end() || *at != name) {
        names.emplace(at, name);
    }
}

void FoldedNames::Remove(std::string_view name) {
    auto fold = m_byFold.find(FoldName(name));
    if (fold == m_byFold.end()) {
        return;
    }
    auto& names = fold->second;
    auto at = std::lower_bound(names.begin(), names.end(), name);
    if (at != names.end() && *at == name) {
        names.erase(at);
    }
    // An empty group must go, because Find takes the front of any group it meets.
    if (names.empty()) {
        m_byFold.erase(fold);
    }
}

std::optional<std::string> FoldedNames::Find(std::string_view name) const {
    auto fold = m_byFold.find(FoldName(name));
    if (fold == m_byFold.end()) {
        return std::nullopt;
    }
    const auto& names = fold->second;
    if (std::binary_search(names.begin(), names.end(), name)) {
        return std::string(name);
    }
    // With "README" and "readme" stored, "Readme" gives "README", since 'R' (82) sorts before 'r'
    // (114).
    return names.front();
}

std::vector<std::string> FoldedNames::Matching(std::string_view name) const {
    auto fold = m_byFold.find(FoldName(name));
    return fold == m_byFold.end() ? std::vector<std::string>() : fold->second;
}

} // namespace platform::host
