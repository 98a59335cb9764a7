#pragma once
// Takes the application's own windows off the screen for the time of a grab:
// the constructor unmaps every given window that is showing and waits until
// the server (and the window manager, for framed windows) has taken it away;
// the destructor maps them again and waits until they are back. X11 without a
// compositor keeps no hidden contents, so hiding is the only way to leave
// them out of the pixels.

#include <cstdint>
#include <vector>

#include <xcb/xcb.h>

namespace platform::x11 {

class X11Connection;

class X11WindowHider {
public:
    X11WindowHider(X11Connection& connection, const std::vector<std::uint32_t>& windows);
    ~X11WindowHider();
    X11WindowHider(const X11WindowHider&) = delete;
    X11WindowHider& operator=(const X11WindowHider&) = delete;

private:
    struct Hidden {
        xcb_window_t window = XCB_WINDOW_NONE;
        xcb_window_t topLevel = XCB_WINDOW_NONE;   // the frame a window manager put around it
        bool windowGone = false;
        bool topLevelGone = false;
        bool mappedAgain = false;
    };

    xcb_window_t topLevelOf(xcb_window_t window);

    X11Connection& connection_;
    std::vector<Hidden> hidden_;
};

} // namespace platform::x11
