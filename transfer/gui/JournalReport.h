#pragma once

#include "transfer/HeldRenames.h"
#include "transfer/RenameJournal.h"

#include <QString>

/// What the status bar says after the journals of an earlier run were replayed: which files had to
/// stay under their titles because a file of their own name exists again (and where), which records were not
/// used because the file under the title is not the one renamed or the record is no title rename, and
/// which files of the journal folder were not read. Empty when all went as recorded.
QString JournalReplayMessage(const JournalReplay& replay);

/// A status bar text and how long it stands (0: until the next).
struct HeldNamesText {
    QString text;
    int timeoutMs = 0;
};

/// What the status bar says of title names: those held for a receiver, those left on a stick that was
/// taken out, those that could not be put back, and where; those put back when the stick came again
/// for a while. Empty when there is nothing to say.
HeldNamesText HeldNamesMessage(const HeldNamesState& names);
