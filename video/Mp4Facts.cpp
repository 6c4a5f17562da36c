// The facts of an MP4 file from its boxes: the movie header, each track's handler, media header,
// first sample entry (with its avcC or esds) and sample sizes, and the console's metadata box.
#include "video/Mp4Box.h"
#include "video/VideoFacts.h"

#include <algorithm>

namespace video {
namespace {

using mp4::BigEndian;
using mp4::Box;
using mp4::Find;
using mp4::Level;

// A sample description larger than this is read only this far; its first entry is all that counts.
constexpr uint64_t kMaxDescriptionBytes = 64 * 1024;
constexpr size_t kSizeChunkBytes = 64 * 1024;

std::optional<std::string> ReadBytes(::mp4::BlockReader& reader, uint64_t offset, uint64_t count) {
    std::string bytes(static_cast<size_t>(count), '\0');
    if (!reader.Read(offset, bytes.data(), bytes.size())) {
        return std::nullopt;
    }
    return bytes;
}

// Reads a box's payload whole, up to `limit` bytes of it.
std::optional<std::string> ReadPayload(::mp4::BlockReader& reader, const Box& box, uint64_t limit) {
    return ReadBytes(reader, box.Payload(), std::min(box.size - box.headerSize, limit));
}

// A cursor over bytes held in memory that never reads past their end: a read beyond it fails and
// sets the cursor at the end, so that every later read fails too.
class Bytes {
public:
    explicit Bytes(std::string_view bytes) : m_bytes(bytes) {}

    bool Has(size_t count) const { return count <= m_bytes.size() - m_at; }
    std::optional<uint64_t> Number(int count) {
        if (!Has(static_cast<size_t>(count))) {
            m_at = m_bytes.size();
            return std::nullopt;
        }
        uint64_t value = BigEndian(m_bytes, m_at, count);
        m_at += static_cast<size_t>(count);
        return value;
    }
    bool Skip(size_t count) {
        if (!Has(count)) {
            m_at = m_bytes.size();
            return false;
        }
        m_at += count;
        return true;
    }
    std::string_view Take(size_t count) {
        count = std::min(count, m_bytes.size() - m_at);
        std::string_view taken = m_bytes.substr(m_at, count);
        m_at += count;
        return taken;
    }
    size_t At() const { return m_at; }

private:
    std::string_view m_bytes;
    size_t m_at = 0;
};

// An MPEG-4 descriptor's length: up to four bytes of seven bits each, the high bit saying more follow.
std::optional<size_t> DescriptorLength(Bytes& bytes) {
    size_t length = 0;
    for (int i = 0; i < 4; ++i) {
        auto byte = bytes.Number(1);
        if (!byte) {
            return std::nullopt;
        }
        length = (length << 7) | (*byte & 0x7F);
        if (!(*byte & 0x80)) {
            return length;
        }
    }
    return length;
}

struct DecoderConfig {
    int objectType = -1;
    uint32_t averageBitrate = 0;
    std::string specificInfo;
};

// The decoder configuration inside an "esds" payload: ES_Descriptor (3), DecoderConfigDescriptor (4),
// DecoderSpecificInfo (5).
std::optional<DecoderConfig> ParseEsds(std::string_view payload) {
    Bytes bytes(payload);
    if (!bytes.Skip(4) || bytes.Number(1) != 0x03u) { // version and flags, then the ES descriptor's tag
        return std::nullopt;
    }
    if (!DescriptorLength(bytes) || !bytes.Skip(2)) { // ES_ID
        return std::nullopt;
    }
    const auto flags = bytes.Number(1);
    if (!flags) {
        return std::nullopt;
    }
    if (*flags & 0x80) {
        bytes.Skip(2); // the stream it depends on
    }
    if (*flags & 0x40) {
        const auto urlLength = bytes.Number(1);
        if (!urlLength) {
            return std::nullopt;
        }
        bytes.Skip(static_cast<size_t>(*urlLength));
    }
    if (*flags & 0x20) {
        bytes.Skip(2); // OCR stream
    }
    if (bytes.Number(1) != 0x04u) {
        return std::nullopt;
    }
    const auto configLength = DescriptorLength(bytes);
    const size_t configStart = bytes.At();
    DecoderConfig config;
    const auto objectType = bytes.Number(1);
    if (!configLength || !objectType || !bytes.Skip(1 + 3 + 4)) { // stream type, buffer size, max rate
        return std::nullopt;
    }
    config.objectType = static_cast<int>(*objectType);
    config.averageBitrate = static_cast<uint32_t>(bytes.Number(4).value_or(0));
    if (bytes.At() - configStart < *configLength && bytes.Number(1) == 0x05u) {
        if (const auto length = DescriptorLength(bytes)) {
            config.specificInfo = std::string(bytes.Take(*length));
        }
    }
    return config;
}

// Reads bits from the front of a string, most significant first; past the end it yields zeros and
// says so.
class Bits {
public:
    explicit Bits(std::string_view bytes) : m_bytes(bytes) {}
    uint32_t Read(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            const size_t byte = m_at / 8;
            if (byte >= m_bytes.size()) {
                m_overrun = true;
                value <<= 1;
            } else {
                value = (value << 1) | ((static_cast<unsigned char>(m_bytes[byte]) >> (7 - m_at % 8)) & 1);
            }
            ++m_at;
        }
        return value;
    }
    bool Overrun() const { return m_overrun; }

private:
    std::string_view m_bytes;
    size_t m_at = 0;
    bool m_overrun = false;
};

constexpr int kSampleRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                22050, 16000, 12000, 11025, 8000,  7350};

