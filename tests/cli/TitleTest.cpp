#include "cli/TitleLines.h"
#include "platform/CodePage.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/TempDir.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

class TitleCommandTest : public ::testing::Test {
protected:
    TitleCommandTest() {
        m_volumes.Add('P', platform::DRIVE_REMOVABLE, m_temp.MakeDir("stick").string()).AddEmpty('E');
        fakes::WriteTitledMp4(m_temp.Path() / "stick/M4V00001.MP4", u"\u65E5\u672C 100%");
        fakes::WriteTitledMp4(m_temp.Path() / "stick/M4V00002.MP4", u"two\nP:\\fake\tline");
        m_temp.WriteFile("stick/notes.txt", "text");
    }

    fakes::TempDir m_temp;
    fakes::FakeVolumes m_volumes;
    platform::ScopedVolumeService m_guard{m_volumes};
};

struct LineCase {
    const char* name;
    std::string argument;
    std::optional<std::string> location;
    std::string expected;
};

TEST_F(TitleCommandTest, OneLinePerFileWithTitleOrDash) {
    for (unsigned codePage : {platform::kCodePageUtf8, platform::kCodePageShiftJis}) {
        platform::ScopedCodePage scoped(codePage);
        const LineCase cases[] = {
            {"titled video", "P:\\M4V00001.MP4", "P:\\M4V00001.MP4", "P:\\M4V00001.MP4\t日本 100%.MP4"},
            {"host path", "./stick/M4V00001.MP4", "P:\\M4V00001.MP4", "./stick/M4V00001.MP4\t日本 100%.MP4"},
            {"title cannot fake a line or field", "P:\\M4V00002.MP4", "P:\\M4V00002.MP4",
             "P:\\M4V00002.MP4\ttwo\\012P:\\134fake\\011line.MP4"},
            {"no title", "P:\\notes.txt", "P:\\notes.txt", "P:\\notes.txt\t-"},
            {"missing file", "P:\\none.MP4", "P:\\none.MP4", "P:\\none.MP4\t-"},
            {"host path on no drive", "/elsewhere/a.MP4", std::nullopt, "/elsewhere/a.MP4\t-"},
            {"argument with a newline", "/x\ny", std::nullopt, "/x\\012y\t-"},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(cli::FormatTitleLine(c.argument, c.location), c.expected)
                << c.name << " in " << codePage;
        }
    }
}

TEST_F(TitleCommandTest, LocationArgumentInShiftJisIsShownInUtf8) {
    platform::ScopedCodePage scoped(platform::kCodePageShiftJis);
    m_temp.WriteFile("stick/\u30D3\u30C7\u30AA.MP4", fakes::BuildPspMp4(u"abc"));
    const std::string location = "P:\\\x83\x72\x83\x66\x83\x49.MP4";
    EXPECT_EQ(cli::FormatTitleLine(location, location), "P:\\\u30D3\u30C7\u30AA.MP4\tabc.MP4");
}

TEST_F(TitleCommandTest, NextNameIsEmptyWhenNoneIsFree) {
    EXPECT_EQ(cli::FormatNextName(std::string("P:")), "P:\\M4V00003");
    EXPECT_EQ(cli::FormatNextName(std::string("E:")), "");
    EXPECT_EQ(cli::FormatNextName(std::nullopt), "");
}

} // namespace
