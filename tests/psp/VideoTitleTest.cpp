/*
 * Checks which title ReadVideoTitle finds in MP4 bytes, and that it gives no title when the bytes
 * or their source are broken. The files are built in memory from nested boxes. TitleOf runs the
 * layout, size and truncation cases through two kinds of source, while the small IByteSource
 * classes further down stand for sources that fail, trickle or have no size. Expected titles are
 * UTF-8 bytes, so the fixture sets that code page for each test.
 */
#include "psp/VideoTitle.h"

#include "platform/ByteSource.h"
#include "platform/CodePage.h"
#include "tests/fakes/ByteSources.h"
#include "tests/fakes/Mp4Builder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using namespace fakes;

// The title of the bytes, which must be the same whether the reader knows the size from the start or
// learns it on the way, as it does for a file opened without a look at it.
std::optional<std::string> TitleOf(std::string bytes) {
    // This source takes a copy and must be built first, because the bytes are moved into the
    // second source below.
    LateSizeSource late(bytes);
    const std::optional<std::string> learnt = ReadVideoTitle(late);
    platform::MemoryByteSource source(std::move(bytes));
    std::optional<std::string> title = ReadVideoTitle(source);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and so cannot
    // be used in a function that returns one.
    EXPECT_EQ(learnt, title) << "with the size learnt on the way";
    return title;
}

// The entry count word of an MTDT box.
const std::string kCount = BigEndian(1, 2);

// moov / uuid (USMT) / MTDT around the given entries, nothing else.
std::string MinimalFile(const std::string& entries) {
    return Box("moov", UsmtBox(Box("MTDT", kCount + entries)));
}

std::string JapaneseTitle(std::u16string_view text) {
    return MtdtEntry(kEntryTitle, kLanguageJapanese, text);
}

class VideoTitleTest : public ::testing::Test {
protected:
    // Titles come back in the active code page, so it is fixed here for the whole test. Without
    // it, a case such as the accented letter after 5000 plain ones would depend on the machine's
    // setting.
    platform::ScopedCodePage m_codePage{platform::kCodePageUtf8};
};

TEST_F(VideoTitleTest, WorkedExampleGivesTitleWithExtension) {
    // The length is passed because the literal is full of zero bytes and would otherwise end at
    // its first one. The leading size word 0x0010 counts the whole entry, itself included: 10
    // bytes of header and 6 of text, which are three big-endian units.
    const std::string entry("\x00\x10\x00\x00\x00\x01\x2A\x0E\x00\x00\x00\x61\x00\x62\x00\x63", 16);
    EXPECT_EQ(TitleOf(MinimalFile(entry)), "abc.MP4");
}

// An expected value of nullopt means that no title was found, which is not the same as an empty
// title: that one still gives ".MP4".
struct LayoutCase {
    const char* name;
    std::string bytes;
    std::optional<std::string> expected;
};

