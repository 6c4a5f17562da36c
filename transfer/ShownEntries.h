#pragma once

#include "platform/FileOperation.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

/// What the user sees of a path list, as the window lists it: each video under its title, the
/// thumbnail beside a video hidden. The delete's question speaks of these, never of the thumbnails the
/// list brought along unseen.
class ListedEntries final : public platform::IShownEntries {
public:
    /// `entries`: the location strings of the list, in order; the strings must outlive this object.
    explicit ListedEntries(const std::vector<std::string_view>& entries);

    /// False for a thumbnail whose video, of the same stem in any case, is in the list too.
    bool IsShown(size_t entry) const override;
    /// A video's title (read now), else empty.
    std::string ShownName(size_t entry) const override;

private:
    std::vector<std::string_view> m_entries;
    std::vector<bool> m_hidden;
};
