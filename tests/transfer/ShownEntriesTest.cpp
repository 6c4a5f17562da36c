// What the user sees of a path list: the delete's question is about these.
#include "transfer/ShownEntries.h"

#include "tests/fakes/Mp4Builder.h"
#include "tests/transfer/TransferWorld.h"

namespace transfertest {
namespace {

class ShownEntriesTest : public TransferWorld {};

TEST_F(ShownEntriesTest, AThumbnailBesideAListedVideoIsHiddenAndAVideoShowsItsTitle) {
    fakes::WriteTitledMp4(Host("stick/MP_ROOT/100MNV01/M4V00001.MP4"), u"運動会");
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00002.MP4", "no title");
    const std::vector<std::string_view> entries = {
        "P:\\MP_ROOT\\100MNV01\\M4V00001.MP4", // 0: titled
        "P:\\MP_ROOT\\100MNV01\\M4V00002.MP4", // 1: no title
        "P:\\notes.txt",                       // 2
        "P:\\MP_ROOT\\100MNV01\\m4v00001.thm", // 3: its video listed, in another case
        "P:\\MP_ROOT\\100MNV01\\M4V00002.THM", // 4
        "P:\\MP_ROOT\\100MNV01\\M4V00003.THM", // 5: no video listed
        "P:\\M4V00001.THM",                    // 6: a video of its name, in another folder
    };
    const ListedEntries shown(entries);
    // Entry 3 is hidden by entry 0 although the case differs, and entry 4 by entry 1. Entry 6
    // shares its name with entry 0, but a video in another folder does not hide it.
    const bool expected[] = {true, true, true, false, false, true, true};
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(shown.IsShown(i), expected[i]) << entries[i];
    }
    EXPECT_EQ(shown.ShownName(0), "運動会.MP4");
    // An empty name means there is no title to show in place of the file name: here an untitled
    // video, a text file and a thumbnail without its video.
    EXPECT_EQ(shown.ShownName(1), "");
    EXPECT_EQ(shown.ShownName(2), "");
    EXPECT_EQ(shown.ShownName(5), "");
}

TEST_F(ShownEntriesTest, InAShiftJisLocaleTheTitleComesToTheQuestionInUtf8) {
    // Takes over from the fixture's UTF-8 code page until the test ends. The title still has to
    // come back as the UTF-8 bytes of the literal below.
    platform::ScopedCodePage shiftJis(platform::kCodePageShiftJis);
    fakes::WriteTitledMp4(Host("stick/clip.mp4"), u"運動会");
    const std::vector<std::string_view> entries = {"P:\\clip.mp4"};
    EXPECT_EQ(ListedEntries(entries).ShownName(0), "運動会.MP4");
}

TEST_F(ShownEntriesTest, OnlyADeleteIsToldWhatTheListShows) {
    class Watching final : public platform::IFileOperationService {
    public:
        std::vector<bool> told;
        int Run(platform::SHFILEOPSTRUCTA& operation, size_t, platform::IFileOperationUi&,
                std::vector<platform::FileOperationRecord>*) override {
            // Index 1 is the thumbnail, hidden by the video at index 0. The null check comes first
            // because an operation may carry no list, as the copy below does, and it then counts
            // as not told.
            told.push_back(operation.shownEntries != nullptr && !operation.shownEntries->IsShown(1));
            return 0;
        }
    } shell;
    platform::ScopedFileOperationService guard(shell);
    Run({"C:\\src\\a.MP4", "C:\\src\\a.THM"}, "C:\\dst", platform::FO_DELETE);
    Run({"C:\\src\\a.MP4", "C:\\src\\a.THM"}, "C:\\dst", platform::FO_COPY);
    // One value for each run, in order: the delete, then the copy.
    EXPECT_EQ(shell.told, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace transfertest