// AudioSpecificConfig: object type, sampling frequency, channel configuration.
void ParseAudioSpecificConfig(std::string_view info, VideoFacts& facts) {
    Bits bits(info);
    int objectType = static_cast<int>(bits.Read(5));
    if (objectType == 31) {
        objectType = 32 + static_cast<int>(bits.Read(6));
    }
    const uint32_t frequencyIndex = bits.Read(4);
    int sampleRate = frequencyIndex == 15                       ? static_cast<int>(bits.Read(24))
                     : frequencyIndex < std::size(kSampleRates) ? kSampleRates[frequencyIndex]
                                                                : 0;
    const int channels = static_cast<int>(bits.Read(4));
    if (bits.Overrun()) {
        return;
    }
    facts.audioObjectType = objectType;
    if (sampleRate > 0) {
        facts.sampleRate = sampleRate;
    }
    if (channels > 0 && channels < 8) {
        facts.channels = channels == 7 ? 8 : channels;
    }
}

// The profile of an MPEG-4 Part 2 stream from the profile_and_level_indication after the visual object
// sequence start code in its decoder configuration; -1 when it has none.
int Mpeg4Profile(std::string_view info) {
    static constexpr std::string_view kSequenceStart("\x00\x00\x01\xB0", 4);
    const size_t at = info.find(kSequenceStart);
    if (at == std::string_view::npos || at + 4 >= info.size()) {
        return -1;
    }
    const auto indication = static_cast<unsigned char>(info[at + 4]);
    if ((indication >= 0x01 && indication <= 0x06) || indication == 0x08 || indication == 0x09) {
        return kMpeg4Simple;
    }
    if (indication >= 0xF0 && indication <= 0xF7) {
        return kMpeg4AdvancedSimple;
    }
    return 1000 + indication; // some other profile: neither of the two the rules name
}

std::string TypeName(const char (&type)[4]) {
    std::string name(type, 4);
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
            c = '?';
        }
    }
    return name;
}

// The children of a sample entry begin after its fixed fields.
void ParseVisualEntry(std::string_view entry, const Box& box, VideoFacts& facts) {
    constexpr uint64_t kChildren = 86; // header, 6 reserved, reference index, 70 bytes of fields
    if (box.size >= 36) {
        facts.width = static_cast<int>(BigEndian(entry, 32, 2));
        facts.height = static_cast<int>(BigEndian(entry, 34, 2));
    }
    const Level children = mp4::ParseLevel(entry, kChildren, box.size);
    if (box.Is("avc1") || box.Is("avc3")) {
        facts.videoCodec = VideoCodec::kH264;
        facts.videoCodecName = "h264";
        if (const Box* avcC = Find(children, "avcC"); avcC && avcC->size >= avcC->headerSize + 4) {
            facts.profile = static_cast<int>(BigEndian(entry, avcC->Payload() + 1, 1));
            facts.level = static_cast<int>(BigEndian(entry, avcC->Payload() + 3, 1));
        }
    } else if (box.Is("hvc1") || box.Is("hev1")) {
        facts.videoCodec = VideoCodec::kHevc;
        facts.videoCodecName = "hevc";
    } else if (box.Is("mp4v")) {
        facts.videoCodec = VideoCodec::kOther;
        facts.videoCodecName = "mp4v";
        const Box* esds = Find(children, "esds");
        const auto config =
            esds ? ParseEsds(entry.substr(esds->Payload(), esds->size - esds->headerSize)) : std::nullopt;
        if (config && config->objectType == 0x20) {
            facts.videoCodec = VideoCodec::kMpeg4Part2;
            facts.videoCodecName = "mpeg4";
            facts.profile = Mpeg4Profile(config->specificInfo);
        } else if (config && config->objectType >= 0x60 && config->objectType <= 0x65) {
            facts.videoCodecName = "mpeg2video";
        }
    } else {
        facts.videoCodec = VideoCodec::kOther;
        facts.videoCodecName = TypeName(box.type);
    }
}

