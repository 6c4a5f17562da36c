#include "platform/qt/LaunchUi.h"

#include "platform/qt/OpenWithDialog.h"

#include <QMessageBox>

namespace platform {
namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void QtLaunchUi::ReportLaunchError(std::string_view fileName, std::string_view reason) {
    const QString name = FromUtf8(fileName);
    // Plain text throughout: a name or a system message with '<' in it is shown as it is.
    QMessageBox box(QMessageBox::Warning, name,
                    QStringLiteral("'%1' を開けません。\n\n%2").arg(name, FromUtf8(reason)), QMessageBox::Ok,
                    m_owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::optional<OpenWithChoice> QtLaunchUi::ChooseApplication(std::string_view fileName,
                                                            const std::vector<AppEntry>& apps) {
    OpenWithDialog dialog(FromUtf8(fileName), apps, m_owner);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Choice();
}

} // namespace platform
