#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

/// When title names held after a drop may go back. A program that took the drop often copies the
/// files after the drop is over, in the background; it has done so once each renamed file has been
/// opened and closed again. A program that never reads them, or reads only some, is waited for until
/// no file has been opened for a while, and no hold outlasts its longest time.
class HoldDecision {
public:
    using Clock = std::chrono::steady_clock;
    /// With no file open, how long the hold waits for the next open.
    static constexpr Clock::duration kQuietTime = std::chrono::seconds(10);
    /// Once every file has been read, how long it still waits: a program may look into a file (for
    /// its type) before it copies it.
    static constexpr Clock::duration kSettleTime = std::chrono::seconds(1);
    static constexpr Clock::duration kLongestHold = std::chrono::minutes(10);

    HoldDecision(size_t fileCount, Clock::time_point start);

    void Opened(size_t file, Clock::time_point now);
    void Closed(size_t file, Clock::time_point now);
    /// The file was deleted or moved away: nothing is left to wait for.
    void Gone(size_t file, Clock::time_point now);
    /// Some openings and closings were not seen: what is open is no longer known.
    void Lost(Clock::time_point now);

    bool IsOver(Clock::time_point now) const;

private:
    struct File {
        int open = 0;
        bool read = false;
    };
    bool AllRead() const;
    bool AnyOpen() const;

    std::vector<File> m_files;
    Clock::time_point m_start;
    Clock::time_point m_lastActivity;
};
