/*
 * Finds the metadata box inside the movie box, has BuildTitleBox make its successor and puts that
 * into the file. SetVideoTitle parses and decides: WriteInPlace is tried when a metadata box
 * exists, and Rewrite takes over when there is none, no room or no header that can be written in
 * one piece. Changes to file contents go through Writes, which counts them and leaves the reason
 * of a failure in errno for the callers. Data is flushed before the header or rename that makes it
 * visible, and that order is what keeps the file whole.
 */
#include "video/TitleWriter.h"

#include "platform/linux/OperationTexts.h"
#include "video/Mp4Box.h"
#include "video/TemporaryFile.h"
#include "video/TitleBox.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace video {
namespace {

using mp4::Box;
using mp4::Level;

// Room left beside a rebuilt metadata box, so that later titles are written in place: enough for the
// longest title the writer stores.
constexpr uint64_t kTitleRoom = 1024;
// A movie box is read whole to be rebuilt; a larger one is refused rather than held in memory.
constexpr uint64_t kMaxMovieBytes = 256ull << 20;
// A "uuid" box above this size is passed over without being read into memory.
constexpr uint64_t kMaxTitleBoxBytes = 64 * 1024;
// Limits one copy_file_range call, so Before() runs between the pieces: 20 MiB takes at least
// three calls.
constexpr size_t kCopyChunk = 8u << 20;
// A header written in one piece stays whole through a power cut as long as it does not straddle two
// sectors of the medium.
constexpr uint64_t kSector = 512;

// Stores the reason, if the caller wants one, and returns nullopt, so that a function returning
// any optional can end with `return fail(...)`.
class Failure {
public:
    explicit Failure(std::string* error) : m_error(error) {}
    std::nullopt_t operator()(std::string reason) const {
        if (m_error) {
            *m_error = std::move(reason);
        }
        return std::nullopt;
    }
    // Must be called before anything else can change errno.
    std::nullopt_t Errno(std::string_view what) const {
        return (*this)(std::string(what) + ": " + platform::host::texts::ReasonOf(errno));
    }

private:
    std::string* m_error;
};

// Reads through a descriptor it does not own, which must stay open as long as the source is used.
// The size is the one given at construction and does not follow later changes to the file.
class FdSource final : public platform::IByteSource {
public:
    FdSource(int fd, uint64_t size) : m_fd(fd), m_size(size) {}
    std::optional<uint64_t> Size() override { return m_size; }
    long long ReadAt(uint64_t offset, void* buffer, size_t count) override {
        for (;;) {
            // pread leaves the descriptor's own position alone, so several sources can share one
            // descriptor.
            const ssize_t got = pread(m_fd, buffer, count, static_cast<off_t>(offset));
            if (got >= 0 || errno != EINTR) {
                return got;
            }
        }
    }

private:
    int m_fd;
    uint64_t m_size;
};

// Closes the descriptor on every way out of a scope. Copying is forbidden because two owners would
// close the same number twice.
class File {
public:
    explicit File(int fd = -1) : m_fd(fd) {}
    ~File() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

// Every write goes through here, so that tests can end the process before any one of them.
class Writes {
public:
    explicit Writes(const TitleWriteOptions& options) : m_options(options) {}

