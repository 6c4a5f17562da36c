#pragma once

#include <string>
#include <string_view>

// Editing a video's title from the window: the title checked first, so that a refusal can say why in
// the user's language and the file stays as it was, then written by the title writer.
namespace video {

struct TitleEditOutcome {
    bool done = false;
    /// UTF-8, when not done: "'SHOWN' のタイトルを変更できません: REASON".
    std::string message;
};

/// The longest title the console's metadata box holds, in UTF-16 units.
size_t MaxTitleLength();

/// Why a title cannot be stored (Japanese, UTF-8); empty when it can.
std::string TitleProblem(std::u16string_view title);

/// Sets the title of the video at `location` (a location string). `shown` (UTF-8) names the video in
/// the message, as the list shows it.
TitleEditOutcome EditVideoTitle(std::string_view location, std::u16string_view title, std::string_view shown);

} // namespace video
