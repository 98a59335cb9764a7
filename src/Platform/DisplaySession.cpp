#include "Platform/DisplaySession.hpp"

#include <cstdlib>
#include <string_view>

#include <QGuiApplication>

namespace platform {

namespace {
bool nonEmpty(const char* value) { return value && *value; }
} // namespace

DisplaySession::Kind DisplaySession::current() {
    if (nonEmpty(std::getenv("WAYLAND_DISPLAY"))) return Kind::wayland;
    const char* sessionType = std::getenv("XDG_SESSION_TYPE");
    if (sessionType && std::string_view(sessionType) == "wayland") return Kind::wayland;
    if (qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb")) return Kind::x11;
    return Kind::none;
}

} // namespace platform
