#pragma once
// Takes the application's own windows off the screen for the time of a grab:
// the constructor unmaps every given window that is showing and waits until
// the server (and the window manager, for framed windows) has taken it away
// and what it covered is drawn again (X11RepaintWatch);
// the destructor maps them again and waits until they are back. X11 without a
// compositor keeps no hidden contents, so hiding is the only way to leave
// them out of the pixels.
//
// A window manager takes a window mapped again for a new one: it would raise
// it and hand it the focus. So a managed window comes back asking not to be
// focused and with the states and desktop the window manager dropped when it
// let it go (a window kept above others stays above), the window that was
// active before is made active again when the focus moved anyway, and the
// window manager's stacking list is put back in the order it had before
// anything was hidden.
// Used by the capture backend under its lock, on any one thread at a time.

#include <cstdint>
#include <optional>
#include <vector>

#include <xcb/xcb.h>

namespace platform::x11 {

class X11Connection;

class X11WindowHider {
public:
    X11WindowHider(X11Connection& connection, const std::vector<std::uint32_t>& windows);
    // Brings every hidden window back, unless restore() did already.
    ~X11WindowHider();
    // Brings back those hidden windows that `only` names (every one when
    // none); the rest stay unmapped. Once; later calls do nothing.
    void restore(const std::optional<std::vector<std::uint32_t>>& only = std::nullopt);
    X11WindowHider(const X11WindowHider&) = delete;
    X11WindowHider& operator=(const X11WindowHider&) = delete;

private:
    struct Hidden {
        xcb_window_t window = XCB_WINDOW_NONE;
        xcb_window_t topLevel = XCB_WINDOW_NONE; // the frame a window manager put around it
        bool windowGone = false;
        bool topLevelGone = false;
        bool mappedAgain = false;
        bool managed = false; // listed by the window manager
        // Where the window keeps its _NET_WM_USER_TIME, and the value it had.
        xcb_window_t userTimeWindow = XCB_WINDOW_NONE;
        std::optional<std::uint32_t> userTime;
        // What the window manager drops when it lets a window go: its states
        // (above, sticky, skip-taskbar...) and its desktop.
        std::optional<std::vector<std::uint32_t>> states;
        std::optional<std::vector<std::uint32_t>> desktop;
    };
    struct Atoms {
        xcb_atom_t clientListStacking = XCB_ATOM_NONE;
        xcb_atom_t activeWindow = XCB_ATOM_NONE;
        xcb_atom_t restackWindow = XCB_ATOM_NONE;
        xcb_atom_t userTime = XCB_ATOM_NONE;
        xcb_atom_t userTimeWindow = XCB_ATOM_NONE;
        xcb_atom_t state = XCB_ATOM_NONE;
        xcb_atom_t desktop = XCB_ATOM_NONE;
    };

    xcb_window_t topLevelOf(xcb_window_t window);
    std::vector<xcb_window_t> stackingOrder();
    std::optional<xcb_window_t> activeWindow();
    void sendToRoot(xcb_window_t window, xcb_atom_t type, const std::uint32_t (&data)[5]);
    void comeBackUnfocused();
    void comeBackWithTheirStates();
    void restoreStackingAndFocus();

    X11Connection& connection_;
    std::vector<Hidden> hidden_;
    Atoms atoms_;
    // The window manager's list, bottom to top, and the active window, as
    // they were before anything was hidden.
    std::vector<xcb_window_t> stacking_;
    std::optional<xcb_window_t> active_;
};

} // namespace platform::x11
