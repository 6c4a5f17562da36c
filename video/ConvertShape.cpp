#include "video/ConsoleRules.h"
#include "video/Converter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

// The converted video's frame and rate: plain arithmetic, built into the program and the FFmpeg
// module alike.
namespace video {

ConvertFrame ConvertFrameFor(int width, int height, int sampleAspectNum, int sampleAspectDen) {
    ConvertFrame frame;
    if (width <= 0 || height <= 0) {
        return frame;
    }
    double aspect = static_cast<double>(width) / height;
    if (sampleAspectNum > 0 && sampleAspectDen > 0) {
        aspect = aspect * sampleAspectNum / sampleAspectDen;
    }
    // Both frames hold at most the console's pixel count on every version; the wide one for pictures
    // wider than 14:9, as the guides advise.
    const bool wide = aspect >= 14.0 / 9.0;
    frame.width = wide ? 368 : 320;
    frame.height = wide ? 208 : 240;
    static_assert(368 * 208 <= 76800 && 320 * 240 <= 76800);
    // The picture fills the frame in one direction; both sides even for 4:2:0.
    if (aspect >= static_cast<double>(frame.width) / frame.height) {
        frame.pictureWidth = frame.width;
        frame.pictureHeight = std::max(2, static_cast<int>(std::lround(frame.width / aspect / 2)) * 2);
    } else {
        frame.pictureHeight = frame.height;
        frame.pictureWidth = std::max(2, static_cast<int>(std::lround(frame.height * aspect / 2)) * 2);
    }
    frame.pictureWidth = std::min(frame.pictureWidth, frame.width);
    frame.pictureHeight = std::min(frame.pictureHeight, frame.height);
    return frame;
}

Rate ConvertRateFor(Rate source) {
    const auto limit = Rule(RuleId::kMaxFrameRate).number;
    if (source.num <= 0 || source.den <= 0) {
        return {static_cast<int>(limit), 1};
    }
    // The smallest divisor k with num / (den * k) <= limit.
    const int64_t k = std::max<int64_t>(1, (source.num + source.den * limit - 1) / (source.den * limit));
    int64_t num = source.num;
    int64_t den = static_cast<int64_t>(source.den) * k;
    const int64_t common = std::gcd(num, den);
    num /= common;
    den /= common;
    // Kept within int as the encoders want it, the ratio nearly the same.
    while (den > INT32_MAX) {
        num = (num + 1) / 2;
        den = (den + 1) / 2;
    }
    return {static_cast<int>(num), static_cast<int>(den)};
}

} // namespace video
