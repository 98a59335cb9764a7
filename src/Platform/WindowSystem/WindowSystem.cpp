/*
 * Picks the window system for the session and words the errors for failed grabs. The factory asks
 * the session first and opens the X11 side only if window placement is possible there, so a caller
 * gets either a usable object or a WindowSystemError with the reason.
 */
#include "Platform/WindowSystem/WindowSystem.hpp"

#include "Platform/DisplaySession.hpp"
#include "Platform/X11/X11WindowSystem.hpp"

namespace platform {

namespace {

const char* deviceName(GrabError::Device device) {
    return device == GrabError::Device::keyboard ? "keyboard" : "pointer";
}

const char* reasonText(GrabError::Reason reason) {
    switch (reason) {
    case GrabError::Reason::alreadyGrabbed: return "another application holds it";
    case GrabError::Reason::frozen: return "it is frozen by another grab";
    case GrabError::Reason::notViewable: return "the window is not visible";
    case GrabError::Reason::invalidTime: return "the request was out of date";
    case GrabError::Reason::failed: return "the window system refused";
    }
    // Reached only by a value outside the enumeration. With no default case above, compilers can
    // warn when a new reason lacks its text.
    return "the window system refused";
}

} // namespace

GrabError::GrabError(Device device, Reason reason)
    : std::runtime_error(std::string("Cannot grab the ") + deviceName(device) + ": " + reasonText(reason)),
      device_(device), reason_(reason) {}

std::unique_ptr<WindowSystem> makeWindowSystem() {
    const DisplaySession session = DisplaySession::current();
    if (!session.can(DisplaySession::Facility::windowPlacement))
        throw WindowSystemError(session.unavailableText(DisplaySession::Facility::windowPlacement));
    auto system = X11WindowSystem::onQtConnection();
    // The session's answer does not guarantee a connection, so a null result is turned into an
    // error here and callers never receive null.
    if (!system) throw WindowSystemError("No X11 display: window placement and input grabs need X11");
    return system;
}

} // namespace platform
