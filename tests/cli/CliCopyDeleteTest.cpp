// The built kolva-cli on simulated drives: a memory stick and a disk over temporary folders, the real
// copy and delete underneath.
#include "tests/cli/CliProcess.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/StickAndDisk.h"
#include "tests/platform/FatImage.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/statvfs.h>

namespace {

using clitest::RunCli;
using Strings = std::vector<std::string>;

// The program sees the drives through KOLVA_DRIVES, as the fixture's own fake table would show them.
class CliCopyDeleteTest : public ::testing::Test, protected fakes::StickAndDisk {
protected:
    // The folders that tests name as targets are made beforehand: c/dst is C:\dst to the program,
    // and stick/MP_ROOT/100MNV01 is P:\MP_ROOT\100MNV01.
    CliCopyDeleteTest() {
        m_temp.MakeDir("c/dst");
        m_temp.MakeDir("stick/MP_ROOT/100MNV01");
        m_temp.MakeDir("home");
    }

    // The whole environment of the program, since execve passes on nothing else. Each drive is
    // written as letter=kind:folder, with a semicolon between drives. HOME and XDG_DATA_HOME lie
    // inside the temporary folder, so that trashed files land in home/.local/share/Trash, where
    // the tests look for them, and not in the trash of whoever runs the tests.
    std::vector<std::string> Environment() const {
        return {"KOLVA_DRIVES=C=fixed:" + Host("c").string() + ";P=removable:" + Host("stick").string(),
                "KOLVA_DRIVES_ONLY=1", "HOME=" + Host("home").string(),
                "XDG_DATA_HOME=" + Host("home/.local/share").string(), "LANG=C.UTF-8"};
    }
    clitest::Finished Cli(const Strings& args) { return RunCli(args, Environment(), m_temp.Path().string()); }
    // A terminal carries stdout and stderr in one stream, so everything the program prints is in
    // `out` and `err` stays empty. Tests that use this look for messages in `out`.
    clitest::Finished OnTerminal(const Strings& args, const std::string& typed) {
        return clitest::RunCliOnTerminal(args, Environment(), m_temp.Path().string(), typed);
    }
};

// Only the video is named as a source; its .THM comes along and must get the same number. M4V00001
// is taken, so both become M4V00002. The source is printed as clip.MP4 although the file on the
// disk is clip.mp4.
TEST_F(CliCopyDeleteTest, AVideoAndItsThumbnailTakeTheLowestFreeNumber) {
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.MP4", "one");
    m_temp.WriteFile("c/src/clip.mp4", "video");
    m_temp.WriteFile("c/src/clip.THM", "thumb");
    const auto result = Cli({"copy", Host("c/src/clip.mp4").string(), "P:\\MP_ROOT\\100MNV01"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "C:\\src\\clip.MP4\tP:\\MP_ROOT\\100MNV01\\M4V00002.MP4\n"
                          "C:\\src\\clip.THM\tP:\\MP_ROOT\\100MNV01\\M4V00002.THM\n");
    EXPECT_EQ(Names("stick/MP_ROOT/100MNV01"), (Strings{"M4V00001.MP4", "M4V00002.MP4", "M4V00002.THM"}));
}

// Numbers 1 and 3 are taken. a.mp4 gets 2, the gap; M4V00007.MP4 already has a PSP name and keeps
// it; b.mp4 then gets 4, the lowest number still free, and not 8. The order of the sources
// matters, as numbers are given out in that order.
TEST_F(CliCopyDeleteTest, TwoVideosFillTheGapFirstAndPspNamesStay) {
    m_temp.WriteFile("stick/M4V00001.MP4", "");
    m_temp.WriteFile("stick/M4V00003.MP4", "");
    m_temp.WriteFile("c/src/a.mp4", "a");
    m_temp.WriteFile("c/src/b.mp4", "b");
    m_temp.WriteFile("c/src/M4V00007.MP4", "seven");
    const auto result = Cli({"copy", "C:\\src\\a.mp4", "C:\\src\\M4V00007.MP4", "C:\\src\\b.mp4", "P:\\"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "C:\\src\\a.MP4\tP:\\M4V00002.MP4\n"
                          "C:\\src\\M4V00007.MP4\tP:\\M4V00007.MP4\n"
                          "C:\\src\\b.MP4\tP:\\M4V00004.MP4\n");
}

// A title can only become a file name if it holds no slash: "1/2" would name a folder, so that
// video keeps M4V00002. The thumbnail has no title of its own and follows its video's.
TEST_F(CliCopyDeleteTest, TitlesOffTheStickAndATitleWithASlashLeftAlone) {
    fakes::WriteTitledMp4(Host("stick/MP_ROOT/100MNV01/M4V00001.MP4"), u"運動会");
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.THM", "thumb");
    fakes::WriteTitledMp4(Host("stick/MP_ROOT/100MNV01/M4V00002.MP4"), u"1/2");
    const auto result = Cli({"copy", "P:\\MP_ROOT\\100MNV01\\M4V00001.MP4",
                             "P:\\MP_ROOT\\100MNV01\\M4V00002.MP4", Host("c/dst").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    // The named sources are printed first, in the order given, and the thumbnail that came along
    // is printed after them.
    EXPECT_EQ(result.out, "P:\\MP_ROOT\\100MNV01\\M4V00001.MP4\tC:\\dst\\運動会.MP4\n"
                          "P:\\MP_ROOT\\100MNV01\\M4V00002.MP4\tC:\\dst\\M4V00002.MP4\n"
                          "P:\\MP_ROOT\\100MNV01\\M4V00001.THM\tC:\\dst\\運動会.THM\n");
    EXPECT_EQ(Names("c/dst"), (Strings{"M4V00002.MP4", "運動会.MP4", "運動会.THM"}));
}

// clip.MP4 on the stick carries no PSP number, so number 1 is free for the new video. The listing
// at the end has both files, which shows that nothing was overwritten. Expected names are written
// in byte order, capitals before small letters.
TEST_F(CliCopyDeleteTest, ACollisionCopyTakesThePspNameAndTheUsersFileStays) {
    m_temp.WriteFile("stick/clip.MP4", "the user's");
    m_temp.WriteFile("c/src/clip.mp4", "new");
    const auto result = Cli({"copy", "C:\\src\\clip.mp4", "P:\\"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "C:\\src\\clip.MP4\tP:\\M4V00001.MP4\n");
    EXPECT_EQ(Names("stick"), (Strings{"M4V00001.MP4", "MP_ROOT", "PSP", "clip.MP4"}));
}

// A memory stick with little room left (a FAT image through FUSE): what cannot fit is refused before
// anything is written, with a line for each source.
TEST_F(CliCopyDeleteTest, WhatCannotFitIsRefusedWithALinePerSource) {
    if (std::string why = optest::FatImage::Unavailable(); !why.empty()) {
        GTEST_SKIP() << "no FAT file system without the kernel: " << why;
    }
    const optest::FatImage image(m_temp.MakeDir("image"), Host("fat"), 1024);
    ASSERT_TRUE(image.Mounted());
    struct statvfs space {};
    ASSERT_EQ(statvfs(Host("fat").c_str(), &space), 0);
    // The room open to an ordinary user, in bytes: available blocks times the fragment size. It
    // has to be measured before the filler is written, because the filler's size is worked out
    // from it so that 20 KB (20 << 10 = 20480 bytes) stay free.
    const uint64_t free = static_cast<uint64_t>(space.f_bavail) * space.f_frsize;
    m_temp.WriteFile("fat/filler", std::string(free - (20 << 10), 'f'));
    m_temp.WriteFile("c/src/small.txt", "small");
    m_temp.WriteFile("c/src/big.bin", std::string(30 << 10, 'b'));
    // The fixture's Environment() knows no drive F:, so this test builds its own with the FAT
    // image as a removable drive.
    const std::vector<std::string> environment = {
        "KOLVA_DRIVES=C=fixed:" + Host("c").string() + ";F=removable:" + Host("fat").string(),
        "KOLVA_DRIVES_ONLY=1", "HOME=" + Host("home").string(), "LANG=C.UTF-8"};

    const auto result = RunCli({"copy", "C:\\src\\small.txt", "C:\\src\\big.bin", "F:\\"}, environment,
                               m_temp.Path().string());

    // small.txt alone would fit into the 20 KB, yet it is refused too, because the sources are
    // weighed together. The need is 31.0 KB: 30 for big.bin and 1 more, although small.txt holds
    // only 5 bytes. Both error lines therefore give the same figures, and the listing shows just
    // the filler.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    const std::string why = "'F:\\' にコピーできません: ディスクの空き領域が不足しています (必要な領域: ";
    EXPECT_EQ(result.err,
              "kolva-cli: cannot copy C:\\src\\small.txt: " + why + "31.0 KB、空き領域: 20.0 KB)\n" +
                  "kolva-cli: cannot copy C:\\src\\big.bin: " + why + "31.0 KB、空き領域: 20.0 KB)\n");
    EXPECT_EQ(Names("fat"), (Strings{"filler"}));
}

// SIGTERM and SIGHUP stop a copy as Ctrl+C does, its partial file removed, and then end the program
// by that signal. The copy is stopped (SIGSTOP) as soon as its temporary file appears, so that the
// signal surely comes while the file is being written.
TEST_F(CliCopyDeleteTest, TermAndHupStopACopyAndLeaveNoPartialFile) {
    // The file has to exist before resize_file can grow it to 1 GiB, a size that gives the copy
    // enough to do to be caught midway.
    m_temp.WriteFile("c/src/big.bin", "");
    std::filesystem::resize_file(Host("c/src/big.bin"), uint64_t{1} << 30); // sparse: costs nothing to read
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        // The watch is set before the program starts; set later, it could miss the creation of the
        // temporary file. Each signal gets a new watch, so no event is left over from the previous
        // round.
        ASSERT_GE(inotify_add_watch(watch, Host("c/dst").c_str(), IN_CREATE), 0);
        bool caughtWriting = false;
        const auto result = RunCli(
            {"copy", "C:\\src\\big.bin", "C:\\dst"}, Environment(), m_temp.Path().string(),
            clitest::Stdout::Pipe, [&](pid_t child) {
                alignas(inotify_event) char events[4096];
                pollfd ready{watch, POLLIN, 0};
                // This runs in the test process while the program copies. It gives up after 30
                // seconds without an event, and the assertion on caughtWriting below then fails
                // instead of the test hanging.
                while (!caughtWriting && poll(&ready, 1, 30000) == 1) {
                    const ssize_t got = read(watch, events, sizeof events);
                    for (ssize_t at = 0; at < got;) {
                        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                        // Events vary in length: a fixed header and then `len` bytes for the name.
                        // With a 16-byte header and a 32-byte name field the next event starts 48
                        // bytes further on.
                        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                        if (event->len > 0 && std::string_view(event->name).rfind(".kolva-copy-", 0) == 0) {
                            // The order matters. The program is stopped first, then the temporary
                            // file is looked for, which tells whether the copy was still under
                            // way. The signal sent to the stopped program stays pending and takes
                            // effect once SIGCONT lets it run on.
                            kill(child, SIGSTOP);
                            caughtWriting = Exists("c/dst/" + std::string(event->name));
                            kill(child, signal);
                            kill(child, SIGCONT);
                            break;
                        }
                    }
                }
            });
        // Closed before the assertion, which returns from the test when it fails and would leave
        // the descriptor open.
        close(watch);
        ASSERT_TRUE(caughtWriting) << result.err;
        // RunCli reports death by a signal as 128 plus its number: 143 for SIGTERM (15) and 129
        // for SIGHUP (1).
        EXPECT_EQ(result.status, 128 + signal) << result.err;
        EXPECT_EQ(result.err, "kolva-cli: cannot copy C:\\src\\big.bin: cancelled\n");
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(Names("c/dst"), Strings{});
    }
}

TEST_F(CliCopyDeleteTest, DeleteOnTheStickWithYesAndWithoutATerminal) {
    m_temp.WriteFile("stick/clip.mp4", "");
    m_temp.WriteFile("stick/clip.THM", "");
    // Cli gives the program /dev/null as its input, so there is nobody to ask. Without --yes the
    // delete is refused with status 1, and the file stays.
    auto result = Cli({"delete", "P:\\clip.mp4"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("P:\\clip.MP4"), std::string::npos) << result.err;
    EXPECT_TRUE(Exists("stick/clip.mp4"));

    // The stick has no trash: --yes alone never deletes for good, and says how to.
    result = Cli({"delete", "--yes", Host("stick/clip.mp4").string()});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out,
              "P:\\clip.MP4\tthe trash cannot take it; left in place (--permanent deletes it for good)\n"
              "P:\\clip.THM\tthe trash cannot take it; left in place (--permanent deletes it for good)\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Names("stick"), (Strings{"MP_ROOT", "PSP", "clip.THM", "clip.mp4"}));

    // With --permanent added, the same command succeeds and prints nothing. clip.THM goes as well,
    // although only the video was named.
    result = Cli({"delete", "--yes", "--permanent", Host("stick/clip.mp4").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Names("stick"), (Strings{"MP_ROOT", "PSP"}));
}

TEST_F(CliCopyDeleteTest, WithYesWhatTheTrashTakesGoesThereAndTheRestStays) {
    m_temp.WriteFile("c/src/a.txt", "a");
    m_temp.WriteFile("stick/b.txt", "b");
    // One source of each kind in a single call: a.txt goes to the trash although b.txt cannot, and
    // the one left behind is enough to make the status 1. Only what stayed is printed.
    const auto result = Cli({"delete", "--yes", "C:\\src\\a.txt", "P:\\b.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out,
              "P:\\b.txt\tthe trash cannot take it; left in place (--permanent deletes it for good)\n");
    EXPECT_FALSE(Exists("c/src/a.txt"));
    EXPECT_EQ(Names("home/.local/share/Trash/files"), (Strings{"a.txt"}));
    EXPECT_TRUE(Exists("stick/b.txt"));
}

TEST_F(CliCopyDeleteTest, OnATerminalAVideoIsAskedAboutByItsTitleAndGoesForGoodFromTheStick) {
    fakes::WriteTitledMp4(Host("stick/MP_ROOT/100MNV01/M4V00001.MP4"), u"運動会");
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.THM", "thumb");
    // The question shows the title and not M4V00001.MP4, and asks about deleting, where the
    // question for a file on the disk speaks of moving it to the trash. Answering n ends with
    // status 1 and leaves both files.
    auto result = OnTerminal({"delete", "P:\\MP_ROOT\\100MNV01\\M4V00001.MP4"}, "n\n");
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_NE(result.out.find("'運動会.MP4' を削除しますか? [y/N] "), std::string::npos) << result.out;
    EXPECT_EQ(Names("stick/MP_ROOT/100MNV01"), (Strings{"M4V00001.MP4", "M4V00001.THM"}));

    // One y covers the thumbnail too: the folder is empty afterwards.
    result = OnTerminal({"delete", "P:\\MP_ROOT\\100MNV01\\M4V00001.MP4"}, "y\n");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_TRUE(Names("stick/MP_ROOT/100MNV01").empty());
}

TEST_F(CliCopyDeleteTest, DotDotInAHostPathGoesUpFromWhereALinkLeads) {
    m_temp.WriteFile("c/dir/sub/in-sub.txt", "s");
    m_temp.WriteFile("c/dir/b.txt", "beside the link's target");
    m_temp.WriteFile("c/b.txt", "beside the link");
    std::filesystem::create_directory_symlink("dir/sub", Host("c/link"));
    // The working folder is c, so the argument is relative to it. link leads to dir/sub, and going
    // up from there gives dir, so dir/b.txt is deleted. Read as plain text, the path would mean
    // c/b.txt, which must survive.
    auto result =
        RunCli({"delete", "--permanent", "--yes", "link/../b.txt"}, Environment(), Host("c").string());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(Exists("c/dir/b.txt"));
    EXPECT_EQ(Read("c/b.txt"), "beside the link");

    // A link named last is the link, with or without a slash after it.
    result = RunCli({"delete", "--permanent", "--yes", "link/"}, Environment(), Host("c").string());
    EXPECT_EQ(result.status, 0) << result.err;
    // The link itself is gone, while the file in the folder it led to can still be read; deleting
    // through the link would have taken that file.
    EXPECT_FALSE(std::filesystem::is_symlink(Host("c/link")));
    EXPECT_EQ(Read("c/dir/sub/in-sub.txt"), "s");
}

TEST_F(CliCopyDeleteTest, OnATerminalDeleteAsksAndTakesTheAnswer) {
    m_temp.WriteFile("c/src/keep.txt", "");
    m_temp.WriteFile("c/src/drop.txt", "");
    // Declining counts as not done, hence status 1, as for a delete that was refused.
    auto result = OnTerminal({"delete", "C:\\src\\keep.txt"}, "n\n");
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_NE(result.out.find("'keep.txt' をごみ箱に移しますか? [y/N] "), std::string::npos) << result.out;
    EXPECT_TRUE(Exists("c/src/keep.txt"));

    result = OnTerminal({"delete", "C:\\src\\drop.txt"}, "y\n");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_FALSE(Exists("c/src/drop.txt"));
    // Only drop.txt is in the trash, so the keep.txt declined earlier did not get there either.
    EXPECT_EQ(Names("home/.local/share/Trash/files"), (Strings{"drop.txt"}));
}

TEST_F(CliCopyDeleteTest, BadUsageAndPathsOnNoDrive) {
    struct Case {
        Strings args;
        int status;
    };
    // Status 2 means that the command was not understood: too few paths, an unknown option, or a
    // path on no drive. Work that was tried and failed gives 1 in the other tests.
    const Case cases[] = {
        {{"copy", "C:\\src\\a"}, 2},
        {{"copy", "--force", "C:\\src\\a", "C:\\dst"}, 2},
        {{"copy", "/nowhere/a", "C:\\dst"}, 2},
        {{"delete"}, 2},
        {{"delete", "--yes"}, 2},
        {{"delete", "--now", "C:\\a"}, 2},
    };
    for (const auto& c : cases) {
        const auto result = Cli(c.args);
        // back() needs at least one argument, which every case has.
        EXPECT_EQ(result.status, c.status) << c.args.back();
        EXPECT_FALSE(result.err.empty());
        EXPECT_EQ(result.out, "");
    }
}

} // namespace
