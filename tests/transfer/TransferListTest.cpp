// The list of a copy or a delete: upper-case ".MP4" endings, thumbnails after the listed files, items
// already in the target left out.
#include "transfer/TransferList.h"

#include "tests/transfer/TransferWorld.h"

namespace transfertest {
namespace {

using Strings = std::vector<std::string>;

class TransferListTest : public TransferWorld {
protected:
    TransferListTest() {
        // The endings differ in case on purpose: both videos and thumbnails must be recognised
        // however they are written.
        for (const char* name : {"a.mp4", "a.THM", "b.Mp4", "b.thm", "c.mp4", "d.txt", "d.THM"}) {
            m_temp.WriteFile(std::string("c/src/") + name, "");
        }
        m_temp.MakeDir("c/src/e.THM"); // a folder is no thumbnail
        m_temp.WriteFile("c/src/e.mp4", "");
    }
};

TEST_F(TransferListTest, ThumbnailsFollowTheListedFilesLastFoundFirst) {
    const auto list = MakeTransferList(
        {"C:\\src\\a.mp4", "C:\\src\\b.Mp4", "C:\\src\\c.mp4", "C:\\src\\d.txt", "C:\\src\\e.mp4"});
    // The thumbnails of a and b come after all listed files, b before a. c.mp4 has none, e.THM is
    // a folder, and d.THM stays out because d.txt is no video.
    EXPECT_EQ(list.entries, (Strings{"C:\\src\\a.MP4", "C:\\src\\b.MP4", "C:\\src\\c.MP4", "C:\\src\\d.txt",
                                     "C:\\src\\e.MP4", "C:\\src\\b.THM", "C:\\src\\a.THM"}));
    EXPECT_TRUE(list.leftOut.empty());
}

TEST_F(TransferListTest, AListedThumbnailIsNotAddedAgainInAnyCase) {
    const auto list =
        MakeTransferList({"C:\\src\\b.thm", "C:\\src\\b.mp4", "C:\\SRC\\A.THM", "C:\\src\\a.mp4"});
    // Four paths in, four out: C:\SRC\A.THM already stands for the a.THM that a.mp4 would bring
    // along, and the listed order is kept.
    EXPECT_EQ(list.entries,
              (Strings{"C:\\src\\b.thm", "C:\\src\\b.MP4", "C:\\SRC\\A.THM", "C:\\src\\a.MP4"}));
}

TEST_F(TransferListTest, ItemsInTheTargetAndTheTargetItselfAreLeftOut) {
    m_temp.MakeDir("c/src/sub");
    const auto list =
        MakeTransferList({"C:\\src\\a.mp4", "C:\\dst\\x.txt", "C:\\src", "C:\\src\\sub", "C:\\dst"},
                         std::string_view("C:\\src"));
    EXPECT_EQ(list.entries, (Strings{"C:\\dst\\x.txt", "C:\\dst"}));
    // Items left out keep the spelling they came with, here a.mp4 with its small ending, and a.mp4
    // brings no thumbnail into the entries either.
    EXPECT_EQ(list.leftOut, (Strings{"C:\\src\\a.mp4", "C:\\src", "C:\\src\\sub"}));
}

TEST_F(TransferListTest, PathsTooLongAreLeftOutNeverCut) {
    // Three characters of drive prefix and 257 of name make 260, one more than the 259 that still
    // pass.
    const std::string tooLong = "C:\\" + std::string(257, 'x');
    const std::string longest = "C:\\" + std::string(256, 'x');
    // The empty path ends up neither in the entries nor among those too long.
    const auto list = MakeTransferList({tooLong, longest, ""});
    EXPECT_EQ(list.entries, (Strings{longest}));
    EXPECT_EQ(list.tooLong, (Strings{tooLong}));
}

} // namespace
} // namespace transfertest
