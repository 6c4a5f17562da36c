// A copy writes under ".kolva-copy-PID-N.part" and holds a lock on that file; what a killed copy left
// is removed by the next copy into the folder, and nothing of a copy that still runs ever is.
#include "platform/linux/TemporaryFiles.h"

#include "platform/linux/CopyNames.h"
#include "tests/fakes/OwnProcess.h"
#include "tests/platform/FileOperationWorld.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using fakes::EndedProcess;
using platform::host::IsTemporaryName;

// Builds a name for any process and number, where TemporaryName can only give names of the running
// process.
std::string TemporaryOf(long pid, int n) {
    return ".kolva-copy-" + std::to_string(pid) + "-" + std::to_string(n) + ".part";
}

TEST(TemporaryNameTest, OnlyTheExactFormIsACopysTemporaryName) {
    // A name made here must be read back by the same rules, PID included, and a second call must
    // give another name, or two copies in one process would write to the same file.
    const std::string own = platform::host::TemporaryName();
    EXPECT_TRUE(IsTemporaryName(own));
    EXPECT_EQ(platform::host::ProcessOfTemporaryName(own), getpid());
    EXPECT_NE(platform::host::TemporaryName(), own);
    // The long numbers are the largest that fit, 2^31 - 1 for the PID and 2^64 - 1 for the
    // counter, and a PID one higher is refused. Leading zeros and signs are refused too, as a
    // printed number has none, so such a file belongs to the user and must not be removed.
    const struct {
        const char* name;
        bool expected;
    } cases[] = {
        {".kolva-copy-123-4.part", true},   {".kolva-copy-2147483647-18446744073709551615.part", true},
        {".kolva-copy-notes.part", false},  {".kolva-copy-123-4.part.txt", false},
        {".kolva-copy-0123-4.part", false}, {".kolva-copy-123-04.part", false},
        {".kolva-copy--4.part", false},     {".kolva-copy-123-.part", false},
        {".kolva-copy-123.part", false},    {".kolva-copy-1-2-3.part", false},
        {".kolva-copy-+1-2.part", false},   {".kolva-copy-2147483648-1.part", false},
        {"kolva-copy-123-4.part", false},   {".kolva-copy-123-4.PART", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsTemporaryName(c.name), c.expected) << c.name;
    }
}

class TemporaryFilesTest : public optest::FileOperationWorld {};

// Only number 1 meets every condition for removal. Each other entry breaks one of them: a held
// lock, a living process, not being a regular file, a name of another form, or a place below the
// target folder.
TEST_F(TemporaryFilesTest, TheNextCopyRemovesWhatAKilledCopyLeftAndNothingElse) {
    const long ended = EndedProcess();
    temp.WriteFile("dst/" + TemporaryOf(ended, 1), "left by a killed copy");
    temp.WriteFile("dst/" + TemporaryOf(ended, 2), "locked: a copy that runs elsewhere");
    temp.WriteFile("dst/" + TemporaryOf(getppid(), 3), "its process is there");
    temp.MakeDir("dst/" + TemporaryOf(ended, 4));
    std::filesystem::create_symlink("nowhere", Host("dst/" + TemporaryOf(ended, 5)));
    temp.WriteFile("dst/.kolva-copy-notes.part", "the user's");
    temp.WriteFile("dst/.kolva-copy-0" + std::to_string(ended) + "-6.part", "the user's");
    temp.WriteFile("dst/sub/" + TemporaryOf(ended, 7), "below the target");
    temp.WriteFile("src/a.txt", "a");
    // A flock lock belongs to the open file and not to the process, so this lock also stops a
    // cleaner in the same process that opens the file for itself. The descriptor must stay open
    // until the copy has returned, since closing it gives the lock up.
    const int locked = open(Host("dst/" + TemporaryOf(ended, 2)).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(locked, 0);
    ASSERT_EQ(flock(locked, LOCK_EX), 0);

    EXPECT_EQ(Copy({OnC("src/a.txt")}, OnC("dst")), 0);
    close(locked);

    const std::vector<std::string> expected = {
        ".kolva-copy-0" + std::to_string(ended) + "-6.part",
        TemporaryOf(ended, 2),
        TemporaryOf(getppid(), 3),
        TemporaryOf(ended, 4),
        TemporaryOf(ended, 5),
        ".kolva-copy-notes.part",
        "a.txt",
        "sub",
    };
    // The digits of the two PIDs decide how the names sort, so the order is worked out at run
    // time.
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Names("dst"), sorted);
    EXPECT_EQ(Names("dst/sub"), std::vector<std::string>{TemporaryOf(ended, 7)});
}

// While a copy writes its file, the file is locked: a cleaner in another process (another PID
// namespace, another machine on a shared folder) that takes its number for ended still keeps off.
TEST_F(TemporaryFilesTest, ACopyHoldsTheLockOfItsTemporaryFile) {
    temp.WriteFile("src/big.bin", optest::Pattern(9 << 20));
    temp.MakeDir("dst");
    int checked = 0;
    // The hook runs in the middle of the copy, after a write, while the data is still under its
    // temporary name. Checks made after the copy would come too late, as the file has its final
    // name by then.
    io.afterWrite = [&](uint64_t) {
        for (const std::string& name : fakes::SortedNames(Host("dst"))) {
            if (!IsTemporaryName(name)) {
                continue;
            }
            const int fd = open(Host("dst/" + name).c_str(), O_RDONLY | O_CLOEXEC);
            EXPECT_GE(fd, 0);
            // LOCK_NB makes the call fail at once. Without it the hook would wait for a lock that
            // the copy it interrupts is holding.
            EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0) << name;
            EXPECT_EQ(errno, EWOULDBLOCK);
            close(fd);
            platform::host::RemoveStaleTemporaryFiles(Host("dst").string());
            EXPECT_TRUE(Exists("dst/" + name));
            ++checked;
        }
    };
    EXPECT_EQ(Copy({OnC("src/big.bin")}, OnC("dst")), 0);
    // Without this count the test would also pass if the hook never ran or never met a temporary
    // name.
    EXPECT_GT(checked, 0);
    EXPECT_EQ(Names("dst"), std::vector<std::string>{"big.bin"});
}

} // namespace
