/*
 * Keeps a table of 26 drive slots, one per letter, that tests fill and the volume queries read. A
 * slot without an entry is an unused letter; an entry without geometry is a drive that exists but
 * fails the free-space query. The setters return the object so that calls can be chained.
 */
#include "tests/fakes/FakeVolumes.h"

#include <utility>

namespace fakes {

namespace {
constexpr platform::DiskGeometry kReady{64, 512, 1000, 2000};

// Either case works: 'c' and 'C' both give 2. The result indexes m_slots unchecked, so callers
// must pass a letter from A to Z.
int IndexOf(char letter) {
    return (letter >= 'a' && letter <= 'z') ? letter - 'a' : letter - 'A';
}
} // namespace

FakeVolumes& FakeVolumes::Add(char letter, unsigned driveType, std::string hostFolder) {
    platform::VolumeEntry entry;
    entry.letter = static_cast<char>('A' + IndexOf(letter));
    entry.driveType = driveType;
    entry.hostFolder = std::move(hostFolder);
    m_slots[IndexOf(letter)] = {entry, kReady};
    return *this;
}

FakeVolumes& FakeVolumes::AddEmpty(char letter) {
    platform::VolumeEntry entry;
    entry.letter = static_cast<char>('A' + IndexOf(letter));
    entry.driveType = platform::DRIVE_REMOVABLE;
    entry.hasMedium = false;
    // The drive still shows in the logical drive mask, since that looks at the entry alone.
    m_slots[IndexOf(letter)] = {entry, std::nullopt};
    return *this;
}

FakeVolumes& FakeVolumes::AddFloppy(char letter, std::string hostFolder) {
    Add(letter, platform::DRIVE_REMOVABLE, std::move(hostFolder));
    // Add has to run first, because it creates the entry that is changed here.
    m_slots[IndexOf(letter)].entry->floppy = true;
    return *this;
}

FakeVolumes& FakeVolumes::SetGeometry(char letter, std::optional<platform::DiskGeometry> geometry) {
    m_slots[IndexOf(letter)].geometry = geometry;
    return *this;
}

FakeVolumes& FakeVolumes::Remove(char letter) {
    m_slots[IndexOf(letter)] = {};
    return *this;
}

uint32_t FakeVolumes::GetLogicalDrives() {
    uint32_t mask = 0;
    for (int i = 0; i < 26; ++i) {
        if (m_slots[i].entry) {
            // Bit 0 is A, so drives C and P give 0x8004.
            mask |= 1u << i;
        }
    }
    return mask;
}

std::optional<platform::VolumeEntry> FakeVolumes::GetVolume(int index) {
    if (index < 0 || index >= 26) {
        return std::nullopt;
    }
    return m_slots[index].entry;
}

std::optional<platform::DiskGeometry> FakeVolumes::GetDiskFreeSpace(int index) {
    // Counted before the checks, so failed queries count too.
    ++freeSpaceQueries;
    if (index < 0 || index >= 26 || !m_slots[index].entry) {
        return std::nullopt;
    }
    return m_slots[index].geometry;
}

} // namespace fakes
