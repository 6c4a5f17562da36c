#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Builds MP4 files shaped like the videos a PSP records, so that tests, fuzz seeds and benchmarks can
// make titled videos byte by byte. The byte builders are inline so that programs outside the test
// library (benchmarks, fuzzers) can use them without linking it.
namespace fakes {

/// Language codes packed as MP4 stores them (three 5-bit letters, each less 0x60).
constexpr uint16_t kLanguageJapanese = 0x2A0E;
constexpr uint16_t kLanguageEnglish = 0x15C7;
/// MTDT entry types.
constexpr uint32_t kEntryTitle = 1;
constexpr uint32_t kEntryDate = 3;

/// The extended type of the PSP's metadata "uuid" box.
inline std::string UsmtIdentifier() {
    return std::string("\x55\x53\x4D\x54\x21\xD2\x4F\xCE\xBB\x88\x69\x5C\xFA\xC9\xC7\x40", 16);
}

inline std::string BigEndian(uint64_t value, int bytes) {
    std::string out(static_cast<size_t>(bytes), '\0');
    for (int i = bytes - 1; i >= 0; --i) {
        out[static_cast<size_t>(i)] = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
    return out;
}

/// A box with a 32-bit size.
inline std::string Box(std::string_view type, std::string_view payload) {
    return BigEndian(8 + payload.size(), 4) + std::string(type) + std::string(payload);
}

/// A box with size 1 and the 64-bit size after the type.
inline std::string LargeBox(std::string_view type, std::string_view payload) {
    return BigEndian(1, 4) + std::string(type) + BigEndian(16 + payload.size(), 8) + std::string(payload);
}

/// A "uuid" box with the given 16-byte extended type and children.
inline std::string UuidBox(std::string_view extendedType, std::string_view children) {
    return Box("uuid", std::string(extendedType) + std::string(children));
}

/// A "uuid" box with the PSP's identifier around the given children.
inline std::string UsmtBox(std::string_view children) {
    return UuidBox(UsmtIdentifier(), children);
}

/// One MTDT entry: size, type, language, the encoding word PSPs write (1), then UTF-16BE text.
inline std::string MtdtEntry(uint32_t type, uint16_t language, std::u16string_view text) {
    std::string out = BigEndian(10 + 2 * text.size(), 2) + BigEndian(type, 4) + BigEndian(language, 2);
    out += BigEndian(1, 2);
    for (char16_t unit : text) {
        out += BigEndian(unit, 2);
    }
    return out;
}

/// An "MTDT" box: the entry count word (as given; real files are not exact) and the entries.
inline std::string MtdtBox(const std::vector<std::string>& entries, uint16_t count) {
    std::string payload = BigEndian(count, 2);
    for (const auto& entry : entries) {
        payload += entry;
    }
    return Box("MTDT", payload);
}

struct PspMp4Options {
    bool hasTitle = true;         ///< a Japanese title entry
    bool englishTitle = true;     ///< an English title entry after it, as real files have
    bool mdatFirst = false;       ///< "mdat" before "moov", as recorders write it
    size_t mdatBytes = 64;        ///< payload of "mdat" (zeros)
    size_t sampleTableBytes = 64; ///< filler inside each "trak", standing for the sample tables
    bool trackMetadata = true;    ///< a USMT "uuid" without a title inside each "trak"
};

/// The "moov" box of a PSP video: "mvhd", two tracks, then the metadata box with the title.
inline std::string BuildPspMoov(std::u16string_view title, const PspMp4Options& options = {}) {
    auto track = [&](std::u16string_view handler) {
        std::string children = Box("tkhd", std::string(84, '\0'));
        children += Box("mdia", Box("stbl", std::string(options.sampleTableBytes, '\0')));
        if (options.trackMetadata) {
            children += UsmtBox(MtdtBox({MtdtEntry(2, kLanguageJapanese, handler)}, 1));
        }
        return Box("trak", children);
    };
    std::vector<std::string> entries{MtdtEntry(kEntryDate, kLanguageJapanese, u"2008/01/01 12:00:00")};
    if (options.hasTitle) {
        entries.push_back(MtdtEntry(kEntryTitle, kLanguageJapanese, title));
    }
    if (options.englishTitle) {
        entries.push_back(MtdtEntry(kEntryTitle, kLanguageEnglish, u"English title"));
    }
    std::string children = Box("mvhd", std::string(100, '\0')) + track(u"video") + track(u"audio");
    children += UsmtBox(MtdtBox(entries, static_cast<uint16_t>(entries.size() + 1)));
    return Box("moov", children);
}

inline std::string BuildFtyp() {
    return Box("ftyp", std::string("MSNV", 4) + BigEndian(0x01294C0, 4) + "MSNVmp42isom");
}

/// A whole PSP video with the given title (UTF-16).
inline std::string BuildPspMp4(std::u16string_view title, const PspMp4Options& options = {}) {
    std::string mdat = Box("mdat", std::string(options.mdatBytes, '\0'));
    std::string moov = BuildPspMoov(title, options);
    return BuildFtyp() + (options.mdatFirst ? mdat + moov : moov + mdat);
}

/// Writes BuildPspMp4(title, options) to a host path (creating its folder); returns the path.
std::filesystem::path WriteTitledMp4(const std::filesystem::path& path, std::u16string_view title,
                                     const PspMp4Options& options = {});

} // namespace fakes
