/*
 * Checks copying, renaming, deleting and name look-up against real FAT and exFAT file systems
 * mounted through FUSE. A test lays out files on the host, queues the answers its dialogs will
 * give, runs the operation through FileOperationWorld and then compares the errors shown, the
 * records and what is on the stick. FatTest leaves mounting to each test, since size, place and
 * write access differ; ExFatTest mounts one image in SetUp. Where FUSE or its programs are
 * missing, the tests are skipped instead of failing.
 */
#include "platform/Files.h"
#include "platform/linux/FolderIndex.h"
#include "platform/linux/OperationTexts.h"
#include "platform/linux/TargetFileSystem.h"
#include "tests/platform/FatImage.h"
#include "tests/platform/FileOperationWorld.h"

#include <cerrno>
#include <functional>

namespace {

using platform::EntryOutcome;
using platform::ErrorAnswer;
namespace texts = platform::host::texts;

// Passes every call on to the scripted dialogs, and lets a test look around when an error is shown.
class WatchingUi final : public platform::IFileOperationUi {
public:
    WatchingUi(platform::IFileOperationUi& inner, std::function<void()> onError)
        : m_inner(inner), m_onError(std::move(onError)) {}
    bool Ask(platform::Question kind, std::string_view text) override { return m_inner.Ask(kind, text); }
    ErrorAnswer ReportError(std::string_view message, bool canRetry) override {
        // Runs before the dialog is answered, so the callback sees the folders exactly as they are
        // when the error comes up.
        m_onError();
        return m_inner.ReportError(message, canRetry);
    }
    void BeginProgress(unsigned wFunc, uint64_t total) override { m_inner.BeginProgress(wFunc, total); }
    void UpdateProgress(std::string_view name, uint64_t done) override { m_inner.UpdateProgress(name, done); }
    void EndProgress() override { m_inner.EndProgress(); }
    bool CancelRequested() override { return m_inner.CancelRequested(); }

private:
    // Held by reference: the wrapped dialogs must outlive this object.
    platform::IFileOperationUi& m_inner;
    std::function<void()> m_onError;
};

// The one-file case below takes its expected size from this rounding; the other two cases count
// their clusters by hand.
uint64_t SpaceFor(uint64_t size, const platform::host::TargetFacts& facts) {
    return platform::host::SpaceForFile(size, facts);
}

class FatTest : public optest::FileOperationWorld {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so the tests can rely on the
        // programs being there.
        if (std::string why = optest::FatImage::Unavailable(); !why.empty()) {
            GTEST_SKIP() << "no FAT file system without the kernel: " << why;
        }
    }

    /// Mounts a FAT image of the given size on "fat" and makes it drive F (removable).
    bool MountStick(unsigned kilobytes, bool readOnly = false) {
        // The image file lies beside the mount point, not in it. The mount is below the temporary
        // folder, so a test reaches the same files on the host as "fat/..." and through the
        // operation as "F:\...".
        m_image = std::make_unique<optest::FatImage>(temp.MakeDir("image"), Host("fat"), kilobytes, readOnly);
        volumes.Add('F', platform::DRIVE_REMOVABLE, Host("fat").string());
        return m_image->Mounted();
    }

    // A member of the derived class, so it is destroyed, and the image unmounted, before the base
    // class's `temp`.
    std::unique_ptr<optest::FatImage> m_image;
};

TEST_F(FatTest, TheMountTableTellsFat) {
    ASSERT_TRUE(MountStick(4096));
    const auto facts = platform::host::FactsOfFolder(Host("fat").string(), platform::host::CurrentMounts());
    EXPECT_EQ(facts.fat, platform::host::FatKind::Fat);
    // The stick is mounted below this folder, yet must not change what is said of the folder
    // itself.
    EXPECT_EQ(platform::host::FactsOfFolder(temp.Path().string(), platform::host::CurrentMounts()).fat,
              platform::host::FatKind::None);
}

