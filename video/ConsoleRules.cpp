#include "video/ConsoleRules.h"

#include <array>

namespace video {
namespace {

// Sources, named once:
// [manual]   Sony's PSP support page "Transfer video files to your PSP" (uk.playstation.com): videos in
//            MP_ROOT\100MNV01, MPEG-4 and AVC only, no bit rate above 768 kbps.
// [wiki]     MediaCoder wiki, "PSP": MPEG-4 Part 2/3 in MP_ROOT\100MNV01 as M4V#####.MP4; since system
//            software 2.00 AVC in MP_ROOT\100ANV01 as MAQ#####.MP4; at most 76,800 pixels (320×240,
//            368×208, 480×160); thumbnails 160×120 JPEG.
// [guide]    The PSP video guide at rob.opendot.cl, from files of Sony's Media Manager: at most
//            768 kbps, 320×240 or 368×208, 30 fps, H.264 Main Profile up to Level 2.1, 2 reference
//            frames, one slice, AAC-LC up to 48 kHz and 2 channels.
// [qj]       qj.net, "2.80 plays 480×272, if it's Motion JPEG": MPEG-4 and AVC held to 320×240 on 2.80.
// [fnord]    fnord.phfactor.net, 2007-04-15: 3.30 lifts the limit to 480×272 (AVC at Level 2.1).
// [ruben]    rubenlaguna.com, PSP posts of 2007: a console-made file's moov/uuid USMT/MTDT with its
//            jpn title entry; AVC plays from MP_ROOT\100ANV01.
// [tips]     sony-psp-tips-tricks.blogspot.com, 2008-01-14: M4V#####.MP4 names, 768 kbps, the .THM a
//            160×120 JPEG of the video's name.
//
// Where they disagree the table keeps what lists on the most versions: 76,800 pixels (all versions)
// rather than 480×272 (3.30 on), Level 2.1 rather than 3.0 (a 2.1 stream is also a valid 3.0 one), and
// H.264 in MP_ROOT\100ANV01 under MAQ names (2.00 on) rather than in 100MNV01 (documented only by the
// later support page).
constexpr std::array<ConsoleRule, 18> kRules{{
    {RuleId::kHeader, 0, "uuid USMT / MTDT", "1.00", "[ruben]; MP_ROOT lists no video without it"},
    {RuleId::kMpeg4Folder, 0, "MP_ROOT\\100MNV01", "1.00", "[manual] [wiki] [tips]"},
    {RuleId::kMpeg4NamePrefix, 0, "M4V", "1.00", "[wiki] [tips]"},
    {RuleId::kMpeg4Profile, 0, "Simple", "1.00", "[wiki] (MPEG-4 Part 2), [guide]"},
    {RuleId::kAvcFolder, 0, "MP_ROOT\\100ANV01", "2.00", "[wiki] [ruben]"},
    {RuleId::kAvcNamePrefix, 0, "MAQ", "2.00", "[wiki]"},
    {RuleId::kAvcProfile, 77, "Main", "2.00", "[guide]"},
    {RuleId::kAvcMaxLevel, 21, "2.1", "2.00", "[guide] [fnord]"},
    {RuleId::kMaxPixels, 76800, "", "1.00", "[wiki] [guide] [qj]; 480×272 only from 3.30 [fnord]"},
    {RuleId::kMaxWidth, 480, "", "1.00", "[wiki] (480×160)"},
    {RuleId::kMaxHeight, 272, "", "1.00", "the screen's height; [fnord]"},
    {RuleId::kMaxFrameRate, 30, "", "1.00", "[guide]"},
    {RuleId::kMaxVideoBitrate, 768000, "", "1.00", "[manual] [guide] [tips]"},
    {RuleId::kAudioObjectType, 2, "AAC-LC", "1.00", "[guide] [wiki] (MPEG-4 Part 3)"},
    {RuleId::kMaxSampleRate, 48000, "", "1.00", "[guide]"},
    {RuleId::kMaxChannels, 2, "", "1.00", "[guide]"},
    {RuleId::kThumbnailWidth, 160, "", "1.00", "[wiki] [tips]"},
    {RuleId::kThumbnailHeight, 120, "", "1.00", "[wiki] [tips]"},
}};

} // namespace

std::span<const ConsoleRule> ConsoleRules() {
    return kRules;
}

const ConsoleRule& Rule(RuleId id) {
    for (const ConsoleRule& rule : kRules) {
        if (rule.id == id) {
            return rule;
        }
    }
    return kRules.front(); // every id has its row; a test checks it
}

} // namespace video
