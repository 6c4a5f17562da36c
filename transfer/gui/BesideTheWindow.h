#pragma once

#include <functional>

class QObject;

/// Runs `work` on a thread of its own and returns once it is done, handling the window's events
/// meanwhile, so that the window paints and whatever `work` hands to the window thread through `gui`
/// (questions, progress) is answered. Nothing `work` throws leaves its thread: what it did must be told
/// by its own results.
void RunBesideTheWindow(QObject& gui, const std::function<void()>& work);
