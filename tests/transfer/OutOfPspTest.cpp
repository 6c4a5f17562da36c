// Copies off the memory stick: PSP videos take the titles stored in them, where a title can name a
// file, and only the files the copy wrote are renamed.
#include "tests/fakes/Mp4Builder.h"
#include "tests/transfer/TransferWorld.h"

namespace transfertest {
namespace {

using Strings = std::vector<std::string>;
// Both constants name the same folder, once relative to the temporary folder for direct file
// access and once as the drive path given to the copy. They have to be changed together.
constexpr const char* kVideos = "stick/MP_ROOT/100MNV01/";
constexpr const char* kVideoLocation = "P:\\MP_ROOT\\100MNV01\\";

// Each test writes videos on the stick with WriteVideo, copies them through the inherited Copy,
// and compares the reported paths with the files really found in the target.
class OutOfPspTest : public TransferWorld {
protected:
    // Writes a video and its thumbnail. The name must end in a dot and three characters, because
    // the last four are cut off: "M4V00001.MP4" gives "M4V00001.THM" holding "thumb of
    // M4V00001.MP4", so a test can tell whose thumbnail it reads. With hasTitle false the file has
    // no title at all, which is a different case from an empty one.
    void WriteVideo(const std::string& name, std::u16string_view title, bool hasTitle = true) {
        fakes::PspMp4Options options;
        options.hasTitle = hasTitle;
        fakes::WriteTitledMp4(Host(kVideos + name), title, options);
        m_temp.WriteFile(kVideos + name.substr(0, name.size() - 4) + ".THM", "thumb of " + name);
    }
    static std::string OnStick(const std::string& name) { return kVideoLocation + name; }
};

TEST_F(OutOfPspTest, VideoAndThumbnailTakeTheTitle) {
    WriteVideo("M4V00001.MP4", u"運動会");
    const auto report = Copy({OnStick("M4V00001.MP4")}, "C:\\dst");
    EXPECT_EQ(Results(report), (Strings{"C:\\dst\\運動会.MP4", "C:\\dst\\運動会.THM"}));
    EXPECT_EQ(Names("c/dst"), (Strings{"運動会.MP4", "運動会.THM"}));
    EXPECT_EQ(Read("c/dst/運動会.THM"), "thumb of M4V00001.MP4");
    EXPECT_TRUE(Exists(std::string(kVideos) + "M4V00001.MP4")); // the stick keeps its names
}

// D: is a fixed drive whose root is the temporary folder, so the same file is reached one level
// deeper and without the removable letter P:. The title must still be used, so neither the drive
// type nor a path starting at MP_ROOT can be the test for a stick.
TEST_F(OutOfPspTest, TheStickReachedThroughAnotherLetterStillGivesTitles) {
    m_volumes.Add('D', platform::DRIVE_FIXED, m_temp.Path().string());
    WriteVideo("M4V00001.MP4", u"運動会");
    const auto report = Copy({"D:\\stick\\MP_ROOT\\100MNV01\\M4V00001.MP4"}, "C:\\dst");
    EXPECT_EQ(Results(report), (Strings{"C:\\dst\\運動会.MP4", "C:\\dst\\運動会.THM"}));
}

// Every case must fall back to the PSP name for both files, never to a repaired title such as "ab"
// for "a/b". An empty title and a missing one end the same way.
TEST_F(OutOfPspTest, TitlesThatCannotNameAFileLeaveThePspName) {
    struct Case {
        const char* name;
        std::u16string title;
        bool hasTitle;
    };
    const Case cases[] = {
        {"slash", u"a/b", true},    {"backslash", u"a\\b", true},     {"leading dot", u".hidden", true},
        {"colon", u"a:b", true},    {"question mark", u"why?", true}, {"control character", u"a\tb", true},
        {"empty title", u"", true}, {"no title", u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = std::string("c/dst/") + c.name;
        // Each case gets a target folder of its own. In a shared one the second copy would meet
        // the M4V00001 files of the first, and the result would depend on collision handling
        // instead of the title. The source is simply written again each time.
        m_temp.MakeDir(folder);
        WriteVideo("M4V00001.MP4", c.title, c.hasTitle);
        const std::string target = "C:\\dst\\" + std::string(c.name);
        const auto report = Copy({OnStick("M4V00001.MP4")}, target);
        EXPECT_EQ(Results(report), (Strings{target + "\\M4V00001.MP4", target + "\\M4V00001.THM"}));
        EXPECT_EQ(Names(folder), (Strings{"M4V00001.MP4", "M4V00001.THM"}));
    }
}

// Both source names are already taken in the target, so the copy has to write its files under
// other names. The rename must start from those names: going by "M4V00001.MP4" would give the
// title to the other video that was there first.
TEST_F(OutOfPspTest, ACollisionCopyTakesTheTitleAndTheFileThereBeforeKeepsItsName) {
    WriteVideo("M4V00001.MP4", u"運動会");
    m_temp.WriteFile("c/dst/M4V00001.MP4", "another video");
    m_temp.WriteFile("c/dst/M4V00001.THM", "another thumbnail");
    const auto report = Copy({OnStick("M4V00001.MP4")}, "C:\\dst");
    EXPECT_EQ(Results(report), (Strings{"C:\\dst\\運動会.MP4", "C:\\dst\\運動会.THM"}));
    EXPECT_EQ(Read("c/dst/M4V00001.MP4"), "another video");
    EXPECT_EQ(Read("c/dst/M4V00001.THM"), "another thumbnail");
}

TEST_F(OutOfPspTest, AFailedCopyRenamesNothing) {
    WriteVideo("M4V00001.MP4", u"運動会");
    m_temp.WriteFile("c/dst/M4V00001.MP4", "another video");
    // Only the video is made to fail. The file of that name in the target is the old one, so its
    // presence must not be taken for a successful copy.
    m_shell.failNames = {"M4V00001.MP4"};
    const auto report = Copy({OnStick("M4V00001.MP4")}, "C:\\dst");
    // The thumbnail was copied, but without its video it would stand beside another: it is not left.
    EXPECT_EQ(Results(report), (Strings{"-", "-"}));
    EXPECT_EQ(Names("c/dst"), (Strings{"M4V00001.MP4"}));
    EXPECT_EQ(Read("c/dst/M4V00001.MP4"), "another video");
}

TEST_F(OutOfPspTest, ATitleTakenInTheTargetLeavesThePairAsCopied) {
    // Two videos of one title: the first takes it, the second keeps its PSP name with its thumbnail.
    WriteVideo("M4V00001.MP4", u"同じ");
    WriteVideo("M4V00002.MP4", u"同じ");
    const auto report = Copy({OnStick("M4V00001.MP4"), OnStick("M4V00002.MP4")}, "C:\\dst");
    // The thumbnails follow all the videos, the last one found coming first: M4V00002.THM stands
    // ahead of the one that took the title.
    EXPECT_EQ(Results(report), (Strings{"C:\\dst\\同じ.MP4", "C:\\dst\\M4V00002.MP4", "C:\\dst\\M4V00002.THM",
                                        "C:\\dst\\同じ.THM"}));
}

TEST_F(OutOfPspTest, AThumbnailKeepsItsNameWhenItsVideoCannotTakeTheTitle) {
    // Renamed alone, the thumbnail would go with the user's video of that title.
    WriteVideo("M4V00001.MP4", u"運動会");
    // Only the video's title name is taken; 運動会.THM would be free. The pair is still decided
    // together, so the thumbnail stays M4V00001.THM.
    m_temp.WriteFile("c/dst/運動会.MP4", "the user's video");
    const auto report = Copy({OnStick("M4V00001.MP4")}, "C:\\dst");
    EXPECT_EQ(Results(report), (Strings{"C:\\dst\\M4V00001.MP4", "C:\\dst\\M4V00001.THM"}));
    EXPECT_EQ(Names("c/dst"), (Strings{"M4V00001.MP4", "M4V00001.THM", "運動会.MP4"}));
}

// Each file carries a usable title but misses a condition: the first has a PSP name but lies on R:
// outside any video folder, the second lies on the disk, and the third is on the stick under a
// name that is not the console's. No thumbnails were written, so there are just three results.
TEST_F(OutOfPspTest, OnlyVideosFromAPspDrive) {
    fakes::WriteTitledMp4(Host("other/M4V00001.MP4"), u"not from a stick");
    fakes::WriteTitledMp4(Host("c/src/M4V00002.MP4"), u"from the disk");
    fakes::WriteTitledMp4(Host("stick/clip.MP4"), u"not a PSP name");
    const auto report = Copy({"R:\\M4V00001.MP4", "C:\\src\\M4V00002.MP4", "P:\\clip.MP4"}, "C:\\dst");
    EXPECT_EQ(Results(report),
              (Strings{"C:\\dst\\M4V00001.MP4", "C:\\dst\\M4V00002.MP4", "C:\\dst\\clip.MP4"}));
}

TEST_F(OutOfPspTest, AStickToAnotherRemovableDrive) {
    WriteVideo("M4V00001.MP4", u"旅行");
    const auto report = Copy({OnStick("M4V00001.MP4")}, "R:\\");
    EXPECT_EQ(Results(report), (Strings{"R:\\旅行.MP4", "R:\\旅行.THM"}));
}

// The cut is made at whole characters, and the video and its thumbnail are cut alike so that they
// still belong together.
TEST_F(OutOfPspTest, ALongTitleIsCutToFitTheNameAndThePath) {
    // 100 characters of three bytes: 83 fit a name of 255 bytes with ".MP4"; under "C:\dst\" MAX_PATH
    // leaves room for 82.
    auto repeated = [](size_t count) {
        std::string text;
        for (size_t i = 0; i < count; ++i) {
            text += "あ";
        }
        return text;
    };
    WriteVideo("M4V00001.MP4", std::u16string(100, u'あ'));
    // For the name, 83 * 3 + 4 = 253 bytes fit into 255, while 84 characters would need 256. The
    // path "R:\" adds only 3 bytes, so the name is the tighter limit here.
    EXPECT_EQ(Results(Copy({OnStick("M4V00001.MP4")}, "R:\\")),
              (Strings{"R:\\" + repeated(83) + ".MP4", "R:\\" + repeated(83) + ".THM"}));
    // "C:\dst\" takes 7 bytes: 7 + 82 * 3 + 4 = 257 fits, but 83 characters give 260, and MAX_PATH
    // of 260 has to hold the closing NUL too.
    EXPECT_EQ(Results(Copy({OnStick("M4V00001.MP4")}, "C:\\dst")),
              (Strings{"C:\\dst\\" + repeated(82) + ".MP4", "C:\\dst\\" + repeated(82) + ".THM"}));
    EXPECT_EQ(Names("c/dst"), (Strings{repeated(82) + ".MP4", repeated(82) + ".THM"}));
}

TEST_F(OutOfPspTest, ShiftJisTitleWhoseSecondByteLooksLikeABackslash) {
    // Overrides the fixture's code page for this test only. It must be in place before the copy,
    // since the paths are read and reported in the current code page.
    platform::ScopedCodePage shiftJis(platform::kCodePageShiftJis);
    // "ソ" is 0x83 0x5C in Shift-JIS: its second byte is no separator.
    WriteVideo("M4V00001.MP4", u"ソフト");
    const auto report = Copy({OnStick("M4V00001.MP4")}, "C:\\dst");
    EXPECT_EQ(Results(report),
              (Strings{"C:\\dst\\\x83\x5c\x83\x74\x83\x67.MP4", "C:\\dst\\\x83\x5c\x83\x74\x83\x67.THM"}));
    // The report gives Shift-JIS bytes, while the host folder lists the same names in UTF-8. A
    // title split at the 0x5C byte would show up here as a wrong name.
    EXPECT_EQ(Names("c/dst"), (Strings{"ソフト.MP4", "ソフト.THM"}));
}

} // namespace
} // namespace transfertest
