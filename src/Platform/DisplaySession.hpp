#pragma once
// The one rule for which window system this process runs in, decided from the
// environment (XDG_SESSION_TYPE, WAYLAND_DISPLAY, DISPLAY), and what works
// there. Screen capture, global hot keys, input monitors, the window-system
// helper and the permission answers all ask here, so they never disagree. Any thread.
//
//   X11       DISPLAY set, no sign of Wayland: everything works.
//   XWayland  DISPLAY set inside a Wayland session: the X11 capture backend
//             runs (the X server answers), but key grabs and raw input events
//             on its root window only see X clients, so hot keys, input
//             monitors and window placement (levels, overlay grabs) refuse.
//   Wayland   no DISPLAY: nothing here works yet.
//   none      neither: no display at all.

#include <string>

namespace platform {

class DisplaySession {
public:
    enum class Kind { x11, xwayland, wayland, none };
    enum class Facility { capture, hotKeys, inputMonitor, windowPlacement };

    // The variables the decision reads; an empty value counts as unset.
    struct Environment {
        std::string sessionType;    // XDG_SESSION_TYPE
        std::string waylandDisplay; // WAYLAND_DISPLAY
        std::string display;        // DISPLAY
        static Environment ofProcess();
    };

    explicit DisplaySession(const Environment& environment);
    // The session of this process, read from its environment now.
    static DisplaySession current() { return DisplaySession(Environment::ofProcess()); }

    Kind kind() const { return kind_; }
    bool can(Facility facility) const;
    bool canCapture() const { return can(Facility::capture); }
    bool canGrabKeys() const { return can(Facility::hotKeys); }
    bool canMonitorInput() const { return can(Facility::inputMonitor); }
    // The text for the user when `facility` does not work here; empty when it does.
    std::string unavailableText(Facility facility) const;

private:
    Kind kind_;
};

} // namespace platform
