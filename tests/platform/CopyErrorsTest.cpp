/*
 * Checks what a copy leaves behind when file calls fail. Five faults are crossed with the three
 * answers a user can give, which makes fifteen cases of one test; each lays out three files, arms
 * the fault and then looks at the files, the messages and the record of each entry. Further tests
 * cover the read-and-write path, a failure deep inside a folder, and the wording of sizes in
 * messages.
 */
#include "platform/linux/OperationTexts.h"
#include "tests/platform/FileOperationWorld.h"

#include <cerrno>
#include <ostream>

namespace {

using platform::EntryOutcome;
using platform::ErrorAnswer;
namespace texts = platform::host::texts;

// `error` is the errno the fault produces and from which the expected message is built; `arm` sets
// the fault up on the test's file layer.
struct Fault {
    const char* name;
    int error;
    void (*arm)(fakes::FailingFileIo& io);
};

// The byte limits of 1 MiB, 2 MiB and 512 KiB lie beyond the single byte of a.txt and within the 3
// MiB of b.bin, so it is the middle file that breaks off partway. The Retry case expects success
// after one message, so a fault must not strike again on the second attempt.
const Fault kFaults[] = {
    {"DiskFull", ENOSPC, [](fakes::FailingFileIo& io) { io.FailWritesAfter(1 << 20, ENOSPC); }},
    {"MediumPulledOut", EIO, [](fakes::FailingFileIo& io) { io.FailWritesAfter(2 << 20, EIO); }},
    {"ReadError", EIO,
     [](fakes::FailingFileIo& io) {
         // With copy_file_range refused, the data has to pass through read, where the next line's
         // fault waits.
         io.copyRange = {EXDEV, -1};
         io.FailReadsAfter(512 << 10, EIO);
     }},
    {"SourceUnreadable", EACCES,
     [](fakes::FailingFileIo& io) {
         io.openPathPart = "src/b.bin";
         io.open = {EACCES, 1};
     }},
    {"ReadOnlyTarget", EROFS,
     [](fakes::FailingFileIo& io) {
         io.openPathPart = "/dst/";
         io.open = {EROFS, 1, 1}; // a.txt is written, b.bin is not
     }},
};

struct Answer {
    const char* name;
    ErrorAnswer value;
};

const Answer kAnswers[] = {
    {"Retry", ErrorAnswer::Retry}, {"Skip", ErrorAnswer::Skip}, {"Cancel", ErrorAnswer::Cancel}};

// Test names and ctest's listing show these by name.
void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}
void PrintTo(const Answer& answer, std::ostream* out) {
    *out << answer.name;
}

class CopyErrorsTest : public optest::FileOperationWorld,
                       public ::testing::WithParamInterface<std::tuple<Fault, Answer>> {};

// Three files, the middle one failing: what the user answers decides its fate and the last one's; the
// first one stays copied whatever happens, and no partial file is left anywhere.
TEST_P(CopyErrorsTest, AnErrorIsShownAndNothingIsLost) {
    const auto& [fault, given] = GetParam();
    const ErrorAnswer answer = given.value;
    const std::string middle = optest::Pattern(3 << 20);
    temp.WriteFile("src/a.txt", "a");
    temp.WriteFile("src/b.bin", middle);
    temp.WriteFile("src/c.txt", "c");
    temp.MakeDir("dst");
    // The fault is armed after the files are laid out and just before the copy.
    fault.arm(io);
    ui.errorAnswers = {answer};

    const int result = Copy({OnC("src/a.txt"), OnC("src/b.bin"), OnC("src/c.txt")}, OnC("dst"));

    // One message whatever the answer: a retry that failed again would add a second.
    EXPECT_EQ(ui.errors, std::vector<std::string>{texts::CopyError("b.bin", texts::ReasonOf(fault.error))});
    EXPECT_EQ(Read("src/b.bin"), middle);
    EXPECT_EQ(Read("dst/a.txt"), "a");
    EXPECT_EQ(records[0].outcome, EntryOutcome::Done);
    EXPECT_TRUE(NoTemporaryFiles());
    switch (answer) {
    case ErrorAnswer::Retry:
        EXPECT_EQ(result, 0);
        EXPECT_EQ(Read("dst/b.bin"), middle);
        EXPECT_EQ(Read("dst/c.txt"), "c");
        EXPECT_EQ(records[1].outcome, EntryOutcome::Done);
        EXPECT_FALSE(aborted);
        break;
    case ErrorAnswer::Skip:
        // A skipped file still makes the whole operation return nonzero and count as aborted,
        // although c.txt is copied after it.
        EXPECT_NE(result, 0);
        EXPECT_EQ(Names("dst"), (std::vector<std::string>{"a.txt", "c.txt"}));
        EXPECT_EQ(records[1].outcome, EntryOutcome::Declined);
        // The record keeps the very text the user was shown.
        EXPECT_EQ(records[1].reason, ui.errors[0]);
        EXPECT_TRUE(records[1].written.empty());
        EXPECT_EQ(records[2].outcome, EntryOutcome::Done);
        EXPECT_TRUE(aborted);
        break;
    case ErrorAnswer::Cancel:
        EXPECT_NE(result, 0);
        EXPECT_EQ(Names("dst"), std::vector<std::string>{"a.txt"});
        EXPECT_EQ(records[1].outcome, EntryOutcome::Cancelled);
        // c.txt had no fault of its own, but Cancel ends the list, so it is recorded as cancelled
        // too.
        EXPECT_EQ(records[2].outcome, EntryOutcome::Cancelled);
        EXPECT_TRUE(aborted);
        break;
    }
}

