/*
 * Follows pictures from a source file into the cache and back, first by calling LoadThumbnail
 * directly and in the last test through the threads of ThumbnailLoader. A kept picture with the
 * right time is shown, a stale one is made again, and a file that cannot be decoded leaves a note
 * of its failure. Plain colours tell which copy was shown. The fixture works out where the cache
 * puts a picture or a failure, so the tests can open what was written and compare its texts, size
 * and rights.
 */
#include "browser/ThumbnailLoader.h"

#include "tests/fakes/Pictures.h"
#include "tests/fakes/TempDir.h"

#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>

// Pictures made from files, kept in and taken from the desktop's thumbnail cache, off the window's
// thread.

namespace {

namespace fs = std::filesystem;

using fakes::Filled;
using fakes::IsNear;
using fakes::Save;

// The middle is far from the edges, where scaling could blend colours. JPEG is lossy, so the
// result is compared with IsNear and not for equality.
QColor Centre(const QImage& image) {
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// A file that is missing or cannot be decoded gives a null image, which callers can test for.
QImage ReadPng(const fs::path& path) {
    QImageReader reader(QString::fromStdString(path.string()), "png");
    return reader.read();
}

// Whole seconds, the precision in which Thumb::MTime is stored; the nanoseconds are dropped.
int64_t MTime(const fs::path& path) {
    struct stat facts {};
    EXPECT_EQ(::stat(path.c_str(), &facts), 0);
    return facts.st_mtim.tv_sec;
}

// Cache and sources lie in two separate directories, so a source is not mistaken for a picture of
// the cache.
class ThumbnailLoaderTest : public ::testing::Test {
protected:
    // The folder is not created in advance, so a test can tell from its absence that nothing was
    // written.
    std::string Root() const { return (m_home.Path() / "thumbnails").string(); }
    fs::path Kept(const fs::path& source) const {
        return ThumbnailPath(Root(), ThumbnailSize::Normal, ThumbnailUri(source.string()));
    }
    fs::path Failed(const fs::path& source) const {
        return FailedThumbnailPath(Root(), ThumbnailFailFolder(), ThumbnailUri(source.string()));
    }
    /// Puts a picture in the cache for a file as another program would, claiming the time given.
    void KeepAs(const fs::path& source, QImage picture, int64_t mtime) const {
        // Without the URI the picture would be refused as another file's. Thumb::Size is left out,
        // which the freshness check accepts.
        picture.setText(QStringLiteral("Thumb::URI"), QString::fromStdString(ThumbnailUri(source.string())));
        picture.setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
        Save(picture, Kept(source), "PNG");
    }

    fakes::TempDir m_home;  // the user's cache
    fakes::TempDir m_stick; // the files pictured
};

TEST_F(ThumbnailLoaderTest, ConsoleThumbnailIsScaledIntoTheBoxAndKeptWithItsKeys) {
    const fs::path thm = m_stick.Path() / "MP_ROOT/100MNV01/M4V00001.THM";
    Save(Filled({160, 120}, Qt::red), thm, "JPEG");
    const QImage picture = LoadThumbnail(thm.string(), PictureKind::ConsoleThumbnail, Root());
    ASSERT_FALSE(picture.isNull());
    // The longer side decides: 160 shrinks to 128, a factor of 0.8, and 120 becomes 96.
    EXPECT_EQ(picture.size(), QSize(128, 96));
    EXPECT_TRUE(IsNear(Centre(picture), Qt::red)) << Centre(picture).name().toStdString();

    const QImage kept = ReadPng(Kept(thm));
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(kept.size(), QSize(128, 96));
    // Built without escaping, so this holds only while the temporary path has no character that a
    // URI must escape.
    EXPECT_EQ(kept.text(QStringLiteral("Thumb::URI")).toStdString(), "file://" + thm.string());
    EXPECT_EQ(kept.text(QStringLiteral("Thumb::MTime")).toLongLong(), MTime(thm));
    EXPECT_EQ(kept.text(QStringLiteral("Thumb::Size")).toULongLong(), fs::file_size(thm));
    struct stat facts {};
    ASSERT_EQ(::stat(Kept(thm).c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((m_home.Path() / "thumbnails/normal").c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0700u);
}

TEST_F(ThumbnailLoaderTest, ImagesKeepTheirShapeAndSmallOnesTheirSize) {
    struct Case {
        QSize size;
        QSize shown;
    };
    // 1000 by 500 shrinks by 128/1000 to 128 by 64, and 300 by 600 by 128/600 to 64 by 128. 40 by
    // 30 already fits the box and is not enlarged.
    for (const Case& c :
         {Case{{1000, 500}, {128, 64}}, Case{{300, 600}, {64, 128}}, Case{{40, 30}, {40, 30}}}) {
        // The width makes each name unique, so no case is answered with the picture kept for
        // another.
        const fs::path image = m_stick.Path() / ("photo" + std::to_string(c.size.width()) + ".png");
        Save(Filled(c.size, Qt::blue), image, "PNG");
        const QImage picture = LoadThumbnail(image.string(), PictureKind::Image, Root());
        EXPECT_EQ(picture.size(), c.shown) << c.size.width();
        EXPECT_TRUE(IsNear(Centre(picture), Qt::blue));
    }
}

TEST_F(ThumbnailLoaderTest, KeptPictureIsUsedWhileFreshAndMadeAgainWhenStale) {
    const fs::path thm = m_stick.Path() / "M4V00002.THM";
    Save(Filled({160, 120}, Qt::red), thm, "JPEG");
    struct Case {
        int64_t claimedTime;
        Qt::GlobalColor shown;
        const char* why;
    };
    for (const Case& c : {Case{MTime(thm), Qt::green, "fresh: the kept picture, not the file's"},
                          Case{MTime(thm) - 60, Qt::red, "stale: made again from the file"}}) {
        // Each round puts a green picture in the cache for the red file. With the file's own time
        // it is shown and stays; claiming a time 60 seconds earlier, it must be replaced by a red
        // one.
        KeepAs(thm, Filled({128, 96}, Qt::green), c.claimedTime);
        const QImage picture = LoadThumbnail(thm.string(), PictureKind::ConsoleThumbnail, Root());
        EXPECT_TRUE(IsNear(Centre(picture), c.shown)) << c.why;
        const QImage kept = ReadPng(Kept(thm));
        // In the stale round this holds only if the new picture was written back with the file's
        // real time.
        EXPECT_EQ(kept.text(QStringLiteral("Thumb::MTime")).toLongLong(), MTime(thm)) << c.why;
        EXPECT_TRUE(IsNear(Centre(kept), c.shown)) << c.why;
    }
}

TEST_F(ThumbnailLoaderTest, FileThatIsNoPictureIsNotedAsAFailureUntilItChanges) {
    const fs::path thm = m_stick.WriteFile("M4V00003.THM", "not a JPEG at all");
    EXPECT_TRUE(LoadThumbnail(thm.string(), PictureKind::ConsoleThumbnail, Root()).isNull());
    // The failure goes into its own folder; nothing may appear where a good picture would be
    // looked for.
    EXPECT_FALSE(fs::exists(Kept(thm)));
    const QImage failure = ReadPng(Failed(thm));
    ASSERT_FALSE(failure.isNull());
    EXPECT_EQ(failure.text(QStringLiteral("Thumb::MTime")).toLongLong(), MTime(thm));
    EXPECT_NE(Failed(thm).string().find("/fail/kolva-"), std::string::npos);
    // Now a picture, written at another time: the failure no longer holds.
    Save(Filled({160, 120}, Qt::red), thm, "JPEG");
    // Rewriting could fall into the same second as the first write, and the failure note would
    // then still match. Five seconds more make the times differ for certain.
    fs::last_write_time(thm, fs::last_write_time(thm) + std::chrono::seconds(5));
    EXPECT_FALSE(LoadThumbnail(thm.string(), PictureKind::ConsoleThumbnail, Root()).isNull());
}

TEST_F(ThumbnailLoaderTest, NothingIsWrittenForAFileThatCannotBeReadOrLiesInTheCache) {
    EXPECT_TRUE(LoadThumbnail((m_stick.Path() / "gone.THM").string(), PictureKind::ConsoleThumbnail, Root())
                    .isNull());
    // A missing file has no modification time to record, so not even a failure note is expected
    // and the root itself must not appear.
    EXPECT_FALSE(fs::exists(m_home.Path() / "thumbnails"));
    // A picture of the cache itself is shown, never kept again.
    const fs::path own = m_home.Path() / "thumbnails/normal/0000.png";
    Save(Filled({100, 100}, Qt::blue), own, "PNG");
    EXPECT_FALSE(LoadThumbnail(own.string(), PictureKind::Image, Root()).isNull());
    // Listing both folders whole would reveal a second picture made from 0000.png as well as a new
    // fail folder.
    EXPECT_EQ(fakes::SortedNames(m_home.Path() / "thumbnails/normal"), std::vector<std::string>{"0000.png"});
    EXPECT_EQ(fakes::SortedNames(m_home.Path() / "thumbnails"), std::vector<std::string>{"normal"});
    // Without a cache the picture is still made.
    const fs::path thm = m_stick.Path() / "M4V00004.THM";
    Save(Filled({160, 120}, Qt::red), thm, "JPEG");
    // An empty root stands for having no cache, the value ThumbnailCacheRoot gives when the
    // environment names none.
    EXPECT_FALSE(LoadThumbnail(thm.string(), PictureKind::ConsoleThumbnail, "").isNull());
}

TEST_F(ThumbnailLoaderTest, PicturesArriveOnTheWindowThreadAndThoseNoLongerWantedAreDropped) {
    constexpr int kOld = 200;
    Save(Filled({160, 120}, Qt::red), m_stick.Path() / "M4V00001.THM", "JPEG");
    // The bytes of one encoded picture are copied under every old name, which gives many jobs
    // without encoding each file.
    const std::string bytes = fakes::ReadBytes(m_stick.Path() / "M4V00001.THM");
    std::vector<ThumbnailJob> old;
    for (int i = 0; i < kOld; ++i) {
        const std::string name = "old" + std::to_string(i) + ".THM";
        old.push_back({QByteArray::fromStdString(name), m_stick.WriteFile(name, bytes).string(),
                       PictureKind::ConsoleThumbnail});
    }
    ThumbnailLoader loader(Root(), nullptr);
    std::set<QByteArray> arrived;
    bool onWindowThread = true;
    // Connected without a context object, the function runs in whichever thread emits Loaded. The
    // thread comparison therefore shows where the signal comes from, and arrived needs no lock as
    // long as that is the window's thread.
    QObject::connect(&loader, &ThumbnailLoader::Loaded, [&](const QByteArray& key, const QImage& picture) {
        onWindowThread = onWindowThread && QThread::currentThread() == qApp->thread();
        EXPECT_FALSE(picture.isNull()) << key.toStdString();
        arrived.insert(key);
    });
    // Both calls to Want come before events are processed again; the second list replaces the
    // first instead of adding to it.
    loader.Want(old);
    // The view scrolled on at once: only what the threads had already begun is finished of the old.
    loader.Want({{"new", (m_stick.Path() / "M4V00001.THM").string(), PictureKind::ConsoleThumbnail}});
    // The macro keeps processing events while it waits, which lets results reach this thread.
    // Pending drops to 0 once nothing wanted is outstanding.
    QTRY_COMPARE_WITH_TIMEOUT(loader.Pending(), 0u, 20000);
    EXPECT_TRUE(onWindowThread);
    EXPECT_EQ(arrived.count("new"), 1u);
    // How many old jobs the threads had begun depends on timing, so the bound is loose: the new
    // picture and fewer than 50 of the 200.
    EXPECT_LT(arrived.size(), 1u + 50u) << "the old wants were made after all";
    // Wanted again, they all come.
    loader.Want(old);
    QTRY_COMPARE_WITH_TIMEOUT(loader.Pending(), 0u, 20000);
    // A set counts a key once even if its picture arrived in both rounds, so the total is 200 old
    // ones and the new one, 201.
    EXPECT_EQ(arrived.size(), static_cast<size_t>(kOld) + 1);
}

} // namespace
