#include "platform/linux/OperationTexts.h"
#include "tests/fakes/ScopedEnv.h"
#include "tests/platform/FileOperationWorld.h"

#include <cerrno>
#include <optional>

namespace {

using optest::kShiftDeleteFlags;
using platform::EntryOutcome;
using platform::ErrorAnswer;
using platform::Question;
namespace texts = platform::host::texts;

class DeleteTest : public optest::FileOperationWorld {
protected:
    void MakeTree(const std::string& folder) {
        temp.WriteFile(folder + "/a.txt", "a");
        temp.WriteFile(folder + "/sub/b.txt", "b");
        temp.MakeDir(folder + "/sub/empty");
    }
};

TEST_F(DeleteTest, WithoutUndoItAsksOnceThenDeletesForGood) {
    MakeTree("dir");
    temp.WriteFile("one.txt", "1");
    temp.WriteFile("two.txt", "2");
    ui.answers = {true, true};

    EXPECT_EQ(Delete({OnC("dir")}, kShiftDeleteFlags), 0);
    EXPECT_FALSE(Exists("dir"));
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].kind, Question::ConfirmDelete);
    EXPECT_EQ(ui.questions[0].text, "'dir' を削除しますか?");
    EXPECT_EQ(ui.progressBegun, std::vector<unsigned>{platform::FO_DELETE});
    EXPECT_EQ(ui.lastProgressBytes, 5u); // the folder and the four items in it, one by one
    EXPECT_EQ(ui.progressEnded, 1);

    EXPECT_EQ(Delete({OnC("one.txt"), OnC("two.txt")}, kShiftDeleteFlags), 0);
    EXPECT_EQ(ui.questions.at(1).text, "これらの 2 個の項目を削除しますか?");
    EXPECT_FALSE(Exists("one.txt"));
    EXPECT_FALSE(Exists("two.txt"));
    EXPECT_EQ(io.trashCalls, 0);
    EXPECT_EQ(records.at(1).outcome, EntryOutcome::Done);
}

TEST_F(DeleteTest, DecliningDeletesNothing) {
    MakeTree("dir");
    ui.answers = {false};
    EXPECT_NE(Delete({OnC("dir"), OnC("dir/a.txt")}), 0);
    EXPECT_EQ(ui.questions.at(0).text, "これらの 2 個の項目をごみ箱に移しますか?");
    EXPECT_TRUE(Exists("dir/a.txt"));
    EXPECT_EQ(records[0].outcome, EntryOutcome::Declined);
    EXPECT_EQ(records[1].outcome, EntryOutcome::Declined);
    EXPECT_TRUE(aborted);
    EXPECT_TRUE(ui.progressBegun.empty());
    EXPECT_EQ(io.trashCalls, 0);
}

TEST_F(DeleteTest, ARemovableDriveHasNoRecycleBin) {
    temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.MP4", "video");
    temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.THM", "thumb");
    ui.answers = {true};
    EXPECT_EQ(Delete({OnR("MP_ROOT/100MNV01/M4V00001.MP4"), OnR("MP_ROOT/100MNV01/M4V00001.THM")}), 0);
    ASSERT_EQ(ui.questions.size(), 1u); // one question, and it says what really happens
    EXPECT_EQ(ui.questions[0].text, "これらの 2 個の項目を削除しますか?");
    EXPECT_TRUE(Names("stick/MP_ROOT/100MNV01").empty());
    EXPECT_EQ(io.trashCalls, 0);

    temp.WriteFile("stick/clip.mp4", "video");
    ui.answers = {true};
    EXPECT_EQ(Delete({OnR("clip.mp4")}), 0);
    EXPECT_EQ(ui.questions.at(1).text, "'clip.mp4' を削除しますか?");
    EXPECT_FALSE(Exists("stick/clip.mp4"));
}

TEST_F(DeleteTest, WhatCannotGoToTheTrashIsNeverDeletedSilently) {
    struct Case {
        unsigned flags;
        std::optional<bool> nukeAnswer; // nullopt: no question expected
        bool deleted;
        EntryOutcome outcome;
    };
    const Case cases[] = {
        {optest::kDropFlags, true, true, EntryOutcome::Done},
        {optest::kDropFlags, false, false, EntryOutcome::Declined},
        {platform::FOF_ALLOWUNDO, std::nullopt, false, EntryOutcome::Failed},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.flags);
        SCOPED_TRACE(test.nukeAnswer.value_or(false));
        MakeTree("dir");
        ui = {};
        ui.answers = {true};
        if (test.nukeAnswer) {
            ui.answers.push_back(*test.nukeAnswer);
        }
        EXPECT_EQ(Delete({OnC("dir")}, test.flags) == 0, test.deleted);
        EXPECT_EQ(Exists("dir/sub/b.txt"), !test.deleted);
        EXPECT_EQ(records.at(0).outcome, test.outcome);
        ASSERT_EQ(ui.questions.size(), test.nukeAnswer ? 2u : 1u);
        EXPECT_EQ(ui.questions[0].text, "'dir' をごみ箱に移しますか?");
        if (test.nukeAnswer) {
            EXPECT_EQ(ui.questions[1].kind, Question::ConfirmNuke);
            EXPECT_EQ(ui.questions[1].text, "'dir' はごみ箱に移動できません。完全に削除しますか?");
            EXPECT_TRUE(ui.errors.empty());
        } else {
            EXPECT_EQ(ui.errors, std::vector<std::string>{texts::DeleteError("dir", texts::kCannotTrash)});
        }
    }
}

