// Videos copied onto the stick: which the console will not play and why, their conversion into the
// stick under the console's names, and titles edited with reasons in the user's language.
#include "platform/CodePage.h"
#include "platform/Volumes.h"
#include "psp/VideoTitle.h"
#include "tests/fakes/Clips.h"
#include "tests/fakes/FakeFileOperations.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/TempDir.h"
#include "video/ConvertInto.h"
#include "video/Converter.h"
#include "video/CopyCheck.h"
#include "video/TitleEdit.h"
#include "video/VideoFacts.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

/// A stick as P: and a fixed drive C: holding the clips: one the console will not play (H.264 High
/// profile 640×480 in Matroska), one it will (that clip converted), and a text file.
class CopyOntoStickTest : public ::testing::Test {
protected:
    // Runs once for the suite: it makes the Matroska clip and converts it, so that the tests only
    // copy the two results and no test has to encode the source clip again.
    static void SetUpTestSuite() {
        video::QuietLibraryMessages();
        s_clips = new fakes::TempDir;
        fakes::ClipSpec spec;
        spec.width = 640;
        spec.height = 480;
        spec.videoOptions = {"-profile:v", "high"};
        spec.format = "matroska";
        spec.title = "花火";
        fakes::MakeClip(s_clips->Path() / "high.mkv", spec);
        video::ConvertRequest request;
        request.source = (s_clips->Path() / "high.mkv").string();
        request.target = (s_clips->Path() / "ready.mp4").string();
        // ready.mp4 is the converter's own output, so the cases that expect the console to accept
        // it hold only as long as ConvertVideo writes a file that CopyCheck passes.
        ASSERT_TRUE(video::ConvertVideo(std::move(request)).ok);
    }
    // The folder is held by a raw pointer, so it has to be deleted here, after the last test; no
    // destructor would do it.
    static void TearDownTestSuite() {
        delete s_clips;
        s_clips = nullptr;
    }

    // Each test gets a fresh stick and a fresh C:. MP_ROOT/100ANV01 is not made here, so a test
    // that finds it knows that the conversion created it.
    void SetUp() override {
        m_stick.MakeDir("PSP/GAME");
        m_stick.MakeDir("MP_ROOT/100MNV01");
        m_stick.MakeDir("B");
        // The tests work on copies, which keeps the clips in s_clips unchanged from one test to
        // the next.
        for (const char* name : {"high.mkv", "ready.mp4"}) {
            fs::copy_file(s_clips->Path() / name, m_system.Path() / name);
        }
        m_system.WriteFile("notes.txt", "not a video");
        // The drive letters lead into the temporary folders: "C:\\high.mkv" is high.mkv in
        // m_system, and "P:\\B" is the folder B in m_stick. The tests pass console-style paths to
        // the code and check the result through the real ones.
        m_volumes.Add('C', platform::DRIVE_FIXED, m_system.Path().string());
        m_volumes.Add('P', platform::DRIVE_REMOVABLE, m_stick.Path().string());
    }

    // Set from SetUpTestSuite until TearDownTestSuite and shared by the tests of this fixture,
    // which only read from it.
    inline static fakes::TempDir* s_clips = nullptr;
    // Titles and messages are compared with UTF-8 literals, so the code page has to be UTF-8 while
    // a test runs.
    platform::ScopedCodePage m_codePage{platform::kCodePageUtf8};
    fakes::TempDir m_stick;
    fakes::TempDir m_system;
    fakes::FakeVolumes m_volumes;
    // Declared after m_volumes because members are destroyed in reverse order: the scope ends
    // while the volumes it was given still exist.
    platform::ScopedVolumeService m_scope{m_volumes};
};

