#include "psp/Mp4BlockReader.h"

#include <algorithm>
#include <cstring>

namespace mp4 {

BlockReader::BlockReader(platform::IByteSource& source, uint64_t size) : m_source(source), m_size(size) {}

bool BlockReader::Read(uint64_t offset, void* out, size_t count) {
    if (offset > m_size || count > m_size - offset) {
        return false;
    }
    if (offset >= m_blockOffset && offset - m_blockOffset <= m_blockLength &&
        count <= m_blockLength - (offset - m_blockOffset)) {
        std::memcpy(out, m_block.get() + (offset - m_blockOffset), count);
        return true;
    }
    if (count > kBlockSize) {
        // A long title text: read it straight into place rather than through the window.
        return ReadFully(offset, static_cast<unsigned char*>(out), count);
    }
    // Recorders put the movie box last: once the walk reaches the end of the file, the rest of it
    // (tracks and metadata) is read in one go rather than a block per track.
    // A file opens with a small "ftyp" and then one large box, so its first read needs only a few
    // headers; a whole block there would mostly copy media data that is never looked at.
    uint64_t rest = m_size - offset;
    const size_t block = offset == 0 ? kHeadSize : kBlockSize;
    size_t length = static_cast<size_t>(rest <= kTailSize ? rest : std::min<uint64_t>(block, rest));
    if (length > m_capacity) {
        m_block.reset(new unsigned char[length]); // no zero fill: every byte used is read first
        m_capacity = length;
    }
    m_blockLength = 0;
    if (!ReadFully(offset, m_block.get(), length)) {
        return false;
    }
    m_blockOffset = offset;
    m_blockLength = length;
    std::memcpy(out, m_block.get(), count);
    return true;
}

bool BlockReader::ReadFully(uint64_t offset, unsigned char* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        long long got = m_source.ReadAt(offset + done, out + done, count - done);
        if (got <= 0 || static_cast<unsigned long long>(got) > count - done) {
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

} // namespace mp4
