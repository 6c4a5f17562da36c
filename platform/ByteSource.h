#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

/// Positioned reads over a file or a buffer. Parsers read through this so that a test can hand them
/// bytes or a source that fails part way.
class IByteSource {
public:
    virtual ~IByteSource() = default;
    /// Total size in bytes; nullopt when it cannot be told.
    virtual std::optional<uint64_t> Size() = 0;
    /// The size when it is known without asking the system: a file opened without a look at what it
    /// is knows it once a read has met its end. A reader that reads a few blocks of many files asks
    /// Size() only when this does not tell it.
    virtual std::optional<uint64_t> KnownSize() { return Size(); }
    /// Reads up to `count` bytes at `offset`. Returns the number read (short at the end), or -1 on error.
    virtual long long ReadAt(uint64_t offset, void* buffer, size_t count) = 0;
};

/// A source over bytes held in memory.
class MemoryByteSource final : public IByteSource {
public:
    explicit MemoryByteSource(std::string bytes) : m_bytes(std::move(bytes)) {}
    std::optional<uint64_t> Size() override { return m_bytes.size(); }
    long long ReadAt(uint64_t offset, void* buffer, size_t count) override;

private:
    std::string m_bytes;
};

} // namespace platform