TEST_F(CopyOntoStickTest, OnlyVideosTheConsoleWillNotPlayWhereTheyGoAreNamed) {
    // notes.txt is in the input but in none of the expected lists: an entry that is no video is
    // passed over without a reason.
    const Strings all = {"C:\\high.mkv", "C:\\ready.mp4", "C:\\notes.txt"};
    struct Case {
        const char* target;
        Strings named;
    };
    // The same three entries are judged against different targets, so the target alone makes the
    // difference. ready.mp4 is named for 100MNV01 but not for B or the root, and a trailing
    // backslash changes nothing.
    const Case cases[] = {
        // In the console's video folder an H.264 video under the copy's MPEG-4 name is not listed either.
        {"P:\\MP_ROOT\\100MNV01", {"C:\\high.mkv", "C:\\ready.mp4"}},
        {"P:\\MP_ROOT\\100MNV01\\", {"C:\\high.mkv", "C:\\ready.mp4"}},
        // Elsewhere on the stick only what the file holds counts.
        {"P:\\B", {"C:\\high.mkv"}},
        {"P:\\", {"C:\\high.mkv"}},
        // Off the stick nothing is judged.
        {"C:\\", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Strings named;
        for (const video::VideoToConvert& video : video::VideosTheConsoleWillNotPlay(all, c.target)) {
            named.push_back(video.source);
            EXPECT_FALSE(video.reasons.empty());
        }
        // Compares whole lists, so the order counts too: the videos come back in the order of the
        // entries.
        EXPECT_EQ(named, c.named);
    }
    const auto videos = video::VideosTheConsoleWillNotPlay({"C:\\high.mkv"}, "P:\\B");
    ASSERT_EQ(videos.size(), 1U);
    EXPECT_EQ(videos[0].name, "high.mkv");
    const std::string reasons = testing::PrintToString(videos[0].reasons);
    // Of the reasons for this clip the first has to be about the container, which is Matroska and
    // not MP4; the full list is printed if it is not.
    EXPECT_NE(videos[0].reasons.front().find("MP4"), std::string::npos) << reasons;
}

TEST(CopyCheckTest, VideosAreKnownByTheirExtensionAndTakeTheirThumbnailsOutOfTheCopy) {
    // The mixed spellings show that case is ignored.
    for (const char* name : {"a.mp4", "B.MKV", "c.Mov", "d.webm", "e.avi", "f.m2ts"}) {
        EXPECT_TRUE(video::HasVideoExtension(name)) << name;
    }
    // Only what follows the last dot counts: "mp4" has no dot, "c.mp4.txt" ends in txt, and "d."
    // has nothing after its dot. A THM is a picture that goes with a video and not a video itself.
    for (const char* name : {"a.jpg", "b.THM", "mp4", "c.mp4.txt", "d."}) {
        EXPECT_FALSE(video::HasVideoExtension(name)) << name;
    }
    // Taking out clip.mp4 also takes out CLIP.thm, which has the same folder and the same name
    // apart from case. other.THM differs in name and b\\clip.THM in folder, so both stay.
    const Strings entries = {"C:\\a\\clip.mp4", "C:\\a\\CLIP.thm", "C:\\a\\other.THM", "C:\\b\\clip.THM",
                             "C:\\a\\notes.txt"};
    EXPECT_EQ(video::EntriesWithout(entries, {"C:\\a\\clip.mp4"}),
              (Strings{"C:\\a\\other.THM", "C:\\b\\clip.THM", "C:\\a\\notes.txt"}));
    EXPECT_EQ(video::EntriesWithout(entries, {}), entries);
}

TEST_F(CopyOntoStickTest, AConvertedVideoLandsUnderTheConsolesNameWithItsThumbnail) {
    fakes::ScriptedFileOperationUi ui;
    // The call names 100MNV01, yet the result goes to 100ANV01: the target only tells which stick
    // is meant. The second call below passes the root "P:\\" and ends up in the same folder.
    const video::ConvertIntoReport report =
        video::ConvertVideosInto({"C:\\high.mkv"}, "P:\\MP_ROOT\\100MNV01", ui);
    EXPECT_FALSE(report.cancelled || report.anyFailed) << testing::PrintToString(ui.errors);
    EXPECT_EQ(report.folder, "P:\\MP_ROOT\\100ANV01");
    EXPECT_EQ(report.written, Strings{"P:\\MP_ROOT\\100ANV01\\MAQ00001.MP4"});
    const fs::path folder = m_stick.Path() / "MP_ROOT/100ANV01";
    EXPECT_EQ(fakes::SortedNames(folder), (Strings{"MAQ00001.MP4", "MAQ00001.THM"}));
    const auto facts = video::ReadVideoFacts((folder / "MAQ00001.MP4").string());
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->videoCodec, video::VideoCodec::kH264);
    EXPECT_TRUE(facts->hasConsoleHeader);
    // The title comes from the clip's own metadata and not from its file name, which is "high";
    // the reader adds ".MP4".
    EXPECT_EQ(ReadVideoTitle("P:\\MP_ROOT\\100ANV01\\MAQ00001.MP4"), std::optional<std::string>("花火.MP4"));
    const std::string thumbnail = fakes::ReadBytes(folder / "MAQ00001.THM");
    ASSERT_GE(thumbnail.size(), 2U);
    EXPECT_EQ(thumbnail.substr(0, 2), "\xFF\xD8"); // a JPEG
    // A conversion reports its progress as a copy, begun once for the call, and under the name of
    // the source rather than that of the new file.
    EXPECT_EQ(ui.progressBegun, std::vector<unsigned>{platform::FO_COPY});
    EXPECT_EQ(ui.lastProgressName, "high.mkv");
    EXPECT_GT(ui.lastProgressBytes, 0U);
    // The next one takes the next name; the source stays.
    ASSERT_FALSE(video::ConvertVideosInto({"C:\\high.mkv"}, "P:\\", ui).anyFailed);
    // MAQ00001 is taken by the first run, so the second run gets MAQ00002 and overwrites nothing.
    EXPECT_EQ(fakes::SortedNames(folder),
              (Strings{"MAQ00001.MP4", "MAQ00001.THM", "MAQ00002.MP4", "MAQ00002.THM"}));
    EXPECT_TRUE(fs::exists(m_system.Path() / "high.mkv"));
}

