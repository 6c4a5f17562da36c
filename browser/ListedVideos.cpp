#include "browser/ListedVideos.h"

#include "browser/FolderListing.h"
#include "platform/CodePage.h"
#include "platform/PathMap.h"
#include "platform/linux/FolderIndex.h"
#include "psp/PathHelpers.h"
#include "psp/VideoTitle.h"

#include <algorithm>

namespace {

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The folder as written (it ends in its backslash), then the name folded. An ASCII name, the common
// one, is folded here in the same string; a listing makes a key for every video and thumbnail.
std::string Key(std::string_view fullName, std::string_view extension = {}) {
    const auto nameStart = static_cast<size_t>(FindLastSeparator(fullName));
    const std::string_view name = fullName.substr(nameStart);
    std::string key;
    key.reserve(fullName.size() + extension.size());
    key.append(fullName.substr(0, nameStart));
    if (IsAscii(name) && IsAscii(extension)) {
        for (const std::string_view part : {name, extension}) {
            for (const char c : part) {
                key += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            }
        }
        return key;
    }
    std::string whole(name);
    whole += extension;
    const std::optional<std::string> host = platform::AnsiToHost(whole);
    key += platform::host::FoldName(host ? *host : whole);
    return key;
}

} // namespace

SiblingVideos::SiblingVideos(const std::vector<ListedChild>& children, platform::IShellFolder& folder) {
    const bool anyThumbnail = std::any_of(children.begin(), children.end(), [](const ListedChild& child) {
        return HasThmExtension(child.data.parsingName) == 1;
    });
    if (!anyThumbnail) {
        return;
    }
    for (const ListedChild& child : children) {
        if (HasMp4Extension(child.data.parsingName) == 1) {
            uint32_t attributes = platform::SFGAO_FOLDER;
            const bool isFolder =
                folder.GetAttributesOf(child.data.childIdList, &attributes) != platform::S_OK ||
                (attributes & platform::SFGAO_FOLDER) != 0;
            Matches& matches = m_videos[Key(child.data.parsingName)];
            matches.isFolder = matches.count == 0 && isFolder;
            ++matches.count;
        }
    }
}

bool SiblingVideos::IsCompanionThumbnail(const std::string& fullName) const {
    if (m_videos.empty() || HasThmExtension(fullName) != 1) {
        return false;
    }
    const std::string_view base = std::string_view(fullName).substr(0, fullName.size() - 4);
    const auto found = m_videos.find(Key(base, ".mp4"));
    if (found == m_videos.end()) {
        return false;
    }
    if (found->second.count == 1) {
        return !found->second.isFolder;
    }
    return GetPathKind(std::string(base) + ".mp4") == 1;
}

std::optional<std::string> VideoTitles::Read(const std::string& fullName) {
    const size_t nameStart = static_cast<size_t>(FindLastSeparator(fullName));
    const std::string_view folder = std::string_view(fullName).substr(0, nameStart);
    if (folder.empty()) {
        return ReadVideoTitle(fullName);
    }
    if (folder != m_folder) {
        m_folder = folder;
        const std::optional<std::string> hostFolder = platform::ToHostPath(m_folder);
        m_open = hostFolder ? std::make_unique<platform::OpenFolder>(*hostFolder) : nullptr;
    }
    if (!m_open) {
        return std::nullopt;
    }
    std::unique_ptr<platform::IByteSource> source =
        m_open->OpenEntry(std::string_view(fullName).substr(nameStart), platform::FileCheck::kWhenNeeded);
    return source ? ReadVideoTitle(*source) : std::nullopt;
}
