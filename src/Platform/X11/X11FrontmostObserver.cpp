/*
 * Follows the root's active-window property and turns its changes into callbacks. The socket
 * notifier wakes readEvents(), which drains the queue and calls check() for a change of that
 * property; check() reads the current value, filters it and reports it. lastReported_ suppresses
 * repeats, and alive_ tells readEvents() whether the callback destroyed the observer.
 */
#include "Platform/X11/X11FrontmostObserver.hpp"

#include <unistd.h>

#include <cstdlib>

namespace platform {

X11FrontmostObserver::X11FrontmostObserver(std::function<void(const ApplicationWindow&)> changed)
    : changed_(std::move(changed)) {
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_)) {
        // The destructor does not run when a constructor throws, so the connection is closed here.
        xcb_disconnect(connection_);
        throw WindowSystemError("Cannot connect to the X display to follow the active window");
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    root_ = it.data->root;
    for (int index = 0; it.rem; ++index, xcb_screen_next(&it))
        if (index == screenNumber) root_ = it.data->root;
    atoms_ = x11::EwmhAtoms::intern(connection_);

    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Selected before the first read of the active window, so a change in between is queued rather
    // than lost.
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    // What is active now is the starting point, not a change.
    if (const auto active = x11::activeWindow(connection_, atoms_, root_)) lastReported_ = *active;

    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readEvents(); });
    // Events read while the atoms were fetched are already queued.
    readEvents();
}

X11FrontmostObserver::~X11FrontmostObserver() {
    *alive_ = false;
    // The notifier goes before the connection, whose descriptor it watches.
    notifier_.reset();
    xcb_disconnect(connection_);
}

void X11FrontmostObserver::readEvents() {
    bool activeChanged = false;
    // The replies read in check() can queue further events; poll drains them too.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit marks events sent by a client and is masked off.
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            activeChanged = activeChanged || notify->atom == atoms_.netActiveWindow;
        }
        std::free(event);
        if (activeChanged) {
            activeChanged = false;
            const auto alive = alive_;
            check();
            // The callback destroyed this object; no member may be touched any more.
            if (!*alive) return;
        }
    }
    // A dead connection stays readable and would wake the notifier endlessly.
    if (xcb_connection_has_error(connection_)) notifier_->setEnabled(false);
}

void X11FrontmostObserver::check() {
    const auto active = x11::activeWindow(connection_, atoms_, root_);
    if (!active || *active == lastReported_) return;
    const auto described = x11::describeWindow(connection_, atoms_, *active);
    // Our own windows leave lastReported_ alone, so going from window A to ours and back to A
    // reports nothing.
    if (described.pid == ::getpid()) return;
    lastReported_ = *active;
    if (changed_) changed_(described);
}

} // namespace platform