    void Before() {
        if (m_options.beforeWrite) {
            m_options.beforeWrite(m_count);
        }
        ++m_count;
    }
    bool At(int fd, uint64_t offset, std::string_view bytes) {
        // One call counts as one write for the hook, even if pwrite needs several rounds to take
        // all the bytes.
        Before();
        while (!bytes.empty()) {
            const ssize_t done = pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
            if (done < 0 && errno == EINTR) {
                continue;
            }
            if (done <= 0) {
                // A write of zero bytes sets no errno; EIO gives the caller's message a cause.
                if (done == 0) {
                    errno = EIO;
                }
                return false;
            }
            bytes.remove_prefix(static_cast<size_t>(done));
            offset += static_cast<uint64_t>(done);
        }
        return true;
    }
    // A header field that must land whole: one write inside one sector.
    bool Header(int fd, uint64_t offset, std::string_view bytes) {
        // At offset 1016 eight bytes end exactly at the sector's edge (504 + 8 = 512) and are
        // written; at 1020 they would cross it (508 + 8 = 516). EXDEV then means that nothing was
        // written, and SetVideoTitle answers it with a rebuild.
        if (offset % kSector + bytes.size() > kSector) {
            errno = EXDEV;
            return false;
        }
        // The flush makes this header durable before the next step builds on it.
        return At(fd, offset, bytes) && fdatasync(fd) == 0;
    }
    bool Copy(int from, uint64_t offset, uint64_t count, int to, uint64_t toOffset) {
        // copy_file_range moves both offsets forward itself, so after a partial copy the loop, or
        // the fallback below, goes on from where it stopped.
        auto in = static_cast<off_t>(offset);
        auto out = static_cast<off_t>(toOffset);
        while (count > 0) {
            Before();
            const ssize_t done =
                copy_file_range(from, &in, to, &out, std::min<uint64_t>(count, kCopyChunk), 0);
            if (done < 0 && errno == EINTR) {
                continue;
            }
            // The kernel or file system cannot copy this way; the remaining bytes are read and
            // written instead.
            if (done < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
                return CopyByReading(from, in, count, to, out);
            }
            if (done <= 0) {
                // The source ended before `count` bytes were copied, so the copy would be
                // incomplete.
                if (done == 0) {
                    errno = EIO;
                }
                return false;
            }
            count -= static_cast<uint64_t>(done);
        }
        return true;
    }

private:
    bool CopyByReading(int from, off_t in, uint64_t count, int to, off_t out) {
        std::string buffer(std::min<uint64_t>(count, 1u << 20), '\0');
        while (count > 0) {
            const ssize_t got = pread(from, buffer.data(), std::min<uint64_t>(count, buffer.size()), in);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                if (got == 0) {
                    errno = EIO;
                }
                return false;
            }
            // Writing through At() lets the hook see each piece of this fallback too.
            if (!At(to, static_cast<uint64_t>(out),
                    std::string_view(buffer.data(), static_cast<size_t>(got)))) {
                return false;
            }
            in += got;
            out += got;
            count -= static_cast<uint64_t>(got);
        }
        return true;
    }

    // Held by reference: the options must outlive this object.
    const TitleWriteOptions& m_options;
    int m_count = 0;
};

std::string BoxHeader(uint64_t size, std::string_view type) {
    std::string header;
    mp4::PutBigEndian(header, size, 4);
    header += type;
    return header;
}

std::string FreeBox(uint64_t size) {
    std::string box = BoxHeader(size, "free");
    // Pads the payload with zeros up to the full size. `size` must be at least 8, or the header
    // itself would be cut.
    box.resize(static_cast<size_t>(size), '\0');
    return box;
}

bool IsFree(const Box& box) {
    // The in-place steps count on an 8-byte header, so a free box with the longer 64-bit size form
    // is not used as room.
    return (box.Is("free") || box.Is("skip")) && box.headerSize == 8;
}

// Applies the same limits as TitleProblem, for callers that come here directly; surrogates pass,
// each counted as one unit.
bool ValidTitle(std::u16string_view title, std::string& why) {
    if (title.empty()) {
        why = "タイトルが空です";
        return false;
    }
    if (title.size() > title::kMaxTitleUnits) {
        why = "タイトルが " + std::to_string(title::kMaxTitleUnits) + " 文字を超えています";
        return false;
    }
    for (char16_t unit : title) {
        if (unit < 0x20 || unit == 0x7F) {
            why = "タイトルに制御文字が含まれています";
            return false;
        }
    }
    return true;
}

std::string DateText(time_t when) {
    // Local time, 19 characters such as "2008/01/01 12:00:00". BuildTitleBox uses it only when
    // there is no old metadata box.
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return text;
}

// Box offsets in here count from the start of the file, not of the movie box. Without a metadata
// box `titleIndex` and `titleBytes` both stay empty, which makes BuildTitleBox start a new one.
struct Movie {
    Box moov;
    Level children;
    std::optional<size_t> titleIndex; ///< the metadata box among the children
    std::string titleBytes;           ///< its bytes, header included
};

// Turns runs of free boxes beside the metadata box into one free box each: one size written per run,
// and every state on the way is a whole file.
bool Coalesce(int fd, Movie& movie, Writes& writes) {
    auto& boxes = movie.children.boxes;
    size_t index = *movie.titleIndex;
    for (size_t at = 0; at + 1 < boxes.size();) {
        // With free boxes of 16 and 24 bytes and then the metadata box at index 2, the pair at 0
        // qualifies (0 + 2 == 2): the first grows to 40, the second's header becomes part of its
        // payload, and the metadata box is now at index 1.
        const bool beside = at + 2 == index || at == index + 1; // the pair just before, or just after
        if (!beside || !IsFree(boxes[at]) || !IsFree(boxes[at + 1]) ||
            boxes[at].size + boxes[at + 1].size > UINT32_MAX) {
            ++at;
            continue;
        }
        std::string size;
        // Only the 4-byte size field is rewritten, hence the UINT32_MAX limit on the sum above.
        mp4::PutBigEndian(size, boxes[at].size + boxes[at + 1].size, 4);
        if (!writes.Header(fd, boxes[at].offset, size)) {
            return false;
        }
        // The list follows the file only after the write succeeded. `at` stays put, so that a
        // further free box behind the metadata box is joined as well.
        boxes[at].size += boxes[at + 1].size;
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(at + 1));
        // Erasing an entry in front of the metadata box moves it one place forward.
        if (at < index) {
            --index;
        }
        movie.titleIndex = index;
    }
    return true;
}

