#pragma once

#include "platform/Service.h"
#include "video/CopyCheck.h"

#include <vector>

class QWidget;

// The question asked before videos the console will not play are copied onto the stick: convert them,
// copy them as they are, or copy nothing. A test installs its own answer to run without a display.

enum class ConvertAnswer { kConvert, kCopyAsIs, kCancel };

class IConvertQuestionUi {
public:
    virtual ~IConvertQuestionUi() = default;
    /// Shows the videos with their reasons and returns the user's choice; closing the dialog cancels.
    virtual ConvertAnswer Ask(QWidget* owner, const std::vector<video::VideoToConvert>& videos) = 0;
};

namespace platform {
template <> IConvertQuestionUi& ServiceDefault<IConvertQuestionUi>::Instance();
}

inline IConvertQuestionUi& ConvertQuestion() {
    return platform::GetService<IConvertQuestionUi>();
}
using ScopedConvertQuestion = platform::ScopedService<IConvertQuestionUi>;