TEST_F(VideoTitleTest, WalksOnlyWhatTheMetadataLayoutDescribes) {
    const std::string title = JapaneseTitle(u"abc");
    // Holds a complete MTDT with a good title under another identifier, so a reader that ignored
    // the identifier would be caught by the "other uuid only" case.
    const std::string otherUuid = UuidBox(std::string(16, '\x11'), Box("MTDT", kCount + title));
    const std::string english = MtdtEntry(kEntryTitle, kLanguageEnglish, u"english");
    PspMp4Options mdatFirst;
    mdatFirst.mdatFirst = true;
    PspMp4Options noTitle;
    noTitle.hasTitle = false;
    // Bytes 2 and 3 are the upper half of the four-byte type, right after the size word. Bytes 4
    // and 5 keep the value of a title entry, and the entry must still be accepted.
    std::string highTypeHalf = title;
    highTypeHalf[2] = '\x12';
    highTypeHalf[3] = '\x34';
    // In the odd-byte case the size word says 15: a 10-byte header and 5 bytes of text, giving the
    // units "a" and "b" and one byte left over. The case with an entry count of 0 still expects
    // the title, so the walk must be bounded by the end of the MTDT box and not by its count word.
    const LayoutCase cases[] = {
        {"real layout", BuildPspMp4(u"My video"), "My video.MP4"},
        {"percent sign copied as it is", MinimalFile(JapaneseTitle(u"100% %s%d")), "100% %s%d.MP4"},
        {"empty text", MinimalFile(JapaneseTitle(u"")), ".MP4"},
        {"english only", MinimalFile(english), std::nullopt},
        {"english first", MinimalFile(english + title), "abc.MP4"},
        {"other entries before", MinimalFile(MtdtEntry(3, kLanguageJapanese, u"x") + title), "abc.MP4"},
        {"first title counts", MinimalFile(title + JapaneseTitle(u"second")), "abc.MP4"},
        {"high half of type not compared", MinimalFile(highTypeHalf), "abc.MP4"},
        {"zero unit ends text", MinimalFile(JapaneseTitle(std::u16string(u"ab\0cd", 5))), "ab.MP4"},
        {"odd last byte ignored",
         MinimalFile(BigEndian(15, 2) + title.substr(2, 8) + std::string("\x00\x61\x00\x62\x00", 5)),
         "ab.MP4"},
        {"other uuid stepped over", Box("moov", otherUuid + UsmtBox(Box("MTDT", kCount + title))), "abc.MP4"},
        {"other uuid only", Box("moov", otherUuid), std::nullopt},
        {"MTDT not first child", Box("moov", UsmtBox(Box("free", "xx") + Box("MTDT", kCount + title))),
         "abc.MP4"},
        {"later moov examined", BuildPspMp4(u"", noTitle) + Box("moov", UsmtBox(Box("MTDT", kCount + title))),
         "abc.MP4"},
        {"no title in any moov", BuildPspMp4(u"abc", noTitle), std::nullopt},
        {"MOOV not recognised", Box("MOOV", UsmtBox(Box("MTDT", kCount + title))), std::nullopt},
        {"mtdt not recognised", Box("moov", UsmtBox(Box("mtdt", kCount + title))), std::nullopt},
        {"metadata inside a track not looked into",
         Box("moov", Box("trak", UsmtBox(Box("MTDT", kCount + title)))), std::nullopt},
        {"uuid too short for its identifier",
         Box("moov", Box("uuid", "USMT") + UsmtBox(Box("MTDT", kCount + title))), "abc.MP4"},
        {"mdat before moov", BuildPspMp4(u"late", mdatFirst), "late.MP4"},
        {"64-bit mdat before moov",
         BuildFtyp() + LargeBox("mdat", std::string(300, '\0')) + MinimalFile(title), "abc.MP4"},
        {"64-bit moov", LargeBox("moov", UsmtBox(Box("MTDT", kCount + title))), "abc.MP4"},
        {"moov of size 0 runs to the end", BigEndian(0, 4) + "moov" + UsmtBox(Box("MTDT", kCount + title)),
         "abc.MP4"},
        {"entry count says none", Box("moov", UsmtBox(Box("MTDT", BigEndian(0, 2) + title))), "abc.MP4"},
        {"empty file", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TitleOf(c.bytes), c.expected) << c.name;
    }
}

// Where a sound moov follows the broken size, it shows that the reader gives up instead of
// searching on for the next box. A size of 0 is different: it is legal and means "up to the end of
// the enclosing level", so the moov after that one is still reached.
TEST_F(VideoTitleTest, MalformedSizesEndTheWalkWithoutReadingPastTheirLevel) {
    const std::string title = JapaneseTitle(u"abc");
    const std::string metadata = UsmtBox(Box("MTDT", kCount + title));
    // The entry really has 16 bytes, 10 of header and 6 of text, so a size word of 20 carries it
    // past the end of its MTDT.
    const std::string cutTitle = BigEndian(20, 2) + title.substr(2); // claims four bytes more than it has
    // Sizes that cannot cover their own header must stop the walk: 4 is less than the 8-byte box
    // header, 8 is less than the 16 bytes of a header with a 64-bit size, and an entry of size 0
    // would never move the walk forward. In the oversized child, substr(8) drops the uuid box's
    // real header so that the one claiming 4096 bytes takes its place.
    const LayoutCase cases[] = {
        {"box under 8 bytes before moov", BigEndian(4, 4) + "free" + Box("moov", metadata), std::nullopt},
        {"64-bit size under its header", BigEndian(1, 4) + "free" + BigEndian(8, 8) + Box("moov", metadata),
         std::nullopt},
        {"box larger than the file before moov", BigEndian(4096, 4) + "free" + Box("moov", metadata),
         std::nullopt},
        {"child larger than its moov", Box("moov", BigEndian(4096, 4) + "uuid" + metadata.substr(8)),
         std::nullopt},
        {"size 0 child only reaches its moov's end",
         Box("moov", BigEndian(0, 4) + "free") + Box("moov", metadata), "abc.MP4"},
        {"entry under 10 bytes", MinimalFile(BigEndian(8, 2) + std::string(6, '\0') + title), std::nullopt},
        {"entry of size 0", MinimalFile(BigEndian(0, 2) + std::string(8, '\0') + title), std::nullopt},
        {"title text past its box", MinimalFile(cutTitle), std::nullopt},
        {"title text past its box ends the search", MinimalFile(cutTitle) + Box("moov", metadata),
         std::nullopt},
        {"other entry past its box", MinimalFile(BigEndian(400, 2) + std::string(8, '\0')), std::nullopt},
        {"entry header cut by its box", MinimalFile(title.substr(0, 8)), std::nullopt},
        {"MTDT without its count word", Box("moov", UsmtBox(Box("MTDT", std::string(1, '\0')))),
         std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TitleOf(c.bytes), c.expected) << c.name;
    }
}

