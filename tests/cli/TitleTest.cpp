/*
 * Checks the title and next-name commands by calling their functions directly, one argument at a
 * time. The fixture builds a stick behind P:, an empty slot E: and a video outside both, then
 * makes the temporary folder the working folder, so that the same file can be named by location,
 * absolute path or relative path. Both tests are tables run through one helper, which repeats each
 * case in UTF-8 and in Shift-JIS. The working folder belongs to the whole process, so the fixture
 * puts the old one back afterwards.
 */
#include "cli/TitleLines.h"
#include "platform/CodePage.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

using platform::kCodePageShiftJis;
using platform::kCodePageUtf8;

// A stick as P: and an empty card-reader slot as E:, with the temporary folder as the working folder
// so that relative host paths can be tried.
class TitleCommandTest : public ::testing::Test {
protected:
    TitleCommandTest() {
        m_volumes.Add('P', platform::DRIVE_REMOVABLE, m_temp.MakeDir("stick").string()).AddEmpty('E');
        // The percent sign is there to come out unchanged, which it would not if the title were
        // ever used as a format string.
        fakes::WriteTitledMp4(m_temp.Path() / "stick/M4V00001.MP4", u"\u65E5\u672C 100%");
        fakes::WriteTitledMp4(m_temp.Path() / "stick/M4V00002.MP4", u"two\nP:\\fake\tline");
        fakes::WriteTitledMp4(m_temp.Path() / "stick/\u30D3\u30C7\u30AA.MP4", u"abc");
        fakes::WriteTitledMp4(m_temp.Path() / "outside.MP4", u"off the drives");
        m_temp.WriteFile("stick/notes.txt", "text");
        m_temp.MakeDir("stick/MP_ROOT");
        // The old folder has to be saved before the change on the next line, or the destructor
        // would have nothing to go back to.
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_temp.Path());
    }
    // The body of a destructor runs before the members are destroyed, so the process has left the
    // temporary folder by the time m_temp goes.
    ~TitleCommandTest() override { std::filesystem::current_path(m_previous); }

    std::string Host(const char* relative) const { return (m_temp.Path() / relative).string(); }

    fakes::TempDir m_temp;
    fakes::FakeVolumes m_volumes;
    // Built from m_volumes and therefore declared after it; in reverse order it is also destroyed
    // first.
    platform::ScopedVolumeService m_guard{m_volumes};
    std::filesystem::path m_previous;
};

// One argument with the result expected for it. The error text is UTF-8 as well and is converted
// like the other two.
struct OutputCase {
    const char* name;
    std::string argument; ///< UTF-8, typed in the terminal's encoding
    int status;
    std::string out; ///< UTF-8, printed in the terminal's encoding
    std::string err;
};

// The same lines in either encoding of the terminal, each in that encoding.
void ExpectOutputs(const std::vector<OutputCase>& cases, cli::CommandOutput (*command)(const std::string&)) {
    for (unsigned codePage : {kCodePageUtf8, kCodePageShiftJis}) {
        platform::ScopedCodePage scoped(codePage);
        for (const auto& c : cases) {
            // Converted after the code page is set, so the command receives the bytes a terminal
            // in that encoding would send.
            const cli::CommandOutput output = command(platform::Ansi(c.argument));
            EXPECT_EQ(output.status, c.status) << c.name << " in " << codePage;
            EXPECT_EQ(output.out, platform::Ansi(c.out)) << c.name << " in " << codePage;
            EXPECT_EQ(output.err, platform::Ansi(c.err)) << c.name << " in " << codePage;
        }
    }
}

