/*
 * Tests the folder tree from three sides: reading the subfolders of a folder, choosing which child
 * leads towards a location, and reading on worker threads without letting one stuck folder block
 * the rest. Folders are identified by the bytes of their item lists, so most checks turn a
 * location into bytes and compare them. What the list control's listing shows serves as the
 * reference for names and order. The threaded tests replace the real reader with one that can be
 * held up and released, and collect the answers under a mutex.
 */
#include "browser/FolderTree.h"

#include "browser/FolderReads.h"
#include "browser/ShellNames.h"
#include "platform/CodePage.h"
#include "platform/shell/Folders.h"
#include "platform/shell/Items.h"
#include "tests/browser/BrowserWorld.h"
#include "tests/fakes/Mp4Builder.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

// The folders of the folder tree: what a folder holds, named and ordered as the list shows them, and
// which of them lies on the way to a location.

namespace {

using browsertest::BrowserWorld;
using namespace std::chrono_literals;

class FolderTreeTest : public BrowserWorld {
protected:
    /// The list bytes a navigation to `location` makes current.
    std::string Bytes(const std::string& location) {
        // The desktop folder is only needed while the location is parsed; the bytes are copied
        // into a string before the list is freed.
        std::unique_ptr<platform::IShellFolder> desktop;
        platform::SHGetDesktopFolder(&desktop);
        const IdListPtr list(ParseLocation(desktop.get(), location), IdListDeleter{platform::SHGetMalloc()});
        // Recorded as a failure here because the empty string returned for a bad location is also
        // how the desktop is written, so a caller could not tell the two apart.
        EXPECT_TRUE(list) << location;
        return list ? std::string(platform::shell::ListBytes(list.get())) : std::string();
    }

    std::vector<TreeFolder> Read(const std::string& location) { return ReadBytes(Bytes(location)); }
    std::vector<TreeFolder> ReadBytes(const std::string& bytes) {
        // Never set, so the read runs to its end; the test further down passes a flag that is
        // already set.
        const std::atomic<bool> stop{false};
        std::optional<std::vector<TreeFolder>> folders = ReadSubfolders(bytes, stop);
        EXPECT_TRUE(folders);
        return folders.value_or(std::vector<TreeFolder>());
    }

    static std::vector<std::string> Texts(const std::vector<TreeFolder>& folders) {
        std::vector<std::string> texts;
        for (const TreeFolder& folder : folders) {
            texts.push_back(folder.text);
        }
        return texts;
    }