TEST_F(FatTest, WhatFatCannotHoldIsNamedBeforeAnythingIsWritten) {
    ASSERT_TRUE(MountStick(4096));
    temp.WriteFile("src/ok.txt", "ok");
    temp.WriteFile("src/a?b.txt", "q");
    temp.WriteFile("src/big.bin", "");
    // FAT keeps a file's size in 32 bits, so the largest file has 4294967295 bytes and this one,
    // 4294967296, is one too many. It would not fit on the 4 MB stick either, but the error has to
    // name the size limit.
    std::filesystem::resize_file(Host("src/big.bin"), uint64_t{4} << 30); // sparse: costs nothing
    temp.WriteFile("src/dir/c:d.txt", "c");
    temp.WriteFile("src/dir/fine.txt", "f");
    bool wroteBeforeAnError = false;
    // Looked at for each of the errors and never reset, so one file written before any of them is
    // enough to fail the test.
    WatchingUi watching(ui, [&] { wroteBeforeAnError = wroteBeforeAnError || !Names("fat").empty(); });
    shownTo = &watching;
    // One answer for each of the three names that are refused.
    ui.errorAnswers.assign(3, ErrorAnswer::Skip);

    // The result is not 0 although ok.txt and fine.txt are copied: one refused entry is enough.
    EXPECT_NE(Copy({OnC("src/ok.txt"), OnC("src/a?b.txt"), OnC("src/big.bin"), OnC("src/dir")}, "F:\\"), 0);

    EXPECT_FALSE(wroteBeforeAnError);
    EXPECT_EQ(ui.errors,
              (std::vector<std::string>{texts::CopyError("a?b.txt", texts::kForbiddenCharacters),
                                        texts::CopyError("big.bin", texts::kTooLargeForFat),
                                        texts::CopyError("c:d.txt", texts::kForbiddenCharacters)}));
    EXPECT_EQ(Names("fat"), (std::vector<std::string>{"dir", "ok.txt"}));
    EXPECT_EQ(Read("fat/dir/fine.txt"), "f");
    EXPECT_EQ(records[0].outcome, EntryOutcome::Done);
    EXPECT_EQ(records[1].outcome, EntryOutcome::Failed);
    EXPECT_EQ(records[2].outcome, EntryOutcome::Failed);
    // There is one record for each source, not for each file inside it: the folder counts as
    // failed because of c:d.txt, though it was made and fine.txt is in it.
    EXPECT_EQ(records[3].outcome, EntryOutcome::Failed);
    EXPECT_EQ(records[3].reason, ui.errors[2]);
    EXPECT_EQ(records[3].written, "F:\\dir");
    EXPECT_EQ(ui.lastProgressBytes, 3u); // "ok" and "f": the refused files are not counted
}

// The stick fills up while the copy runs (another program writes to it): what was copied stays.
TEST_F(FatTest, AStickThatFillsUpDuringTheCopyKeepsWhatWasCopied) {
    // The sources need about 210 KB of a 1 MB stick, so the check made before copying passes and
    // the shortage shows only while writing.
    ASSERT_TRUE(MountStick(1024));
    temp.WriteFile("src/small.txt", optest::Pattern(10 << 10));
    temp.WriteFile("src/big.bin", optest::Pattern(200 << 10));
    temp.WriteFile("src/after.txt", "after");
    ui.errorAnswers = {ErrorAnswer::Skip};
    bool filled = false;
    io.afterWrite = [&](uint64_t written) {
        // 10240 bytes is the size of small.txt, so the stick fills only after that much has been
        // written. `filled` lets it happen once.
        if (!filled && written >= (10 << 10)) {
            filled = true;
            const uint64_t free = platform::host::FreeBytesOf(Host("fat").string()).value_or(0);
            // Leaves 8 KB free: too little for the 200 KB of big.bin, enough for the 5 bytes of
            // after.txt.
            fakes::WriteBytes(Host("fat/filler"), std::string(free - (8 << 10), 'f'));
        }
    };

    EXPECT_NE(Copy({OnC("src/small.txt"), OnC("src/big.bin"), OnC("src/after.txt")}, "F:\\"), 0);

    // The kernel's vfat says ENOSPC; fusefat says EPERM. Either way the file is named.
    ASSERT_TRUE(filled);
    ASSERT_EQ(ui.errors.size(), 1u) << testing::PrintToString(ui.errors);
    // A match at position 0 means "starts with": only the part naming the file is compared, since
    // the reason depends on the driver.
    EXPECT_EQ(ui.errors[0].rfind(texts::CopyError("big.bin", ""), 0), 0u);
    // big.bin is absent: the part already written must be taken away again, and the copy must go
    // on to after.txt.
    EXPECT_EQ(Names("fat"), (std::vector<std::string>{"after.txt", "filler", "small.txt"}));
    EXPECT_EQ(Read("fat/small.txt"), optest::Pattern(10 << 10));
    EXPECT_EQ(Read("fat/after.txt"), "after");
    // An error in the middle of writing that is answered with Skip is recorded as Declined, while
    // entries refused before the copy starts are recorded as Failed.
    EXPECT_EQ(records[1].outcome, EntryOutcome::Declined);
    EXPECT_EQ(records[2].outcome, EntryOutcome::Done);
    EXPECT_TRUE(NoTemporaryFiles());
}

