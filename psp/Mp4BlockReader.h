#pragma once

#include "platform/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace mp4 {

/// Reads a byte source through one block-sized window. Box headers that lie close together (the
/// children of a movie box, the entries of a metadata box) then cost one read between them rather
/// than one per header, which keeps a folder listing of many videos cheap.
class BlockReader {
public:
    static constexpr size_t kBlockSize = 8192;
    /// The first read of a file, which holds its first box headers.
    static constexpr size_t kHeadSize = 512;
    /// What is left of a file up to this size is read whole.
    static constexpr size_t kTailSize = 65536;

    BlockReader(platform::IByteSource& source, uint64_t size);

    uint64_t Size() const { return m_size; }
    /// Copies exactly `count` bytes at `offset`. False when any of them lies past the end or the
    /// source fails; `out` then holds nothing that may be used.
    bool Read(uint64_t offset, void* out, size_t count);

private:
    bool ReadFully(uint64_t offset, unsigned char* out, size_t count);

    platform::IByteSource& m_source;
    uint64_t m_size;
    std::unique_ptr<unsigned char[]> m_block;
    size_t m_capacity = 0;
    uint64_t m_blockOffset = 0;
    size_t m_blockLength = 0;
};

} // namespace mp4
