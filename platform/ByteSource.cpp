/*
 * Copies bytes out of the held string for positioned reads.
 */
#include "platform/ByteSource.h"

#include <cstring>

namespace platform {

long long MemoryByteSource::ReadAt(uint64_t offset, void* buffer, size_t count) {
    if (offset >= m_bytes.size()) {
        return 0;
    }
    // The offset is below the size here, so the subtraction cannot wrap.
    size_t available = m_bytes.size() - static_cast<size_t>(offset);
    size_t n = count < available ? count : available;
    std::memcpy(buffer, m_bytes.data() + offset, n);
    return static_cast<long long>(n);
}

} // namespace platform
