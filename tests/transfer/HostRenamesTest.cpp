/*
 * Renames files in a temporary folder behind a made-up drive P:, through HostRenames: Prepare
 * reads the folder ahead, Rename works from those names and keeps them up to date, and Entry tells
 * the host paths of a pair. Each file first holds its own name as its bytes, so a list of
 * name=bytes shows which file ended up where, and whether one was lost or replaced. The UTF-8 code
 * page is set first in each test, because some of the names are Japanese.
 */
#include "transfer/HostRenames.h"

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The quick way of the title renames must answer every rename as RenameNoReplace does, and leave the
// same files behind: each case runs once through each on a fresh folder.
namespace {

namespace fs = std::filesystem;

// Ends in a backslash because the file names are appended to it directly.
const std::string kFolder = "P:\\MP_ROOT\\100MNV01\\";

struct RenameCase {
    const char* why;
    std::vector<std::string> files;
    std::string from;
    std::string to;
    std::function<void(const fs::path& folder)> meanwhile; ///< another program, after the folder was read
};

class OneFolder {
public:
    explicit OneFolder(const std::vector<std::string>& files) {
        // The members are set up before this body runs, so the volume service is already installed
        // when P: is added to it.
        m_volumes.Add('P', platform::DRIVE_REMOVABLE, m_temp.MakeDir("stick").string());
        m_temp.MakeDir("stick/MP_ROOT/100MNV01");
        for (const std::string& name : files) {
            fakes::WriteBytes(Folder() / name, name);
        }
    }
    fs::path Folder() const { return m_temp.Path() / "stick/MP_ROOT/100MNV01"; }
    // Each name with the bytes it holds, which tell what file it was.
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        // Sorted, so that the lists of two folders can be compared directly.
        for (const std::string& name : fakes::SortedNames(Folder())) {
            files.push_back(name + "=" + fakes::ReadBytes(Folder() / name));
        }
        return files;
    }

private:
    fakes::TempDir m_temp;
    fakes::FakeVolumes m_volumes;
    // Declared last and so destroyed first: the service is taken out while the volumes it refers
    // to still exist.
    platform::ScopedVolumeService m_installed{m_volumes};
};

TEST(HostRenamesTest, EveryRenameEndsAsRenameNoReplaceEndsIt) {
    platform::ScopedCodePage codePage(platform::kCodePageUtf8);
    const auto create = [](const char* name) {
        // These bytes differ from every file name, so a file of the other program that was
        // overwritten shows up in Files().
        return [name](const fs::path& folder) { fakes::WriteBytes(folder / name, "another program's"); };
    };
    // No expected answers are listed: what RenameNoReplace does is the expectation. The host keeps
    // names that differ only in case apart, while the paths here follow Windows rules, so ABC.mp4
    // on disk already takes abc.MP4, and one source name can match two stored files.
    const RenameCase cases[] = {
        {"a free name", {"M4V00001.MP4", "x.txt"}, "M4V00001.MP4", "abc.MP4", nullptr},
        {"the name taken", {"M4V00001.MP4", "abc.MP4"}, "M4V00001.MP4", "abc.MP4", nullptr},
        {"the name taken in another case", {"M4V00001.MP4", "ABC.mp4"}, "M4V00001.MP4", "abc.MP4", nullptr},
        {"the source stored in another case", {"M4V00001.mp4"}, "M4V00001.MP4", "abc.MP4", nullptr},
        {"the source stored twice in other cases",
         {"M4V00001.mp4", "m4v00001.MP4"},
         "M4V00001.MP4",
         "abc.MP4",
         nullptr},
        {"a change of case only", {"M4V00001.MP4"}, "M4V00001.MP4", "m4v00001.MP4", nullptr},
        {"a change of case to a name another file has",
         {"abc.MP4", "ABC.MP4"},
         "abc.MP4",
         "Abc.MP4",
         nullptr},
        {"the same name", {"M4V00001.MP4"}, "M4V00001.MP4", "M4V00001.MP4", nullptr},
        {"no source", {"x.txt"}, "M4V00001.MP4", "abc.MP4", nullptr},
        {"a name ending in a dot", {"M4V00001.MP4"}, "M4V00001.MP4", "abc.", nullptr},
        {"a name Windows refuses", {"M4V00001.MP4"}, "M4V00001.MP4", "a:b.MP4", nullptr},
        {"a Japanese name", {"M4V00001.MP4"}, "M4V00001.MP4", "花火.MP4", nullptr},
        {"the name taken after the folder was read",
         {"M4V00001.MP4"},
         "M4V00001.MP4",
         "abc.MP4",
         create("abc.MP4")},
        {"the source gone after the folder was read",
         {"M4V00001.MP4"},
         "M4V00001.MP4",
         "abc.MP4",
         [](const fs::path& folder) { fs::remove(folder / "M4V00001.MP4"); }},
    };
    for (const RenameCase& c : cases) {
        const std::string from = kFolder + c.from;
        const std::string to = kFolder + c.to;
        OneFolder general(c.files);
        if (c.meanwhile) {
            // Nothing is read ahead on this side, so the change simply comes before the rename.
            c.meanwhile(general.Folder());
        }
        const bool generalAnswer = platform::RenameNoReplace(from, to);

        // Built while general still exists, it takes over P:, so the same from and to now lead to
        // the second folder. The general rename must therefore be finished by this point.
        OneFolder quick(c.files);
        HostRenames renames;
        // Has to come before the other program's change: the names it read are then out of date,
        // and Rename must still answer by what is on disk.
        renames.Prepare({{from, to}});
        if (c.meanwhile) {
            c.meanwhile(quick.Folder());
        }
        EXPECT_EQ(renames.Rename(from, to), generalAnswer) << c.why;
        EXPECT_EQ(quick.Files(), general.Files()) << c.why;
    }
}

