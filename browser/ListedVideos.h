#pragma once

#include "platform/Files.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

// What a listing needs to know of the videos among its items: their titles and which thumbnails are
// theirs.

/// The videos among the listed items by their folders and names folded as the file system's
/// case-insensitive look-up folds them. The listing just read is the file system's own answer to "is
/// there a video by this name": a thumbnail whose video is not among the items has none beside it, and
/// one whose name matches exactly one item is hidden when that item is a file. Only when several items
/// match does the file system have to be asked which one it would find. Items of several folders (the
/// Recycle Bin's) hide only what lies in their own folder.
class SiblingVideos {
public:
    /// Room for `videos` videos, so that noting them does not grow the table again and again.
    void Reserve(size_t videos) { m_videos.reserve(videos); }

    /// Notes a video (an item whose name ends in .mp4) among the items.
    void AddVideo(const std::string& fullName, bool isFolder);

    /// Is this a thumbnail whose video lies beside it? Such a thumbnail is the video's, not shown. Asked
    /// once every video is noted.
    bool IsCompanionThumbnail(const std::string& fullName);

private:
    struct Matches {
        unsigned count = 0;
        bool isFolder = false; // of the only match
    };

    void MakeKey(std::string_view fullName, std::string_view extension);

    std::unordered_map<std::string, Matches> m_videos; // by MakeKey's key
    std::vector<std::string> m_folders;                // the folders as written, numbered as they come
    size_t m_lastFolder = 0;
    std::string m_key; // the key looked up, kept from look-up to look-up
};

/// How many titles listings have read, in the whole program (tests and benchmarks).
uint64_t ListedTitleReads();

/// The titles of the listed videos. A video is opened by its name in its folder, held open, as the
/// folder has just given it, so that no location or path is looked up for every video; the folder is
/// found once for a run of items from one folder.
class VideoTitles {
public:
    /// The title of the video at a full name; nullopt when it carries none.
    std::optional<std::string> Read(const std::string& fullName);

private:
    std::string m_folder;
    std::unique_ptr<platform::OpenFolder> m_open;
};

/// The titles of a listing's videos, read on a thread of their own while the listing goes on with its
/// other items: a title read is nearly all system calls, and the listing's own work fits beside them on
/// a second core. A folder of few videos reads them on the calling thread, in Finish.
class TitleReads {
public:
    TitleReads() = default;
    ~TitleReads();
    TitleReads(const TitleReads&) = delete;
    TitleReads& operator=(const TitleReads&) = delete;

    /// Reads the title of the video at `fullName` into `*title` by the time Finish returns. Both must
    /// stay as they are until then.
    void Add(const std::string& fullName, std::optional<std::string>* title);

    /// Waits for every title, reading those not begun yet on this thread too.
    void Finish();

private:
    struct Job {
        const std::string* fullName;
        std::optional<std::string>* title;
    };
    using Batch = std::vector<Job>;

    void Hand(Batch batch);
    void Work();
    /// Takes the next batch handed over, if any, and reads it with the lock let go.
    bool RunNext(VideoTitles& titles, std::unique_lock<std::mutex>& lock);
    static void Run(VideoTitles& titles, const Batch& batch);

    Batch m_filling;
    VideoTitles m_ownTitles;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Batch> m_queue; // guarded by m_mutex, as are the two flags
    bool m_done = false;
    bool m_waiting = false;
    std::thread m_thread;
};
