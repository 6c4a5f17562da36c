/*
 * Lists the box headers of one level of an MP4 file, without descending into payloads. ReadLevel
 * and ParseLevel differ in where the bytes come from: each hands Walk a callback that fills a
 * 16-byte buffer, and Walk has DecodeHeader check the box against the level's end before stepping
 * past it. A caller goes deeper by passing a found box's payload range back in.
 */
#include "video/Mp4Box.h"

namespace video::mp4 {

uint64_t BigEndian(const unsigned char* bytes, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

uint64_t BigEndian(std::string_view bytes, size_t at, int count) {
    return BigEndian(reinterpret_cast<const unsigned char*>(bytes.data()) + at, count);
}

// Appends the low `count` bytes, highest first: 0x1234 with a count of 4 adds 00 00 12 34.
void PutBigEndian(std::string& out, uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void SetBigEndian(char* at, uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        at[count - 1 - i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

namespace {

enum class Header { kOk, kUnusable, kFailed };

// `bytes` holds the first 16 bytes at `position` (or fewer where the level ends sooner).
Header DecodeHeader(const unsigned char* bytes, size_t held, uint64_t position, uint64_t end, Box& box) {
    const uint64_t room = end - position;
    if (held < 8) {
        return Header::kUnusable;
    }
    box.offset = position;
    std::memcpy(box.type, bytes + 4, 4);
    box.size = BigEndian(bytes, 4);
    box.headerSize = 8;
    if (box.size == 0) {
        box.size = room;
    } else if (box.size == 1) {
        if (held < 16) {
            return Header::kUnusable;
        }
        box.size = BigEndian(bytes + 8, 8);
        box.headerSize = 16;
    }
    // A size beyond the room would carry the walk past `end`, where `end - position` wraps around:
    // with 100 bytes left, 120 is refused, and so is 4.
    return box.size < box.headerSize || box.size > room ? Header::kUnusable : Header::kOk;
}

template <class ReadHeader> Level Walk(uint64_t begin, uint64_t end, size_t limit, ReadHeader read) {
    Level level;
    uint64_t position = begin;
    // Reaching `limit` is no failure: `complete` stays true.
    while (position < end && level.boxes.size() < limit) {
        unsigned char bytes[16];
        const size_t held = static_cast<size_t>(std::min<uint64_t>(16, end - position));
        if (held < 8) {
            level.complete = false;
            break;
        }
        if (!read(position, bytes, held)) {
            level.complete = false;
            break;
        }
        Box box;
        if (DecodeHeader(bytes, held, position, end, box) != Header::kOk) {
            level.complete = false;
            break;
        }
        level.boxes.push_back(box);
        position += box.size; // at least the header, so the walk advances
    }
    return level;
}

} // namespace

Level ReadLevel(::mp4::BlockReader& reader, uint64_t begin, uint64_t end, size_t limit) {
    return Walk(begin, end, limit, [&](uint64_t position, unsigned char* out, size_t held) {
        // A 64-bit size needs the 8 bytes after the type; read them only when asked for.
        if (!reader.Read(position, out, 8)) {
            return false;
        }
        // With fewer than 16 bytes left this succeeds without the second read, and DecodeHeader
        // then refuses the box on `held`.
        return BigEndian(out, 4) != 1 || held < 16 || reader.Read(position + 8, out + 8, 8);
    });
}

Level ParseLevel(std::string_view bytes, uint64_t begin, uint64_t end, size_t limit) {
    // The clamp keeps the memcpy inside `bytes`. Children sought at 86 in a 50-byte entry give an
    // empty, incomplete level.
    end = std::min<uint64_t>(end, bytes.size());
    if (begin > end) {
        return {{}, false};
    }
    return Walk(begin, end, limit, [&](uint64_t position, unsigned char* out, size_t held) {
        std::memcpy(out, bytes.data() + position, held);
        return true;
    });
}

const Box* Find(const Level& level, const char (&type)[5]) {
    for (const Box& box : level.boxes) {
        if (box.Is(type)) {
            return &box;
        }
    }
    return nullptr;
}

} // namespace video::mp4
