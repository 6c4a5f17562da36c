#include "platform/linux/OperationTexts.h"
#include "tests/fakes/ScopedEnv.h"
#include "tests/platform/FileOperationWorld.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace {

using optest::kShiftDeleteFlags;
using platform::EntryOutcome;
using platform::ErrorAnswer;
using platform::Question;
namespace texts = platform::host::texts;

// The test's dialogs, with something done to the files while the question is open.
class MeddlingUi final : public platform::IFileOperationUi {
public:
    // Keeps a reference to ui, so the scripted dialogs must outlive this object; the test still
    // reads the questions and errors from them.
    MeddlingUi(fakes::ScriptedFileOperationUi& ui, std::function<void()> meddle)
        : m_ui(ui), m_meddle(std::move(meddle)) {}

    // The change runs before the scripted answer is given, so it falls between the preparation of
    // the question and whatever the operation does after a yes.
    bool Ask(Question kind, std::string_view text) override {
        if (m_meddle) {
            // Emptying the member before the call makes this a one-time change: a second question
            // finds nothing to run and is simply passed on.
            std::exchange(m_meddle, {})();
        }
        return m_ui.Ask(kind, text);
    }
    ErrorAnswer ReportError(std::string_view message, bool canRetry) override {
        return m_ui.ReportError(message, canRetry);
    }
    void BeginProgress(unsigned wFunc, uint64_t total) override { m_ui.BeginProgress(wFunc, total); }
    void UpdateProgress(std::string_view name, uint64_t done) override { m_ui.UpdateProgress(name, done); }
    void EndProgress() override { m_ui.EndProgress(); }
    bool CancelRequested() override { return m_ui.CancelRequested(); }

private:
    fakes::ScriptedFileOperationUi& m_ui;
    // Empty once it has run, which is what Ask tests for.
    std::function<void()> m_meddle;
};

// What a window showing the list would say: the entries it hides, and names it shows.
class ListedAs final : public platform::IShownEntries {
public:
    // Both arguments use positions in the list given to Delete: {1} hides its second entry, and
    // {{0, "a.MP4"}} renames its first.
    ListedAs(std::vector<size_t> hidden, std::map<size_t, std::string> names)
        : m_hidden(std::move(hidden)), m_names(std::move(names)) {}

    // An entry is shown unless it is listed as hidden, so an empty list shows everything.
    bool IsShown(size_t entry) const override {
        return std::find(m_hidden.begin(), m_hidden.end(), entry) == m_hidden.end();
    }
    // An empty string means the list has no name of its own for the entry; the question then falls
    // back on the file name.
    std::string ShownName(size_t entry) const override {
        const auto found = m_names.find(entry);
        return found != m_names.end() ? found->second : std::string();
    }

private:
    std::vector<size_t> m_hidden;
    std::map<size_t, std::string> m_names;
};

class DeleteTest : public optest::FileOperationWorld {
protected:
    // Makes four items below the folder: a.txt, sub, sub/b.txt and sub/empty. The nested file and
    // the empty folder make a delete work from the inside out. Calling it again restores what an
    // earlier case removed.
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
    // One answer for each of the two Delete calls below.
    ui.answers = {true, true};

    EXPECT_EQ(Delete({OnC("dir")}, kShiftDeleteFlags), 0);
    EXPECT_FALSE(Exists("dir"));
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].kind, Question::ConfirmDelete);
    EXPECT_EQ(ui.questions[0].text, "'dir' を削除しますか?");
    // One progress run for the whole folder, not one for each item inside it.
    EXPECT_EQ(ui.progressBegun, std::vector<unsigned>{platform::FO_DELETE});
    EXPECT_EQ(ui.lastProgressBytes, 5u); // the folder and the four items in it, one by one
    EXPECT_EQ(ui.progressEnded, 1);

    EXPECT_EQ(Delete({OnC("one.txt"), OnC("two.txt")}, kShiftDeleteFlags), 0);
    // Questions pile up over both calls, so the second call's question is at index 1. Several
    // entries are counted instead of named.
    EXPECT_EQ(ui.questions.at(1).text, "これらの 2 個の項目を削除しますか?");
    EXPECT_FALSE(Exists("one.txt"));
    EXPECT_FALSE(Exists("two.txt"));
    EXPECT_EQ(io.trashCalls, 0);
    // Index 1 is two.txt, the second entry of the latest call, not the second call.
    EXPECT_EQ(records.at(1).outcome, EntryOutcome::Done);
}

