// kolva-cli as a user runs it: the real program with argument lists, its output streams and exit
// status, in a UTF-8 and in a Shift-JIS locale.
#include "platform/CodePage.h"
#include "tests/cli/CliProcess.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using clitest::Finished;
using clitest::RunCli;
using clitest::Stdout;

// One run of the program: the argument list without the program name, the exit status, and both
// streams compared whole, so a stray extra line fails a case too.
struct ArgumentsCase {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
};

// A stick as P: with two videos, one of them under a Japanese name, in its own folder.
class CommandLineTest : public ::testing::Test {
protected:
    CommandLineTest() {
        m_temp.MakeDir("home");
        // Each video's title differs from its file name, so a line that shows 運動会 or 旅行 can only
        // have taken it from inside the file. MP_ROOT stays empty, which is why the next free name
        // there is M4V00001.
        fakes::WriteTitledMp4(m_temp.Path() / "stick/M4V00001.MP4", u"運動会");
        fakes::WriteTitledMp4(m_temp.Path() / "stick/ビデオ.MP4", u"旅行");
        m_temp.MakeDir("stick/MP_ROOT");
    }

    // The root is also the working folder, so a relative argument such as stick/M4V00001.MP4 is
    // found by the program. Q=wrong is malformed on purpose: the cases below expect an empty or
    // exact error stream, so title, next-name and ls must stay silent about it, while drives has
    // to report it. The environment is passed whole, and nothing of the tester's own locale or
    // drives gets through.
    Finished Run(const std::vector<std::string>& args, const char* locale = "C.UTF-8",
                 Stdout stdoutTo = Stdout::Pipe) const {
        const std::string root = m_temp.Path().string();
        return RunCli(args,
                      {"HOME=" + root + "/home", "LANG=" + std::string(locale),
                       "KOLVA_DRIVES=P=removable:" + root + "/stick;Q=wrong", "KOLVA_DRIVES_ONLY=1"},
                      root, stdoutTo);
    }

    // Each argument list run, with its status and both streams as the case says.
    template <size_t N> void ExpectRuns(const ArgumentsCase (&cases)[N]) const {
        for (const ArgumentsCase& c : cases) {
            const Finished finished = Run(c.args);
            // The expectations sit in a loop and do not stop it, so the argument list is printed
            // with each failure to tell which case it was.
            const std::string what = testing::PrintToString(c.args);
            EXPECT_EQ(finished.status, c.status) << what;
            EXPECT_EQ(finished.out, c.out) << what;
            EXPECT_EQ(finished.err, c.err) << what;
        }
    }

    fakes::TempDir m_temp;
};

// Expected after an error found before a command is known. Once the command is recognised, its own
// usage line follows the error instead, as the title and ls cases show.
const std::string kUsage = "usage: kolva-cli COMMAND [ARGS]... (kolva-cli --help lists the commands)\n";

TEST_F(CommandLineTest, UsageErrorsNameTheirArgumentWithOneLineOfUsage) {
    // A usage error ends with status 2, prints nothing on standard output and names the first
    // argument that is wrong. In "next-name P: Q:" the first operand is accepted and Q: is the one
    // too many; in "ls --all P:" the option is refused although the location is good.
    const ArgumentsCase cases[] = {
        {{}, 2, "", "kolva-cli: missing COMMAND\n" + kUsage},
        {{"bogus"}, 2, "", "kolva-cli: unknown command 'bogus'\n" + kUsage},
        {{"--bogus"}, 2, "", "kolva-cli: unknown option '--bogus'\n" + kUsage},
        {{"title"},
         2,
         "",
         "kolva-cli: title: missing FILE\nusage: kolva-cli title FILE... | title --set FILE TITLE\n"},
        {{"title", "-x", "stick/M4V00001.MP4"},
         2,
         "",
         "kolva-cli: title: unknown option '-x'\nusage: kolva-cli title FILE... | title --set FILE TITLE\n"},
        {{"drives", "x"}, 2, "", "kolva-cli: drives: unexpected argument 'x'\nusage: kolva-cli drives\n"},
        {{"next-name"}, 2, "", "kolva-cli: next-name: missing FOLDER\nusage: kolva-cli next-name FOLDER\n"},
        {{"next-name", "P:", "Q:"},
         2,
         "",
         "kolva-cli: next-name: unexpected argument 'Q:'\nusage: kolva-cli next-name FOLDER\n"},
        {{"ls", "--all", "P:"},
         2,
         "",
         "kolva-cli: ls: unknown option '--all'\nusage: kolva-cli ls LOCATION\n"},
    };
    ExpectRuns(cases);
}

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput) {
    // Help wins over what surrounds it: -h after an operand still prints help, and --bogus after
    // --help is no usage error. KOLVA_VERSION is joined to its neighbours by the compiler, so it
    // must be defined as a string literal.
    const ArgumentsCase cases[] = {
        {{"--version"}, 0, "kolva-cli " KOLVA_VERSION "\n", ""},
        {{"title", "--help"},
         0,
         "usage: kolva-cli title FILE... | title --set FILE TITLE\nthe title stored in each MP4 file, or set "
         "in one\n",
         ""},
        {{"next-name", "P:", "-h"},
         0,
         "usage: kolva-cli next-name FOLDER\nthe next free PSP video name in a folder\n",
         ""},
        {{"ls", "--help", "--bogus"},
         0,
         "usage: kolva-cli ls LOCATION\nwhat the browser lists at a location\n",
         ""},
    };
    ExpectRuns(cases);
    for (const char* help : {"--help", "-h"}) {
        const Finished finished = Run({help});
        EXPECT_EQ(finished.status, 0);
        EXPECT_EQ(finished.err, "");
        // Searching backwards from position 0 can only match at the very start, so this checks
        // that the help begins with the usage line.
        EXPECT_EQ(finished.out.rfind("usage: kolva-cli COMMAND [ARGS]...\n", 0), 0u) << finished.out;
        // The newline and two spaces in front tie each command to the start of its own line;
        // without them the word could be found inside another command's description.
        for (const char* command :
             {"\n  drives ", "\n  title FILE...", "\n  next-name FOLDER", "\n  ls LOCATION",
              "\n  check FILE...", "\n  convert SOURCE... TARGET", "\n  thumbnail [--force] VIDEO..."}) {
            EXPECT_NE(finished.out.find(command), std::string::npos) << command;
        }
    }
}

