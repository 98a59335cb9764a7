#pragma once
// Starting the application at login through the desktop's XDG autostart
// folder: $XDG_CONFIG_HOME/autostart/glimra.desktop, whose command line
// carries kArgument so the application knows the desktop started it. Any
// thread.

#include <filesystem>

class VeskLaunchAtLogin {
public:
    VeskLaunchAtLogin() = delete;

    // Passed by the autostart entry: a start at login, not by the user.
    static constexpr const char* kArgument = "--autostart";

    // True when our autostart entry exists and is not switched off
    // (Hidden=true or X-GNOME-Autostart-enabled=false). Anything but a
    // regular file of at most 64 KiB there reads as false, without blocking.
    static bool isEnabled();
    // Writes or removes the entry for the running program; false when that
    // fails. The reason is not reported.
    static bool setEnabled(bool enabled);
    // Same, for a given program (an absolute path).
    static bool setEnabled(bool enabled, const std::filesystem::path& program);

    static std::filesystem::path entryPath();
};
