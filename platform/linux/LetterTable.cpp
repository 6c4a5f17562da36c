#include "platform/linux/LetterTable.h"

namespace platform::host {

namespace {
constexpr int kLetterA = 0;
constexpr int kLetterC = 2;
constexpr int kLetterD = 3;
constexpr int kLetterCount = 26;

int LowestFree(uint32_t used, int from, int to) {
    for (int index = from; index < to; ++index) {
        if (!(used & (1u << index))) {
            return index;
        }
    }
    return -1;
}

int Remembered(const std::map<std::string, int>& memory, const std::string& key, uint32_t used) {
    if (key.empty()) {
        return -1;
    }
    auto found = memory.find(key);
    if (found == memory.end() || (used & (1u << found->second))) {
        return -1;
    }
    return found->second;
}
} // namespace

LetterSlots LetterTable::Assign(const std::vector<VolumeCandidate>& candidates, uint32_t reserved) {
    uint32_t used = reserved;
    std::vector<int> letters(candidates.size(), -1);
    auto take = [&](size_t i, int index) {
        if (index >= 0) {
            letters[i] = index;
            used |= 1u << index;
        }
    };
    // Volumes that hold a letter now keep it, whatever comes back meanwhile: an open location, a copy
    // target or a name to put back must not move to another volume. Then volumes seen before get their
    // old letter if it is free, then media in known slots, then newcomers in order.
    for (const auto* memory : {&m_held, &m_byKey}) {
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (letters[i] < 0) {
                take(i, Remembered(*memory, candidates[i].key, used));
            }
        }
    }
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (letters[i] < 0) {
            take(i, Remembered(m_bySlot, candidates[i].slot, used));
        }
    }
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (letters[i] >= 0) {
            continue;
        }
        int index = -1;
        if (candidates[i].volumeClass == VolumeClass::Root) {
            index = LowestFree(used, kLetterC, kLetterC + 1);
        } else if (candidates[i].entry.floppy) {
            index = LowestFree(used, kLetterA, kLetterC);
        }
        if (index < 0) {
            index = LowestFree(used, kLetterD, kLetterCount);
        }
        take(i, index);
    }

    LetterSlots slots;
    m_held.clear();
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (letters[i] < 0) {
            continue;
        }
        VolumeEntry entry = candidates[i].entry;
        entry.letter = static_cast<char>('A' + letters[i]);
        slots[letters[i]] = std::move(entry);
        m_byKey[candidates[i].key] = letters[i];
        m_held[candidates[i].key] = letters[i];
        if (!candidates[i].slot.empty()) {
            m_bySlot[candidates[i].slot] = letters[i];
        }
    }
    return slots;
}

} // namespace platform::host
