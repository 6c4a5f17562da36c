#pragma once

#include "platform/linux/MountTableSource.h"

#include <QString>
#include <functional>
#include <memory>

/// Looks a few times a second at the title names held after a drop until they are back (see
/// CheckHeldRenames), and at the mount table while names are held or wait for their stick (see
/// MountsChanged); the status bar hears of every change. Started whenever a hold begins.
void StartHoldTimer();

/// Where what has become of title names is told: the text for the status bar (empty: nothing more to
/// say) and how long it stands in milliseconds (0: until the next). Null tells nobody.
void SetHeldNamesReporter(std::function<void(const QString& text, int timeoutMs)> reporter);

/// The mount table watched while names are held or wait; null: the system's (/proc/self/mountinfo).
/// Tests give one they change themselves.
void UseHoldMountTable(std::function<std::unique_ptr<platform::host::IMountTableSource>()> makeSource);
