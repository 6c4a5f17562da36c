// What the shell is handed, and what the report says when the shell gives no account of an entry.
#include "platform/PathList.h"
#include "tests/transfer/TransferWorld.h"
#include "transfer/UnattendedUi.h"

namespace transfertest {
namespace {

TEST(ShellOperationFlags, CallersFlagsWithRenameOnCollisionAndNukeWarning) {
    struct Case {
        unsigned wFunc;
        unsigned flags;
        unsigned expected;
    };
    // The result is the caller's flags plus FOF_RENAMEONCOLLISION (0x0008) and FOF_WANTNUKEWARNING
    // (0x4000). With FOF_ALLOWUNDO (0x0040) that makes 0x4048; with no flags from the caller,
    // 0x4008.
    const Case cases[] = {
        {platform::FO_COPY, platform::FOF_ALLOWUNDO, 0x4048},
        {platform::FO_DELETE, platform::FOF_ALLOWUNDO, 0x4048},
        {platform::FO_DELETE, 0, 0x4008},
    };
    for (const auto& c : cases) {
        fakes::RecordingFileOperations shell;
        platform::ScopedFileOperationService guard(shell);
        const std::string list = platform::MakePathList({"C:\\a.txt", "C:\\b.MP4"});
        // Only its address matters: any pointer that is not null will do as the owner handed on.
        int owner = 0;
        UnattendedFileOperationUi ui(false);
        const auto report =
            RunShellOperation({list.data(), list.size(), "D:\\to", c.wFunc, c.flags, &owner}, ui);
        ASSERT_EQ(shell.calls.size(), 1u);
        const auto& call = shell.calls[0];
        EXPECT_EQ(call.wFunc, c.wFunc);
        EXPECT_EQ(call.flags, c.expected);
        EXPECT_EQ(call.target, "D:\\to");
        EXPECT_TRUE(call.hadOwner);
        EXPECT_EQ(call.sources, (std::vector<std::string>{"C:\\a.txt", "C:\\b.MP4"}));
        ASSERT_EQ(report.entries.size(), 2u);
        EXPECT_EQ(report.entries[1].record.source, "C:\\b.MP4");
    }
}

class ShellOperationReport : public TransferWorld {};

TEST_F(ShellOperationReport, EntriesTheShellLeftUnreportedCountAsFailedAndAreNotRenamed) {
    // A shell that answers with fewer records, or records of other entries, leaves those entries with
    // no file to rename.
    class ShortShell final : public platform::IFileOperationService {
    public:
        // Claims success with a single record. That record spells its source x.mp4 where x.MP4 was
        // asked for, so it answers for neither entry.
        int Run(platform::SHFILEOPSTRUCTA&, size_t, platform::IFileOperationUi&,
                std::vector<platform::FileOperationRecord>* records) override {
            records->push_back({"C:\\src\\x.mp4", "P:\\x.MP4", platform::EntryOutcome::Done, {}});
            return 0;
        }
    } shell;
    platform::ScopedFileOperationService guard(shell);
    // Lies exactly where the stray record says its file was written. If the record were believed,
    // this older file would be taken for the copy and could be renamed.
    m_temp.WriteFile("stick/x.MP4", "there before");
    const auto report = Run({"C:\\src\\a.MP4", "C:\\src\\x.MP4"}, "P:\\", platform::FO_COPY);
    ASSERT_EQ(report.entries.size(), 2u);
    for (const auto& entry : report.entries) {
        EXPECT_EQ(entry.record.outcome, platform::EntryOutcome::Failed) << entry.record.source;
        EXPECT_EQ(entry.result, "");
    }
    EXPECT_TRUE(Exists("stick/x.MP4"));
}

TEST_F(ShellOperationReport, AMalformedListIsRefusedWhole) {
    // Exactly the 12 characters of the path, so within the given capacity there is no zero byte to
    // end the path, let alone the list.
    const std::string unended("C:\\src\\a.mp4", 12);
    FileOperationRequest request;
    request.pathList = unended.data();
    request.capacity = unended.size();
    request.target = "P:\\";
    const auto report = RunShellOperation(request, m_ui);
    EXPECT_NE(report.shellResult, 0);
    EXPECT_TRUE(report.entries.empty());
    // The shell is run even so; the refusal shows in its result and in a report without entries,
    // not in a call left out.
    EXPECT_EQ(m_shell.runs, 1);
}

TEST_F(ShellOperationReport, OutcomesAndWrittenNamesComeThrough) {
    m_temp.WriteFile("c/src/a.txt", "");
    // The name is taken at the target, so the copy gets another one. The report has to give the
    // name really written and not the one asked for.
    m_temp.WriteFile("c/dst/a.txt", "");
    m_shell.failNames = {"b.txt"};
    const auto report = Run({"C:\\src\\a.txt", "C:\\src\\b.txt"}, "C:\\dst", platform::FO_COPY);
    // One failed entry makes the whole result nonzero, yet the entry before it is still reported
    // as Done. The outcome therefore has to be read entry by entry.
    EXPECT_NE(report.shellResult, 0);
    ASSERT_EQ(report.entries.size(), 2u);
    EXPECT_EQ(report.entries[0].record.outcome, platform::EntryOutcome::Done);
    EXPECT_EQ(report.entries[0].result, "C:\\dst\\a - コピー.txt");
    EXPECT_EQ(report.entries[1].record.outcome, platform::EntryOutcome::Failed);
    EXPECT_EQ(report.entries[1].record.reason, "scripted failure");
}

} // namespace
} // namespace transfertest
