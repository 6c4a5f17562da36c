#pragma once

#include "psp/Mp4BlockReader.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The boxes of an MP4 file as the video tools walk them: headers read through a block reader (the file)
// or from bytes held in memory (a movie box read whole). Sizes are checked against the level they lie
// in, so every walk advances and ends whatever the bytes say.
namespace video::mp4 {

struct Box {
    uint64_t offset = 0;     ///< where the header begins
    uint64_t size = 0;       ///< the whole box, header included
    uint32_t headerSize = 8; ///< 16 when a 64-bit size follows the type
    char type[4] = {};

    bool Is(const char (&name)[5]) const { return std::memcmp(type, name, 4) == 0; }
    uint64_t Payload() const { return offset + headerSize; }
    uint64_t End() const { return offset + size; }
};

uint64_t BigEndian(const unsigned char* bytes, int count);
uint64_t BigEndian(std::string_view bytes, size_t at, int count);
void PutBigEndian(std::string& out, uint64_t value, int count);
void SetBigEndian(char* at, uint64_t value, int count);

/// The boxes of one level [begin, end) of a file. A box smaller than its header or larger than what is
/// left of its level ends the walk there; `complete` then says false, as it does when a read fails.
/// A size of 0 runs to the end of the level. At most `limit` boxes are handed out.
struct Level {
    std::vector<Box> boxes;
    bool complete = true;
};
Level ReadLevel(::mp4::BlockReader& reader, uint64_t begin, uint64_t end, size_t limit = 4096);

/// The same over bytes held in memory; offsets are positions in `bytes`.
Level ParseLevel(std::string_view bytes, uint64_t begin, uint64_t end, size_t limit = 4096);

/// The first box of a type in a level, or nullptr. The level must outlive the pointer, so a temporary
/// one is refused.
const Box* Find(const Level& level, const char (&type)[5]);
const Box* Find(Level&& level, const char (&type)[5]) = delete;

/// The 16-byte extended type of the console's metadata "uuid" box; its first four bytes spell USMT.
inline constexpr unsigned char kUsmtIdentifier[16] = {0x55, 0x53, 0x4D, 0x54, 0x21, 0xD2, 0x4F, 0xCE,
                                                      0xBB, 0x88, 0x69, 0x5C, 0xFA, 0xC9, 0xC7, 0x40};

} // namespace video::mp4