TEST_F(DeleteTest, DecliningDeletesNothing) {
    MakeTree("dir");
    ui.answers = {false};
    // The second entry lies inside the first, yet both count in the question and each gets its own
    // record.
    EXPECT_NE(Delete({OnC("dir"), OnC("dir/a.txt")}), 0);
    EXPECT_EQ(ui.questions.at(0).text, "これらの 2 個の項目をごみ箱に移しますか?");
    EXPECT_TRUE(Exists("dir/a.txt"));
    EXPECT_EQ(records[0].outcome, EntryOutcome::Declined);
    EXPECT_EQ(records[1].outcome, EntryOutcome::Declined);
    EXPECT_TRUE(aborted);
    // Progress must not begin before the user has agreed.
    EXPECT_TRUE(ui.progressBegun.empty());
    EXPECT_EQ(io.trashCalls, 0);
}

TEST_F(DeleteTest, ARemovableDriveHasNoRecycleBin) {
    temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.MP4", "video");
    temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.THM", "thumb");
    ui.answers = {true};
    // The default flags ask for the trash, as the test above shows on C:. On R: the question has
    // to speak of deletion instead, because that is what follows.
    EXPECT_EQ(Delete({OnR("MP_ROOT/100MNV01/M4V00001.MP4"), OnR("MP_ROOT/100MNV01/M4V00001.THM")}), 0);
    ASSERT_EQ(ui.questions.size(), 1u); // one question, and it says what really happens
    EXPECT_EQ(ui.questions[0].text, "これらの 2 個の項目を削除しますか?");
    EXPECT_TRUE(Names("stick/MP_ROOT/100MNV01").empty());
    EXPECT_EQ(io.trashCalls, 0);

    temp.WriteFile("stick/clip.mp4", "video");
    // A fresh answer for the second call; the questions are kept, so its question is found at
    // index 1.
    ui.answers = {true};
    EXPECT_EQ(Delete({OnR("clip.mp4")}), 0);
    EXPECT_EQ(ui.questions.at(1).text, "'clip.mp4' を削除しますか?");
    EXPECT_FALSE(Exists("stick/clip.mp4"));
}

// With the trash unable to take the folder, the flags decide what happens: the drop flags lead to
// a second question about deleting for good, while plain FOF_ALLOWUNDO leads to an error. Only a
// yes to that second question removes anything.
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
        // A missing answer is traced as false, the same as a no; the flags traced above tell those
        // two cases apart.
        SCOPED_TRACE(test.nukeAnswer.value_or(false));
        // Needed in each round, since the first case deletes the whole tree.
        MakeTree("dir");
        // Clears the questions and errors of the previous case, so the counts and indexes below
        // belong to this one.
        ui = {};
        ui.answers = {true};
        if (test.nukeAnswer) {
            // Answers are used in order: the first is for the move to the trash, this one for
            // deleting for good.
            ui.answers.push_back(*test.nukeAnswer);
        }
        EXPECT_EQ(Delete({OnC("dir")}, test.flags) == 0, test.deleted);
        EXPECT_EQ(Exists("dir/sub/b.txt"), !test.deleted);
        EXPECT_EQ(records.at(0).outcome, test.outcome);
        // Two questions when the user is offered a permanent delete, one when the failure is
        // reported instead.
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
    // The pair is an error number and how often it strikes; -1 makes the trash fail on every try.
    io.trash = {EACCES, -1};
    io.trashResult = platform::host::TrashResult::Failed;
    ui.answers = {true};
    // Retry leads to a second attempt, which fails the same way and is then skipped: two errors
    // and two trash calls in all.
    ui.errorAnswers = {ErrorAnswer::Retry, ErrorAnswer::Skip};
    EXPECT_NE(Delete({OnC("locked.txt")}), 0);
    EXPECT_EQ(ui.errors,
              std::vector<std::string>(2, texts::DeleteError("locked.txt", texts::ReasonOf(EACCES))));
    EXPECT_EQ(io.trashCalls, 2);
    EXPECT_TRUE(Exists("locked.txt"));
    // Skipping after an error counts as the user declining the entry, not as Failed.
    EXPECT_EQ(records[0].outcome, EntryOutcome::Declined);
}

