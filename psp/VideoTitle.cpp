#include "psp/VideoTitle.h"

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "psp/Mp4BlockReader.h"
#include "psp/VideoTitleText.h"

#include <cstring>

namespace {

// How a walk ended. kStop ends every level at once: a read failed, or the title entry was met but its
// text cannot be read whole (only the first title entry counts, and never a part of one).
enum class Walk { kNotFound, kFound, kStop };

constexpr unsigned char kUsmtIdentifier[16] = {0x55, 0x53, 0x4D, 0x54, 0x21, 0xD2, 0x4F, 0xCE,
                                               0xBB, 0x88, 0x69, 0x5C, 0xFA, 0xC9, 0xC7, 0x40};
// Entry bytes 4-7: the low half of type 1 (title) and the packed language code of "jpn".
constexpr unsigned char kJapaneseTitle[4] = {0x00, 0x01, 0x2A, 0x0E};
constexpr uint64_t kMtdtCountBytes = 2;
constexpr uint64_t kEntryHeaderBytes = 10;

struct BoxHeader {
    uint64_t size = 0;       ///< the whole box, header included
    uint64_t headerSize = 8; ///< 16 when a 64-bit size follows the type
    char type[4] = {};

    bool Is(const char (&name)[5]) const { return std::memcmp(type, name, 4) == 0; }
};

uint64_t BigEndian(const unsigned char* bytes, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

enum class HeaderRead { kOk, kUnusable, kFailed };

// The end of the file's own level while its size is not known. Only a box that runs to the end of the
// file makes the walk ask for it; a box larger than the file shows when a read meets the end.
constexpr uint64_t kFileEnd = UINT64_MAX;

// The header of the box at `position` of a level that ends at `end`. A box that is cut short, smaller
// than its own header or larger than what is left of its level is unusable and ends that level's walk.
HeaderRead ReadBoxHeader(mp4::BlockReader& reader, uint64_t position, uint64_t end, BoxHeader& header) {
    uint64_t room = end - position;
    unsigned char bytes[16];
    if (room < 8) {
        return HeaderRead::kUnusable;
    }
    if (!reader.Read(position, bytes, 8)) {
        return HeaderRead::kFailed;
    }
    std::memcpy(header.type, bytes + 4, 4);
    header.size = BigEndian(bytes, 4);
    header.headerSize = 8;
    if (header.size == 0 && end == kFileEnd) {
        const std::optional<uint64_t> size = reader.Size();
        if (!size || *size < position + 8) {
            return HeaderRead::kFailed;
        }
        header.size = *size - position; // runs to the end of the file
    } else if (header.size == 0) {
        header.size = room; // runs to the end of its parent
    } else if (header.size == 1) {
        if (room < 16) {
            return HeaderRead::kUnusable;
        }
        if (!reader.Read(position + 8, bytes + 8, 8)) {
            return HeaderRead::kFailed;
        }
        header.size = BigEndian(bytes + 8, 8);
        header.headerSize = 16;
    }
    if (header.size < header.headerSize || header.size > room) {
        return HeaderRead::kUnusable;
    }
    return HeaderRead::kOk;
}

// Walks the boxes of one level, [begin, end), handing each to `visit` until one of them settles it.
// At the file's own level (`end` kFileEnd) the end is the size once a read has told it.
template <class Visit> Walk WalkBoxes(mp4::BlockReader& reader, uint64_t begin, uint64_t end, Visit visit) {
    uint64_t position = begin;
    for (;;) {
        const uint64_t levelEnd = end == kFileEnd ? reader.KnownSize().value_or(kFileEnd) : end;
        if (position >= levelEnd) {
            break;
        }
        BoxHeader header;
        switch (ReadBoxHeader(reader, position, levelEnd, header)) {
        case HeaderRead::kFailed:
            return Walk::kStop;
        case HeaderRead::kUnusable:
            return Walk::kNotFound;
        case HeaderRead::kOk:
            break;
        }
        Walk result = visit(header, position);
        if (result != Walk::kNotFound) {
            return result;
        }
        position += header.size; // at least the header size, so the walk always advances
    }
    return Walk::kNotFound;
}

Walk ReadTitleEntry(mp4::BlockReader& reader, uint64_t begin, uint64_t end, std::string& title) {
    uint64_t position = begin;
    while (position < end) {
        unsigned char entry[kEntryHeaderBytes];
        if (end - position < kEntryHeaderBytes) {
            return Walk::kNotFound;
        }
        if (!reader.Read(position, entry, sizeof entry)) {
            return Walk::kStop;
        }
        uint64_t size = BigEndian(entry, 2);
        if (size < kEntryHeaderBytes) {
            return Walk::kNotFound;
        }
        bool isTitle = std::memcmp(entry + 4, kJapaneseTitle, 4) == 0;
        if (size > end - position) {
            return isTitle ? Walk::kStop : Walk::kNotFound;
        }
        if (isTitle) {
            std::string text(static_cast<size_t>(size - kEntryHeaderBytes), '\0');
            if (!reader.Read(position + kEntryHeaderBytes, text.data(), text.size())) {
                return Walk::kStop;
            }
            title = VideoTitleFromUtf16Be(text);
            return Walk::kFound;
        }
        position += size;
    }
    return Walk::kNotFound;
}

// `begin` is the first byte after the header of a "uuid" box that ends at `end`.
Walk FindMtdtBox(mp4::BlockReader& reader, uint64_t begin, uint64_t end, std::string& title) {
    unsigned char identifier[sizeof kUsmtIdentifier];
    if (end - begin < sizeof identifier) {
        return Walk::kNotFound;
    }
    if (!reader.Read(begin, identifier, sizeof identifier)) {
        return Walk::kStop;
    }
    if (std::memcmp(identifier, kUsmtIdentifier, sizeof identifier) != 0) {
        return Walk::kNotFound;
    }
    return WalkBoxes(reader, begin + sizeof identifier, end, [&](const BoxHeader& box, uint64_t position) {
        // The entry count after the header is not trusted (recorders overstate it); sizes lead the walk.
        uint64_t entries = position + box.headerSize + kMtdtCountBytes;
        if (!box.Is("MTDT") || box.size < box.headerSize + kMtdtCountBytes) {
            return Walk::kNotFound;
        }
        return ReadTitleEntry(reader, entries, position + box.size, title);
    });
}

Walk FindMetadataUuid(mp4::BlockReader& reader, uint64_t begin, uint64_t end, std::string& title) {
    return WalkBoxes(reader, begin, end, [&](const BoxHeader& box, uint64_t position) {
        if (!box.Is("uuid")) {
            return Walk::kNotFound;
        }
        return FindMtdtBox(reader, position + box.headerSize, position + box.size, title);
    });
}

} // namespace

std::optional<std::string> ReadVideoTitle(platform::IByteSource& source) {
    mp4::BlockReader reader(source);
    std::string title;
    Walk result = WalkBoxes(reader, 0, kFileEnd, [&](const BoxHeader& box, uint64_t position) {
        if (!box.Is("moov")) {
            return Walk::kNotFound;
        }
        const Walk found = FindMetadataUuid(reader, position + box.headerSize, position + box.size, title);
        // A movie box larger than the file is unusable. When the walk met it before any read had told
        // the size, that is settled now, before its title counts.
        if (found == Walk::kFound && !reader.Holds(position + box.size)) {
            return Walk::kStop;
        }
        return found;
    });
    if (result != Walk::kFound) {
        return std::nullopt;
    }
    return title;
}

std::optional<std::string> ReadVideoTitle(std::string_view path) {
    auto source = platform::OpenFileForRead(path, platform::FileCheck::kWhenNeeded);
    if (!source) {
        return std::nullopt;
    }
    return ReadVideoTitle(*source);
}

int ReadVideoTitle(char* buffer, std::string_view path) {
    auto title = ReadVideoTitle(path);
    if (!title || title->size() >= kVideoTitleBufferBytes) {
        return 0;
    }
    std::memcpy(buffer, title->c_str(), title->size() + 1);
    return 1;
}
