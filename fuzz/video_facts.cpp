// Feeds arbitrary bytes to the MP4 facts reader, both as a whole file and spliced into a well-formed
// movie with a video and a sound track (so that damaged sample entries, descriptors and size tables are
// reached quickly). Whatever the bytes, the reader ends, reads nothing it was not given, and gives the
// same facts whether the size is known from the start or learnt on the way.
#include "platform/ByteSource.h"
#include "tests/fakes/ByteSources.h"
#include "tests/fakes/Mp4Builder.h"
#include "video/VideoFacts.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using fakes::BigEndian;
using fakes::Box;

// Puts four zero bytes, version 0 and no flags, before the payload.
std::string FullBox(std::string_view type, std::string_view payload) {
    return Box(type, std::string(4, '\0') + std::string(payload));
}

// `entry` is a whole sample entry box; `sizes` is the stsz payload after its version and flags.
std::string Track(std::string_view handler, std::string_view entry, std::string_view sizes) {
    const std::string hdlr =
        FullBox("hdlr", std::string(4, '\0') + std::string(handler) + std::string(13, '\0'));
    // Version 0 layout: two zero times, then timescale 1000 and duration 2000, so each track lasts
    // two seconds.
    const std::string mdhd = FullBox("mdhd", std::string(8, '\0') + BigEndian(1000, 4) + BigEndian(2000, 4) +
                                                 std::string(4, '\0'));
    const std::string stsd = FullBox("stsd", BigEndian(1, 4) + std::string(entry));
    const std::string stbl = Box("stbl", stsd + FullBox("stsz", std::string(sizes)));
    return Box("trak", Box("mdia", mdhd + hdlr + Box("minf", stbl)));
}

std::string Movie() {
    const std::string avcC = Box("avcC", std::string("\x01\x4D\x40\x15\xFF\xE1", 6));
    const std::string avc1 =
        Box("avc1", std::string(6, '\0') + BigEndian(1, 2) + std::string(16, '\0') + BigEndian(320, 2) +
                        BigEndian(240, 2) + std::string(50, '\0') + avcC);
    // The length is passed because the bytes hold zeros, at which a plain literal would end.
    const std::string esds =
        FullBox("esds", std::string("\x03\x19\x00\x01\x00\x04\x11\x40\x15\x00\x00\x00\x00\x01\xF4\x00\x00\x01"
                                    "\xF4\x00\x05\x02\x11\x90\x06\x01\x02",
                                    27));
    // The sample rate is 16.16 fixed point; 48000 << 16 is 3145728000, beyond a signed 32-bit int,
    // hence the unsigned literal.
    const std::string mp4a =
        Box("mp4a", std::string(6, '\0') + BigEndian(1, 2) + std::string(8, '\0') + BigEndian(2, 2) +
                        BigEndian(16, 2) + std::string(4, '\0') + BigEndian(48000u << 16, 4) + esds);
    // A common size of 0 means a table follows: three samples of 100, 50 and 50 bytes, 200 in all.
    const std::string videoSizes =
        BigEndian(0, 4) + BigEndian(3, 4) + BigEndian(100, 4) + BigEndian(50, 4) + BigEndian(50, 4);
    // A non-zero common size has no table: 90 samples of 10 bytes make 900.
    const std::string audioSizes = BigEndian(10, 4) + BigEndian(90, 4);
    const std::string mvhd = FullBox("mvhd", std::string(8, '\0') + BigEndian(1000, 4) + BigEndian(2000, 4) +
                                                 std::string(80, '\0'));
    const std::string header =
        fakes::UsmtBox(fakes::MtdtBox({fakes::MtdtEntry(1, fakes::kLanguageJapanese, u"t")}, 1));
    return fakes::BuildFtyp() +
           Box("moov", mvhd + Track("vide", avc1, videoSizes) + Track("soun", mp4a, audioSizes) + header) +
           Box("mdat", std::string(64, '\0'));
}

// Compares field by field; a fact left out here could differ between the two reads unnoticed.
bool Same(const video::VideoFacts& a, const video::VideoFacts& b) {
    return a.videoCodec == b.videoCodec && a.profile == b.profile && a.level == b.level &&
           a.width == b.width && a.height == b.height && a.videoBitrate == b.videoBitrate &&
           a.audioCodec == b.audioCodec && a.sampleRate == b.sampleRate && a.channels == b.channels &&
           a.hasConsoleHeader == b.hasConsoleHeader;
}

void Check(const std::string& bytes) {
    platform::MemoryByteSource known(bytes);
    const auto facts = video::ReadMp4Facts(known);
    fakes::LateSizeSource late(bytes);
    const auto learnt = video::ReadMp4Facts(late);
    // Both reads finding nothing counts as agreement; the facts are dereferenced only once both
    // are known to exist.
    if (facts.has_value() != learnt.has_value() || (facts && !Same(*facts, *learnt))) {
        __builtin_trap();
    }
    if (facts && (facts->width < 0 || facts->height < 0 || facts->channels < 0 || facts->videoBitrate < 0)) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    std::string input(reinterpret_cast<const char*>(data + 2), size - 2);
    Check(input);

    // Built once; each run splices into a copy, so no damage carries over to the next input.
    static const std::string kMovie = Movie();
    std::string spliced = kMovie;
    // Big-endian offset, wrapped into the movie: bytes 0x01 0x02 give 258.
    const size_t at = ((static_cast<size_t>(data[0]) << 8) | data[1]) % spliced.size();
    // Overwrites in place, so the bytes after the splice keep their offsets; input longer than the
    // tail replaces it and extends the string.
    spliced.replace(at, std::min(input.size(), spliced.size() - at), input);
    Check(spliced);
    return 0;
}
