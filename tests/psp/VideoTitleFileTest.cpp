#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Volumes.h"
#include "psp/VideoTitle.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/TempDir.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

// P: a memory stick over a temporary folder; E: an empty card-reader slot.
class VideoTitleFileTest : public ::testing::Test {
protected:
    VideoTitleFileTest() {
        m_volumes.Add('P', platform::DRIVE_REMOVABLE, m_temp.MakeDir("stick").string()).AddEmpty('E');
    }

    std::filesystem::path Host(const std::string& relative) const {
        return m_temp.Path() / "stick" / relative;
    }

    // The buffer a caller hands in, filled with a pattern so that any write shows.
    struct TitleBuffer {
        TitleBuffer() { std::memset(bytes, '#', sizeof bytes); }
        bool Untouched() const {
            return std::all_of(std::begin(bytes), std::end(bytes), [](char c) { return c == '#'; });
        }
        char bytes[kVideoTitleBufferBytes];
    };

    platform::ScopedCodePage m_codePage{platform::kCodePageUtf8};
    fakes::TempDir m_temp;
    fakes::FakeVolumes m_volumes;
    platform::ScopedVolumeService m_guard{m_volumes};
};

TEST_F(VideoTitleFileTest, WritesTitleAndZeroIntoTheCallersBuffer) {
    fakes::WriteTitledMp4(Host("MP_ROOT/100MNV01/M4V00001.MP4"), u"abc");
    TitleBuffer buffer;
    ASSERT_EQ(ReadVideoTitle(buffer.bytes, "P:\\MP_ROOT\\100MNV01\\M4V00001.MP4"), 1);
    EXPECT_STREQ(buffer.bytes, "abc.MP4");
    EXPECT_EQ(buffer.bytes[8], '#'); // nothing written after the terminating zero
}

TEST_F(VideoTitleFileTest, NameOnDiskFoundWhateverItsCase) {
    fakes::WriteTitledMp4(Host("MP_ROOT/100MNV01/m4v00001.mp4"), u"abc");
    TitleBuffer buffer;
    EXPECT_EQ(ReadVideoTitle(buffer.bytes, "P:\\MP_ROOT\\100MNV01\\M4V00001.MP4"), 1);
    EXPECT_STREQ(buffer.bytes, "abc.MP4");
}

struct NoTitleCase {
    const char* name;
    const char* path;
};

TEST_F(VideoTitleFileTest, NoTitleLeavesTheBufferAsItWas) {
    fakes::PspMp4Options untitled;
    untitled.hasTitle = false;
    fakes::WriteTitledMp4(Host("untitled.MP4"), u"", untitled);
    m_temp.WriteFile("stick/text.MP4", "plain text, not a movie");
    m_temp.MakeDir("stick/folder.MP4");
    const NoTitleCase cases[] = {
        {"missing file", "P:\\missing.MP4"},     {"no title entry", "P:\\untitled.MP4"},
        {"not an MP4 file", "P:\\text.MP4"},     {"a folder", "P:\\folder.MP4"},
        {"drive not ready", "E:\\M4V00001.MP4"}, {"letter not in use", "Q:\\M4V00001.MP4"},
        {"not a drive path", "M4V00001.MP4"},
    };
    for (const auto& c : cases) {
        TitleBuffer buffer;
        EXPECT_EQ(ReadVideoTitle(buffer.bytes, c.path), 0) << c.name;
        EXPECT_TRUE(buffer.Untouched()) << c.name;
    }
}

// A listing opens its videos without asking what they are; a device by a video's name is read only a
// few times and gives no title.
TEST_F(VideoTitleFileTest, DeviceOpenedAsAVideoGivesNoTitle) {
    const platform::OpenFolder devices("/dev");
    for (const char* device : {"zero", "urandom", "null"}) {
        auto source = devices.OpenEntry(device, platform::FileCheck::kWhenNeeded);
        ASSERT_TRUE(source) << device;
        EXPECT_EQ(ReadVideoTitle(*source), std::nullopt) << device;
    }
}

TEST_F(VideoTitleFileTest, MovieBoxBeyondFourGibibytesIsReached) {
    // A sparse file: "ftyp", a 64-bit "mdat" of 5 GiB of holes, then the movie box.
    const uint64_t mdatPayload = 5ull << 30;
    const std::string moov = fakes::BuildPspMoov(u"far");
    const std::string head =
        fakes::BuildFtyp() + fakes::BigEndian(1, 4) + "mdat" + fakes::BigEndian(16 + mdatPayload, 8);
    {
        std::ofstream out(Host("big.MP4"), std::ios::binary);
        out.write(head.data(), static_cast<std::streamsize>(head.size()));
        out.seekp(static_cast<std::streamoff>(head.size() + mdatPayload));
        out.write(moov.data(), static_cast<std::streamsize>(moov.size()));
        ASSERT_TRUE(out.good());
    }
    TitleBuffer buffer;
    ASSERT_EQ(ReadVideoTitle(buffer.bytes, "P:\\big.MP4"), 1);
    EXPECT_STREQ(buffer.bytes, "far.MP4");
}

} // namespace
