#pragma once

#include "transfer/RenameJournal.h"

#include <QString>

/// What the status bar says after the journals of an earlier run were replayed: which files had to
/// stay under their titles because a file of their own name exists again, which records were not
/// used because the file under the title is not the one renamed or the record is no title rename, and
/// which files of the journal folder were not read. Empty when all went as recorded.
QString JournalReplayMessage(const JournalReplay& replay);
