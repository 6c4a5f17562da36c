#include "transfer/PathListBuilder.h"

#include "platform/Files.h"
#include "platform/PathMap.h"
#include "psp/PathHelpers.h"

namespace {

constexpr std::string_view kThumbnailExtension = ".THM";
constexpr std::string_view kVideoExtension = ".MP4";

std::string_view StemOf(std::string_view name) {
    return name.substr(0, name.size() - kVideoExtension.size());
}

// The thumbnail, a file found beside a video ignoring case as Windows finds it, is the video's own unless
// the thumbnail's stem differs from the video's in case and another video has exactly that stem: where
// case tells names apart, "Clip.mp4" must not take "clip.THM" from "clip.mp4".
bool IsOwnThumbnail(const std::string& video, const std::string& thumbnail) {
    constexpr int kReadyPath = 2;
    if (GetDriveState(thumbnail) != kReadyPath) {
        return false;
    }
    const auto found = platform::FindFirstFileA(thumbnail);
    if (!found || (found->attributes & platform::FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    const size_t nameAt = static_cast<size_t>(FindLastSeparator(video));
    const std::string_view thumbnailStem = StemOf(found->name);
    if (thumbnailStem == StemOf(std::string_view(video).substr(nameAt))) {
        return true;
    }
    const std::string folder = video.substr(0, nameAt);
    const std::string alike = folder + std::string(thumbnailStem) + std::string(kVideoExtension);
    for (const std::string& name : platform::FindNamesIgnoringCase(alike)) {
        if (StemOf(name) == thumbnailStem && platform::NameTwoFiles(folder + name, video)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool PathListBuilder::AddWithCompanion(std::string_view path) {
    path = path.substr(0, path.find('\0'));
    if (path.empty() || path.size() > platform::kMaxPathBytes) {
        return false;
    }
    std::string entry(path);
    if (HasMp4Extension(entry) != 0) {
        const std::string stem = entry.substr(0, entry.size() - kVideoExtension.size());
        std::string thumbnail = stem + std::string(kThumbnailExtension);
        if (IsOwnThumbnail(entry, thumbnail)) {
            m_companions.push_back(std::move(thumbnail));
        }
        // Where case tells names apart, "x.MP4" can be another video than the "x.mp4" chosen.
        std::string upper = stem + std::string(kVideoExtension);
        if (upper == entry || !platform::NameTwoFiles(entry, upper)) {
            entry = std::move(upper);
        }
    }
    Append(std::move(entry));
    return true;
}

void PathListBuilder::AddCompanions() {
    std::vector<std::string> companions = std::move(m_companions);
    m_companions.clear();
    for (auto companion = companions.rbegin(); companion != companions.rend(); ++companion) {
        if (!ContainsNoCase(*companion)) {
            Append(std::move(*companion));
        }
    }
}

bool PathListBuilder::ContainsNoCase(std::string_view path) const {
    return !path.empty() && m_folded.count(FoldCaseDbcs(path)) != 0;
}

void PathListBuilder::Append(std::string entry) {
    m_folded.insert(FoldCaseDbcs(entry));
    m_entries += entry;
    m_entries += '\0';
    ++m_count;
}

std::string PathListBuilder::Finish() const {
    std::string list = m_entries;
    list += '\0';
    if (m_count == 0) {
        list += '\0';
    }
    return list;
}