void ParseAudioEntry(std::string_view entry, const Box& box, VideoFacts& facts) {
    // Version 0 of the sound entry; QuickTime's versions 1 and 2 add 16 and 36 bytes of fields.
    uint64_t children = 36;
    if (box.size >= 36) {
        const uint64_t version = BigEndian(entry, 16, 2);
        children += version == 1 ? 16 : version == 2 ? 36 : 0;
        facts.channels = static_cast<int>(BigEndian(entry, 24, 2));
        facts.sampleRate = static_cast<int>(BigEndian(entry, 32, 4) >> 16);
    }
    if (!box.Is("mp4a")) {
        facts.audioCodec = AudioCodec::kOther;
        facts.audioCodecName = TypeName(box.type);
        return;
    }
    facts.audioCodec = AudioCodec::kOther;
    facts.audioCodecName = "mp4a";
    const Level level = mp4::ParseLevel(entry, children, box.size);
    const Box* esds = Find(level, "esds");
    const auto config =
        esds ? ParseEsds(entry.substr(esds->Payload(), esds->size - esds->headerSize)) : std::nullopt;
    if (!config) {
        return;
    }
    if (config->objectType == 0x40) {
        facts.audioCodec = AudioCodec::kAac;
        facts.audioCodecName = "aac";
        ParseAudioSpecificConfig(config->specificInfo, facts);
    } else if (config->objectType >= 0x66 && config->objectType <= 0x68) {
        // MPEG-2 AAC: Main, LC and SSR, which are MPEG-4's object types 1 to 3.
        facts.audioCodec = AudioCodec::kAac;
        facts.audioCodecName = "aac";
        facts.audioObjectType = config->objectType - 0x65;
    } else if (config->objectType == 0x69 || config->objectType == 0x6B) {
        facts.audioCodecName = "mp3";
    }
}

// The first entry of a sample description ("stsd": version, flags, entry count, then entries).
std::optional<std::string> FirstSampleEntry(::mp4::BlockReader& reader, const Box& stsd, Box& entry) {
    auto payload = ReadPayload(reader, stsd, kMaxDescriptionBytes);
    if (!payload || payload->size() < 8) {
        return std::nullopt;
    }
    const Level entries = mp4::ParseLevel(*payload, 8, payload->size(), 1);
    if (entries.boxes.empty()) {
        return std::nullopt;
    }
    entry = entries.boxes.front();
    std::string bytes = payload->substr(static_cast<size_t>(entry.offset), static_cast<size_t>(entry.size));
    entry.offset = 0;
    return bytes;
}

// The number of samples and their bytes from a sample size box.
struct SampleSizes {
    uint64_t count = 0;
    uint64_t bytes = 0;
};

std::optional<SampleSizes> ReadSampleSizes(::mp4::BlockReader& reader, const Box& stsz) {
    auto head = ReadBytes(reader, stsz.Payload(), std::min<uint64_t>(12, stsz.size - stsz.headerSize));
    if (!head || head->size() < 12) {
        return std::nullopt;
    }
    SampleSizes sizes;
    const uint64_t constant = BigEndian(*head, 4, 4);
    sizes.count = BigEndian(*head, 8, 4);
    if (constant != 0) {
        sizes.bytes = sizes.count > UINT64_MAX / constant ? UINT64_MAX : constant * sizes.count;
        return sizes;
    }
    // One size per sample, as many as the box holds.
    const uint64_t tableStart = stsz.Payload() + 12;
    const uint64_t held = (stsz.End() - tableStart) / 4;
    sizes.count = std::min(sizes.count, held);
    std::string chunk;
    for (uint64_t done = 0; done < sizes.count;) {
        const uint64_t now = std::min<uint64_t>(sizes.count - done, kSizeChunkBytes / 4);
        auto bytes = ReadBytes(reader, tableStart + done * 4, now * 4);
        if (!bytes) {
            return std::nullopt;
        }
        for (uint64_t i = 0; i < now; ++i) {
            sizes.bytes += BigEndian(*bytes, static_cast<size_t>(i * 4), 4);
        }
        done += now;
    }
    return sizes;
}

struct MediaHeader {
    uint64_t timescale = 0;
    uint64_t duration = 0;
    double Seconds() const {
        return timescale ? static_cast<double>(duration) / static_cast<double>(timescale) : 0;
    }
};

// "mvhd" and "mdhd" share their start: version 0 has 32-bit times, version 1 64-bit ones.
std::optional<MediaHeader> ReadMediaHeader(::mp4::BlockReader& reader, const Box& box) {
    auto payload = ReadPayload(reader, box, 32);
    if (!payload || payload->empty()) {
        return std::nullopt;
    }
    const bool wide = (*payload)[0] == 1;
    const size_t need = wide ? 32 : 20;
    if (payload->size() < need) {
        return std::nullopt;
    }
    MediaHeader header;
    header.timescale = BigEndian(*payload, wide ? 20 : 12, 4);
    header.duration = BigEndian(*payload, wide ? 24 : 16, wide ? 8 : 4);
    return header;
}

