#pragma once

// SIGINT, SIGTERM and SIGHUP end the program, but never with title names out nor a copy's partial file
// left: a handler may do almost nothing, so it only notes the signal in a pipe, and the user-interface
// thread, woken by the pipe, puts the names back, removes the files a copy is writing and then ends
// the program as the signal would have.

/// Routes the three signals to a pipe and returns its reading end (-1 when that fails; the signals
/// then keep their default action). Installed once; later calls return the same end.
int InstallExitSignalPipe();

/// Reads the signal noted in the pipe; when there is one, puts every title name back, removes the
/// temporary files of a copy under way and ends the program by that signal. Returns when no signal was
/// noted.
void HandleExitSignal(int pipeFd);
