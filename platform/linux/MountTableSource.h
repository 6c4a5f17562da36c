#pragma once

#include <optional>
#include <string>

namespace platform::host {

/// Where the mount table comes from: /proc/self/mountinfo in the program, a script in tests.
class IMountTableSource {
public:
    virtual ~IMountTableSource() = default;
    /// True when the table may have changed since it was last read.
    virtual bool Changed() = 0;
    /// The whole table as text; nullopt when it cannot be read.
    virtual std::optional<std::string> Read() = 0;
};

/// /proc/self/mountinfo, held open: the kernel flags it (POLLPRI) on every mount and unmount, so an
/// unchanged table costs one poll() and no read.
class ProcMountTableSource final : public IMountTableSource {
public:
    explicit ProcMountTableSource(const char* path = "/proc/self/mountinfo");
    ~ProcMountTableSource() override;
    ProcMountTableSource(const ProcMountTableSource&) = delete;
    ProcMountTableSource& operator=(const ProcMountTableSource&) = delete;
    bool Changed() override;
    std::optional<std::string> Read() override;
    /// Flagged (POLLPRI) on every mount and unmount, until polled; -1 when the table cannot be opened.
    int Descriptor() const { return m_fd; }

private:
    int m_fd = -1;
};

} // namespace platform::host