// The new box and, when room is left over, a free box filling it; nullopt when it does not fit.
std::optional<std::string> Filled(const std::string& box, uint64_t room) {
    if (box.size() > room) {
        return std::nullopt;
    }
    const uint64_t rest = room - box.size();
    // A gap of 1 to 7 bytes cannot hold a box header. In a room of 100 bytes a box of 92 fits,
    // leaving an empty free box of 8, while one of 96 does not.
    if (rest != 0 && rest < 8) {
        return std::nullopt;
    }
    return rest == 0 ? box : box + FreeBox(rest);
}

enum class InPlace { kDone, kNoRoom, kFailed };

InPlace WriteInPlace(int fd, Movie& movie, const std::string& newBox, Writes& writes) {
    if (!Coalesce(fd, movie, writes)) {
        return InPlace::kFailed;
    }
    const auto& boxes = movie.children.boxes;
    const size_t index = *movie.titleIndex;
    const Box& old = boxes[index];
    // Both ways below overwrite the old box's header as 8 bytes, so a longer header leads to a
    // rebuild.
    if (old.headerSize != 8) {
        return InPlace::kNoRoom;
    }
    // After the old box: the new one goes into the free box's payload, hidden, then the old box's
    // header becomes that of a free box running over the free box's header, which shows the new one.
    if (index + 1 < boxes.size() && IsFree(boxes[index + 1]) && old.size + 8 <= UINT32_MAX &&
        old.offset % kSector + 8 <= kSector) {
        const Box& room = boxes[index + 1];
        // Example: the old box has 600 bytes at 1000 and the free box 1024 at 1600. A new box of
        // 600 goes to 1608 with a filler of 416 behind it, ending at 2624 as before. The old
        // header then says free, 608 bytes, so the next box a reader meets is the one at 1608.
        if (const auto bytes = Filled(newBox, room.size - 8)) {
            // Without this flush the header could reach the medium before the bytes it reveals,
            // and a power cut would show garbage there.
            if (!writes.At(fd, room.offset + 8, *bytes) || fdatasync(fd) != 0) {
                return InPlace::kFailed;
            }
            return writes.Header(fd, old.offset, BoxHeader(old.size + 8, "free")) ? InPlace::kDone
                                                                                  : InPlace::kFailed;
        }
    }
    // Before it: the new one goes into the free box's payload, the free box shrinks to its own header,
    // which shows the new box ahead of the old one (readers take the first), then the old one is freed.
    if (index > 0 && IsFree(boxes[index - 1]) && boxes[index - 1].offset % kSector + 4 <= kSector &&
        old.offset % kSector + 8 <= kSector) {
        const Box& room = boxes[index - 1];
        // Example: a free box of 1024 at 1000 and the old box at 2024. The new box of 600 goes to
        // 1008, the filler of 416 to 1608, ending at 2024. Shrinking the free box to 8 makes the
        // box at 1008 visible.
        if (const auto bytes = Filled(newBox, room.size - 8)) {
            if (!writes.At(fd, room.offset + 8, *bytes) || fdatasync(fd) != 0) {
                return InPlace::kFailed;
            }
            std::string size;
            mp4::PutBigEndian(size, 8, 4);
            // The order matters: between these two writes the file has two metadata boxes, the new
            // one first. Freeing the old one first would leave a moment with none.
            if (!writes.Header(fd, room.offset, size) ||
                !writes.Header(fd, old.offset, BoxHeader(old.size, "free"))) {
                return InPlace::kFailed;
            }
            return InPlace::kDone;
        }
    }
    return InPlace::kNoRoom;
}

