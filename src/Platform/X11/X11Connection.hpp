#pragma once
// One XCB connection of our own (never the UI toolkit's), as the capture
// backend and the recording frame grabber use it: the atoms they read, the
// root's pixel layout and small helpers for replies, properties and waiting
// on events. Not thread-safe by itself: its owner serialises every use.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "Platform/Capture/CapturePixels.hpp"

namespace platform::x11 {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

struct Atoms {
    xcb_atom_t netClientListStacking = XCB_ATOM_NONE;
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
    xcb_atom_t netWmPid = XCB_ATOM_NONE;
    xcb_atom_t netFrameExtents = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowType = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowTypeDesktop = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowTypeDock = XCB_ATOM_NONE;
    xcb_atom_t wmState = XCB_ATOM_NONE;
};

class X11Connection {
public:
    // Throws ScreenCaptureError(unavailable) when no display can be opened.
    static std::unique_ptr<X11Connection> open();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    xcb_screen_t* screen() const { return screen_; }
    xcb_window_t root() const { return screen_->root; }
    const Atoms& atoms() const { return atoms_; }
    // Where the channels sit in the root window's pixels when they are 32
    // bits with 8-bit channels, least significant byte first; nothing otherwise.
    std::optional<ScreenPixelLayout> rootPixelLayout() const;

    xcb_get_property_cookie_t requestProperty(xcb_window_t window, xcb_atom_t property,
                                              xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY);
    // The property's bytes; nothing when it is missing or the window is gone.
    std::optional<std::string> bytesReply(xcb_get_property_cookie_t cookie);
    // The property's 32-bit items; nothing when missing or of another format.
    std::optional<std::vector<std::uint32_t>> wordsReply(xcb_get_property_cookie_t cookie);

    std::string atomName(xcb_atom_t atom);
    // Whether a compositing manager draws the screen: it owns _NET_WM_CM_S<n>.
    bool compositingManagerRunning();

    // Hands every event that arrives to `handle` until `done` says so or the
    // time runs out; returns whether `done` was reached.
    bool waitForEvents(const std::function<void(const xcb_generic_event_t&)>& handle, const std::function<bool()>& done,
                       std::chrono::milliseconds timeout);
    // Drops events left over from earlier waits.
    void discardEvents();

private:
    X11Connection(xcb_connection_t* connection, xcb_screen_t* screen);

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    Atoms atoms_;
};

} // namespace platform::x11
