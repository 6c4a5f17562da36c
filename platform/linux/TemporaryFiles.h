#pragma once

#include <string>

// The temporary files a copy writes under (".kolva-copy-PID-N.part") must never outlive their copy.
// Each is locked (flock) by the copy that writes it for as long as it bears that name, and noted here
// for as long as this process writes it. A file whose process is gone and whose lock is free is a
// leftover of a copy that was killed or lost its power; the next copy into that folder removes it.
// A running copy is never touched: its lock is held, wherever it runs (another PID namespace, another
// machine on a shared folder), and its own process number is alive.
namespace platform::host {

/// Notes a temporary file this process writes, until ForgetTemporaryFile.
void NoteTemporaryFile(const std::string& path);
void ForgetTemporaryFile(const std::string& path);

/// Removes every temporary file this process is writing: for a program about to end by a signal while
/// a copy runs on another thread.
void RemoveTemporaryFilesInUse();

/// Removes the leftovers of other copies from a folder, as described above; what cannot be judged is
/// left alone.
void RemoveStaleTemporaryFiles(const std::string& folder);

} // namespace platform::host
