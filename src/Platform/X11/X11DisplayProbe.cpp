/*
 * Opens a short-lived XCB connection to the named display, reads its error state and closes it
 * again, whether or not it worked.
 */
#include "Platform/X11/X11DisplayProbe.hpp"

#include <xcb/xcb.h>

namespace platform {

bool X11DisplayProbe::canConnect(const std::string& displayName) {
    if (displayName.empty()) return false;
    xcb_connection_t* connection = xcb_connect(displayName.c_str(), nullptr);
    const bool ok = connection && xcb_connection_has_error(connection) == 0;
    if (connection) xcb_disconnect(connection);
    return ok;
}

} // namespace platform
