/*
 * Works out the window system from three environment variables and answers which facilities run
 * there. The constructor settles the kind once and the queries read nothing else, so a later
 * change of the environment doesn't reach an existing object. The refusal text is chosen only
 * after the same check that callers use, so text and verdict agree.
 */
#include "Platform/DisplaySession.hpp"

#include <cstdlib>

namespace platform {

namespace {

// getenv gives null for an unset variable, and a std::string must not be built from null; unset
// and empty therefore look the same to the caller.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

struct Refusal {
    const char* inWayland;
    const char* withoutDisplay;
};

Refusal refusalOf(DisplaySession::Facility facility) {
    switch (facility) {
    case DisplaySession::Facility::capture:
        return {"Wayland session: screen capture needs X11 in this version",
                "No X11 display: screen capture is unavailable"};
    case DisplaySession::Facility::hotKeys:
        return {"Wayland session: global hot keys need X11 in this version",
                "No X11 display: global hot keys are unavailable"};
    case DisplaySession::Facility::inputMonitor:
        return {"Wayland session: watching clicks and keys needs X11 in this version",
                "No X11 display: clicks and keys can't be watched"};
    case DisplaySession::Facility::windowPlacement:
        return {"Wayland session: window placement and input grabs need X11 in this version",
                "No X11 display: window placement and input grabs need X11"};
    }
    // Reached only by a value outside the enumeration. Empty literals rather than null, because
    // unavailableText turns the result into a std::string.
    return {"", ""};
}

} // namespace

DisplaySession::Environment DisplaySession::Environment::ofProcess() {
    // The order must follow the fields of Environment: all three are strings, so a swap would
    // still compile.
    return {variable("XDG_SESSION_TYPE"), variable("WAYLAND_DISPLAY"), variable("DISPLAY")};
}

DisplaySession::DisplaySession(const Environment& environment) {
    // Either sign is enough. With WAYLAND_DISPLAY=wayland-0 and no session type, DISPLAY=:0 gives
    // xwayland and an empty DISPLAY gives wayland. The session type is compared exactly, in lower
    // case.
    const bool wayland = !environment.waylandDisplay.empty() || environment.sessionType == "wayland";
    if (!environment.display.empty())
        kind_ = wayland ? Kind::xwayland : Kind::x11;
    else
        kind_ = wayland ? Kind::wayland : Kind::none;
}

bool DisplaySession::can(Facility facility) const {
    switch (kind_) {
    case Kind::x11: return true;
    case Kind::xwayland: return facility == Facility::capture;
    case Kind::wayland:
    case Kind::none: return false;
    }
    return false;
}

std::string DisplaySession::unavailableText(Facility facility) const {
    if (can(facility)) return {};
    const Refusal refusal = refusalOf(facility);
    // XWayland gets the Wayland text too: a display exists there, so "No X11 display" would be
    // untrue.
    return kind_ == Kind::none ? refusal.withoutDisplay : refusal.inWayland;
}

} // namespace platform