// Makes the unlink of b.txt fail, deep inside the first entry, and follows each answer. Retry with
// one failure succeeds on the second try. Skip leaves b.txt and the folders above it but goes on
// with everything else. Cancel stops before the next entry, after.txt.
TEST_F(DeleteTest, ErrorsInsideAFolderKeepWhatCouldNotBeDeleted) {
    struct Case {
        ErrorAnswer answer;
        // How many times the unlink fails; -1 means every time.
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
        // Limits the fault to this name, so a.txt and after.txt can still be deleted.
        io.unlinkName = "b.txt";
        io.unlink = {EACCES, test.times};
        EXPECT_EQ(Delete({OnC("dir"), OnC("after.txt")}, kShiftDeleteFlags) == 0, test.gone);
        // Exactly one error in each case: after Retry the second attempt succeeds, and Skip or
        // Cancel ends the matter.
        EXPECT_EQ(ui.errors, std::vector<std::string>{texts::DeleteError("b.txt", texts::ReasonOf(EACCES))});
        EXPECT_EQ(Exists("dir/sub/b.txt"), !test.gone);
        EXPECT_EQ(Exists("dir/sub"), !test.gone); // a folder holding what stays, stays
        // Nothing is claimed about a.txt after a Cancel, as it may or may not have been reached
        // before b.txt.
        if (test.answer != ErrorAnswer::Cancel) {
            EXPECT_FALSE(Exists("dir/a.txt")); // the rest of the folder goes on
        }
        EXPECT_EQ(records[0].outcome, test.outcome);
        // The second entry shows whether the operation went on: it survives only a Cancel.
        EXPECT_EQ(Exists("after.txt"), test.answer == ErrorAnswer::Cancel);
        // Resetting ui does not touch io, so the fault has to be lifted separately.
        io.unlink = {};
    }
}

TEST_F(DeleteTest, ALinkIsDeletedNotWhatItPointsTo) {
    MakeTree("real");
    // A link to a folder is the risky kind: walking into it would empty "real".
    std::filesystem::create_directory_symlink(Host("real"), Host("link"));
    ui.answers = {true};
    EXPECT_EQ(Delete({OnC("link")}, kShiftDeleteFlags), 0);
    EXPECT_FALSE(Exists("link"));
    EXPECT_EQ(Read("real/sub/b.txt"), "b");
}

// Mixes seven entries that must be refused with one that may go. Each refusal is reported with its
// own reason, and ok.txt is still deleted.
TEST_F(DeleteTest, RootsDrivesHomeAndVirtualItemsAreNeverDeleted) {
    temp.WriteFile("users/me/notes.txt", "n");
    temp.WriteFile("stick/video.mp4", "v");
    temp.WriteFile("ok.txt", "ok");
    // Makes users/me the home folder for this test, which puts "users" above it. Must be set
    // before Delete is called.
    fakes::ScopedEnv home("HOME", Host("users/me").string());
    const std::string virtualItem = "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
    ui.answers = {true};
    // One Skip for each of the seven refusals, so that the operation reaches ok.txt.
    ui.errorAnswers.assign(7, ErrorAnswer::Skip);

    // "stick" is the root of R: reached by way of C:, so comparing the text of the paths would not
    // catch it. "USERS" differs from the folder on disk in case and must still be recognised as
    // holding the home folder.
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
    // Seven of the eight entries are refused first, so one is left and the question names it
    // instead of counting.
    EXPECT_EQ(ui.questions[0].text, "'ok.txt' を削除しますか?");
    EXPECT_FALSE(Exists("ok.txt"));
    EXPECT_EQ(Read("users/me/notes.txt"), "n");
    EXPECT_EQ(Read("stick/video.mp4"), "v");
    // Records follow the order of the entries and errors the order of refusal, so one index serves
    // both. The loop stops before the last record, ok.txt, which has no error.
    for (size_t i = 0; i + 1 < records.size(); ++i) {
        EXPECT_EQ(records[i].outcome, EntryOutcome::Failed) << records[i].source;
        EXPECT_EQ(records[i].reason, ui.errors[i]);
    }
    EXPECT_EQ(records.back().outcome, EntryOutcome::Done);
}