// The movie box comes last here, so even a cut of one byte leaves it claiming more than the file
// holds. That must rule out the title, however much of its text survived.
TEST_F(VideoTitleTest, TruncatedFileNeverGivesTitleOrPartOfOne) {
    PspMp4Options options;
    options.mdatFirst = true;
    const std::string whole = BuildPspMp4(u"abcdef", options);
    // Without this check the loop would also pass for a file that never gives a title.
    ASSERT_EQ(TitleOf(whole), "abcdef.MP4");
    for (size_t length = 0; length < whole.size(); ++length) {
        EXPECT_EQ(TitleOf(whole.substr(0, length)), std::nullopt) << "cut at " << length;
    }
}

// A source that reports the whole size but fails every read that reaches byte `failAt` or beyond, as
// a bad sector or a medium pulled out mid-read would.
class FailingByteSource final : public platform::IByteSource {
public:
    FailingByteSource(std::string bytes, uint64_t failAt) : m_bytes(std::move(bytes)), m_failAt(failAt) {}
    std::optional<uint64_t> Size() override { return m_bytes.Size(); }
    long long ReadAt(uint64_t offset, void* buffer, size_t count) override {
        // The range asked for decides, not the bytes that exist, so a request running past the end
        // fails even when failAt is the file size. With failAt 8, a read of 8 bytes at offset 0
        // succeeds and one of 9 bytes fails as a whole.
        if (offset + count > m_failAt) {
            return -1;
        }
        return m_bytes.ReadAt(offset, buffer, count);
    }

private:
    platform::MemoryByteSource m_bytes;
    uint64_t m_failAt;
};

TEST_F(VideoTitleTest, SourceFailingMidReadGivesNoTitle) {
    PspMp4Options options;
    options.mdatFirst = true;
    options.mdatBytes = 100000; // the movie box lies in a block of its own
    const std::string whole = BuildPspMp4(u"abc", options);
    // The movie box is last, so its offset is the file size less its own length. It has to be
    // built from the same title and options, or the length would differ.
    const size_t moov = whole.size() - BuildPspMoov(u"abc", options).size();
    // The failures fall at the very first byte, after the first 8 bytes, at the start of the movie
    // box, just behind its 8-byte header and on the last byte of the file.
    for (uint64_t failAt :
         {uint64_t{0}, uint64_t{8}, uint64_t{moov}, uint64_t{moov + 8}, uint64_t{whole.size() - 1}}) {
        FailingByteSource source(whole, failAt);
        EXPECT_EQ(ReadVideoTitle(source), std::nullopt) << "failing at " << failAt;
    }
    // With the limit at the file size, reads within the file succeed. This shows that the failures
    // above come from failAt and not from the wrapper or the file.
    FailingByteSource healthy(whole, whole.size());
    EXPECT_EQ(ReadVideoTitle(healthy), "abc.MP4");
}

// A source that hands out at most a few bytes per read, as a network file system may.
class TricklingSource final : public platform::IByteSource {
public:
    explicit TricklingSource(std::string bytes) : m_bytes(std::move(bytes)) {}
    std::optional<uint64_t> Size() override { return m_bytes.Size(); }
    long long ReadAt(uint64_t offset, void* buffer, size_t count) override {
        // Three bytes are fewer than a box header, so even 8 bytes take three reads (3, 3 and 2).
        // A reader that took a short read for the end of the file would lose the title.
        return m_bytes.ReadAt(offset, buffer, std::min<size_t>(count, 3));
    }

private:
    platform::MemoryByteSource m_bytes;
};

TEST_F(VideoTitleTest, ShortReadsAreCompletedBeforeUse) {
    PspMp4Options options;
    options.mdatFirst = true;
    // Puts the movie box far from the start, so that short reads are met at a later offset as well
    // as at the beginning.
    options.mdatBytes = 100000;
    TricklingSource source(BuildPspMp4(u"trickle", options));
    EXPECT_EQ(ReadVideoTitle(source), "trickle.MP4");
}

TEST_F(VideoTitleTest, TitleTextLongerThanAReadBlockIsReadWhole) {
    // Movie box first and a large "mdat" after it, so the text is not inside one block already.
    PspMp4Options options;
    options.mdatBytes = 200000;
    // The text has 5001 units, but the result keeps only 255 bytes before the extension. The
    // accented letter lies far behind the cut and must leave no trace in the result.
    const std::u16string text = std::u16string(5000, u'x') + u"\u00E9";
    EXPECT_EQ(TitleOf(BuildPspMp4(text, options)), std::string(255, 'x') + ".MP4");
}

// Gives neither a size nor a single byte, unlike an empty file, which does report its size.
class UnsizedSource final : public platform::IByteSource {
public:
    std::optional<uint64_t> Size() override { return std::nullopt; }
    long long ReadAt(uint64_t, void*, size_t) override { return -1; }
};

TEST_F(VideoTitleTest, SourceWithoutSizeGivesNoTitle) {
    UnsizedSource source;
    EXPECT_EQ(ReadVideoTitle(source), std::nullopt);
}

} // namespace