// Joins both names, as in "DiskFullRetry". GoogleTest accepts letters, digits and underscores here
// and needs each name to be unique.
std::string CaseName(const ::testing::TestParamInfo<std::tuple<Fault, Answer>>& info) {
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(FaultsAndAnswers, CopyErrorsTest,
                         ::testing::Combine(::testing::ValuesIn(kFaults), ::testing::ValuesIn(kAnswers)),
                         CaseName);

class CopyFallbackTest : public optest::FileOperationWorld {};

TEST_F(CopyFallbackTest, WhereCopyFileRangeIsRefusedReadAndWriteDoTheSame) {
    // The extra 17 bytes make the length no round number, so a short last piece is copied too.
    const std::string data = optest::Pattern((5 << 20) + 17);
    temp.WriteFile("src/data.bin", data);
    temp.MakeDir("dst");
    io.copyRange = {EXDEV, -1};
    ASSERT_EQ(Copy({OnC("src/data.bin")}, OnC("dst")), 0);
    EXPECT_EQ(Read("dst/data.bin"), data);
    // Shows that the data did go through read, and in several pieces.
    EXPECT_GT(io.readCalls, 5);
    EXPECT_EQ(ui.lastProgressBytes, data.size());
}

TEST_F(CopyFallbackTest, AFailureInsideAFolderSkipsThatFileOnly) {
    temp.WriteFile("src/dir/1.txt", "1");
    temp.WriteFile("src/dir/2.txt", "2");
    temp.WriteFile("src/dir/3.txt", "3");
    temp.MakeDir("dst");
    io.openPathPart = "src/dir/2.txt";
    // Unlike the faults above, this one lasts: the retry fails as well, and the second answer,
    // Skip, is used.
    io.open = {EIO, -1};
    ui.errorAnswers = {ErrorAnswer::Retry, ErrorAnswer::Skip};
    EXPECT_NE(Copy({OnC("src/dir")}, OnC("dst")), 0);
    EXPECT_EQ(Names("dst/dir"), (std::vector<std::string>{"1.txt", "3.txt"}));
    EXPECT_EQ(ui.errors.size(), 2u); // shown again after the retry failed too
    // The folder is one entry of the list and has one record, so a single skipped file inside
    // makes the whole entry Declined, with that file's message as the reason.
    EXPECT_EQ(records[0].outcome, EntryOutcome::Declined);
    EXPECT_EQ(records[0].written, OnC("dst\\dir")); // the folder is there, with what could be copied
    EXPECT_EQ(records[0].reason, texts::CopyError("2.txt", texts::ReasonOf(EIO)));
}

} // namespace

namespace {

TEST(CopyTextsTest, SizesReadAsTheShellShowsThem) {
    // Sizes have three digits and are cut, not rounded: 10 * 1024 + 1023 bytes are 10.999 KB and
    // read "10.9 KB". From 1000 KB the next unit is used, since four digits would be needed: 1000
    // / 1024 is 0.976, shown as "0.97 MB".
    const struct {
        uint64_t bytes;
        const char* expected;
    } cases[] = {
        {0, "0 バイト"},          {1023, "1023 バイト"},          {1024, "1.00 KB"},
        {1536, "1.50 KB"},        {10 * 1024 + 1023, "10.9 KB"},  {999 * 1024, "999 KB"},
        {1000 * 1024, "0.97 MB"}, {uint64_t{5} << 30, "5.00 GB"}, {uint64_t{15} << 40, "15.0 TB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(texts::SizeText(c.bytes), c.expected) << c.bytes;
    }
    // Both sizes differ in their short form here. In the case below, 20481 and 20480 bytes would
    // both read "20.0 KB", and the message would seem to contradict itself.
    EXPECT_EQ(texts::NotEnoughSpace(3 << 20, 1 << 20),
              "ディスクの空き領域が不足しています (必要な領域: 3.00 MB、空き領域: 1.00 MB)");
    // Sizes that would read alike are given in bytes.
    EXPECT_EQ(texts::NotEnoughSpace(20481, 20480),
              "ディスクの空き領域が不足しています (必要な領域: 20,481 バイト、空き領域: 20,480 バイト)");
}

} // namespace