enum class TrackKind { kOther, kVideo, kAudio };

void ReadTrack(::mp4::BlockReader& reader, const Box& trak, VideoFacts& facts, bool& haveVideo,
               bool& haveAudio) {
    const Level track = mp4::ReadLevel(reader, trak.Payload(), trak.End());
    const Box* mdia = Find(track, "mdia");
    if (!mdia) {
        return;
    }
    const Level media = mp4::ReadLevel(reader, mdia->Payload(), mdia->End());
    const Box* hdlr = Find(media, "hdlr");
    auto handler = hdlr ? ReadPayload(reader, *hdlr, 12) : std::nullopt;
    if (!handler || handler->size() < 12) {
        return;
    }
    const std::string_view type = std::string_view(*handler).substr(8, 4);
    const TrackKind kind = type == "vide"   ? TrackKind::kVideo
                           : type == "soun" ? TrackKind::kAudio
                                            : TrackKind::kOther;
    if (kind == TrackKind::kOther || (kind == TrackKind::kVideo && haveVideo) ||
        (kind == TrackKind::kAudio && haveAudio)) {
        return;
    }
    const Box* mdhd = Find(media, "mdhd");
    const Box* minf = Find(media, "minf");
    if (!mdhd || !minf) {
        return;
    }
    const auto header = ReadMediaHeader(reader, *mdhd);
    const Level information = mp4::ReadLevel(reader, minf->Payload(), minf->End());
    const Box* stbl = Find(information, "stbl");
    if (!header || !stbl) {
        return;
    }
    const Level table = mp4::ReadLevel(reader, stbl->Payload(), stbl->End());
    const Box* stsd = Find(table, "stsd");
    Box entry;
    const auto entryBytes = stsd ? FirstSampleEntry(reader, *stsd, entry) : std::nullopt;
    if (!entryBytes) {
        return;
    }
    const Box* stsz = Find(table, "stsz");
    const auto sizes = stsz ? ReadSampleSizes(reader, *stsz) : std::nullopt;
    const double seconds = header->Seconds();
    if (kind == TrackKind::kVideo) {
        haveVideo = true;
        ParseVisualEntry(*entryBytes, entry, facts);
        if (sizes && seconds > 0) {
            facts.frameRate = static_cast<double>(sizes->count) / seconds;
            // Sizes and durations come from the file: a rate beyond any real one is held to a bound
            // rather than overflowing.
            const double rate = static_cast<double>(sizes->bytes) * 8 / seconds;
            facts.videoBitrate = rate < 1e15 ? static_cast<int64_t>(rate) : static_cast<int64_t>(1e15);
        }
    } else {
        haveAudio = true;
        ParseAudioEntry(*entryBytes, entry, facts);
    }
    facts.durationSeconds = std::max(facts.durationSeconds, seconds);
}

// The console's metadata box: a "uuid" of the USMT identifier holding an "MTDT" box.
bool HoldsConsoleHeader(::mp4::BlockReader& reader, const Box& uuid) {
    unsigned char identifier[16];
    if (uuid.size - uuid.headerSize < sizeof identifier ||
        !reader.Read(uuid.Payload(), identifier, sizeof identifier) ||
        std::memcmp(identifier, mp4::kUsmtIdentifier, sizeof identifier) != 0) {
        return false;
    }
    const Level children = mp4::ReadLevel(reader, uuid.Payload() + 16, uuid.End());
    return Find(children, "MTDT") != nullptr;
}

} // namespace

std::optional<VideoFacts> ReadMp4Facts(platform::IByteSource& source) {
    ::mp4::BlockReader reader(source);
    const std::optional<uint64_t> size = reader.Size();
    if (!size) {
        return std::nullopt;
    }
    const Level top = mp4::ReadLevel(reader, 0, *size);
    const Box* moov = Find(top, "moov");
    if (!moov) {
        return std::nullopt;
    }
    VideoFacts facts;
    facts.isMp4 = true;
    facts.container = "mp4";
    const Level movie = mp4::ReadLevel(reader, moov->Payload(), moov->End());
    if (const Box* mvhd = Find(movie, "mvhd")) {
        if (const auto header = ReadMediaHeader(reader, *mvhd)) {
            facts.durationSeconds = header->Seconds();
        }
    }
    bool haveVideo = false;
    bool haveAudio = false;
    for (const Box& box : movie.boxes) {
        if (box.Is("trak")) {
            ReadTrack(reader, box, facts, haveVideo, haveAudio);
        } else if (box.Is("uuid") && !facts.hasConsoleHeader) {
            facts.hasConsoleHeader = HoldsConsoleHeader(reader, box);
        }
    }
    return facts;
}

} // namespace video