TEST_F(DeleteTest, AFolderHoldingAnotherDrivesFolderIsNeverDeleted) {
    temp.WriteFile("media/card/photo.jpg", "p");
    // Makes media/card the root of a second drive, so deleting "media" would take that drive's
    // contents with it.
    volumes.Add('S', platform::DRIVE_REMOVABLE, Host("media/card").string());
    ui.errorAnswers = {ErrorAnswer::Skip};
    EXPECT_NE(Delete({OnC("media")}, kShiftDeleteFlags), 0);
    EXPECT_EQ(ui.errors, std::vector<std::string>{texts::DeleteError("media", texts::kHoldsDrive)});
    // With the only entry refused there is nothing left to confirm.
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(Read("media/card/photo.jpg"), "p");
}

// Checks made before the question may no longer hold after it. In each case the path still exists
// when the answer comes but leads to something else, so the entry must fail while other.txt, which
// nobody touched, goes through.
TEST_F(DeleteTest, WhatIsRemovedIsWhatWasConfirmed) {
    // Each case meddles with "dir/d/me" while the question is open; the home folder is "users/me".
    struct Case {
        const char* name;
        unsigned flags;
        std::function<void(const std::filesystem::path& root)> meddle;
        std::vector<std::string> kept; ///< below the case's folder, afterwards
    };
    namespace fs = std::filesystem;
    const Case cases[] = {
        {"its folder swapped for a link to the folder holding the home folder",
         kShiftDeleteFlags,
         [](const fs::path& root) {
             // Afterwards dir/d/me resolves to users/me, the home folder, although the path itself
             // reads the same as before.
             fs::rename(root / "dir/d", root / "dir/d.old");
             fs::create_directory_symlink(root / "users", root / "dir/d");
         },
         {"users/me/notes.txt", "dir/d.old/me/mine.txt"}},
        {"the same, to the trash",
         optest::kDropFlags,
         [](const fs::path& root) {
             // The trash route needs the same check: handing over the old path would move the home
             // folder.
             fs::rename(root / "dir/d", root / "dir/d.old");
             fs::create_directory_symlink(root / "users", root / "dir/d");
         },
         {"users/me/notes.txt", "dir/d.old/me/mine.txt"}},
        {"itself swapped for a link to the home folder",
         kShiftDeleteFlags,
         [](const fs::path& root) {
             // Here the last part of the path is the link. It is not the folder the user
             // confirmed, so even the link itself must stay.
             fs::rename(root / "dir/d/me", root / "dir/d/me.old");
             fs::create_directory_symlink(root / "users/me", root / "dir/d/me");
         },
         {"users/me/notes.txt", "dir/d/me", "dir/d/me.old/mine.txt"}},
        {"itself replaced by another folder of its name",
         kShiftDeleteFlags,
         [](const fs::path& root) {
             // No link is involved: a real folder with the same name takes the place of the old
             // one. Comparing names or types would not notice it.
             fs::rename(root / "dir/d/me", root / "dir/d/me.old");
             fakes::WriteBytes(root / "dir/d/me/new.txt", "new");
         },
         {"dir/d/me/new.txt", "dir/d/me.old/mine.txt"}},
    };
    int number = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case gets its own folder (case1/, case2/ and so on), so links and renamed folders
        // from one case cannot disturb the next.
        const std::string root = "case" + std::to_string(++number) + "/";
        temp.WriteFile(root + "users/me/notes.txt", "n");
        temp.WriteFile(root + "dir/d/me/mine.txt", "m");
        temp.WriteFile(root + "other.txt", "o");
        fakes::ScopedEnv home("HOME", Host(root + "users/me").string());
        ui = {};
        // Set by hand because io is not replaced along with ui; otherwise trashedPaths would still
        // hold an earlier case's path.
        io.trashCalls = 0;
        io.trashedPaths.clear();
        io.trash = {0, -1};
        io.trashResult = platform::host::TrashResult::Done; // the trash is told, and moves nothing
        ui.answers = {true};
        ui.errorAnswers = {ErrorAnswer::Skip};
        // The function captures test and root by reference, which is fine as it runs during the
        // Delete below.
        MeddlingUi meddling(ui, [&] { test.meddle(Host(root)); });
        // Delete now talks to the meddling dialogs, which pass everything on to ui, so the checks
        // can still read ui.
        shownTo = &meddling;

        EXPECT_NE(Delete({OnC(root + "dir/d/me"), OnC(root + "other.txt")}, test.flags), 0);

        EXPECT_EQ(ui.errors, std::vector<std::string>{texts::DeleteError("me", texts::kLeadsElsewhere)});
        EXPECT_EQ(records.at(0).outcome, EntryOutcome::Failed);
        for (const std::string& kept : test.kept) {
            EXPECT_TRUE(Exists(root + kept)) << kept;
        }
        // The rest goes on.
        EXPECT_EQ(records.at(1).outcome, EntryOutcome::Done);
        // The fake trash leaves files where they are, so a trashed file is recognised by the path
        // handed over, not by its absence.
        if (test.flags == optest::kDropFlags) {
            EXPECT_EQ(io.trashedPaths, std::vector<std::string>{Host(root + "other.txt").string()});
        } else {
            EXPECT_FALSE(Exists(root + "other.txt"));
        }
        // meddling ends with this iteration, so the pointer must go back to ui before that.
        shownTo = &ui;
    }
}

