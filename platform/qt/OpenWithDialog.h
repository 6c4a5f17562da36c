#pragma once

#include "platform/Launch.h"

#include <QDialog>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace platform {

/// Asks which application should open a file: those recommended for its type first, then all the
/// others, each with its icon and name, and whether the choice is to be kept for the type.
class OpenWithDialog final : public QDialog {
    Q_OBJECT
public:
    OpenWithDialog(const QString& fileName, const std::vector<AppEntry>& apps, QWidget* parent = nullptr);

    /// The application chosen, with the check box; nullopt while none is.
    std::optional<OpenWithChoice> Choice() const;

    QLabel* m_fileLabel = nullptr;
    QListWidget* m_appList = nullptr;
    QCheckBox* m_alwaysUse = nullptr;
    QPushButton* m_okButton = nullptr;

private:
    void AddGroup(const QString& heading, const std::vector<AppEntry>& apps, bool recommended);
    void UpdateOkButton();
};

} // namespace platform
