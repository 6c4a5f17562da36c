/*
 * Checks that icon indexes follow the kind of an item and, for files, the type its name suggests.
 * The tests share one list through Instance(), so indexes handed out in one test may still be
 * known in the next; they are therefore compared with each other and not with fixed numbers. Icon
 * turns an index back into a picture.
 */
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
    // The folder has the very name of the text file, so the kind must outweigh the extension.
    EXPECT_NE(images.IconIndex(IconKind::Folder, "notes.txt"), text);
    EXPECT_NE(images.IconIndex(IconKind::RemovableDrive, ""), images.IconIndex(IconKind::FixedDrive, ""));
}

// Names of different types get their own type's icon whichever was asked for first, also when they
// share their last extension or have none.
TEST(SystemImageList, IconsGoByTheTypeNotTheLastExtension) {
    SystemImageList& images = SystemImageList::Instance();
    // Each pair is asked for as first, second, first again, so remembering the second name must
    // not overwrite the index of the first. The gz pairs run in both orders, since an index
    // remembered under "gz" alone would give b.gz and a.tar.gz the same icon.
    const struct {
        const char* first;
        const char* second;
    } differentTypes[] = {
        {"Makefile", "README"}, {"x.c", "y.C"}, {"b.gz", "a.tar.gz"}, {"c.tar.gz", "d.gz"}, {"notes", "core"},
    };
    for (const auto& c : differentTypes) {
        const int first = images.IconIndex(IconKind::File, c.first);
        EXPECT_NE(images.IconIndex(IconKind::File, c.second), first) << c.first << " " << c.second;
        EXPECT_EQ(images.IconIndex(IconKind::File, c.first), first) << c.first;
    }
    // Case counts only where it separates types: w.c goes with x.c and v.C with y.C, yet makefile
    // and Makefile are one type.
    const struct {
        const char* name;
        const char* sameTypeAs;
    } sameTypes[] = {
        {"other.tar.gz", "a.tar.gz"},
        {"z.gz", "b.gz"},
        {"makefile", "Makefile"},
        {"w.c", "x.c"},
        {"v.C", "y.C"},
    };
    for (const auto& c : sameTypes) {
        EXPECT_EQ(images.IconIndex(IconKind::File, c.name), images.IconIndex(IconKind::File, c.sameTypeAs))
            << c.name;
    }
}

TEST(SystemImageList, EveryIndexHandedOutHasAPicture) {
    SystemImageList& images = SystemImageList::Instance();
    for (const IconKind kind :
         {IconKind::File, IconKind::Folder, IconKind::FixedDrive, IconKind::RemovableDrive,
          IconKind::CdromDrive, IconKind::RemoteDrive, IconKind::Computer, IconKind::Desktop,
          IconKind::Documents, IconKind::RecycleBin, IconKind::Network}) {
        const int index = images.IconIndex(kind, "name-without-extension");
        EXPECT_FALSE(images.Icon(index).isNull()) << static_cast<int>(kind);
        // An icon can be non-null and still have nothing to draw, so a pixmap is asked for as
        // well.
        EXPECT_FALSE(images.Icon(index).pixmap(32, 32).isNull()) << static_cast<int>(kind);
    }
    // An index that is out of range gives an empty icon.
    EXPECT_TRUE(images.Icon(-1).isNull());
}

} // namespace
