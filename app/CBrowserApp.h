#pragma once

/// The application: starts the main window, runs it until it is closed, and ends.
class CBrowserApp {
public:
    /// Runs the program's one window. Always false: there is nothing to run after it.
    bool InitInstance();
};

extern CBrowserApp theApp;
