#include "browser/ListedVideos.h"

#include "browser/FolderListing.h"
#include "platform/CodePage.h"
#include "platform/PathMap.h"
#include "platform/Utf8.h"
#include "platform/linux/FolderIndex.h"
#include "psp/PathHelpers.h"
#include "psp/VideoTitle.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <pthread.h>
#include <system_error>

namespace {

std::atomic<uint64_t> g_titleReads{0};

// The name folded, appended to `key`. An ASCII name, the common one, is folded here; a listing makes
// a key for every video and thumbnail.
void AppendFolded(std::string_view name, std::string_view extension, std::string& key) {
    if (platform::utf8::IsAscii(name) && platform::utf8::IsAscii(extension)) {
        for (const std::string_view part : {name, extension}) {
            for (const char c : part) {
                key += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            }
        }
        return;
    }
    std::string whole(name);
    whole += extension;
    const std::optional<std::string> host = platform::AnsiToHost(whole);
    key += platform::host::FoldName(host ? *host : whole);
}

} // namespace

void SiblingVideos::AddVideo(const std::string& fullName, bool isFolder) {
    MakeKey(fullName, {});
    Matches& matches = m_videos[m_key];
    matches.isFolder = matches.count == 0 && isFolder;
    ++matches.count;
}

// The name folded, then the folder's number: a folder's items share their folder, so that the key
// of most names stays short enough to need no allocation of its own.
void SiblingVideos::MakeKey(std::string_view fullName, std::string_view extension) {
    const auto nameStart = static_cast<size_t>(FindLastSeparator(fullName));
    const std::string_view folder = fullName.substr(0, nameStart);
    if (m_folders.empty() || m_folders[m_lastFolder] != folder) {
        const auto known = std::find(m_folders.begin(), m_folders.end(), folder);
        m_lastFolder = static_cast<size_t>(known - m_folders.begin());
        if (known == m_folders.end()) {
            m_folders.emplace_back(folder);
        }
    }
    m_key.clear();
    AppendFolded(fullName.substr(nameStart), extension, m_key);
    // A folded name never holds a NUL: the folder's number cannot run into it.
    m_key += '\0';
    for (size_t number = m_lastFolder; number != 0; number >>= 8) {
        m_key += static_cast<char>(number & 0xFF);
    }
}

bool SiblingVideos::IsCompanionThumbnail(const std::string& fullName) {
    if (m_videos.empty() || HasThmExtension(fullName) != 1) {
        return false;
    }
    const std::string_view base = std::string_view(fullName).substr(0, fullName.size() - 4);
    MakeKey(base, ".mp4");
    const auto found = m_videos.find(m_key);
    if (found == m_videos.end()) {
        return false;
    }
    if (found->second.count == 1) {
        return !found->second.isFolder;
    }
    return GetPathKind(std::string(base) + ".mp4") == 1;
}

uint64_t ListedTitleReads() {
    return g_titleReads.load(std::memory_order_relaxed);
}

std::optional<std::string> VideoTitles::Read(const std::string& fullName) {
    g_titleReads.fetch_add(1, std::memory_order_relaxed);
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

namespace {

// Enough reads to be worth a hand-over: a thread begins, or is woken, for no fewer.
constexpr size_t kBatchSize = 32;

} // namespace

TitleReads::~TitleReads() {
    Finish();
}

void TitleReads::Add(const std::string& fullName, std::optional<std::string>* title) {
    m_filling.push_back({&fullName, title});
    if (m_filling.size() == kBatchSize) {
        Hand(std::exchange(m_filling, {}));
    }
}

void TitleReads::Hand(Batch batch) {
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(batch));
        wake = m_waiting;
    }
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread(&TitleReads::Work, this);
        } catch (const std::system_error&) {
            // No thread to be had: Finish reads them all here.
        }
    } else if (wake) {
        m_ready.notify_one();
    }
}

void TitleReads::Work() {
    pthread_setname_np(pthread_self(), "kolva-titles"); // as profilers and top -H show it
    VideoTitles titles;
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (RunNext(titles, lock)) {
            continue;
        }
        if (m_done) {
            return;
        }
        m_waiting = true;
        m_ready.wait(lock);
        m_waiting = false;
    }
}

bool TitleReads::RunNext(VideoTitles& titles, std::unique_lock<std::mutex>& lock) {
    if (m_queue.empty()) {
        return false;
    }
    const Batch batch = std::move(m_queue.front());
    m_queue.pop_front();
    lock.unlock();
    Run(titles, batch);
    lock.lock();
    return true;
}

void TitleReads::Run(VideoTitles& titles, const Batch& batch) {
    for (const Job& job : batch) {
        // A read that fails by an exception (memory ran out) leaves the video showing its name, as one
        // without a title: on the worker, nothing may escape the thread.
        try {
            *job.title = titles.Read(*job.fullName);
        } catch (const std::exception&) {
            job.title->reset();
        }
    }
}

void TitleReads::Finish() {
    Run(m_ownTitles, m_filling);
    m_filling.clear();
    // Batches handed over when no thread could be begun wait in the queue like any others.
    std::unique_lock lock(m_mutex);
    m_done = true;
    while (RunNext(m_ownTitles, lock)) {
    }
    lock.unlock();
    if (m_thread.joinable()) {
        m_ready.notify_one();
        m_thread.join();
    }
}
