#pragma once

#include "platform/linux/FolderIndex.h"

#include <memory>
#include <optional>
#include <string>

namespace fakes {

/// A mount table in which nothing is ever mounted or unmounted.
class StillMountTable final : public platform::host::IMountTableSource {
public:
    bool Changed() override { return false; }
    std::optional<std::string> Read() override { return std::nullopt; }
};

/// While it lives, `index` hears of no mount or unmount. Tests that count folder reads hold one: other
/// tests, run beside them, mount FAT images, and every mount empties the index.
class ScopedStillMounts {
public:
    explicit ScopedStillMounts(platform::host::FolderIndex& index) : m_index(index) {
        m_index.UseMountTable(std::make_unique<StillMountTable>());
    }
    ~ScopedStillMounts() { m_index.UseMountTable(nullptr); }
    ScopedStillMounts(const ScopedStillMounts&) = delete;
    ScopedStillMounts& operator=(const ScopedStillMounts&) = delete;

private:
    platform::host::FolderIndex& m_index;
};

} // namespace fakes
