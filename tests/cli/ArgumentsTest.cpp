// Which location a host-path argument names: the file the kernel would reach by that path.
#include "cli/Arguments.h"

#include "tests/fakes/StickAndDisk.h"

#include <gtest/gtest.h>

namespace {

class ArgumentsTest : public ::testing::Test, protected fakes::StickAndDisk {
protected:
    ArgumentsTest() {
        m_temp.WriteFile("c/dir/sub/x.txt", "x");
        m_temp.WriteFile("c/dir/b.txt", "b");
        m_temp.WriteFile("c/b.txt", "b");
        std::filesystem::create_directory_symlink("dir/sub", Host("c/link"));
    }

    std::string In(const std::string& relative) const { return Host("c").string() + "/" + relative; }
};

TEST_F(ArgumentsTest, HostPathsAreReadAsTheKernelReadsThem) {
    struct Case {
        std::string argument;
        std::string location;
    };
    const Case cases[] = {
        {In("link/../b.txt"), "C:\\dir\\b.txt"},        // ".." of where the link leads
        {In("dir/sub/../b.txt"), "C:\\dir\\b.txt"},     // no link: the same as by its text
        {In("link/x.txt"), "C:\\dir\\sub\\x.txt"},      // a folder above reached through the link
        {In("link"), "C:\\link"},                       // a link named last is the link
        {In("link/"), "C:\\link"},                      // even with a slash after it
        {In("link/.."), "C:\\dir"},                     // a last ".." is a folder, resolved
        {In("./dir//sub/."), "C:\\dir\\sub"},           // "." and doubled slashes
        {In("missing/../b.txt"), "C:\\missing\\b.txt"}, // names nothing, as for the kernel
        {In("b.txt/../b.txt"), "C:\\b.txt\\b.txt"},     // a file is no folder to go up from
        {"P:\\a\\..\\b", "P:\\a\\..\\b"},               // a location keeps its own reading
    };
    for (const Case& test : cases) {
        EXPECT_EQ(ArgumentToLocation(test.argument), test.location) << test.argument;
    }
}

TEST_F(ArgumentsTest, ADriveWhoseFolderIsReachedThroughALinkStillNamesItsFiles) {
    m_temp.WriteFile("card/clip.mp4", "");
    std::filesystem::create_directory_symlink(Host("card"), Host("card-link"));
    m_volumes.Add('S', platform::DRIVE_REMOVABLE, Host("card-link").string());
    EXPECT_EQ(ArgumentToLocation(Host("card/clip.mp4").string()), "S:\\clip.mp4");
    EXPECT_EQ(ArgumentToLocation(Host("card-link/clip.mp4").string()), "S:\\clip.mp4");
}

} // namespace
