/*
 * Checks measuring, searching, comparing, copying and joining of item lists against lists built by
 * hand as byte strings. The helpers write the layout out independently of the code under test,
 * then view the bytes as a list or copy a list back into a string. Lists the functions create come
 * from a counting allocator, so the tests can also check that each one is a separate block to be
 * freed.
 */
#include "browser/IdLists.h"

#include "tests/browser/BrowserWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Lists are written as their bytes: items of "cb, payload" followed by the 2-byte terminator.
std::string Item(std::string payload) {
    // The size field counts its own two bytes and is stored low byte first. "abc" gives 5, written
    // 05 00; a payload of 300 gives 302, written 2E 01.
    const size_t cb = payload.size() + 2;
    return std::string{static_cast<char>(cb & 0xFF), static_cast<char>(cb >> 8)} + payload;
}
std::string List(const std::vector<std::string>& payloads) {
    std::string bytes;
    for (const auto& payload : payloads) {
        bytes += Item(payload);
    }
    // The terminator is an item size of zero, so the empty list is exactly two zero bytes.
    return bytes + std::string(2, '\0');
}
LPCITEMIDLIST Pidl(const std::string& bytes) {
    // Only a view into the string, so the string must outlive the pointer. A temporary lasts until
    // the end of the full expression, which is enough when it is passed straight into a call.
    return reinterpret_cast<LPCITEMIDLIST>(bytes.data());
}
std::string Bytes(LPCITEMIDLIST list) {
    // Relies on GetIdListSize for the length, terminator included, so a wrong size would show up
    // in the copy tests as well.
    return std::string(reinterpret_cast<const char*>(list), GetIdListSize(list));
}

TEST(IdLists, SizeCountsEveryItemAndTheTerminator) {
    // The last case adds up as 4 for "ab", 3 for "c", 302 for the long item and 2 for the
    // terminator, 311 in all.
    struct Case {
        std::vector<std::string> payloads;
        unsigned size;
    } cases[] = {
        {{}, 2},
        {{std::string(16, 'x')}, 20}, // one item with cb 18
        {{"ab", "c", std::string(300, 'z')}, 4 + 3 + 302 + 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetIdListSize(Pidl(List(c.payloads))), c.size) << c.payloads.size() << " items";
    }
}

TEST(IdLists, FindLastIdPointsAtTheLastItem) {
    struct Case {
        std::vector<std::string> payloads;
        // Offsets are in bytes from the start. "one" takes 5, so "two!" begins at 5. The empty
        // list gives 0, where its terminator stands.
        size_t offset;
    } cases[] = {
        {{}, 0},
        {{"one"}, 0},
        {{"one", "two!"}, 5},
        {{"a", "bb", "ccc"}, 3 + 4},
    };
    for (const auto& c : cases) {
        const std::string bytes = List(c.payloads);
        const auto* last = reinterpret_cast<const char*>(FindLastId(Pidl(bytes)));
        EXPECT_EQ(static_cast<size_t>(last - bytes.data()), c.offset) << c.payloads.size() << " items";
    }
}

TEST(IdLists, CompareIsByBytesAndSizes) {
    const std::string empty = List({});
    const std::string one = List({"abc"});
    struct Case {
        std::string a;
        std::string b;
        int sign;
    } cases[] = {
        {one, List({"abc"}), 0},
        {empty, empty, 0},
        {empty, one, -1},
        {one, empty, 1},
        {one, List({"abc", "d"}), -1},         // a proper prefix is the smaller
        {List({"abd"}), one, 1},               // first differing byte decides
        {List({"ab"}), one, -1},               // items of different size: the size difference
        {List({"a\xff"}), List({"a\x01"}), 1}, // bytes are compared unsigned
    };
    for (const auto& c : cases) {
        const int result = CompareIdLists(Pidl(c.a), Pidl(c.b));
        // Reduces the result to -1, 0 or 1, because the table fixes only the sign.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << "a=" << c.a.size() << " b=" << c.b.size();
    }
    // Here the exact value counts: the first items have sizes 4 and 5, and their difference is
    // returned.
    EXPECT_EQ(CompareIdLists(Pidl(List({"ab"})), Pidl(one)), 4 - 5);
}

TEST(IdLists, CopiesAndJoinsComeFromTheAllocatorAndMatchByteForByte) {
    browsertest::CountingMalloc malloc;
    const std::string parent = List({"drive", "folder"});
    const std::string child = List({"file.mp4"});
    const std::string empty = List({});
    struct Case {
        std::string a;
        std::string b;
        std::string joined;
    } cases[] = {
        {parent, child, List({"drive", "folder", "file.mp4"})},
        {empty, child, child},
        {parent, empty, parent},
        {empty, empty, empty},
    };
    for (const auto& c : cases) {
        LPITEMIDLIST joined = ConcatIdLists(&malloc, Pidl(c.a), Pidl(c.b));
        EXPECT_EQ(Bytes(joined), c.joined);
        LPITEMIDLIST copy = CopyIdList(&malloc, joined);
        // Even a copy of the empty list must be a block of its own; otherwise freeing both would
        // count as a bad free.
        EXPECT_NE(copy, joined);
        EXPECT_EQ(Bytes(copy), c.joined);
        malloc.Free(copy);
        malloc.Free(joined);
    }
    EXPECT_EQ(malloc.Live(), 0u);
    EXPECT_EQ(malloc.badFrees, 0);
}

TEST(IdLists, ParentIsEverythingBeforeTheLastItem) {
    browsertest::CountingMalloc malloc;
    struct Case {
        std::string list;
        std::string parent;
    } cases[] = {
        {List({"computer", "C:", "home"}), List({"computer", "C:"})},
        {List({"computer"}), List({})}, // one item up is the desktop
        {List({}), List({})},
    };
    for (const auto& c : cases) {
        LPITEMIDLIST parent = CopyParentIdList(&malloc, Pidl(c.list));
        EXPECT_EQ(Bytes(parent), c.parent);
        malloc.Free(parent);
    }
    EXPECT_EQ(malloc.Live(), 0u);
}

} // namespace
