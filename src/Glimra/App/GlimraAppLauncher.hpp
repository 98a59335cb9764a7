#pragma once
// The process entry of the desktop application: checks for an X display,
// builds the view model over the real engines and the application's windows,
// the delegate and the main menu, hands them to the kit's launcher (one
// instance per user: a second start asks the first to reopen and ends; a
// start at login, marked by the autostart entry's argument, leaves a running
// one alone) and runs the event loop. GUI thread only.

class GlimraAppLauncher {
public:
    GlimraAppLauncher() = delete;

    // The process's exit status.
    static int main(int& argc, char** argv);
};
