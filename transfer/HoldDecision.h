#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

/// When title names held after a drop may go back. A program that took the drop often copies the
/// files after the drop is over, in the background; it has done so once each renamed file has been
/// opened and closed again. While any file is open the names stay, however long the copy takes. A
/// program that has not read every file may be asking its user a question first (where to, whether to
/// replace a file of the same name), and is waited for until no file has been opened or closed for the
/// quiet time.
class HoldDecision {
public:
    using Clock = std::chrono::steady_clock;
    /// With no file open and some never read, how long the hold waits for the next open: time for a
    /// user to read a receiver's question and answer it, even after a pause. Longer would leave the
    /// titles on a stick that may be taken out (they come back when it is there again, or at the next
    /// start, and the status bar says so meanwhile); anything this program does with the folder puts
    /// them back at once.
    static constexpr Clock::duration kQuietTime = std::chrono::minutes(2);
    /// Once every file has been read, how long it still waits: a program may look into a file (for
    /// its type) before it copies it.
    static constexpr Clock::duration kSettleTime = std::chrono::seconds(1);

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
    Clock::time_point m_lastActivity;
};
