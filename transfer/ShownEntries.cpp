/*
 * Decides at construction which entries to hide, in two passes: the first collects the videos'
 * folded stems, the second looks each thumbnail up among them, so a thumbnail may precede its
 * video.
 */
#include "transfer/ShownEntries.h"

#include "platform/CodePage.h"
#include "psp/PathHelpers.h"
#include "psp/VideoTitle.h"

namespace {

constexpr std::string_view kVideoExtension = ".mp4";
constexpr std::string_view kThumbnailExtension = ".thm";

// A path's stem as a key: two stems meet exactly when CompareNoCaseDbcs finds them equal.
std::string FoldedStem(std::string_view path) {
    // Both extensions have four bytes, so "X.MP4" and "x.thm" give one key. Callers check the
    // extension first: on a shorter path the subtraction would wrap.
    return FoldCaseDbcs(path.substr(0, path.size() - kVideoExtension.size()));
}

} // namespace

ListedEntries::ListedEntries(const std::vector<std::string_view>& entries)
    : m_entries(entries), m_hidden(entries.size(), false) {
    std::unordered_set<std::string> videos;
    for (const std::string_view entry : entries) {
        if (HasMp4Extension(entry) == 1) {
            videos.insert(FoldedStem(entry));
        }
    }
    if (videos.empty()) {
        return;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        m_hidden[i] =
            HasExtensionNoCase(entries[i], kThumbnailExtension) && videos.count(FoldedStem(entries[i])) != 0;
    }
}

bool ListedEntries::IsShown(size_t entry) const {
    // An index past the list counts as shown.
    return entry >= m_hidden.size() || !m_hidden[entry];
}

std::string ListedEntries::ShownName(size_t entry) const {
    if (entry >= m_entries.size() || HasMp4Extension(m_entries[entry]) != 1) {
        return {};
    }
    const std::optional<std::string> title = ReadVideoTitle(m_entries[entry]);
    // A title that cannot be converted ends as an empty name, like one that cannot be read.
    const std::optional<std::string> shown = title ? platform::AnsiToHost(*title) : std::nullopt;
    return shown.value_or(std::string());
}
