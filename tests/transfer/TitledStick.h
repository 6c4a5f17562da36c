/*
 * Maps a fake removable drive P: onto a temporary folder and lets tests build the path list of a
 * drag, read it back and look for journal files. Buffer and Entries are the two ends of one route:
 * names become P: locations packed into a padded list, and after the code under test has worked on
 * those bytes they are split again. Host gives the real path of the same files, so that the disk
 * can be checked against the list.
 */
#pragma once

#include "platform/CodePage.h"
#include "platform/PathList.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/ScopedEnv.h"
#include "tests/fakes/TempDir.h"
#include "tests/transfer/JournalPrinting.h"
#include "transfer/RenameJournal.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace transfertest {

namespace fs = std::filesystem;

// A stick as drive P: with two titled videos and their thumbnails in the video folder, and the
// journal folder in the temporary tree.
class TitledStick : public ::testing::Test {
protected:
    TitledStick() {
        m_volumes.Add('P', platform::DRIVE_REMOVABLE, (m_temp.Path() / "stick").string());
        fakes::WriteTitledMp4(Host("M4V00001.MP4"), u"花火");
        m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.THM", "thumbnail 1");
        fakes::WriteTitledMp4(Host("M4V00002.MP4"), u"海");
        m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00002.THM", "thumbnail 2");
    }

    fs::path Host(const std::string& name) const { return m_temp.Path() / "stick/MP_ROOT/100MNV01" / name; }
    static std::string P(const std::string& name) { return "P:\\MP_ROOT\\100MNV01\\" + name; }

    // The list as the drag hands it over, with room for the titles.
    static std::string Buffer(const std::vector<std::string>& names) {
        std::vector<std::string> paths;
        for (const auto& name : names) {
            paths.push_back(P(name));
        }
        std::string list = platform::MakePathList(paths);
        // Adds 260 NUL bytes per name, so two names leave 520 bytes for longer paths to grow into.
        list.resize(list.size() + 260 * names.size(), '\0');
        return list;
    }

    static std::vector<std::string> Entries(const std::string& buffer) {
        // A list that cannot be split gives no entries, just like an empty one.
        const auto entries = platform::SplitPathList(buffer.data(), buffer.size());
        return entries ? std::vector<std::string>(entries->begin(), entries->end())
                       : std::vector<std::string>{};
    }

    std::vector<fs::path> Journals() const {
        std::vector<fs::path> files;
        // Without this check directory_iterator would throw when no journal folder exists.
        if (fs::is_directory(JournalFolder())) {
            for (const auto& entry : fs::directory_iterator(JournalFolder())) {
                files.push_back(entry.path());
            }
        }
        return files;
    }

    platform::ScopedCodePage m_codePage{platform::kCodePageUtf8};
    fakes::TempDir m_temp;
    fakes::FakeVolumes m_volumes;
    platform::ScopedVolumeService m_installed{m_volumes};
    // The initializer reads m_temp, so this member must stay declared after it.
    fakes::ScopedEnv m_state{"XDG_STATE_HOME", (m_temp.Path() / "state").string()};
};

} // namespace transfertest
