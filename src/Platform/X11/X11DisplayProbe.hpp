#pragma once
// Tells whether an X server answers before Qt is asked to connect to it (Qt's
// xcb plugin ends the process when it can't). Any thread.

#include <string>

namespace platform {

class X11DisplayProbe {
public:
    // Opens and closes one connection to `displayName` (such as ":0").
    static bool canConnect(const std::string& displayName);
};

} // namespace platform