// Adds `delta` to every chunk offset ("stco", "co64") of the tracks that points at or after `from`.
bool MoveChunkOffsets(std::string& moov, uint64_t from, int64_t delta, std::string& why) {
    // Works on the rebuilt box in memory, so a failure half way leaves the file untouched. Its
    // header is 8 bytes long because Rewrite limits the size of the old box.
    const Level tracks = mp4::ParseLevel(moov, 8, moov.size());
    for (const Box& trak : tracks.boxes) {
        if (!trak.Is("trak")) {
            continue;
        }
        // Each level is kept while the boxes found in it are used.
        const Level track = mp4::ParseLevel(moov, trak.Payload(), trak.End());
        const Box* mdia = mp4::Find(track, "mdia");
        const Level media = mdia ? mp4::ParseLevel(moov, mdia->Payload(), mdia->End()) : Level{};
        const Box* minf = mdia ? mp4::Find(media, "minf") : nullptr;
        const Level information = minf ? mp4::ParseLevel(moov, minf->Payload(), minf->End()) : Level{};
        const Box* stbl = minf ? mp4::Find(information, "stbl") : nullptr;
        if (!stbl) {
            continue;
        }
        const Level table = mp4::ParseLevel(moov, stbl->Payload(), stbl->End());
        for (const Box& box : table.boxes) {
            const bool wide = box.Is("co64");
            if (!wide && !box.Is("stco")) {
                continue;
            }
            const int width = wide ? 8 : 4;
            if (box.size < box.headerSize + 8) {
                continue;
            }
            // The payload starts with 4 bytes of version and flags, then the count, then the
            // offsets.
            const uint64_t count = mp4::BigEndian(moov, static_cast<size_t>(box.Payload() + 4), 4);
            const uint64_t first = box.Payload() + 8;
            // Dividing the space left, rather than multiplying the count, avoids an overflow and
            // keeps the loop within the box.
            if (count > (box.End() - first) / static_cast<uint64_t>(width)) {
                why = "チャンク オフセット表が壊れています";
                return false;
            }
            for (uint64_t i = 0; i < count; ++i) {
                const auto at = static_cast<size_t>(first + i * static_cast<uint64_t>(width));
                const uint64_t offset = mp4::BigEndian(moov, at, width);
                // Media in front of the movie box stays where it is. With `from` 2000 and a delta
                // of 1100, an offset of 48 is kept and 2048 becomes 3148.
                if (offset < from) {
                    continue;
                }
                // A negative delta works through unsigned wrap-around. The result cannot fall
                // below zero, as the box shrinks by at most its own size and `offset` lies at or
                // after its end.
                const uint64_t moved = offset + static_cast<uint64_t>(delta);
                if (!wide && moved > UINT32_MAX) {
                    why = "メディア データが 4 GiB を超える位置に移ってしまいます";
                    return false;
                }
                mp4::SetBigEndian(moov.data() + at, moved, width);
            }
        }
    }
    return true;
}