TEST_F(CommandLineTest, EachFileGetsItsLineAndWhatCannotBeReadItsReason) {
    // A file that cannot be read still gets a line, with "-" for its title, and the files after it
    // are still handled; the status becomes 1 and the reason goes to the error stream. "--" ends
    // the options, so -x is then a file name. A host folder on a drive is answered as a location:
    // stick/MP_ROOT gives P:\MP_ROOT\M4V00001. A location that ls cannot list ends with 2, where
    // title and next-name end with 1.
    const ArgumentsCase cases[] = {
        // A relative path without "./" is a file of this machine, not a location.
        {{"title", "stick/M4V00001.MP4", "none.MP4", "P:\\M4V00001.MP4"},
         1,
         "stick/M4V00001.MP4\t運動会.MP4\nnone.MP4\t-\nP:\\M4V00001.MP4\t運動会.MP4\n",
         "kolva-cli: none.MP4: No such file or directory\n"},
        {{"title", "--", "-x"}, 1, "-x\t-\n", "kolva-cli: -x: No such file or directory\n"},
        {{"next-name", "stick/none"}, 1, "", "kolva-cli: stick/none: No such file or directory\n"},
        {{"next-name", "stick/MP_ROOT"}, 0, "P:\\MP_ROOT\\M4V00001\n", ""},
        // Kanji in the order of their readings: 運 (un) before 旅 (ryo).
        {{"ls", "P:\\MP_ROOT\\.."},
         0,
         "location: P:\\\nMP_ROOT\tP:\\MP_ROOT\tfolder,filesystem\n"
         "運動会.MP4\tP:\\M4V00001.MP4\tfilesystem\n旅行.MP4\tP:\\ビデオ.MP4\tfilesystem\n",
         ""},
        {{"ls", "P:\\none"}, 2, "", "kolva-cli: cannot list P:\\none: No such file or directory\n"},
    };
    ExpectRuns(cases);
}

TEST_F(CommandLineTest, OutputThatCannotBeWrittenIsAnError) {
    // /dev/full opens normally and fails each write with "No space left on device", so a command
    // that ignores the result of writing or flushing would end with 0 here. Only the first list
    // spells out its type; the element type is deduced from it and the others convert.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"--version"}, {"title", "stick/M4V00001.MP4"}, {"ls", "P:"}}) {
        const Finished finished = Run(args, "C.UTF-8", Stdout::Full);
        EXPECT_EQ(finished.status, 1) << testing::PrintToString(args);
        EXPECT_NE(finished.err.find("kolva-cli: write error: No space left on device\n"), std::string::npos)
            << finished.err;
    }
}

TEST_F(CommandLineTest, ShiftJisLocaleReadsAndWritesShiftJis) {
    // This sets the code page of the test process alone, so that Ansi gives Shift-JIS bytes for
    // the arguments and expectations. The program is a process of its own and learns its encoding
    // from LANG.
    platform::ScopedCodePage shiftJis(platform::kCodePageShiftJis);
    const std::string video = platform::Ansi("stick/ビデオ.MP4");
    const Finished title = Run({"title", video}, "ja_JP.SJIS");
    EXPECT_EQ(title.status, 0) << title.err;
    // The argument comes back byte for byte as it was typed, and the title, stored as UTF-16, is
    // converted to the same encoding.
    EXPECT_EQ(title.out, video + "\t" + platform::Ansi("旅行.MP4") + "\n");

    const Finished listing = Run({"ls", "P:"}, "ja_JP.SJIS");
    EXPECT_EQ(listing.status, 0) << listing.err;
    EXPECT_NE(listing.out.find(platform::Ansi("旅行.MP4\tP:\\ビデオ.MP4\tfilesystem\n")), std::string::npos)
        << listing.out;

    // A host folder in the drive listing is a host name, converted as well.
    m_temp.MakeDir("スティック");
    const std::string root = m_temp.Path().string();
    // Run always puts P: on the stick folder, so this case passes its own environment. The folder
    // in KOLVA_DRIVES is a host name in UTF-8, although the locale is Shift-JIS.
    const Finished drives =
        RunCli({"drives"},
               {"LANG=ja_JP.SJIS", "KOLVA_DRIVES=P=removable:" + root + "/スティック;Q=wrong",
                "KOLVA_DRIVES_ONLY=1"},
               root);
    EXPECT_EQ(drives.status, 0) << drives.err;
    // The tab before and the newline after make the converted folder the whole last field of its
    // line, not just a part of it.
    EXPECT_NE(drives.out.find(std::string("\t").append(platform::Ansi(root + "/スティック")).append("\n")),
              std::string::npos)
        << drives.out;
    EXPECT_EQ(drives.err, "kolva-cli: skipping malformed KOLVA_DRIVES entry 'Q=wrong'\n");
}

} // namespace
