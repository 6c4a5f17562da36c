/*
 * Checks the double-NUL path list that the file list builds from its selection, and the size it
 * announces for it. The fixture fills a folder with a video, its hidden thumbnail and two other
 * files; each test selects rows, asks for the size and then fetches the list. GetSelectedPaths
 * either fills the caller's buffer or, given null, returns a new array that the caller must
 * delete[]. Buffers pre-filled with '#' show whether a byte is written past the announced size.
 */
#include "platform/PathList.h"
#include "tests/transfer/gui/ListWorld.h"

#include <cstring>
#include <memory>

namespace {

using transfertest::ListWorld;
using Entries = std::vector<std::string>;

class SelectedPathsTest : public ListWorld {
protected:
    SelectedPathsTest() {
        m_temp.WriteFile("disk/src/clip.mp4", "video");
        m_temp.WriteFile("disk/src/clip.thm", "thumbnail"); // hidden beside its video
        m_temp.WriteFile("disk/src/x.txt", "x");
        m_temp.WriteFile("disk/src/y.MP4", "a video without a thumbnail");
        Show("C:\\src");
    }

    // GetSelectedPaths with a buffer of its own, checked against its size.
    std::string Paths() {
        const int size = m_list->GetSelectedPathsSize();
        char* list = m_list->GetSelectedPaths(nullptr);
        // Split within the announced size. A list that doesn't parse gives an empty string, which
        // equals no list that MakePathList makes for entries.
        const auto entries = platform::SplitPathList(list, static_cast<size_t>(size));
        std::string bytes;
        if (entries) {
            for (std::string_view entry : *entries) {
                bytes.append(entry).push_back('\0');
            }
            bytes.push_back('\0');
        }
        // Freed after the entries have been copied out, since they may still refer to this memory.
        delete[] list;
        return bytes;
    }
};

TEST_F(SelectedPathsTest, NothingSelectedIsTheEmptyList) {
    Select({});
    EXPECT_EQ(m_list->GetSelectedPathsSize(), 2);
    // The bytes as written into a buffer filled beforehand: two NULs, and nothing beyond them.
    std::string buffer(2 + 8, '#');
    EXPECT_EQ(m_list->GetSelectedPaths(buffer.data()), buffer.data());
    EXPECT_EQ(buffer, std::string(2, '\0') + std::string(8, '#'));
    const std::unique_ptr<char[]> own(m_list->GetSelectedPaths(nullptr));
    EXPECT_EQ(std::string(own.get(), 2), std::string(2, '\0'));
}

TEST_F(SelectedPathsTest, EntriesInListOrderThenTheThumbnailsAndTheSizeIsEnough) {
    // Selected out of order on purpose: the result must follow the list's rows. The video's
    // extension comes out as .MP4 although the file has .mp4, and y.MP4, having no thumbnail, adds
    // no entry at the end.
    Select({Row("y.MP4"), Row("clip.mp4"), Row("x.txt")});
    const Entries expected = {"C:\\src\\clip.MP4", "C:\\src\\x.txt", "C:\\src\\y.MP4", "C:\\src\\clip.THM"};
    EXPECT_EQ(Paths(), platform::MakePathList(expected));
    // Each name and its NUL, the thumbnail counted at the video's length, and the final NUL.
    const size_t size = 2 * (std::strlen("C:\\src\\clip.mp4") + 1) + std::strlen("C:\\src\\x.txt") + 1 +
                        std::strlen("C:\\src\\y.MP4") + 1 + 1;
    // In numbers: 2 * 16 for the video and its thumbnail, 13 for each of the other two and 1 for
    // the final NUL make 59.
    EXPECT_EQ(m_list->GetSelectedPathsSize(), static_cast<int>(size));
}

TEST_F(SelectedPathsTest, ABufferOfTheSizeAskedForIsFilledAndNothingBeyond) {
    Select({Row("clip.mp4")});
    const auto size = static_cast<size_t>(m_list->GetSelectedPathsSize());
    std::string buffer(size + 8, '#');
    EXPECT_EQ(m_list->GetSelectedPaths(buffer.data()), buffer.data());
    EXPECT_EQ(buffer.substr(0, size), platform::MakePathList({"C:\\src\\clip.MP4", "C:\\src\\clip.THM"}));
    EXPECT_EQ(buffer.substr(size), std::string(8, '#'));
}

TEST_F(SelectedPathsTest, VirtualItemsGoUnderTheirParsingNames) {
    Show(platform::Ansi("デスクトップ"));
    Select({Row(platform::Ansi("マイ コンピュータ"))});
    EXPECT_EQ(Paths(), platform::MakePathList({"::{6B4F4C56-0001-4A50-8000-434F4D505554}"}));
}

} // namespace
