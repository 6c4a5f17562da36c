#pragma once

#include "app/PropertiesSubject.h"
#include "platform/ItemFacts.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Counts what a folder holds (platform::CountFolder, or a test's own).
using FolderCounter =
    std::function<platform::FolderTotals(std::string_view location, const std::atomic<bool>& stop,
                                         const std::function<void(const platform::FolderTotals&)>& progress)>;

/// What the properties read from the disk, on a worker thread.
struct PropertiesFacts {
    std::optional<uint64_t> size;     ///< a file's bytes, or the total counted so far
    std::optional<int64_t> modified;  ///< seconds since 1970-01-01 UTC
    std::optional<std::string> title; ///< a video's stored title (ANSI), without ".MP4"
    std::string diskName;             ///< a file's name on disk (ANSI)
    uint64_t files = 0;               ///< counted so far: files in a folder, or of a selection
    uint64_t folders = 0;
    bool finished = false;  ///< all is read; until then the counts are the counts so far
    bool complete = true;   ///< every folder below could be read
    std::string fileSystem; ///< a drive's, as users know it; empty when not ready
    std::optional<uint64_t> capacity;
    std::optional<uint64_t> freeBytes;
};

/// What a worker needs to know of the subject: plain data, nothing of the window.
struct FactsRequest {
    SubjectKind kind = SubjectKind::Virtual;
    std::vector<std::string> items;
    bool video = false;
};

/// Reads the facts of a subject. `report` is called with what is known so far as a folder is counted
/// (no more often than every `interval`), and once at the end with `finished` set, unless `stop` was
/// set meanwhile.
void ReadPropertiesFacts(const FactsRequest& request, const FolderCounter& counter,
                         const std::atomic<bool>& stop,
                         const std::function<void(const PropertiesFacts&)>& report,
                         std::chrono::milliseconds interval = std::chrono::milliseconds(100));
