#pragma once

#include "platform/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace mp4 {

/// Reads a byte source through one block-sized window. Box headers that lie close together (the
/// children of a movie box, the entries of a metadata box) then cost one read between them rather
/// than one per header, which keeps a folder listing of many videos cheap.
///
/// The size of the file need not be known: a read that meets the end tells it, and the source is asked
/// only when the walk depends on it and no read has told it, or after a few reads (which bounds what
/// is read of something that turns out to be no file).
class BlockReader {
public:
    /// The first read of a file: its first page, which holds its first box headers and, for a small
    /// file, all of it.
    static constexpr size_t kHeadSize = 4096;
    static constexpr size_t kBlockSize = 8192;
    /// What is left of a file up to this size is read whole; while the size is not known, a read
    /// after the first asks for this much, so that a movie box at the end of the file comes whole.
    static constexpr size_t kTailSize = 16384;
    /// Reads made before the source is asked for the size.
    static constexpr int kReadsBeforeSize = 2;

    explicit BlockReader(platform::IByteSource& source) : m_source(source), m_size(source.KnownSize()) {}
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;

    /// Copies exactly `count` bytes at `offset`. False when any of them lies past the end or the
    /// source fails; `out` then holds nothing that may be used.
    bool Read(uint64_t offset, void* out, size_t count) {
        if (offset >= m_blockOffset && offset - m_blockOffset <= m_blockLength &&
            count <= m_blockLength - (offset - m_blockOffset)) {
            std::memcpy(out, m_block + (offset - m_blockOffset), count);
            return true;
        }
        return ReadOutsideBlock(offset, out, count);
    }

    /// The size of the file when the reads so far (or the source) have told it.
    std::optional<uint64_t> KnownSize() const { return m_size; }
    /// The size of the file, asking the source when no read has told it; nullopt when it cannot be
    /// had (the source is no regular file).
    std::optional<uint64_t> Size();
    /// True when the file holds at least `end` bytes.
    bool Holds(uint64_t end);

private:
    bool ReadOutsideBlock(uint64_t offset, void* out, size_t count);
    /// Reads up to `count` bytes, fewer only at the end of the file; -1 when the source fails.
    long long ReadUpTo(uint64_t offset, unsigned char* out, size_t count);

    platform::IByteSource& m_source;
    std::optional<uint64_t> m_size;
    bool m_sizeAsked = false;
    uint64_t m_held = 0; ///< the file is known to hold at least this many bytes
    int m_reads = 0;
    uint64_t m_blockOffset = 0;
    size_t m_blockLength = 0;
    unsigned char m_block[kTailSize]; // no zero fill: every byte used is read first
};

} // namespace mp4
