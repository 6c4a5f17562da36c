#pragma once

#include "platform/FileOperation.h"

#include <QPointer>
#include <QWidget>

// The shell's dialogs of a file operation as the window shows them: the delete confirmations, the
// progress dialog with Cancel, and the error dialog. They are one process-wide service, called on the
// GUI thread only (the operation's worker hands its calls over, see OperationRunner.h); a test
// installs a fakes::ScriptedFileOperationUi with ScopedFileOperationDialogs to answer them without a
// display.

namespace platform {
template <> IFileOperationUi& ServiceDefault<IFileOperationUi>::Instance();
}

/// The installed dialogs: the Qt ones unless a test installed others.
inline platform::IFileOperationUi& FileOperationDialogs() {
    return platform::GetService<platform::IFileOperationUi>();
}
using ScopedFileOperationDialogs = platform::ScopedService<platform::IFileOperationUi>;

/// The window that owns the dialogs of the operation under way, and its kind (FO_COPY, FO_MOVE or
/// FO_DELETE), for the length of a scope; the dialogs take their parent and titles from it.
class ScopedDialogOwner {
public:
    ScopedDialogOwner(QWidget* owner, unsigned wFunc);
    ~ScopedDialogOwner();
    ScopedDialogOwner(const ScopedDialogOwner&) = delete;
    ScopedDialogOwner& operator=(const ScopedDialogOwner&) = delete;

private:
    QPointer<QWidget> m_previousOwner;
    unsigned m_previousFunc;
};

/// The owner and kind of the operation under way (null and FO_COPY outside one).
QWidget* DialogOwner();
unsigned DialogOperation();
