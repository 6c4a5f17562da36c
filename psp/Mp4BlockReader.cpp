#include "psp/Mp4BlockReader.h"

#include <algorithm>

namespace mp4 {

std::optional<uint64_t> BlockReader::Size() {
    if (!m_size && !m_sizeAsked) {
        m_sizeAsked = true;
        m_size = m_source.Size();
    }
    return m_size;
}

bool BlockReader::Holds(uint64_t end) {
    if (end <= m_held) {
        return true;
    }
    const std::optional<uint64_t> size = Size();
    return size && end <= *size;
}

bool BlockReader::ReadOutsideBlock(uint64_t offset, void* out, size_t count) {
    if (!m_size && m_reads >= kReadsBeforeSize && !Size()) {
        return false;
    }
    if (m_size && (offset > *m_size || count > *m_size - offset)) {
        return false;
    }
    if (count > kBlockSize) {
        // A long title text: read it straight into place rather than through the window.
        return ReadUpTo(offset, static_cast<unsigned char*>(out), count) == static_cast<long long>(count);
    }
    size_t length = 0;
    if (m_size) {
        // Recorders put the movie box last: once the walk reaches the end of the file, the rest of it
        // (tracks and metadata) is read in one go rather than a block per track. A large file opens
        // with a small "ftyp" and then one large box, so its first read needs only a few headers.
        const uint64_t rest = *m_size - offset;
        length = rest <= kTailSize ? static_cast<size_t>(rest) : offset == 0 ? kHeadSize : kBlockSize;
    } else {
        length = offset == 0 ? kHeadSize : kTailSize;
    }
    length = std::max(length, count);
    m_blockLength = 0;
    const long long got = ReadUpTo(offset, m_block, length);
    if (got < static_cast<long long>(count)) {
        return false;
    }
    m_blockOffset = offset;
    m_blockLength = static_cast<size_t>(got);
    std::memcpy(out, m_block, count);
    return true;
}

long long BlockReader::ReadUpTo(uint64_t offset, unsigned char* out, size_t count) {
    ++m_reads;
    size_t done = 0;
    while (done < count) {
        const long long got = m_source.ReadAt(offset + done, out + done, count - done);
        if (got < 0 || static_cast<unsigned long long>(got) > count - done) {
            return -1;
        }
        done += static_cast<size_t>(got);
        if (got == 0) {
            m_size = m_size.value_or(offset + done);
            break;
        }
        // A source that has met the end knows it; others may hand out less than asked on the way.
        if (const std::optional<uint64_t> known = done < count ? m_source.KnownSize() : std::nullopt;
            known && *known <= offset + done) {
            m_size = m_size.value_or(*known);
            break;
        }
    }
    m_held = std::max(m_held, offset + done);
    return static_cast<long long>(done);
}

} // namespace mp4
