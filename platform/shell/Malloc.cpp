/*
 * Supplies the default task allocator, on the C heap.
 */
#include "platform/shell/Malloc.h"

#include <cstdlib>

namespace platform {
namespace {

class HeapMalloc final : public IMalloc {
public:
    // malloc(0) may return nullptr, which callers would take for exhausted memory.
    void* Alloc(size_t size) override { return std::malloc(size == 0 ? 1 : size); }
    void Free(void* block) override { std::free(block); }
};

} // namespace

template <> IMalloc& ServiceDefault<IMalloc>::Instance() {
    static HeapMalloc instance;
    return instance;
}

} // namespace platform
