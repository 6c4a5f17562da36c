/*
 * Builds and recognises the metadata box as plain bytes in memory; no file is touched here.
 * BuildTitleBox first asks IsTitleBox about the old bytes: when they are no metadata box, an empty
 * view included, it writes a fresh set of entries. Otherwise it walks the old children, splits the
 * first MTDT payload into entries, replaces the title entries and wraps everything again. Sizes
 * are worked out from the finished contents, so inner parts are built before the boxes around
 * them.
 */
#include "video/TitleBox.h"

#include "video/Mp4Box.h"

#include <cstring>
#include <vector>

namespace video::title {
namespace {

using mp4::BigEndian;
using mp4::PutBigEndian;

constexpr size_t kUuidHeader = 8 + 16;
// Size (2 bytes), type (4), language (2) and encoding word (2); the text starts right after.
constexpr size_t kEntryHeader = 10;

std::string Entry(uint32_t type, uint16_t language, std::u16string_view text) {
    std::string entry;
    // The size counts the header, two bytes per UTF-16 unit and the closing zero unit: a title of
    // 3 units gives 10 + 6 + 2 = 18.
    PutBigEndian(entry, kEntryHeader + 2 * text.size() + 2, 2);
    PutBigEndian(entry, type, 4);
    PutBigEndian(entry, language, 2);
    PutBigEndian(entry, 1, 2); // the encoding word the console writes before its texts
    for (char16_t unit : text) {
        PutBigEndian(entry, unit, 2);
    }
    PutBigEndian(entry, 0, 2);
    return entry;
}

std::string WithHeader(std::string_view type, std::string_view payload) {
    std::string box;
    PutBigEndian(box, 8 + payload.size(), 4);
    box += type;
    box += payload;
    return box;
}

std::string UuidBox(std::string_view children) {
    return WithHeader("uuid", std::string(reinterpret_cast<const char*>(mp4::kUsmtIdentifier), 16) +
                                  std::string(children));
}

// The entries of an MTDT payload (after its count word), as far as their sizes hold.
std::vector<std::string_view> Entries(std::string_view payload) {
    // The views point into the payload, so they are valid only as long as its bytes are.
    std::vector<std::string_view> entries;
    size_t at = 2;
    while (at + kEntryHeader <= payload.size()) {
        const size_t size = static_cast<size_t>(BigEndian(payload, at, 2));
        // A size below 10 cannot cover its own header, and a zero would keep the loop in place for
        // ever. The subtraction cannot wrap, as the loop condition keeps `at` inside the payload.
        if (size < kEntryHeader || size > payload.size() - at) {
            break;
        }
        entries.push_back(payload.substr(at, size));
        at += size;
    }
    return entries;
}

} // namespace

bool IsTitleBox(std::string_view box) {
    // The length is tested first, so that the type and the 16 identifier bytes can be read without
    // leaving the view.
    if (box.size() < kUuidHeader || box.substr(4, 4) != "uuid" ||
        std::memcmp(box.data() + 8, mp4::kUsmtIdentifier, 16) != 0) {
        return false;
    }
    const mp4::Level children = mp4::ParseLevel(box, kUuidHeader, box.size());
    return mp4::Find(children, "MTDT") != nullptr;
}

std::string BuildTitleBox(std::u16string_view title, std::string_view oldBox, std::string_view date) {
    if (!IsTitleBox(oldBox)) {
        std::u16string dateText(date.begin(), date.end());
        std::string entries;
        // The first of the three entries is written field by field because Entry() does not fit
        // it: its encoding word is 0 and its value is a single 16-bit word without a terminator,
        // 10 + 2 = 12 bytes.
        PutBigEndian(entries, 3, 2);
        // The first entry of the console's files (type 0x0B, undetermined language, 0x021C), the title
        // in Japanese, the date.
        PutBigEndian(entries, 12, 2);
        PutBigEndian(entries, 0x0B, 4);
        PutBigEndian(entries, kUndetermined, 2);
        PutBigEndian(entries, 0, 2);
        PutBigEndian(entries, 0x021C, 2);
        entries += Entry(kTitleEntry, kJapanese, title);
        entries += Entry(kDateEntry, kUndetermined, dateText);
        return UuidBox(WithHeader("MTDT", entries));
    }
    std::string children;
    const mp4::Level level = mp4::ParseLevel(oldBox, kUuidHeader, oldBox.size());
    bool mtdtDone = false;
    for (const mp4::Box& box : level.boxes) {
        const std::string_view bytes = oldBox.substr(box.offset, box.size);
        // Other children, and an MTDT after the first, are carried over byte for byte.
        if (!box.Is("MTDT") || mtdtDone) {
            children += bytes;
            continue;
        }
        mtdtDone = true;
        const std::vector<std::string_view> entries = Entries(bytes.substr(box.headerSize));
        std::vector<std::string> rebuilt;
        bool japanese = false;
        for (std::string_view entry : entries) {
            const uint32_t type = static_cast<uint32_t>(BigEndian(entry, 2, 4));
            const uint16_t language = static_cast<uint16_t>(BigEndian(entry, 6, 2));
            if (type != kTitleEntry) {
                rebuilt.emplace_back(entry);
                continue;
            }
            if (language == kJapanese) {
                japanese = true;
            }
            rebuilt.push_back(Entry(kTitleEntry, language, title));
        }
        if (!japanese) {
            // Before the first other title, or at the end: readers take the first Japanese one.
            size_t at = 0;
            // With the entries 0x0B, English title, date, this stops at 1 and the Japanese title
            // goes between 0x0B and the English one.
            while (at < rebuilt.size() && BigEndian(rebuilt[at], 2, 4) != kTitleEntry) {
                ++at;
            }
            rebuilt.insert(rebuilt.begin() + static_cast<std::ptrdiff_t>(at),
                           Entry(kTitleEntry, kJapanese, title));
        }
        std::string payload;
        // The count comes from the rebuilt list, not from the old count word, so the two agree
        // even when Entries() stopped early or a title was added.
        PutBigEndian(payload, rebuilt.size(), 2);
        for (const auto& entry : rebuilt) {
            payload += entry;
        }
        children += WithHeader("MTDT", payload);
    }
    // Bytes after the last whole child (a damaged tail) are dropped.
    return UuidBox(children);
}

} // namespace video::title
