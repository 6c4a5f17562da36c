#pragma once

#include "platform/Launch.h"

#include <QPointer>
#include <QWidget>

namespace platform {

/// The shell's windows around a launch, owned by a window: the message when a file cannot be opened
/// and the Open With dialog, both modal to the owner.
class QtLaunchUi final : public ILaunchUi {
public:
    explicit QtLaunchUi(QWidget* owner) : m_owner(owner) {}

    void ReportLaunchError(std::string_view fileName, std::string_view reason) override;
    std::optional<OpenWithChoice> ChooseApplication(std::string_view fileName,
                                                    const std::vector<AppEntry>& apps) override;

private:
    QPointer<QWidget> m_owner;
};

} // namespace platform