TEST_F(DeleteTest, ATrashErrorIsShownWithItsReason) {
    temp.WriteFile("locked.txt", "l");
    io.trash = {EACCES, -1};
    io.trashResult = platform::host::TrashResult::Failed;
    ui.answers = {true};
    ui.errorAnswers = {ErrorAnswer::Retry, ErrorAnswer::Skip};
    EXPECT_NE(Delete({OnC("locked.txt")}), 0);
    EXPECT_EQ(ui.errors,
              std::vector<std::string>(2, texts::DeleteError("locked.txt", texts::ReasonOf(EACCES))));
    EXPECT_EQ(io.trashCalls, 2);
    EXPECT_TRUE(Exists("locked.txt"));
    EXPECT_EQ(records[0].outcome, EntryOutcome::Declined);
}

TEST_F(DeleteTest, ErrorsInsideAFolderKeepWhatCouldNotBeDeleted) {
    struct Case {
        ErrorAnswer answer;
        int times;
        bool gone;
        EntryOutcome outcome;
    };
    const Case cases[] = {
        {ErrorAnswer::Retry, 1, true, EntryOutcome::Done},
        {ErrorAnswer::Skip, -1, false, EntryOutcome::Declined},
        {ErrorAnswer::Cancel, -1, false, EntryOutcome::Cancelled},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.answer));
        MakeTree("dir");
        temp.WriteFile("after.txt", "x");
        ui = {};
        ui.answers = {true};
        ui.errorAnswers = {test.answer};
        io.unlinkName = "b.txt";
        io.unlink = {EACCES, test.times};
        EXPECT_EQ(Delete({OnC("dir"), OnC("after.txt")}, kShiftDeleteFlags) == 0, test.gone);
        EXPECT_EQ(ui.errors, std::vector<std::string>{texts::DeleteError("b.txt", texts::ReasonOf(EACCES))});
        EXPECT_EQ(Exists("dir/sub/b.txt"), !test.gone);
        EXPECT_EQ(Exists("dir/sub"), !test.gone); // a folder holding what stays, stays
        if (test.answer != ErrorAnswer::Cancel) {
            EXPECT_FALSE(Exists("dir/a.txt")); // the rest of the folder goes on
        }
        EXPECT_EQ(records[0].outcome, test.outcome);
        EXPECT_EQ(Exists("after.txt"), test.answer == ErrorAnswer::Cancel);
        io.unlink = {};
    }
}

TEST_F(DeleteTest, ALinkIsDeletedNotWhatItPointsTo) {
    MakeTree("real");
    std::filesystem::create_directory_symlink(Host("real"), Host("link"));
    ui.answers = {true};
    EXPECT_EQ(Delete({OnC("link")}, kShiftDeleteFlags), 0);
    EXPECT_FALSE(Exists("link"));
    EXPECT_EQ(Read("real/sub/b.txt"), "b");
}

TEST_F(DeleteTest, RootsDrivesHomeAndVirtualItemsAreNeverDeleted) {
    temp.WriteFile("users/me/notes.txt", "n");
    temp.WriteFile("stick/video.mp4", "v");
    temp.WriteFile("ok.txt", "ok");
    fakes::ScopedEnv home("HOME", Host("users/me").string());
    const std::string virtualItem = "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
    ui.answers = {true};
    ui.errorAnswers.assign(7, ErrorAnswer::Skip);

    EXPECT_NE(Delete({"C:\\", "R:\\", OnC("stick"), OnC("users/me"), OnC("USERS"), virtualItem,
                      OnC("gone.txt"), OnC("ok.txt")},
                     kShiftDeleteFlags),
              0);

    EXPECT_EQ(ui.errors, (std::vector<std::string>{
                             texts::DeleteError("C:\\", texts::kDriveRoot),
                             texts::DeleteError("R:\\", texts::kDriveRoot),
                             texts::DeleteError("stick", texts::kDriveRoot),
                             texts::DeleteError("me", texts::kHomeFolder),
                             texts::DeleteError("USERS", texts::kHoldsHomeFolder),
                             texts::DeleteError(virtualItem, texts::kNotFileSystemItem),
                             texts::DeleteError("gone.txt", texts::ReasonOf(ENOENT)),
                         }));
    // The question counts only what may be deleted, and comes after the refusals.
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].text, "'ok.txt' を削除しますか?");
    EXPECT_FALSE(Exists("ok.txt"));
    EXPECT_EQ(Read("users/me/notes.txt"), "n");
    EXPECT_EQ(Read("stick/video.mp4"), "v");
    for (size_t i = 0; i + 1 < records.size(); ++i) {
        EXPECT_EQ(records[i].outcome, EntryOutcome::Failed) << records[i].source;
        EXPECT_EQ(records[i].reason, ui.errors[i]);
    }
    EXPECT_EQ(records.back().outcome, EntryOutcome::Done);
}

TEST_F(DeleteTest, AFolderHoldingAnotherDrivesFolderIsNeverDeleted) {
    temp.WriteFile("media/card/photo.jpg", "p");
    volumes.Add('S', platform::DRIVE_REMOVABLE, Host("media/card").string());
    ui.errorAnswers = {ErrorAnswer::Skip};
    EXPECT_NE(Delete({OnC("media")}, kShiftDeleteFlags), 0);
    EXPECT_EQ(ui.errors, std::vector<std::string>{texts::DeleteError("media", texts::kHoldsDrive)});
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(Read("media/card/photo.jpg"), "p");
}

} // namespace