TEST_F(DeleteTest, ItemsAreRemovedThroughTheFoldersTheyLieInNotThroughLinks) {
    // Asked for through a link to its folder, an item is found where it really lies, and the trash is
    // handed that path.
    temp.WriteFile("real/x.txt", "x");
    temp.WriteFile("real/y.txt", "y");
    // Both deletions go through this link: x.txt to the trash, y.txt for good.
    std::filesystem::create_directory_symlink(Host("real"), Host("via"));
    io.trash = {0, -1};
    io.trashResult = platform::host::TrashResult::Done;
    ui.answers = {true, true};
    EXPECT_EQ(Delete({OnC("via/x.txt")}), 0);
    EXPECT_EQ(io.trashedPaths, std::vector<std::string>{Host("real/x.txt").string()});
    EXPECT_EQ(Delete({OnC("via/y.txt")}, kShiftDeleteFlags), 0);
    EXPECT_FALSE(Exists("real/y.txt"));
    // Only the item goes; the link used to reach it stays.
    EXPECT_TRUE(Exists("via"));
}

// FOF_NOCONFIRMATION means no question and no error dialog can be shown. An entry meant for the
// trash that cannot go there is then left in place as NotTrashed, with the reason in its record.
// Permanent deletion happens only when the flags asked for it.
TEST_F(DeleteTest, WithNobodyToAskNothingGoesForGoodUnlessThatWasAskedFor) {
    struct Case {
        const char* name;
        std::string location;
        std::string file;
        unsigned flags;
        std::optional<platform::host::TrashResult> trash; // nullopt: no move to the trash expected
        EntryOutcome outcome;
    };
    const Case cases[] = {
        {"a stick has no trash", OnR("clip.mp4"), "stick/clip.mp4", optest::kDropFlags, std::nullopt,
         EntryOutcome::NotTrashed},
        {"a drive whose trash cannot take it", OnC("a.txt"), "a.txt", optest::kDropFlags,
         platform::host::TrashResult::NotSupported, EntryOutcome::NotTrashed},
        {"a drive with a trash", OnC("b.txt"), "b.txt", optest::kDropFlags, platform::host::TrashResult::Done,
         EntryOutcome::Done},
        {"for good on a stick", OnR("c.mp4"), "stick/c.mp4", kShiftDeleteFlags, std::nullopt,
         EntryOutcome::Done},
        {"for good on a drive", OnC("d.txt"), "d.txt", kShiftDeleteFlags, std::nullopt, EntryOutcome::Done},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        temp.WriteFile(test.file, "data");
        ui = {};
        io.trashCalls = 0;
        io.trash = {EOPNOTSUPP, -1};
        // Where no move to the trash is expected the fake would refuse one; the call count below
        // shows it was not even tried.
        io.trashResult = test.trash.value_or(platform::host::TrashResult::NotSupported);

        const int result = Delete({test.location}, test.flags | platform::FOF_NOCONFIRMATION);

        EXPECT_EQ(result == 0, test.outcome == EntryOutcome::Done);
        EXPECT_TRUE(ui.questions.empty());
        EXPECT_TRUE(ui.errors.empty());
        // A stick and a permanent delete must bypass the trash altogether.
        EXPECT_EQ(io.trashCalls, test.trash ? 1 : 0);
        EXPECT_EQ(records.at(0).outcome, test.outcome);
        // A Done by way of the trash leaves the file on disk, since the fake moves nothing; only a
        // Done without the trash removes it.
        const bool deletedHere = test.outcome == EntryOutcome::Done && !test.trash;
        EXPECT_EQ(Exists(test.file), !deletedHere);
        if (test.outcome == EntryOutcome::NotTrashed) {
            // For "stick/clip.mp4" the slash is at 5, so the name starts at 6. For "a.txt" rfind
            // gives npos, and adding 1 wraps to 0, which keeps the whole name.
            const std::string name = test.file.substr(test.file.rfind('/') + 1);
            EXPECT_EQ(records[0].reason, texts::DeleteError(name, texts::kCannotTrash));
            EXPECT_TRUE(aborted);
        }
    }
}

