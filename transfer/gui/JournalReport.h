#pragma once

#include "transfer/RenameJournal.h"

#include <QString>

/// What the status bar says after the journals of an earlier run were replayed: which files had to
/// stay under their titles because a file of their own name exists again. Empty when none had to.
QString JournalReplayMessage(const JournalReplay& replay);
