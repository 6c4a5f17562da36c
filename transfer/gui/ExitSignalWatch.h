#pragma once

/// Lets SIGINT, SIGTERM and SIGHUP end the program only after every title name is back, handled on the
/// user-interface thread. Needs the application object.
void WatchExitSignals();
