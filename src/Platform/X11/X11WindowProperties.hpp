#pragma once
// Reads of EWMH and ICCCM properties shared by the window-system helper and
// its frontmost-application observer; each works on the connection it is
// given. Not thread-safe beyond what XCB itself guarantees.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <xcb/xcb.h>

#include "Platform/WindowSystem/WindowSystem.hpp"

namespace platform::x11 {

xcb_atom_t internAtom(xcb_connection_t* c, std::string_view name);

// The items of a property reply; nothing when it is missing, the property is
// unset or of another format.
std::optional<std::vector<std::uint32_t>> wordsOf(const xcb_get_property_reply_t* reply);
std::optional<std::string> bytesOf(const xcb_get_property_reply_t* reply);

// A property's 32-bit items; nothing when missing or of another format.
std::optional<std::vector<std::uint32_t>> wordsProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                                        xcb_atom_t type);
std::optional<std::string> bytesProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property);

struct EwmhAtoms {
    xcb_atom_t netActiveWindow = XCB_ATOM_NONE;
    xcb_atom_t netWmPid = XCB_ATOM_NONE;
    xcb_atom_t netClientListStacking = XCB_ATOM_NONE;
    xcb_atom_t netWmState = XCB_ATOM_NONE;
    xcb_atom_t netWmStateAbove = XCB_ATOM_NONE;
    xcb_atom_t netWmStateSticky = XCB_ATOM_NONE;
    xcb_atom_t netWmStateSkipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t netWmStateSkipPager = XCB_ATOM_NONE;
    xcb_atom_t netWmStateHidden = XCB_ATOM_NONE;
    xcb_atom_t netWmDesktop = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowType = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowTypeDesktop = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowTypeDock = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowTypeNormal = XCB_ATOM_NONE;

    static EwmhAtoms intern(xcb_connection_t* c);
};

// The window's owner as _NET_WM_PID and WM_CLASS tell it.
ApplicationWindow describeWindow(xcb_connection_t* c, const EwmhAtoms& atoms, xcb_window_t window);
// The root's _NET_ACTIVE_WINDOW; nothing when unset or None.
std::optional<xcb_window_t> activeWindow(xcb_connection_t* c, const EwmhAtoms& atoms, xcb_window_t root);

} // namespace platform::x11
