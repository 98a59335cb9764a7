#include "Platform/Capture/ScreenCaptureBackend.hpp"

#include <cstdlib>
#include <string_view>

#include "Platform/Capture/X11CaptureBackend.hpp"

namespace platform {

namespace {

constexpr const char* kWaylandMessage = "Wayland session: screen capture needs X11 in this version";

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// A Wayland session without an X server to talk to; with DISPLAY set the X11
// backend still runs (an X session, or Xwayland by the user's choice).
bool waylandWithoutX11() {
    if (isSet("DISPLAY")) return false;
    const char* session = std::getenv("XDG_SESSION_TYPE");
    return isSet("WAYLAND_DISPLAY") || (session && std::string_view(session) == "wayland");
}

} // namespace

std::unique_ptr<ScreenCaptureBackend> makeScreenCaptureBackend() {
    if (waylandWithoutX11())
        throw ScreenCaptureError(ScreenCaptureError::Kind::unavailable, kWaylandMessage);
    return std::make_unique<X11CaptureBackend>();
}

} // namespace platform