// The question has to match what the user sees: hidden entries are deleted along with the rest but
// not counted, and a shown name replaces the file name. In the last case the video does not exist,
// so only its hidden thumbnail remains, and the question names that file rather than nothing.
TEST_F(DeleteTest, TheQuestionSpeaksOfWhatTheListShows) {
    temp.WriteFile("stick/M4V00001.MP4", "video");
    temp.WriteFile("stick/M4V00001.THM", "thumb");
    temp.WriteFile("stick/M4V00002.MP4", "video");
    temp.WriteFile("stick/M4V00002.THM", "thumb");
    temp.WriteFile("clip.MP4", "video");
    temp.WriteFile("clip.THM", "thumb");
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        unsigned flags;
        // Indexes refer to the entries of the same case.
        ListedAs listed;
        std::string question;
    };
    const Case cases[] = {
        {"a video with its thumbnail, by its title",
         {OnR("M4V00001.MP4"), OnR("M4V00001.THM")},
         optest::kDropFlags,
         ListedAs({1}, {{0, "運動会.MP4"}}),
         "'運動会.MP4' を削除しますか?"},
        {"the same where the trash takes it",
         {OnC("clip.MP4"), OnC("clip.THM")},
         optest::kDropFlags,
         ListedAs({1}, {{0, "運動会.MP4"}}),
         "'運動会.MP4' をごみ箱に移しますか?"},
        {"a video shown by its own name",
         {OnR("M4V00001.MP4"), OnR("M4V00001.THM")},
         kShiftDeleteFlags,
         ListedAs({1}, {}),
         "'M4V00001.MP4' を削除しますか?"},
        {"two videos with their thumbnails",
         {OnR("M4V00001.MP4"), OnR("M4V00002.MP4"), OnR("M4V00001.THM"), OnR("M4V00002.THM")},
         optest::kDropFlags,
         ListedAs({2, 3}, {{0, "a.MP4"}, {1, "b.MP4"}}),
         "これらの 2 個の項目を削除しますか?"},
        {"a thumbnail whose video cannot be deleted",
         {OnR("M4V00009.MP4"), OnR("M4V00001.THM")},
         optest::kDropFlags,
         ListedAs({1}, {{0, "運動会.MP4"}}),
         "'M4V00001.THM' を削除しますか?"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ui = {};
        // Used only by the case with the missing video, whose error comes before the question.
        ui.errorAnswers = {ErrorAnswer::Skip};
        // Points into the cases array, so it must be cleared before the test returns.
        listed = &test.listed;
        EXPECT_NE(Delete(test.entries, test.flags), 0); // answered no
        ASSERT_EQ(ui.questions.size(), 1u);
        EXPECT_EQ(ui.questions[0].text, test.question);
        EXPECT_EQ(ui.questions[0].kind, Question::ConfirmDelete);
    }
    listed = nullptr;
    // Every case was answered no, so one set of files serves them all and is still complete.
    EXPECT_EQ(Names("stick"),
              (std::vector<std::string>{"M4V00001.MP4", "M4V00001.THM", "M4V00002.MP4", "M4V00002.THM"}));
}

} // namespace
