#pragma once

#include "platform/FileOperation.h"

#include <functional>

class QWidget;

/// Runs a file operation's work on a worker thread and returns when it is over, so that the window
/// keeps painting during a long copy. Each dialog the work calls for is handed to the GUI thread and
/// answered there by FileOperationDialogs() while the worker waits; progress goes over without
/// waiting, and a Cancel reaches the worker at its next CancelRequested. Meanwhile user input reaches
/// only the operation's dialogs, and the owner cannot be closed. Call on the GUI thread.
void RunWithDialogs(QWidget* owner, unsigned wFunc,
                    const std::function<void(platform::IFileOperationUi&)>& work);
