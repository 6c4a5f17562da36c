// A listing opens every video without asking the system what it is, so that a small video costs one
// read: the title reader learns the size from a read that meets the end and asks for it only when the
// walk depends on it, and stops after a few reads of something that has no size.
#include "platform/CodePage.h"
#include "psp/Mp4BlockReader.h"
#include "psp/VideoTitle.h"
#include "tests/fakes/ByteSources.h"
#include "tests/fakes/Mp4Builder.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using namespace fakes;

struct UnsizedCase {
    const char* name;
    std::string bytes;
    std::optional<std::string> expected;
    int reads;
    int sizeQuestions;
};

std::string MetadataWith(std::u16string_view title) {
    return UsmtBox(Box("MTDT", BigEndian(1, 2) + MtdtEntry(kEntryTitle, kLanguageJapanese, title)));
}

TEST(VideoTitleUnsizedTest, SizeIsAskedOnlyWhereTheWalkDependsOnIt) {
    PspMp4Options recorded; // the layout recorders write: a large "mdat", then the movie box
    recorded.mdatFirst = true;
    recorded.mdatBytes = 1 << 20;
    recorded.sampleTableBytes = 4096;
    PspMp4Options longVideo = recorded; // sample tables larger than a read past the first
    longVideo.sampleTableBytes = 3 * mp4::BlockReader::kTailSize;
    const std::string filler = Box("free", std::string(2 * mp4::BlockReader::kHeadSize, '\0'));
    const UnsizedCase cases[] = {
        {"small video: one read", BuildPspMp4(u"small"), "small.MP4", 1, 0},
        {"movie box after the media data: two reads", BuildPspMp4(u"recorded", recorded), "recorded.MP4", 2,
         0},
        {"movie box larger than a read", BuildPspMp4(u"long", longVideo), "long.MP4", 4, 1},
        {"movie box of size 0 beyond the first read",
         BigEndian(0, 4) + "moov" + filler + MetadataWith(u"open"), "open.MP4", 2, 1},
        {"movie box larger than the file, title in the first read",
         BigEndian(3 * mp4::BlockReader::kHeadSize, 4) + "moov" + MetadataWith(u"cut") + filler, std::nullopt,
         1, 1},
        {"file ends at a box boundary",
         BuildFtyp() + Box("free", std::string(2 * mp4::BlockReader::kHeadSize, 'x')), std::nullopt, 2, 0},
    };
    for (const auto& c : cases) {
        LateSizeSource source(c.bytes);
        EXPECT_EQ(ReadVideoTitle(source), c.expected) << c.name;
        EXPECT_EQ(source.reads, c.reads) << c.name;
        EXPECT_EQ(source.sizeQuestions, c.sizeQuestions) << c.name;
    }
}

// A character device reads on for ever and has no size: the walk stops once it has read a few blocks and
// the size cannot be had.
TEST(VideoTitleUnsizedTest, WhatHasNoSizeIsReadOnlyAFewTimes) {
    const std::string eightByteBoxes = BigEndian(8, 4) + "free";
    const std::string pseudoRandom = [] {
        std::string bytes;
        uint32_t state = 12345;
        for (int i = 0; i < 4099; ++i) {
            state = state * 1103515245 + 12345;
            bytes += static_cast<char>(state >> 24);
        }
        return bytes;
    }();
    const std::string endlessMoov = BigEndian(16, 4) + "moov" + BigEndian(8, 4) + "uuid";
    for (const std::string& pattern : {std::string(1, '\0'), eightByteBoxes, pseudoRandom, endlessMoov}) {
        EndlessSource source(pattern);
        EXPECT_EQ(ReadVideoTitle(source), std::nullopt);
        EXPECT_LE(source.reads, mp4::BlockReader::kReadsBeforeSize);
    }
}

} // namespace