TEST(HostRenamesTest, TheNamesReadAreKeptUpToDateByTheRenames) {
    platform::ScopedCodePage codePage(platform::kCodePageUtf8);
    OneFolder folder({"M4V00001.MP4", "M4V00002.MP4"});
    HostRenames renames;
    // Only the first pair is announced; the renames of M4V00002.MP4 below are in the same folder.
    renames.Prepare({{kFolder + "M4V00001.MP4", kFolder + "abc.MP4"}});
    // The second rename is told of the first: the name is taken now, in any case.
    EXPECT_TRUE(renames.Rename(kFolder + "M4V00001.MP4", kFolder + "abc.MP4"));
    // Only the case differs from abc.MP4, which is enough for the name to be taken.
    EXPECT_FALSE(renames.Rename(kFolder + "M4V00002.MP4", kFolder + "ABC.MP4"));
    // And a name given back is free again.
    EXPECT_TRUE(renames.Rename(kFolder + "abc.MP4", kFolder + "M4V00001.MP4"));
    EXPECT_TRUE(renames.Rename(kFolder + "M4V00002.MP4", kFolder + "ABC.MP4"));
    // The bytes prove that ABC.MP4 is the second file and that the first came back unharmed.
    EXPECT_EQ(folder.Files(),
              (std::vector<std::string>{"ABC.MP4=M4V00002.MP4", "M4V00001.MP4=M4V00001.MP4"}));
}

TEST(HostRenamesTest, EntriesNameTheFileAsStoredAndTheNewNameAsWritten) {
    platform::ScopedCodePage codePage(platform::kCodePageUtf8);
    OneFolder folder({"M4V00001.mp4"});
    const std::string from = kFolder + "M4V00001.MP4";
    const std::string to = kFolder + "花火.MP4";
    // Entry must give the same answer with and without Prepare. It renames nothing, so both rounds
    // find the same file.
    for (bool prepared : {false, true}) {
        HostRenames renames;
        if (prepared) {
            renames.Prepare({{from, to}});
        }
        const auto entry = renames.Entry(from, to);
        ASSERT_TRUE(entry) << prepared;
        // Asked for as M4V00001.MP4, the file is named with the .mp4 it has on disk, while the
        // title below keeps the spelling it was given.
        EXPECT_EQ(entry->hostPath, (folder.Folder() / "M4V00001.mp4").string()) << prepared;
        EXPECT_EQ(entry->titlePath, (folder.Folder() / "花火.MP4").string()) << prepared;
    }
    HostRenames renames;
    // No volume was added for Q:, so there is no host path to give and the result is empty.
    EXPECT_FALSE(renames.Entry("Q:\\x\\M4V00001.MP4", "Q:\\x\\a.MP4"));
}

} // namespace
