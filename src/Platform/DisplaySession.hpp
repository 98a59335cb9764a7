#pragma once
// Which window system the process talks to, read from the environment and
// from Qt's platform plugin. Facilities that need X11 (global hot keys, screen
// capture, input monitors) ask here before they start.

#include <string>

namespace platform {

class DisplaySession {
public:
    enum class Kind { x11, wayland, none };

    // Wayland when the session says so (WAYLAND_DISPLAY or XDG_SESSION_TYPE),
    // even when Qt runs through XWayland: grabs on the root window then only
    // see X clients. X11 when Qt runs on its xcb plugin; otherwise none.
    static Kind current();
    static bool isWayland() { return current() == Kind::wayland; }
};

} // namespace platform
