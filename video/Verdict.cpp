/*
 * Turns the facts read from a video into a list of reasons why it will not play, each a code with
 * a Japanese sentence. JudgeVideo runs one Judge over the facts and its checks append to the same
 * Verdict, so a video can collect several reasons and an empty list means it plays. Size, rate and
 * channel limits come from Rule, which feeds both the comparison and the figure shown. Numeric
 * facts left unknown (-1 or 0) raise no reason.
 */
#include "video/Verdict.h"

#include "video/ConsoleRules.h"

#include <cstdio>

namespace video {
namespace {

std::string Number(int64_t value) {
    // Thousands grouped as Japanese texts write them (76,800).
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string grouped = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left form whole groups of three: 76800 has three
        // left at i = 2 and becomes 76,800. The i > 0 test keeps 768000 from starting with a
        // comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return grouped;
}

std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string shown = text;
    // The decimal point stops this loop before it reaches whole digits: 100.00 becomes "100." and
    // then "100", while 29.97 stays as it is.
    while (shown.back() == '0') {
        shown.pop_back();
    }
    if (shown.back() == '.') {
        shown.pop_back();
    }
    return shown;
}

// The level is stored as ten times its value, so 30 reads as 3.0 and 21 as 2.1.
std::string LevelText(int level) {
    return std::to_string(level / 10) + "." + std::to_string(level % 10);
}

std::string H264ProfileName(int profile) {
    switch (profile) {
    case 66:
        return "Baseline";
    case 77:
        return "Main";
    case 88:
        return "Extended";
    case 100:
        return "High";
    case 110:
        return "High 10";
    case 122:
        return "High 4:2:2";
    case 244:
        return "High 4:4:4";
    default:
        return std::to_string(profile);
    }
}

std::string CodecName(const VideoFacts& facts) {
    switch (facts.videoCodec) {
    case VideoCodec::kH264:
        return "H.264";
    case VideoCodec::kMpeg4Part2:
        return "MPEG-4";
    case VideoCodec::kHevc:
        return "HEVC (H.265)";
    default:
        return facts.videoCodecName.empty() ? "不明" : facts.videoCodecName;
    }
}

// Folds only a to z and compares other bytes exactly, so the result does not depend on the locale.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        x = x >= 'a' && x <= 'z' ? static_cast<char>(x - 'a' + 'A') : x;
        y = y >= 'a' && y <= 'z' ? static_cast<char>(y - 'a' + 'A') : y;
        if (x != y) {
            return false;
        }
    }
    return true;
}

// Holds a reference to the facts, so they must outlive it. Take moves the verdict out and
// therefore comes last.
class Judge {
public:
    explicit Judge(const VideoFacts& facts) : m_facts(facts) {}

    void Add(Reason reason, std::string text) { m_verdict.reasons.push_back({reason, std::move(text)}); }

    void Container() {
        if (!m_facts.isMp4) {
            const std::string name = m_facts.container.empty() ? "不明" : m_facts.container;
            Add(Reason::kNotMp4, "MP4 ファイルではありません (" + name + ")");
        }
    }