TEST_F(TitleCommandTest, OneLinePerFileWithTitleOrDashAndTheReasonForWhatCannotBeRead) {
    // The first field repeats the argument as typed, even in another case or with dots in the
    // path, and the title follows with .MP4 added. A "-" alone does not mean failure: notes.txt
    // can be read but has no title, so it ends with 0 and no message, while a missing file gets
    // the same "-" with status 1 and a reason. The newline in the last argument is escaped in both
    // streams.
    const std::string video = Host("stick/M4V00001.MP4");
    ExpectOutputs(
        {
            {"titled video", "P:\\M4V00001.MP4", 0, "P:\\M4V00001.MP4\t日本 100%.MP4\n", ""},
            {"location in other case", "p:\\m4v00001.mp4", 0, "p:\\m4v00001.mp4\t日本 100%.MP4\n", ""},
            {"absolute host path", video, 0, video + "\t日本 100%.MP4\n", ""},
            {"relative host path", "stick/M4V00001.MP4", 0, "stick/M4V00001.MP4\t日本 100%.MP4\n", ""},
            {"host path with dots", "./stick/../stick/M4V00001.MP4", 0,
             "./stick/../stick/M4V00001.MP4\t日本 100%.MP4\n", ""},
            {"Japanese host path", "stick/ビデオ.MP4", 0, "stick/ビデオ.MP4\tabc.MP4\n", ""},
            {"host path on no drive", "outside.MP4", 0, "outside.MP4\toff the drives.MP4\n", ""},
            {"title cannot fake a line or field", "P:\\M4V00002.MP4", 0,
             "P:\\M4V00002.MP4\ttwo\\012P:\\134fake\\011line.MP4\n", ""},
            {"no title", "P:\\notes.txt", 0, "P:\\notes.txt\t-\n", ""},
            {"missing file", "P:\\none.MP4", 1, "P:\\none.MP4\t-\n",
             "kolva-cli: P:\\none.MP4: No such file or directory\n"},
            {"missing host file", "none.MP4", 1, "none.MP4\t-\n",
             "kolva-cli: none.MP4: No such file or directory\n"},
            {"folder", "P:\\MP_ROOT", 1, "P:\\MP_ROOT\t-\n", "kolva-cli: P:\\MP_ROOT: Is a directory\n"},
            {"host folder", "stick", 1, "stick\t-\n", "kolva-cli: stick: Is a directory\n"},
            {"below a file", "stick/notes.txt/x", 1, "stick/notes.txt/x\t-\n",
             "kolva-cli: stick/notes.txt/x: Not a directory\n"},
            {"drive without a medium", "E:\\x.MP4", 1, "E:\\x.MP4\t-\n",
             "kolva-cli: E:\\x.MP4: No medium found\n"},
            {"letter not in use", "Q:\\x.MP4", 1, "Q:\\x.MP4\t-\n", "kolva-cli: Q:\\x.MP4: No such device\n"},
            {"special folder", "マイ コンピュータ", 1, "マイ コンピュータ\t-\n",
             "kolva-cli: マイ コンピュータ: Is a directory\n"},
            {"argument with a newline", "x\ny", 1, "x\\012y\t-\n",
             "kolva-cli: x\\012y: No such file or directory\n"},
        },
        cli::TitleOfArgument);
}

TEST_F(TitleCommandTest, NextNameOnlyForAFolderThatCanBeRead) {
    const std::string stick = Host("stick");
    // A name of 250 characters is still allowed on the host, so the folder does exist. Only the
    // joined location grows too long: 3 for P:\, 250, a backslash and 8 for the video name make
    // 262 characters before any extension.
    m_temp.MakeDir("stick/" + std::string(250, 'x'));
    // The stick holds M4V00001 and M4V00002, so the next name is M4V00003, and the empty MP_ROOT
    // starts at M4V00001. A host folder is answered with its location on the drive, which is why
    // "/", lying on no drive, has no answer. Failures print nothing on standard output, unlike
    // title with its "-" line.
    ExpectOutputs(
        {
            {"drive", "P:", 0, "P:\\M4V00003\n", ""},
            {"drive root, a backslash put after its own", "P:\\", 0, "P:\\\\M4V00003\n", ""},
            {"empty folder", "P:\\MP_ROOT", 0, "P:\\MP_ROOT\\M4V00001\n", ""},
            {"host folder", stick, 0, "P:\\M4V00003\n", ""},
            {"relative host folder", "stick/MP_ROOT/..", 0, "P:\\M4V00003\n", ""},
            {"missing folder", "P:\\none", 1, "", "kolva-cli: P:\\none: No such file or directory\n"},
            {"a file", "P:\\notes.txt", 1, "", "kolva-cli: P:\\notes.txt: Not a directory\n"},
            {"drive without a medium", "E:", 1, "", "kolva-cli: E:: No medium found\n"},
            {"host folder on no drive", "/", 1, "", "kolva-cli: /: not on any drive\n"},
            {"special folder", "マイ コンピュータ", 1, "",
             "kolva-cli: マイ コンピュータ: not a folder on a drive\n"},
            {"folder too long for a video name", "P:\\" + std::string(250, 'x'), 1, "",
             "kolva-cli: P:\\" + std::string(250, 'x') + ": File name too long\n"},
        },
        cli::NextNameOf);
}

} // namespace