std::string RebuildMovie(const std::string& oldMoov, const Movie& movie, const std::string& newBox) {
    std::string children;
    bool placed = false;
    bool skippingRoom = false;
    for (size_t i = 0; i < movie.children.boxes.size(); ++i) {
        const Box& box = movie.children.boxes[i];
        // Only free boxes directly behind the metadata box are left out. Without this, each
        // rebuild would add another 1024 bytes.
        if (skippingRoom && IsFree(box)) {
            continue; // the old room beside the box is replaced by new room
        }
        skippingRoom = false;
        if (movie.titleIndex && i == *movie.titleIndex) {
            children += newBox + FreeBox(kTitleRoom);
            placed = true;
            skippingRoom = true;
            continue;
        }
        // `oldMoov` begins at the movie box, while the box offsets count from the start of the
        // file.
        children.append(oldMoov, static_cast<size_t>(box.offset - movie.moov.offset),
                        static_cast<size_t>(box.size));
    }
    if (!placed) {
        // A video without a metadata box gets one as the last child.
        children += newBox + FreeBox(kTitleRoom);
    }
    const uint64_t size = 8 + children.size();
    if (size <= UINT32_MAX) {
        return BoxHeader(size, "moov") + children;
    }
    // A size of 1 says that the real size follows the type as 64 bits; the added 8 counts that
    // field.
    std::string header = BoxHeader(1, "moov");
    mp4::PutBigEndian(header, size + 8, 8);
    return header + children;
}

std::optional<TitleWrite> Rewrite(const std::string& path, int fd, const struct stat& status,
                                  const Level& top, const Movie& movie, const std::string& newBox,
                                  const TitleWriteOptions& options, Writes& writes, const Failure& fail) {
    const Box& moov = movie.moov;
    if (moov.size > kMaxMovieBytes) {
        return fail("ムービー ボックスが大きすぎて作り直せません");
    }
    std::string oldMoov(static_cast<size_t>(moov.size), '\0');
    FdSource source(fd, static_cast<uint64_t>(status.st_size));
    if (source.ReadAt(moov.offset, oldMoov.data(), oldMoov.size()) !=
        static_cast<long long>(oldMoov.size())) {
        return fail("ムービー ボックスを読み込めません");
    }
    std::string newMoov = RebuildMovie(oldMoov, movie, newBox);
    const int64_t delta = static_cast<int64_t>(newMoov.size()) - static_cast<int64_t>(moov.size);
    const auto fileSize = static_cast<uint64_t>(status.st_size);
    // Nothing lies behind a movie box at the end of the file, so no offset has to change, however
    // much it grows.
    const bool last = moov.End() == fileSize;
    if (!last && delta != 0) {
        for (const Box& box : top.boxes) {
            // MoveChunkOffsets changes only the tables inside the movie box, so movie fragments
            // behind it are refused rather than shifted.
            if (box.offset > moov.offset && box.Is("moof")) {
                return fail("断片化された MP4 のタイトルは書き換えられません");
            }
        }
        std::string why;
        if (!MoveChunkOffsets(newMoov, moov.End(), delta, why)) {
            return fail(why);
        }
    }
    // Overwrites the only copy, which is acceptable just because nobody uses the file yet.
    // ftruncate cuts off what is left of the old box when the new one is shorter.
    if (options.freshFile && last) {
        if (!writes.At(fd, moov.offset, newMoov) ||
            ftruncate(fd, static_cast<off_t>(moov.offset + newMoov.size())) != 0) {
            return fail.Errno("ムービー ボックスを書き込めません");
        }
        return TitleWrite::kRewritten;
    }
    const std::string folder = FolderOfHostPath(path);
    // Creating the temporary file changes the folder, so it counts as a write for the hook. It has
    // to be in the video's folder because rename cannot cross file systems.
    writes.Before();
    TemporaryFile out(folder);
    if (out.Fd() < 0) {
        return fail.Errno("一時ファイルを作成できません");
    }
    // Three pieces: all before the movie box, the new box, all behind the old one. With the movie
    // box first or last, one copy has a count of 0 and does nothing.
    if (!writes.Copy(fd, 0, moov.offset, out.Fd(), 0) || !writes.At(out.Fd(), moov.offset, newMoov) ||
        !writes.Copy(fd, moov.End(), fileSize - moov.End(), out.Fd(), moov.offset + newMoov.size())) {
        return fail.Errno("作り直した動画を書き込めません");
    }
    fchmod(out.Fd(), status.st_mode & 07777); // where the file system keeps modes at all
    // The contents must be on the medium before the rename, or after a power cut the video's name
    // could lead to an incomplete file.
    if (fsync(out.Fd()) != 0) {
        return fail.Errno("作り直した動画を書き込めません");
    }
    writes.Before();
    if (rename(out.Path().c_str(), path.c_str()) != 0) {
        return fail.Errno("作り直した動画を元の場所に置けません");
    }
    out.Renamed();
    // Flushing the folder makes the rename itself durable. A failure is ignored, since the new
    // video is already in place.
    File directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Fd() >= 0) {
        fsync(directory.Fd());
    }
    return TitleWrite::kRewritten;
}

} // namespace

