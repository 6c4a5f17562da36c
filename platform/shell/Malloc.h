#pragma once

#include "platform/Service.h"

#include <cstddef>

namespace platform {

/// The shell's task allocator: every identifier list and every name the shell hands out is allocated
/// here and freed here by whoever received it.
class IMalloc {
public:
    virtual ~IMalloc() = default;
    /// A block of `size` bytes; nullptr when memory is exhausted.
    virtual void* Alloc(size_t size) = 0;
    /// Frees a block from Alloc; nullptr is ignored.
    virtual void Free(void* block) = 0;
};

/// The process-wide allocator (a test may install its own with ScopedMalloc).
inline IMalloc* SHGetMalloc() {
    return &GetService<IMalloc>();
}
using ScopedMalloc = ScopedService<IMalloc>;

} // namespace platform
