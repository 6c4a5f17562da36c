#include "platform/linux/LetterTable.h"

#include <gtest/gtest.h>

namespace {

using platform::host::LetterSlots;
using platform::host::LetterTable;
using platform::host::VolumeCandidate;
using platform::host::VolumeClass;

VolumeCandidate Volume(std::string key, VolumeClass volumeClass = VolumeClass::Removable,
                       std::string slot = {}) {
    VolumeCandidate candidate;
    candidate.key = std::move(key);
    candidate.slot = std::move(slot);
    candidate.volumeClass = volumeClass;
    candidate.entry.hostFolder = "/media/" + candidate.key;
    candidate.entry.floppy = volumeClass == VolumeClass::Floppy;
    return candidate;
}

// "C=root D=a" for the letters in use and the volume behind each.
std::string Describe(const LetterSlots& slots) {
    std::string text;
    for (const auto& slot : slots) {
        if (slot) {
            text += text.empty() ? "" : " ";
            text += slot->letter;
            text += '=';
            text += slot->hostFolder.substr(slot->hostFolder.rfind('/') + 1);
        }
    }
    return text;
}

TEST(LetterTableTest, FirstScanGivesLettersInOrder) {
    LetterTable table;
    auto slots = table.Assign({Volume("root", VolumeClass::Root), Volume("a"), Volume("b"),
                               Volume("fd", VolumeClass::Floppy), Volume("fd2", VolumeClass::Floppy),
                               Volume("fd3", VolumeClass::Floppy)},
                              0);
    EXPECT_EQ(Describe(slots), "A=fd B=fd2 C=root D=a E=b F=fd3");
}

TEST(LetterTableTest, VolumesKeepTheirLettersAndNewcomersTakeTheLowestFree) {
    LetterTable table;
    EXPECT_EQ(
        Describe(table.Assign({Volume("root", VolumeClass::Root), Volume("a"), Volume("b"), Volume("c")}, 0)),
        "C=root D=a E=b F=c");
    // "a" leaves: the others stay where they are.
    EXPECT_EQ(Describe(table.Assign({Volume("root", VolumeClass::Root), Volume("b"), Volume("c")}, 0)),
              "C=root E=b F=c");
    // A newcomer sorting before "b" still takes the free D:, not E:.
    EXPECT_EQ(Describe(table.Assign(
                  {Volume("root", VolumeClass::Root), Volume("0new"), Volume("b"), Volume("c")}, 0)),
              "C=root D=0new E=b F=c");
    // "a" comes back while D: is taken: it gets the lowest free letter, and keeps it afterwards.
    EXPECT_EQ(
        Describe(table.Assign(
            {Volume("root", VolumeClass::Root), Volume("0new"), Volume("a"), Volume("b"), Volume("c")}, 0)),
        "C=root D=0new E=b F=c G=a");
    EXPECT_EQ(Describe(table.Assign({Volume("root", VolumeClass::Root), Volume("a"), Volume("c")}, 0)),
              "C=root F=c G=a");
}

// A volume that comes back never takes the letter of one that is mounted now; it gets its old letter
// only when that is free.
TEST(LetterTableTest, AMountedVolumeKeepsItsLetterWhenAnotherComesBack) {
    const struct {
        std::vector<const char*> mounted;
        const char* expected;
    } steps[] = {
        {{"a"}, "C=root D=a"},
        {{}, "C=root"},
        {{"b"}, "C=root D=b"},
        {{"a", "b"}, "C=root D=b E=a"}, // "a" sorts first and had D:, which "b" holds
        {{"a"}, "C=root E=a"},
        {{"a", "b"}, "C=root D=b E=a"}, // D: is free again: "b" gets its old letter back
        {{"b"}, "C=root D=b"},
        {{"0c", "b"}, "C=root D=b E=0c"},
        {{"0c", "a", "b"}, "C=root D=b E=0c F=a"}, // "a"'s old E: is taken: the lowest free one
    };
    LetterTable table;
    for (const auto& step : steps) {
        std::vector<VolumeCandidate> candidates{Volume("root", VolumeClass::Root)};
        for (const char* key : step.mounted) {
            candidates.push_back(Volume(key, VolumeClass::Remote));
        }
        EXPECT_EQ(Describe(table.Assign(candidates, 0)), step.expected);
    }
}

TEST(LetterTableTest, MediumInASlotKeepsTheSlotsLetter) {
    LetterTable table;
    EXPECT_EQ(Describe(table.Assign({Volume("a"), Volume("slot:sdd", VolumeClass::Removable, "sdd")}, 0)),
              "D=a E=slot:sdd");
    // The card is put in and mounted: a new key, but the slot's letter.
    EXPECT_EQ(Describe(table.Assign({Volume("a"), Volume("0card", VolumeClass::Removable, "sdd")}, 0)),
              "D=a E=0card");
}

TEST(LetterTableTest, ReservedLettersAreNotGivenOut) {
    LetterTable table;
    uint32_t reserved = (1u << 2) | (1u << 3) | (1u << 0); // C: D: and A: are simulated drives
    EXPECT_EQ(
        Describe(table.Assign(
            {Volume("root", VolumeClass::Root), Volume("a"), Volume("fd", VolumeClass::Floppy)}, reserved)),
        "B=fd E=root F=a");
    // Once the reservation is gone a known volume keeps the letter it has.
    EXPECT_EQ(Describe(table.Assign({Volume("root", VolumeClass::Root), Volume("a")}, 0)), "E=root F=a");
}

TEST(LetterTableTest, VolumesBeyondZGetNoLetter) {
    LetterTable table;
    std::vector<VolumeCandidate> many;
    for (int i = 0; i < 30; ++i) {
        many.push_back(Volume(std::string("v").append(std::to_string(100 + i))));
    }
    auto slots = table.Assign(many, 0);
    EXPECT_FALSE(slots[0] || slots[1] || slots[2]);
    ASSERT_TRUE(slots[25]);
    EXPECT_EQ(slots[25]->hostFolder, "/media/v122");
}

} // namespace
