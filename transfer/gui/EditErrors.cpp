/*
 * Shows edit errors in a modal critical message box and supplies that box as the default
 * IEditErrorUi service.
 */
#include "transfer/gui/EditErrors.h"

#include <QMessageBox>

namespace {

QString FromUtf8(std::string_view text) {
    // The length is passed along because a string_view need not end in a null.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class QtEditErrors final : public IEditErrorUi {
public:
    void ShowError(QWidget* owner, std::string_view title, std::string_view message) override {
        // Plain text: a name with '<' in it is shown as it is.
        QMessageBox box(QMessageBox::Critical, FromUtf8(title), FromUtf8(message), QMessageBox::Ok, owner);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
};

} // namespace

template <> IEditErrorUi& platform::ServiceDefault<IEditErrorUi>::Instance() {
    static QtEditErrors errors;
    return errors;
}