    // Without a video stream nothing more can be said of the picture, so kNoVideo ends the check.
    // Otherwise codec, size, frame rate and bitrate are all checked, even after one of them fails.
    void Picture() {
        if (m_facts.videoCodec == VideoCodec::kNone) {
            Add(Reason::kNoVideo, "映像がありません");
            return;
        }
        if (m_facts.videoCodec == VideoCodec::kH264) {
            const ConsoleRule& profile = Rule(RuleId::kAvcProfile);
            // An exact match, not a ceiling: a known profile below the rule's is refused as well
            // as one above it.
            if (m_facts.profile >= 0 && m_facts.profile != profile.number) {
                Add(Reason::kProfile, "H.264 のプロファイルが " + H264ProfileName(m_facts.profile) +
                                          " です (" + std::string(profile.text) + " のみ)");
            }
            const ConsoleRule& level = Rule(RuleId::kAvcMaxLevel);
            if (m_facts.level > level.number) {
                Add(Reason::kLevel, "H.264 のレベルが " + LevelText(m_facts.level) + " です (" +
                                        std::string(level.text) + " まで)");
            }
        } else if (m_facts.videoCodec == VideoCodec::kMpeg4Part2) {
            // Simple is profile 0, so an unknown profile has to be told by its sign and not by
            // zero.
            if (m_facts.profile >= 0 && m_facts.profile != kMpeg4Simple) {
                const std::string name =
                    m_facts.profile == kMpeg4AdvancedSimple ? "Advanced Simple" : "Simple 以外";
                Add(Reason::kProfile, "MPEG-4 のプロファイルが " + name + " です (Simple のみ)");
            }
        } else {
            Add(Reason::kVideoCodec, "映像の形式が " + CodecName(m_facts) + " です (MPEG-4 か H.264 のみ)");
        }
        FrameSize();
        const double maxRate = static_cast<double>(Rule(RuleId::kMaxFrameRate).number);
        // The margin absorbs small errors in an averaged rate: with a limit of 30, 30.005 would
        // pass and 30.02 would be reported.
        if (m_facts.frameRate > maxRate + 0.01) {
            Add(Reason::kFrameRate, "フレームレートが " + Decimal(m_facts.frameRate) + " fps です (" +
                                        Number(static_cast<int64_t>(maxRate)) + " fps まで)");
        }
        const int64_t maxBitrate = Rule(RuleId::kMaxVideoBitrate).number;
        if (m_facts.videoBitrate > maxBitrate) {
            // Adding 500 rounds to the nearest kbps, so 1,234,567 bits per second is shown as
            // 1,235.
            Add(Reason::kBitrate, "映像のビットレートが " + Number((m_facts.videoBitrate + 500) / 1000) +
                                      " kbps です (" + Number(maxBitrate / 1000) + " kbps まで)");
        }
    }

    void FrameSize() {
        // Widened before multiplying, so that large dimensions do not overflow int.
        const int64_t pixels = static_cast<int64_t>(m_facts.width) * m_facts.height;
        // Area and sides are separate limits under one reason: 480×272 is 130,560 pixels, so an
        // area limit of 76,800 would refuse it even if both sides fitted.
        if (pixels > Rule(RuleId::kMaxPixels).number || m_facts.width > Rule(RuleId::kMaxWidth).number ||
            m_facts.height > Rule(RuleId::kMaxHeight).number) {
            Add(Reason::kFrameSize, "画面サイズが " + std::to_string(m_facts.width) + "×" +
                                        std::to_string(m_facts.height) + " です (" +
                                        Number(Rule(RuleId::kMaxPixels).number) + " 画素、" +
                                        std::to_string(Rule(RuleId::kMaxWidth).number) + "×" +
                                        std::to_string(Rule(RuleId::kMaxHeight).number) + " の内まで)");
        }
    }

    void Sound() {
        if (m_facts.audioCodec == AudioCodec::kNone) {
            return; // a silent video plays
        }
        const ConsoleRule& lc = Rule(RuleId::kAudioObjectType);
        // Another codec and the wrong kind of AAC share one reason code, and at most one of them
        // is added. Sample rate and channels are checked either way.
        if (m_facts.audioCodec != AudioCodec::kAac) {
            const std::string name = m_facts.audioCodecName.empty() ? "不明" : m_facts.audioCodecName;
            Add(Reason::kAudioCodec, "音声の形式が " + name + " です (" + std::string(lc.text) + " のみ)");
        } else if (m_facts.audioObjectType >= 0 && m_facts.audioObjectType != lc.number) {
            Add(Reason::kAudioCodec, "音声が AAC-LC 以外の AAC です (" + std::string(lc.text) + " のみ)");
        }
        const int64_t maxRate = Rule(RuleId::kMaxSampleRate).number;
        if (m_facts.sampleRate > maxRate) {
            Add(Reason::kSampleRate, "音声のサンプリング周波数が " + Number(m_facts.sampleRate) +
                                         " Hz です (" + Number(maxRate) + " Hz まで)");
        }
        const int64_t maxChannels = Rule(RuleId::kMaxChannels).number;
        if (m_facts.channels > maxChannels) {
            Add(Reason::kChannels, "音声が " + std::to_string(m_facts.channels) + " チャンネルです (" +
                                       std::to_string(maxChannels) + " チャンネルまで)");
        }
    }

