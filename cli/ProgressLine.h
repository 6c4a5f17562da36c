#pragma once

// The progress bar kolva-cli draws on a terminal, kept apart so that tests can check its text.

#include "cli/TerminalText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace cli {

/// Columns a UTF-8 text takes, counting every character beyond ASCII as two: wide enough for the
/// Japanese names this program mostly shows, never too narrow.
inline size_t ColumnsOf(std::string_view utf8) {
    size_t columns = 0;
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            ++columns;
        } else if (byte >= 0xC0) {
            columns += 2;
        }
    }
    return columns;
}

/// "[#####...............]  25%  12 s left  NAME" (the bar and percentage only when the total is
/// known, the time left once there is a rate), cut to `width` columns at a character boundary.
inline std::string FormatProgressLine(uint64_t doneBytes, uint64_t totalBytes,
                                      std::chrono::milliseconds elapsed, std::string_view name,
                                      size_t width) {
    constexpr uint64_t kBarColumns = 20;
    std::string line = "[";
    if (totalBytes > 0) {
        const uint64_t done = doneBytes < totalBytes ? doneBytes : totalBytes;
        const auto filled = static_cast<size_t>(done * kBarColumns / totalBytes);
        line += std::string(filled, '#') + std::string(kBarColumns - filled, '.');
        char percent[16];
        std::snprintf(percent, sizeof percent, "] %3u%%", static_cast<unsigned>(done * 100 / totalBytes));
        line += percent;
        if (done > 0 && elapsed >= std::chrono::milliseconds(500)) {
            const double seconds = static_cast<double>(elapsed.count()) / 1000.0 *
                                   static_cast<double>(totalBytes - done) / static_cast<double>(done);
            char left[32];
            if (seconds < 60.0) {
                std::snprintf(left, sizeof left, "  %.0f s left", std::max(1.0, std::ceil(seconds)));
            } else {
                std::snprintf(left, sizeof left, "  %.0f min left", std::ceil(seconds / 60.0));
            }
            line += left;
        }
    } else {
        line += std::string(kBarColumns, '.') + "]";
    }
    line += "  ";
    std::string shownName = EscapeControlBytes(name);
    size_t columns = ColumnsOf(line);
    for (size_t i = 0; i < shownName.size();) {
        size_t length = 1;
        while (i + length < shownName.size() &&
               (static_cast<unsigned char>(shownName[i + length]) & 0xC0) == 0x80) {
            ++length;
        }
        const size_t more = ColumnsOf(std::string_view(shownName).substr(i, length));
        if (columns + more > width) {
            break;
        }
        line.append(shownName, i, length);
        columns += more;
        i += length;
    }
    return line;
}

} // namespace cli
