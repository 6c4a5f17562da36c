/*
 * Tracks which files of a numbered set are open or already read, and tells when a hold on them may
 * end. Events restart the wait even when their index is outside the set. No timer runs here, so
 * IsOver must be asked again as time passes.
 */
#include "transfer/HoldDecision.h"

#include <algorithm>

HoldDecision::HoldDecision(size_t fileCount, Clock::time_point start)
    : m_files(fileCount), m_lastActivity(start) {}

void HoldDecision::Opened(size_t file, Clock::time_point now) {
    if (file < m_files.size()) {
        ++m_files[file].open;
    }
    m_lastActivity = now;
}

void HoldDecision::Closed(size_t file, Clock::time_point now) {
    if (file < m_files.size()) {
        File& watched = m_files[file];
        // The watch merges repeated events, so the count may miss an opening: it never goes below zero.
        watched.open = std::max(0, watched.open - 1);
        watched.read = true;
    }
    m_lastActivity = now;
}

void HoldDecision::Gone(size_t file, Clock::time_point now) {
    if (file < m_files.size()) {
        // Counting as read, a vanished file no longer keeps the hold on the long wait.
        m_files[file] = {0, true};
    }
    m_lastActivity = now;
}

void HoldDecision::Lost(Clock::time_point now) {
    for (File& file : m_files) {
        file.open = 0;
    }
    m_lastActivity = now;
}

bool HoldDecision::AllRead() const {
    return std::all_of(m_files.begin(), m_files.end(), [](const File& file) { return file.read; });
}

bool HoldDecision::AnyOpen() const {
    return std::any_of(m_files.begin(), m_files.end(), [](const File& file) { return file.open > 0; });
}

bool HoldDecision::IsOver(Clock::time_point now) const {
    if (AnyOpen()) {
        return false;
    }
    // With the last event at 10 s, the hold ends at 11 s if all files are read, else at 130 s.
    return now - m_lastActivity >= (AllRead() ? kSettleTime : kQuietTime);
}
