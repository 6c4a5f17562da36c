#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The console's metadata box as the title writer makes it: a "uuid" box of the USMT identifier holding
// an "MTDT" box whose entries are size (16 bits), type (32), language (16), an encoding word (1) and
// UTF-16BE text ended by a zero unit, as the console writes them.
namespace video::title {

/// Language codes packed as MP4 stores them (three 5-bit letters, each less 0x60).
constexpr uint16_t kJapanese = 0x2A0E;
constexpr uint16_t kEnglish = 0x15C7;
constexpr uint16_t kUndetermined = 0x55C4;
constexpr uint32_t kTitleEntry = 1;
constexpr uint32_t kDateEntry = 3;

/// The longest title the writer stores, in UTF-16 units: a 16-bit entry size holds far more, but the
/// console shows one line and the browser's names end at 255 bytes.
constexpr size_t kMaxTitleUnits = 255;

/// The whole "uuid" box for `title`, built from the old box's bytes (whole, header included) when there
/// is one: every entry kept in its order, each title entry given the new text, and a Japanese title
/// entry (the one the console shows) added before the others when there was none. Without an old box,
/// a new one with the entries the console's own files begin with and `date` ("2008/01/01 12:00:00").
std::string BuildTitleBox(std::u16string_view title, std::string_view oldBox, std::string_view date);

/// True when the bytes of a "uuid" box (header included) are the console's metadata box.
bool IsTitleBox(std::string_view box);

} // namespace video::title