    /// The texts of the folders the list shows at a location, in its order.
    std::vector<std::string> ListedFolders(const std::string& location) {
        // Goes through List rather than ReadSubfolders, which gives the tests a second,
        // independent path to compare the tree with.
        std::vector<std::string> texts;
        const std::optional<FolderListing> listing = List(location);
        if (!listing) {
            ADD_FAILURE() << location;
            return texts;
        }
        for (const ListRow& row : listing->rows) {
            // Files are dropped and the order of the remaining rows is kept, so the result can be
            // compared with the tree element by element.
            if ((row.data.flags & LIDF_FOLDER) != 0) {
                texts.push_back(row.text);
            }
        }
        return texts;
    }
};

TEST_F(FolderTreeTest, AFolderHoldsItsFoldersAsTheListShowsThem) {
    // The names mix upper and lower case and a leading dot to pin down the order. The deeper
    // folder must show up only when alpha itself is read.
    for (const char* folder : {"stick/Zed", "stick/alpha", "stick/Beta", "stick/.hidden", "stick/X.THM",
                               "stick/Y.THM", "stick/alpha/deeper"}) {
        m_temp.MakeDir(folder);
    }
    m_temp.WriteFile("stick/file.txt", "not a folder");
    m_temp.WriteFile("stick/beta.mp4", "not a folder either");
    fakes::WriteTitledMp4(m_stick / "X.MP4", u"A title"); // X.THM is its thumbnail's name: left out

    const std::vector<TreeFolder> folders = Read("P:\\");
    // Case is ignored in the order, so alpha precedes Beta and Zed comes last. X.THM is missing
    // although it is a folder, because X.MP4 lies beside it; Y.THM has no such movie and stays.
    EXPECT_EQ(Texts(folders), (std::vector<std::string>{".hidden", "alpha", "Beta", "Y.THM", "Zed"}));
    EXPECT_EQ(Texts(folders), ListedFolders("P:\\"));
    for (const TreeFolder& folder : folders) {
        EXPECT_EQ(folder.parsingName, "P:\\" + folder.text);
        // Reading the tree and navigating to the parsing name must yield identical bytes, since
        // the tree finds its way to a location by comparing them.
        EXPECT_EQ(folder.idBytes, Bytes(folder.parsingName)) << folder.text;
        EXPECT_EQ(folder.shownBytes, folder.idBytes) << folder.text;
    }
    EXPECT_EQ(Texts(Read("P:\\alpha")), std::vector<std::string>{"deeper"});
    EXPECT_TRUE(Read("P:\\alpha\\deeper").empty());
}

TEST_F(FolderTreeTest, TheDesktopHoldsTheUsersFoldersAndMyComputerItsDrives) {
    m_temp.MakeDir("home/Desktop/On the desktop");
    m_temp.WriteFile("home/Desktop/note.txt", "a file");
    // The empty byte string stands for the desktop, the root of the tree.
    const std::vector<TreeFolder> desktop = ReadBytes(std::string());
    EXPECT_EQ(Texts(desktop), ListedFolders(DesktopFolderName()));
    const auto find = [&desktop](const char* utf8) {
        const std::string text = platform::Ansi(utf8);
        const auto found = std::find_if(desktop.begin(), desktop.end(),
                                        [&text](const TreeFolder& folder) { return folder.text == text; });
        // A missing folder is recorded and an empty one returned, so that end() is never
        // dereferenced and the remaining checks still run.
        EXPECT_NE(found, desktop.end()) << utf8;
        return found != desktop.end() ? *found : TreeFolder();
    };
    // Each stands for the place a navigation there shows: My Documents is its folder on C:.
    EXPECT_EQ(find("マイ ドキュメント").idBytes, Bytes(OnC("home/Documents")));
    EXPECT_EQ(find("On the desktop").idBytes, Bytes(OnC("home/Desktop/On the desktop")));
    EXPECT_EQ(find("マイ コンピュータ").idBytes,
              Bytes(platform::shell::VirtualParsingName(platform::shell::VirtualFolder::Computer)));
    EXPECT_EQ(find("ごみ箱").idBytes,
              Bytes(platform::shell::VirtualParsingName(platform::shell::VirtualFolder::RecycleBin)));

    const std::vector<TreeFolder> drives =
        Read(platform::shell::VirtualParsingName(platform::shell::VirtualFolder::Computer));
    EXPECT_EQ(Texts(drives), ListedFolders(platform::Ansi("マイ コンピュータ")));
    // Asserted, not just expected, because the next lines index both elements.
    ASSERT_EQ(drives.size(), 2u);
    // The memory stick comes ahead of the root file system here, so the drives are not in the
    // order of their letters.
    EXPECT_EQ(drives[0].idBytes, Bytes("P:\\"));
    EXPECT_EQ(drives[1].idBytes, Bytes("C:\\"));
}

TEST_F(FolderTreeTest, AFolderThatCannotBeReadOrAReadStoppedGivesNothing) {
    const std::atomic<bool> go{false};
    const std::atomic<bool> stop{true};
    m_temp.MakeDir("stick/was here");
    // The bytes must be taken while the folder still exists, because parsing its location would
    // fail after the removal.
    const std::string wasHere = Bytes("P:\\was here");
    std::filesystem::remove(m_stick / "was here");
    EXPECT_FALSE(ReadSubfolders(wasHere, go));
    // The same drive is read twice, first with the flag set and then clear, so the missing result
    // can only come from the flag.
    EXPECT_FALSE(ReadSubfolders(Bytes("P:\\"), stop));
    EXPECT_TRUE(ReadSubfolders(Bytes("P:\\"), go));
}

TEST_F(FolderTreeTest, TheWayToALocationGoesThroughTheLongestFolderItBeginsWith) {
    m_temp.MakeDir("stick/A/SUB");
    m_temp.MakeDir("stick/AB");
    m_temp.MakeDir("home/Documents/letters");
    // The children in the cases are string views, so these strings must stay alive and unchanged
    // until the loop has finished.
    const std::string computer =
        Bytes(platform::shell::VirtualParsingName(platform::shell::VirtualFolder::Computer));
    const std::string documents = Bytes(OnC("home/Documents"));
    const std::string a = Bytes("P:\\A");
    const std::string ab = Bytes("P:\\AB");
    // The expected value is an index into the children, or -1. Several cases swap the order of the
    // same two folders, so a result that merely took the first or the last child would be caught.
    const struct {
        const char* name;
        std::vector<std::string_view> children;
        std::string target;
        int expected;
    } cases[] = {
        {"a drive's folder, under My Computer", {documents, computer}, Bytes("P:\\A\\SUB"), 1},
        {"a folder in My Documents, under My Documents",
         {computer, documents},
         Bytes(OnC("home/Documents/letters")),
         1},
        {"My Documents itself", {computer, documents}, documents, 1},
        {"a folder itself", {ab, a}, a, 1},
        {"below a folder, not its namesake with more letters", {ab, a}, Bytes("P:\\A\\SUB"), 1},
        {"the namesake with more letters", {a, ab}, ab, 1},
        {"nowhere on the way", {a, ab}, documents, -1},
        {"no folders", {}, a, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChildTowards(c.children, c.target), c.expected) << c.name;
    }
    // The empty list is a prefix of every list, as the desktop lies above everything, and a list
    // counts as a prefix of itself.
    EXPECT_TRUE(IsIdPrefix("", a));
    EXPECT_TRUE(IsIdPrefix(a, a));
    // The two differ inside a single item, so sharing the letter A does not make one the parent of
    // the other.
    EXPECT_FALSE(IsIdPrefix(a, ab));
    EXPECT_FALSE(IsIdPrefix(Bytes("P:\\A\\SUB"), a));
    // Bytes that end inside an item of the list are no folder above it.
    EXPECT_FALSE(IsIdPrefix(std::string_view(a).substr(0, a.size() - 1), a));
}

// A reader whose reads of folders named "dead" wait until the test lets them go, as a read on a mount
// whose server has gone does.
class DeadFolder {
public:
    // The returned function keeps a pointer to this object, so the object must outlive the
    // FolderReads that calls it.
    FolderReads::Reader Reader() {
        return [this](const std::string& folder, const std::atomic<bool>&) -> FolderReads::Subfolders {
            if (folder == "dead") {
                std::unique_lock lock(m_mutex);
                // The predicate is checked before waiting, so a read that starts after the release
                // goes straight through.
                m_wake.wait(lock, [this] { return m_released; });
            }
            return std::vector<TreeFolder>{TreeFolder{folder + " child", {}, {}, {}}};
        };
    }
    void Release() {
        {
            // The flag changes under the mutex the waiting read uses, so the wake-up cannot slip
            // in between its check and its sleep.
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_wake.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
};

// Collects answers arriving on worker threads. Tests hold the mutex whenever they look at the
// collected answers themselves.
struct Answers {
    std::mutex mutex;
    std::condition_variable came;
    std::vector<std::pair<uint64_t, std::string>> got; // ticket, first child's text
    bool WaitFor(size_t count) {
        std::unique_lock lock(mutex);
        // Waits for at least this many answers and gives up after 10 seconds with false, so a lost
        // answer fails the test instead of blocking it.
        return came.wait_for(lock, 10s, [&] { return got.size() >= count; });
    }
    FolderReads::Done Done() {
        return [this](uint64_t ticket, FolderReads::Subfolders subfolders) {
            std::lock_guard lock(mutex);
            // A failed read and an empty folder are both stored as "(none)"; the readers used here
            // always return one child.
            got.emplace_back(ticket,
                             subfolders && !subfolders->empty() ? subfolders->front().text : "(none)");
            came.notify_all();
        };
    }
};

TEST(FolderReadsTest, AFolderThatDoesNotAnswerHoldsUpOnlyItsOwnRead) {
    // Declared before the reads, and so destroyed after them: worker threads may use both objects
    // until the reads have gone.
    DeadFolder dead;
    Answers answers;
    {
        FolderReads reads(answers.Done(), dead.Reader());
        // Queued first, so the two live reads can be answered only if the stuck one does not block
        // the queue.
        const uint64_t deadTicket = reads.Read("dead");
        const uint64_t first = reads.Read("first");
        const uint64_t second = reads.Read("second");
        ASSERT_TRUE(answers.WaitFor(2));
        {
            // Two workers may take the live reads, so either may answer first.
            std::lock_guard lock(answers.mutex);
            // A copy is sorted by ticket, which leaves the collected order intact for the later
            // check on the last answer.
            auto got = answers.got;
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, (std::vector<std::pair<uint64_t, std::string>>{{first, "first child"},
                                                                          {second, "second child"}}));
        }
        // Only the stuck read is still running at this point; both live ones have been answered.
        EXPECT_EQ(reads.Busy(), 1);
        dead.Release();
        ASSERT_TRUE(answers.WaitFor(3));
        // Declared after the reads, so this lock is released before their destructor runs.
        std::lock_guard lock(answers.mutex);
        EXPECT_EQ(answers.got.back(), (std::pair<uint64_t, std::string>{deadTicket, "dead child"}));
        // A worker that has answered takes the next read; only the one held up needed another.
        EXPECT_LE(reads.Started(), 3);
    }
}

TEST(FolderReadsTest, NothingIsToldOnceTheReadsHaveGone) {
    DeadFolder dead;
    Answers answers;
    // Lives outside the block because the release must happen while the destructor of the reads is
    // already waiting.
    std::thread release;
    {
        FolderReads reads(answers.Done(), dead.Reader());
        reads.Read("dead");
        // The read comes back while the object goes: it is waited for, and its answer dropped.
        release = std::thread([&dead] {
            // The delay gives the block time to end first, so the stuck read normally returns
            // during the destruction and not before it.
            std::this_thread::sleep_for(100ms);
            dead.Release();
        });
    }
    // The thread uses dead, and destroying a thread that is still joinable would end the program,
    // so it is joined before anything goes out of scope.
    release.join();
    std::lock_guard lock(answers.mutex);
    EXPECT_TRUE(answers.got.empty());
}

} // namespace
