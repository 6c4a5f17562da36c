#include "platform/shell/TrashInfo.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

namespace {

using platform::shell::TrashInfoOriginalName;
using namespace std::string_view_literals;

TEST(TrashInfo, OriginalNameIsTheLastPartOfTheFirstPathOfItsGroup) {
    const struct {
        std::string_view text;
        std::optional<std::string> expected;
    } cases[] = {
        {"[Trash Info]\nPath=/home/u/clip.MP4\nDeletionDate=2026-12-15T03:00:00\n"sv, "clip.MP4"},
        {"[Trash Info]\nPath=/home/u/My%20Videos/%E6%97%85.MP4\n"sv, "\xE6\x97\x85.MP4"},
        {"[Trash Info]\nPath=/home/u/folder/\n"sv, "folder"},     // a trashed folder
        {"[Trash Info]\nPath=relative%2fname"sv, "name"},         // an escaped slash still separates
        {"[Trash Info]\nPath=/a/100%\nPath=/a/second"sv, "100%"}, // the first line wins; a bare % is kept
        {"[Trash Info]\nPath=/a/%4"sv, "%4"},                     // an escape cut short by the end
        {"[Trash Info]\nPath=/a/%zz%41"sv, "%zzA"},               // not hex: kept as written
        {"[Trash Info]\nPath=/a/b\0c"sv, std::string("b\0c", 3)}, // the byte that follows is no line end
        {"[Trash Info]\nDeletionDate=2026-12-15T03:00:00\n"sv, std::nullopt},
        {"[Trash Info]\n Path=/a/b\n"sv, std::nullopt}, // not at the start of a line
        {"[Trash Info]\nPath=\nPath=/a/b"sv, std::nullopt},
        {"[Trash Info]\nPath=/"sv, std::nullopt},
        {"[Trash Info]\nPath=%2F%2F"sv, std::nullopt},
        {""sv, std::nullopt},
        // Only the Path= of the [Trash Info] group counts.
        {"Path=/a/before-any-group\n[Trash Info]\n"sv, std::nullopt},
        {"[Other]\nPath=/a/other\n[Trash Info]\nPath=/a/mine\n"sv, "mine"},
        {"[Trash Info]\nDeletionDate=2026-12-15T03:00:00\n[Other]\nPath=/a/other\n"sv, std::nullopt},
        {"[Trash Info] x\nPath=/a/b\n"sv, std::nullopt},
        {"[trash info]\nPath=/a/b\n"sv, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrashInfoOriginalName(c.text), c.expected) << c.text;
    }
}

} // namespace