std::optional<TitleWrite> SetVideoTitle(const std::string& hostPath, std::u16string_view title,
                                        std::string* error, const TitleWriteOptions& options) {
    const Failure fail(error);
    std::string why;
    if (!ValidTitle(title, why)) {
        return fail(why);
    }
    File file(open(hostPath.c_str(), O_RDWR | O_CLOEXEC));
    if (file.Fd() < 0) {
        return fail(platform::host::texts::ReasonOf(errno));
    }
    struct stat status {};
    if (fstat(file.Fd(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return fail("通常のファイルではありません");
    }
    FdSource source(file.Fd(), static_cast<uint64_t>(status.st_size));
    ::mp4::BlockReader reader(source);
    const Level top = mp4::ReadLevel(reader, 0, static_cast<uint64_t>(status.st_size));
    const Box* moov = mp4::Find(top, "moov");
    if (!moov) {
        return fail("MP4 のムービー ボックスがありません");
    }
    // `moov` points into `top`, which therefore has to stay alive; Movie keeps its own copy of the
    // box.
    Movie movie{*moov, mp4::ReadLevel(reader, moov->Payload(), moov->End()), std::nullopt, {}};
    // A level that could not be read to its end would lose its remainder in a rebuild, so both
    // must be complete.
    if (!top.complete || !movie.children.complete) {
        return fail("MP4 のボックスが壊れています");
    }
    // Stops at the first match, the one readers take.
    for (size_t i = 0; i < movie.children.boxes.size() && !movie.titleIndex; ++i) {
        const Box& box = movie.children.boxes[i];
        if (!box.Is("uuid") || box.size > kMaxTitleBoxBytes) {
            continue;
        }
        std::string bytes(static_cast<size_t>(box.size), '\0');
        if (!reader.Read(box.offset, bytes.data(), bytes.size())) {
            return fail("メタデータ ボックスを読み込めません");
        }
        if (title::IsTitleBox(bytes)) {
            movie.titleIndex = i;
            movie.titleBytes = std::move(bytes);
        }
    }
    const std::string newBox = title::BuildTitleBox(title, movie.titleBytes, DateText(status.st_mtime));
    Writes writes(options);
    if (movie.titleIndex) {
        switch (WriteInPlace(file.Fd(), movie, newBox, writes)) {
        case InPlace::kDone:
            return TitleWrite::kInPlace;
        case InPlace::kFailed:
            // EXDEV comes from Writes::Header when a size field to be joined crosses a sector
            // edge. Nothing was written by that call, so the rebuild can still go ahead; other
            // errors end the edit.
            if (errno != EXDEV) {
                return fail.Errno("タイトルを書き込めません");
            }
            break;
        case InPlace::kNoRoom:
            break;
        }
        // Coalescing may have joined boxes: read the level afresh (not through the reader's cached
        // block) before rebuilding it. The metadata box itself has not moved.
        const uint64_t titleOffset = movie.children.boxes[*movie.titleIndex].offset;
        FdSource again(file.Fd(), static_cast<uint64_t>(status.st_size));
        ::mp4::BlockReader fresh(again);
        movie.children = mp4::ReadLevel(fresh, moov->Payload(), moov->End());
        movie.titleIndex.reset();
        for (size_t i = 0; i < movie.children.boxes.size(); ++i) {
            // The index may have changed with the joined boxes, so the metadata box is found again
            // by its offset.
            if (movie.children.boxes[i].offset == titleOffset) {
                movie.titleIndex = i;
            }
        }
    }
    return Rewrite(hostPath, file.Fd(), status, top, movie, newBox, options, writes, fail);
}

} // namespace video