// What will not fit is known before anything is written: the sizes are added up, each file and folder
// rounded up to what it takes on FAT, and compared with the free space; the user is told both.
TEST_F(FatTest, WhatCannotFitIsRefusedBeforeAnythingIsWritten) {
    ASSERT_TRUE(MountStick(1024));
    const auto facts = platform::host::FactsOfFolder(Host("fat").string(), platform::host::CurrentMounts());
    // All amounts below are multiples of the cluster size, so an unknown size of 0 would make the
    // cases meaningless.
    ASSERT_GT(facts.clusterBytes, 0u);
    const uint64_t free = platform::host::FreeBytesOf(Host("fat").string()).value_or(0);
    // Leaves exactly 20 clusters; with clusters of 2048 bytes, for instance, that is 40960 bytes.
    // The check of `left` below makes sure the filler took just what was planned.
    fakes::WriteBytes(Host("fat/filler"), std::string(free - 20 * facts.clusterBytes, 'f'));
    const uint64_t left = platform::host::FreeBytesOf(Host("fat").string()).value_or(0);
    ASSERT_EQ(left, 20 * facts.clusterBytes);
    temp.WriteFile("src/big.bin", optest::Pattern(left + 1));
    for (int i = 0; i < 20; ++i) {
        temp.WriteFile("src/many/f" + std::to_string(i) + ".txt",
                       "1"); // 20 bytes, 21 clusters with the folder
    }
    temp.WriteFile("src/fits.txt", optest::Pattern(left));
    // Each case asks for one cluster more than the 20 that are free. In the second, 20 files take
    // a cluster each and their folder the 21st; in the third, fits.txt takes all 20 and f0.txt one
    // more.
    const struct {
        const char* why;
        std::vector<std::string> sources;
        uint64_t needed;
    } cases[] = {
        {"one file larger than the space", {OnC("src/big.bin")}, SpaceFor(left + 1, facts)},
        {"small files that fit by their bytes, not by their clusters",
         {OnC("src/many")},
         21 * facts.clusterBytes},
        {"two that fit alone", {OnC("src/fits.txt"), OnC("src/many/f0.txt")}, left + facts.clusterBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ui.errors.clear();
        // One answer is enough, because the shortage is reported once for the whole list and not
        // for each source.
        ui.errorAnswers = {ErrorAnswer::Skip};
        EXPECT_NE(Copy(c.sources, "F:\\"), 0);
        const std::string message = texts::CopyIntoError("F:\\", texts::NotEnoughSpace(c.needed, left));
        EXPECT_EQ(ui.errors, std::vector<std::string>{message});
        ASSERT_EQ(records.size(), c.sources.size());
        // Every source gets the same reason and no written location, even one that would have
        // fitted alone.
        for (const auto& record : records) {
            EXPECT_EQ(record.outcome, EntryOutcome::Failed);
            EXPECT_EQ(record.reason, message);
            EXPECT_EQ(record.written, "");
        }
        EXPECT_EQ(Names("fat"), std::vector<std::string>{"filler"});
        EXPECT_TRUE(ui.progressBegun.empty());
    }
    // Holds over all three cases. The filler was written past `io`, so it does not count here.
    EXPECT_EQ(io.bytesWritten, 0u);
    // What fits is copied.
    ui.errors.clear();
    // fits.txt needs exactly the 20 clusters that are free: the check must refuse only what is
    // larger than the space, not what equals it.
    EXPECT_EQ(Copy({OnC("src/fits.txt")}, "F:\\"), 0);
    EXPECT_EQ(Read("fat/fits.txt"), optest::Pattern(left));
}

TEST_F(FatTest, AReadOnlyStickRefusesWithAClearMessage) {
    ASSERT_TRUE(MountStick(1024, true));
    temp.WriteFile("src/a.txt", "a");
    ui.errorAnswers = {ErrorAnswer::Skip};
    EXPECT_NE(Copy({OnC("src/a.txt")}, "F:\\"), 0);
    // The user sees the system's own reason for EROFS, not a message about space or names.
    EXPECT_EQ(ui.errors, std::vector<std::string>{texts::CopyError("a.txt", texts::ReasonOf(EROFS))});
    EXPECT_EQ(Read("src/a.txt"), "a");
    EXPECT_TRUE(Names("fat").empty());
}

// fusefat stores ASCII names only, so the Japanese collision names are checked on other file systems;
// here the case rules are, through the names a copy and a rename may not take.
TEST_F(FatTest, NamesIgnoreCaseOnTheStick) {
    ASSERT_TRUE(MountStick(4096));
    temp.WriteFile("fat/CLIP.MP4", "old");
    temp.WriteFile("src/clip.mp4", "new");
    temp.WriteFile("src/other.mp4", "other");
    ui.errorAnswers = {ErrorAnswer::Skip};
    // Without FOF_RENAMEONCOLLISION, which the default flags contain, a name already taken is an
    // error instead of a reason to pick a new name.
    EXPECT_NE(Copy({OnC("src/clip.mp4"), OnC("src/other.mp4")}, "F:\\", platform::FOF_ALLOWUNDO), 0);
    EXPECT_EQ(ui.errors, std::vector<std::string>{texts::CopyError("clip.mp4", texts::ReasonOf(EEXIST))});
    EXPECT_EQ(records[1].written, "F:\\other.mp4");

    // A rename that only changes case goes through; one onto another file's name in another case
    // does not, and both files stay as they were.
    EXPECT_TRUE(platform::RenameNoReplace("F:\\other.mp4", "F:\\Other.MP4"));
    // The file is called Other.MP4 by now: the source is found in any case, and the name ends up
    // as the target spells it.
    EXPECT_TRUE(platform::RenameNoReplace("F:\\OTHER.mp4", "F:\\OTHER.MP4"));
    EXPECT_FALSE(platform::RenameNoReplace("F:\\other.mp4", "F:\\clip.mp4"));
    EXPECT_EQ(Names("fat"), (std::vector<std::string>{"CLIP.MP4", "OTHER.MP4"}));
    EXPECT_EQ(Read("fat/OTHER.MP4"), "other");
    EXPECT_EQ(Read("fat/CLIP.MP4"), "old");
}

// FAT matches names without regard to case itself, through FUSE too: its own look-up answers, and no
// folder of the stick is read for it.
TEST_F(FatTest, TheStickAnswersLookUpsItself) {
    ASSERT_TRUE(MountStick(4096));
    temp.WriteFile("fat/CLIP.MP4", "x");
    const std::string stick = Host("fat").string();
    platform::host::FolderIndex index;
    EXPECT_TRUE(platform::host::FileSystemIgnoresCase(stick));
    EXPECT_TRUE(index.IgnoresCase(stick));
    EXPECT_FALSE(index.IgnoresCase(temp.Path().string()));
    // The answer is the name as asked, not the stored CLIP.MP4: the file system only confirms that
    // it exists, and no listing is there to give the stored spelling.
    EXPECT_EQ(index.Find(stick, "clip.mp4"), "clip.mp4");
    EXPECT_EQ(index.Find(stick, "other.mp4"), std::nullopt);
    // The real proof: both look-ups, the hit and the miss, were answered without listing the
    // folder.
    EXPECT_EQ(index.FolderReads(), 0u);
}

TEST_F(FatTest, MountPointsAreNeverDeleted) {
    // Mounted by hand instead of with MountStick, because the mount has to lie inside an ordinary
    // folder of drive C.
    m_image = std::make_unique<optest::FatImage>(temp.MakeDir("image"), Host("outer/mnt"), 1024);
    ASSERT_TRUE(m_image->Mounted());
    temp.WriteFile("outer/mnt/keep.txt", "k");
    ui.errorAnswers = {ErrorAnswer::Skip, ErrorAnswer::Skip};
    // The mount point itself and the folder above it are both refused, each with its own reason;
    // deleting the outer folder must not reach through into the stick.
    EXPECT_NE(Delete({OnC("outer/mnt"), OnC("outer")}, optest::kShiftDeleteFlags), 0);
    EXPECT_EQ(ui.errors, (std::vector<std::string>{texts::DeleteError("mnt", texts::kMountPoint),
                                                   texts::DeleteError("outer", texts::kHoldsMountPoint)}));
    // The refusal comes before any confirmation: nobody is asked about a delete that will not
    // happen.
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(Read("outer/mnt/keep.txt"), "k");
}

} // namespace

