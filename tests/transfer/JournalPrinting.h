/*
 * Gives GoogleTest a readable form of a journal entry; argument-dependent lookup finds PrintTo, so
 * it must stay in the same namespace as JournalEntry.
 */
#pragma once

#include "transfer/RenameJournal.h"

#include <ostream>

// Journal entries as a failed expectation shows them.
inline void PrintTo(const JournalEntry& entry, std::ostream* out) {
    *out << "{" << entry.hostPath << " <- " << entry.titlePath;
    // The identity is optional and must be tested before it is dereferenced; an entry without one
    // prints its two paths only.
    if (entry.identity) {
        const FileIdentity& id = *entry.identity;
        *out << " @" << id.device << ":" << id.inode << " " << id.size << " bytes " << id.modifiedSeconds
             << "." << id.modifiedNanoseconds;
    }
    *out << "}";
}
