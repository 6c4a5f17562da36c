#include "platform/qt/SystemImageList.h"

#include "tests/fakes/TempDir.h"

#include <gtest/gtest.h>

namespace {

using platform::IconKind;
using platform::SystemImageList;

TEST(SystemImageList, FilesOfOneTypeShareAnIconChosenByNameAlone) {
    SystemImageList& images = SystemImageList::Instance();
    const int video = images.IconIndex(IconKind::File, "M4V00001.MP4");
    EXPECT_EQ(images.IconIndex(IconKind::File, "holiday.mp4"), video);
    // The name decides, not the content: no file by this name even exists.
    EXPECT_EQ(images.IconIndex(IconKind::File, "/no/such/folder/clip.Mp4"), video);
    const int text = images.IconIndex(IconKind::File, "notes.txt");
    EXPECT_NE(text, video);
    EXPECT_NE(images.IconIndex(IconKind::Folder, "notes.txt"), text);
    EXPECT_NE(images.IconIndex(IconKind::RemovableDrive, ""), images.IconIndex(IconKind::FixedDrive, ""));
}

TEST(SystemImageList, EveryIndexHandedOutHasAPicture) {
    SystemImageList& images = SystemImageList::Instance();
    for (const IconKind kind :
         {IconKind::File, IconKind::Folder, IconKind::FixedDrive, IconKind::RemovableDrive,
          IconKind::CdromDrive, IconKind::RemoteDrive, IconKind::Computer, IconKind::Desktop,
          IconKind::Documents, IconKind::RecycleBin, IconKind::Network}) {
        const int index = images.IconIndex(kind, "name-without-extension");
        EXPECT_FALSE(images.Icon(index).isNull()) << static_cast<int>(kind);
        EXPECT_FALSE(images.Icon(index).pixmap(32, 32).isNull()) << static_cast<int>(kind);
    }
    EXPECT_TRUE(images.Icon(-1).isNull());
}

} // namespace