    void Header() {
        if (m_facts.isMp4 && !m_facts.hasConsoleHeader) {
            Add(Reason::kHeaderMissing, "PSP 用のヘッダーがありません");
        }
    }

    // H.264 has its own folder and prefix rules; whatever else comes here is measured against the
    // MPEG-4 pair. Folder and name are checked independently, so a misplaced file can get two
    // reasons.
    void Place(const Placement& placement) {
        const bool avc = m_facts.videoCodec == VideoCodec::kH264;
        const ConsoleRule& folder = Rule(avc ? RuleId::kAvcFolder : RuleId::kMpeg4Folder);
        const ConsoleRule& prefix = Rule(avc ? RuleId::kAvcNamePrefix : RuleId::kMpeg4NamePrefix);
        const std::string kind = avc ? "H.264" : "MPEG-4";
        if (!EqualsIgnoringAsciiCase(placement.folder, folder.text)) {
            Add(Reason::kFolder, "本体は " + kind + " の動画をこのフォルダーから読みません (" +
                                     std::string(folder.text) + " のみ)");
        }
        if (!IsConsoleVideoName(placement.name, prefix.text)) {
            Add(Reason::kName, "本体はこの名前の動画を表示しません (" + std::string(prefix.text) +
                                   "00001.MP4 のような名前のみ)");
        }
    }

    Verdict Take() { return std::move(m_verdict); }

private:
    const VideoFacts& m_facts;
    Verdict m_verdict;
};

} // namespace

bool Verdict::Has(Reason reason) const {
    for (const auto& item : reasons) {
        if (item.reason == reason) {
            return true;
        }
    }
    return false;
}

std::string Verdict::Text() const {
    std::string text;
    for (const auto& item : reasons) {
        if (!text.empty()) {
            text += "; ";
        }
        text += item.text;
    }
    return text;
}

// P:\MP_ROOT\100MNV01\M4V00001.MP4 loses its drive and leading backslash, then splits at the last
// backslash left. Without one the folder is empty; a location ending in one gives an empty name.
// The parts are copied, so the result does not depend on the caller's text.
Placement PlacementOfLocation(std::string_view location) {
    // "P:\" and what follows; the drive's letter is not part of where the console looks.
    if (location.size() >= 2 && location[1] == ':') {
        location.remove_prefix(2);
    }
    while (!location.empty() && location.front() == '\\') {
        location.remove_prefix(1);
    }
    const size_t separator = location.rfind('\\');
    if (separator == std::string_view::npos) {
        return {"", std::string(location)};
    }
    return {std::string(location.substr(0, separator)), std::string(location.substr(separator + 1))};
}

bool IsConsoleVideoName(std::string_view name, std::string_view prefix) {
    // Checking the length first keeps the indexing below in range. With the prefix M4V it must be
    // 3 + 5 + 4 = 12. The prefix is case-sensitive, so m4v00001.MP4 fails while M4V00001.mp4
    // passes.
    if (name.size() != prefix.size() + 5 + 4 || name.substr(0, prefix.size()) != prefix) {
        return false;
    }
    for (size_t i = prefix.size(); i < prefix.size() + 5; ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return false;
        }
    }
    return EqualsIgnoringAsciiCase(name.substr(prefix.size() + 5), ".MP4");
}

// The order of these calls is the order of the reasons in the verdict. Folder and name are judged
// only for an MP4 file, since any other already has kNotMp4.
Verdict JudgeVideo(const VideoFacts& facts, const std::optional<Placement>& placement) {
    Judge judge(facts);
    judge.Container();
    judge.Picture();
    judge.Sound();
    judge.Header();
    if (placement && facts.isMp4) {
        judge.Place(*placement);
    }
    return judge.Take();
}

} // namespace video
