/*
 * Runs ParseUserDirsValue over a table of file texts, looking up XDG_VIDEOS_DIR with /home/u as
 * the folder that $HOME stands for, and compares the optional it returns.
 */
#include "platform/shell/UserDirs.h"

#include <gtest/gtest.h>

namespace {

using platform::shell::ParseUserDirsValue;

TEST(UserDirs, ValuesAreReadAsTheUserDirsFileWritesThem) {
    // The texts are escaped once for C++ and once for the file itself: a\\\\b here is a\\b in the
    // file and a\b as the value read.
    const struct {
        const char* text;
        std::optional<std::string> expected;
    } cases[] = {
        {"XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", "/home/u/Videos"},
        {"  XDG_VIDEOS_DIR = \"/srv/video\"", "/srv/video"},
        {"XDG_VIDEOS_DIR=\"$HOME/My \\\"Clips\\\"\"\n", "/home/u/My \"Clips\""},
        {"XDG_VIDEOS_DIR=\"$HOME/a\\\\b\"", "/home/u/a\\b"},
        {"XDG_VIDEOS_DIR=\"$HOME/\"", "/home/u/"}, // the home folder itself: switched off
        {"XDG_VIDEOS_DIR=\"$HOME\"", "/home/u"},
        {"XDG_VIDEOS_DIR=\"$HOME/a\"\nXDG_VIDEOS_DIR=\"$HOME/b\"\n", "/home/u/b"}, // the last wins
        {"XDG_VIDEOS_DIR=\"$HOME/a\"\nXDG_VIDEOS_DIR=\"relative\"\n", "/home/u/a"},
        {"# XDG_VIDEOS_DIR=\"$HOME/Videos\"", std::nullopt},
        {"XDG_VIDEOS_DIR=$HOME/Videos", std::nullopt},    // unquoted
        {"XDG_VIDEOS_DIR=\"$HOMEVideos\"", std::nullopt}, // neither $HOME/ nor absolute
        {"XDG_VIDEOS_DIR=\"$HOME/unterminated", std::nullopt},
        {"XDG_VIDEOS_DIRECTORY=\"/x\"", std::nullopt},
        {"XDG_MUSIC_DIR=\"/x\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // The expected value is an optional, so a refused line has to give nullopt; an empty
        // string would not match.
        EXPECT_EQ(ParseUserDirsValue(c.text, "XDG_VIDEOS_DIR", "/home/u"), c.expected) << c.text;
    }
}

} // namespace