TEST_F(CopyOntoStickTest, ACancelledConversionLeavesNothing) {
    fakes::ScriptedFileOperationUi ui;
    // Set before the call, so the conversion meets the cancellation as soon as it asks the dialog.
    ui.cancelNow = true;
    const video::ConvertIntoReport report =
        video::ConvertVideosInto({"C:\\high.mkv"}, "P:\\MP_ROOT\\100MNV01", ui);
    EXPECT_TRUE(report.cancelled);
    EXPECT_TRUE(report.written.empty());
    // Not even the folder made for it.
    EXPECT_EQ(fakes::SortedNames(m_stick.Path() / "MP_ROOT"), Strings{"100MNV01"});
    EXPECT_TRUE(fakes::SortedNames(m_stick.Path() / "MP_ROOT/100MNV01").empty());
    // The progress display has to be closed on the cancelled path as well, and exactly once.
    EXPECT_EQ(ui.progressEnded, 1);
}

TEST_F(CopyOntoStickTest, AFailedConversionSaysWhyAndGoesOnWithTheNext) {
    // The extension passes for a video, so the failure comes from the contents when the file is
    // opened.
    m_system.WriteFile("broken.mkv", "no video at all");
    fakes::ScriptedFileOperationUi ui;
    // The one scripted answer is for broken.mkv; Skip is what lets the loop go on to high.mkv.
    ui.errorAnswers = {platform::ErrorAnswer::Skip};
    const auto report = video::ConvertVideosInto({"C:\\broken.mkv", "C:\\high.mkv"}, "P:\\B", ui);
    EXPECT_TRUE(report.anyFailed);
    EXPECT_FALSE(report.cancelled);
    ASSERT_EQ(ui.errors.size(), 1U);
    // rfind with position 0 can only match at the start, so this checks the beginning of the
    // message. The library's own reason after the colon is left open.
    EXPECT_EQ(ui.errors[0].rfind("'broken.mkv' を変換できません: ", 0), 0U) << ui.errors[0];
    // The failed video uses up no number: high.mkv still becomes MAQ00001.
    EXPECT_EQ(report.written, Strings{"P:\\MP_ROOT\\100ANV01\\MAQ00001.MP4"});
    EXPECT_EQ(fakes::SortedNames(m_stick.Path() / "MP_ROOT/100ANV01"),
              (Strings{"MAQ00001.MP4", "MAQ00001.THM"}));
}

TEST_F(CopyOntoStickTest, ATitleIsStoredOrRefusedWithTheReasonAndTheFileAsItWas) {
    const fs::path video = m_stick.Path() / "MP_ROOT/100MNV01/M4V00001.MP4";
    // This file has a proper title, while M4V00002 is plain text under a video's name and M4V00003
    // is never created. The cases below need all three states.
    fakes::WriteTitledMp4(video, u"運動会");
    m_stick.WriteFile("MP_ROOT/100MNV01/M4V00002.MP4", "no MP4 at all");
    const std::string location = "P:\\MP_ROOT\\100MNV01\\M4V00001.MP4";
    struct Case {
        const char* file;
        std::u16string title;
        const char* message;
    };
    // The first three cases fail on the title and the last two on the file. 256 characters is one
    // more than the 255 allowed. The messages quote '運動会' even for the files without a title,
    // because the name shown is the caller's third argument and is not read from the file.
    const Case cases[] = {
        {"M4V00001.MP4", u"", "'運動会' のタイトルを変更できません: タイトルが空です"},
        {"M4V00001.MP4", std::u16string(256, u'あ'),
         "'運動会' のタイトルを変更できません: タイトルが長すぎます (255 文字まで)"},
        {"M4V00001.MP4", u"a\tb",
         "'運動会' のタイトルを変更できません: タイトルに使えない文字 (制御文字) が含まれています"},
        {"M4V00002.MP4", u"花火", "'運動会' のタイトルを変更できません: ファイルを書き換えられませんでした"},
        {"M4V00003.MP4", u"花火", "'運動会' のタイトルを変更できません: ファイルが見つかりません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const fs::path file = video.parent_path() / c.file;
        // A missing file counts as an empty string, so the comparison after the call also works
        // for M4V00003.
        const std::string before = fs::exists(file) ? fakes::ReadBytes(file) : std::string();
        const auto outcome =
            video::EditVideoTitle(std::string("P:\\MP_ROOT\\100MNV01\\") + c.file, c.title, "運動会");
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(fs::exists(file) ? fakes::ReadBytes(file) : std::string(), before);
    }
    // After the refusals the first title is still there; the valid edit that follows shows that
    // the file could be changed all along.
    EXPECT_EQ(ReadVideoTitle(location), std::optional<std::string>("運動会.MP4"));
    EXPECT_TRUE(video::EditVideoTitle(location, u"花火大会", "運動会").done);
    EXPECT_EQ(ReadVideoTitle(location), std::optional<std::string>("花火大会.MP4"));
}

} // namespace
