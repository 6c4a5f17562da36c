// Feeds arbitrary bytes to the MP4 title reader, both as a whole file and spliced into a well-formed
// PSP video (so that damaged headers deep inside the metadata are reached quickly). The reader must
// find the same title whether it knows the size from the start or learns it on the way, as it does
// for the files a listing opens.
#include "platform/ByteSource.h"
#include "platform/CodePage.h"
#include "psp/VideoTitle.h"
#include "tests/fakes/ByteSources.h"
#include "tests/fakes/Mp4Builder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void Check(std::string bytes) {
    fakes::LateSizeSource late(bytes);
    const auto learnt = ReadVideoTitle(late);
    platform::MemoryByteSource source(std::move(bytes));
    auto title = ReadVideoTitle(source);
    if (title != learnt || (title && (title->size() < 4 || title->size() >= kVideoTitleBufferBytes ||
                                      title->compare(title->size() - 4, 4, ".MP4") != 0))) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    platform::SetACP(data[0] & 1 ? platform::kCodePageShiftJis : platform::kCodePageUtf8);
    std::string input(reinterpret_cast<const char*>(data + 3), size - 3);
    Check(input);

    static const std::string kVideo = fakes::BuildPspMp4(u"title");
    std::string spliced = kVideo;
    size_t at = ((static_cast<size_t>(data[1]) << 8) | data[2]) % spliced.size();
    spliced.replace(at, std::min(input.size(), spliced.size() - at), input);
    Check(spliced);
    return 0;
}