namespace {

class ExFatTest : public optest::FileOperationWorld {
protected:
    void SetUp() override {
        if (std::string why = optest::ExFatImage::Unavailable(); !why.empty()) {
            GTEST_SKIP() << "no exFAT file system here: " << why;
        }
        // Unlike in FatTest, a mount that does not come up skips the test, because Unavailable()
        // finding the programs does not prove that the driver works here.
        m_image = std::make_unique<optest::ExFatImage>(temp.MakeDir("image"), Host("exfat"), 16);
        if (!m_image->Mounted()) {
            GTEST_SKIP() << "the exFAT image could not be mounted";
        }
        volumes.Add('E', platform::DRIVE_REMOVABLE, Host("exfat").string());
    }

    std::unique_ptr<optest::ExFatImage> m_image;
};

// exfat-fuse mounts as "fuseblk", which names no file system: the device's own first sector tells.
TEST_F(ExFatTest, AFuseblkMountIsKnownByItsDevice) {
    const auto facts = platform::host::FactsOfFolder(Host("exfat").string(), platform::host::CurrentMounts());
    EXPECT_EQ(facts.fat, platform::host::FatKind::ExFat);
    EXPECT_TRUE(platform::host::FileSystemIgnoresCase(Host("exfat").string()));
}

TEST_F(ExFatTest, CollisionNamesAndForbiddenNamesOnTheStick) {
    temp.WriteFile("exfat/CLIP.MP4", "old");
    temp.WriteFile("src/clip.mp4", "new");
    temp.WriteFile("src/a|b.mp4", "bar");
    ui.errorAnswers = {ErrorAnswer::Skip};
    // The default flags rename on collision, so clip.mp4, which meets CLIP.MP4, gets a new name
    // without an error. The single Skip is for the name with a bar.
    EXPECT_NE(Copy({OnC("src/clip.mp4"), OnC("src/a|b.mp4")}, "E:\\"), 0);
    EXPECT_EQ(ui.errors, std::vector<std::string>{texts::CopyError("a|b.mp4", texts::kForbiddenCharacters)});
    EXPECT_EQ(records[0].written, "E:\\clip - コピー.mp4");
    EXPECT_EQ(Read("exfat/clip - コピー.mp4"), "new");
    EXPECT_EQ(Read("exfat/CLIP.MP4"), "old");
    EXPECT_TRUE(platform::RenameNoReplace("E:\\clip - コピー.mp4", "E:\\CLIP - コピー.MP4"));
    // Refused because clip.mp4 is CLIP.MP4 in another case; the rename before it only changed the
    // case of the file's own name.
    EXPECT_FALSE(platform::RenameNoReplace("E:\\CLIP - コピー.MP4", "E:\\clip.mp4"));
    // The space sorts before the dot, so the copy comes first.
    EXPECT_EQ(Names("exfat"), (std::vector<std::string>{"CLIP - コピー.MP4", "CLIP.MP4"}));
}

} // namespace
