#pragma once

#include "platform/Service.h"

#include <string_view>

class QWidget;

// Why a rename, a new folder or a paste could not be done, told in a message box owned by the window;
// a test installs its own to read the messages without a display.

class IEditErrorUi {
public:
    virtual ~IEditErrorUi() = default;
    /// `title` and `message` are UTF-8.
    virtual void ShowError(QWidget* owner, std::string_view title, std::string_view message) = 0;
};

namespace platform {
template <> IEditErrorUi& ServiceDefault<IEditErrorUi>::Instance();
}

inline IEditErrorUi& EditErrors() {
    return platform::GetService<IEditErrorUi>();
}
using ScopedEditErrors = platform::ScopedService<IEditErrorUi>;
