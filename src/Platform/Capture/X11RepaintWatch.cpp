/*
 * Works out which part of the root window will be uncovered once given top-level windows are
 * unmapped, then takes reported drawing off that area until nothing is left. Damage reporting
 * starts and the window stack is measured in the constructor, so it has to run while the windows
 * are still mapped. Events reach handle() both from the owner's wait and from the poll loop in
 * waitForRepaint(). topLevelGone() changes what handle() accepts, since drawing inside a window's
 * rectangle counts only after that window went away.
 */
#include "Platform/Capture/X11RepaintWatch.hpp"

#include <poll.h>

#include <algorithm>
#include <thread>

#include <xcb/damage.h>

#include "Platform/X11/X11Connection.hpp"

namespace platform::x11 {

namespace {

using Clock = std::chrono::steady_clock;

int pollMilliseconds(Clock::duration left) {
    // Rounded up, so a wait never spins on a zero timeout.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    // The lower bound of 1 covers a deadline just reached or passed, where rounding up gives 0 or
    // less; poll() takes a negative timeout as waiting without end.
    return static_cast<int>(std::max<std::int64_t>(ms, 1));
}

} // namespace

X11RepaintWatch::X11RepaintWatch(X11Connection& connection, const std::vector<xcb_window_t>& topLevels)
    : connection_(connection) {
    xcb_connection_t* c = connection_.get();
    if (const auto* extension = xcb_get_extension_data(c, &xcb_damage_id); extension && extension->present) {
        // The version exchange precedes other DAMAGE requests. Without a reply damage_ stays 0,
        // which makes handle() ignore events and waitForRepaint() take its fixed wait.
        Reply<xcb_damage_query_version_reply_t> version(xcb_damage_query_version_reply(
            c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
        if (version) {
            damageEvent_ = extension->first_event;
            damage_ = xcb_generate_id(c);
            // Raw rectangles report each drawing again, even where damage is already recorded, so
            // nothing has to be subtracted on the server between events.
            xcb_damage_create(c, damage_, connection_.root(), XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        }
    }
    survey(topLevels);
}

X11RepaintWatch::~X11RepaintWatch() {
    if (!damage_) return;
    xcb_damage_destroy(connection_.get(), damage_);
    xcb_flush(connection_.get());
}

// Fills hiding_, uncovered_ and windowsBelow_ from one snapshot of the stack. If the tree can't be
// read they stay empty, and covered() is then true at once.
void X11RepaintWatch::survey(const std::vector<xcb_window_t>& topLevels) {
    xcb_connection_t* c = connection_.get();
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, connection_.root()), nullptr));
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());

    // The root's children bottom to top, with where they are and whether
    // they show.
    struct Child {
        xcb_window_t window;
        QRect rect;
        bool shows = false;
        bool hiding = false;
    };
    // The requests go out together and the replies are read afterwards, so a long window list
    // costs about one round trip, not two per window.
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies;
    std::vector<xcb_get_geometry_cookie_t> geometryCookies;
    for (int i = 0; i < count; ++i) {
        attributeCookies.push_back(xcb_get_window_attributes(c, children[i]));
        geometryCookies.push_back(xcb_get_geometry(c, children[i]));
    }
    std::vector<Child> stack;
    for (int i = 0; i < count; ++i) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, attributeCookies[i], nullptr));
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookies[i], nullptr));
        if (!attributes || !geometry) continue;
        // X11 gives the size without the border: a window 100 wide with a border of 2 covers 104
        // pixels.
        Child child{children[i], QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                                       geometry->height + 2 * geometry->border_width)};
        child.hiding = std::find(topLevels.begin(), topLevels.end(), children[i]) != topLevels.end();
        child.shows =
            attributes->map_state == XCB_MAP_STATE_VIEWABLE && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
        stack.push_back(child);
    }

    // A compositing manager draws the whole area again, windows above
    // included, and its overlay window lies over everything.
    const bool redrawsAll = connection_.compositingManagerRunning();
    for (std::size_t i = 0; i < stack.size(); ++i) {
        if (!stack[i].hiding || !stack[i].shows) continue;
        hiding_.push_back({stack[i].window, stack[i].rect, false});
        // Without one, parts under a window that stays above are not uncovered.
        QRegion exposed(stack[i].rect);
        // Only later entries lie above window i. A staying window over the right half of a 100x100
        // one leaves 50x100 exposed.
        for (std::size_t j = i + 1; j < stack.size() && !redrawsAll; ++j)
            if (stack[j].shows && !stack[j].hiding) exposed -= stack[j].rect;
        uncovered_ += exposed;
    }
    const xcb_screen_t* screen = connection_.screen();
    // Nothing is ever drawn beyond the screen's edge, so a window hanging over it would otherwise
    // keep covered() false until the limit.
    uncovered_ &= QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    windowsBelow_ = std::any_of(stack.begin(), stack.end(), [&](const Child& child) {
        return child.shows && !child.hiding && uncovered_.intersects(child.rect);
    });
}

void X11RepaintWatch::handle(const xcb_generic_event_t& event) {
    if (!damage_ || (event.response_type & 0x7F) != damageEvent_ + XCB_DAMAGE_NOTIFY) return;
    const auto& notify = reinterpret_cast<const xcb_damage_notify_event_t&>(event);
    if (notify.damage != damage_) return;
    // Drawing under a hidden window that is still there is the window's own.
    QRegion drawn(QRect(notify.area.x, notify.area.y, notify.area.width, notify.area.height));
    // Where two hidden windows overlap, drawing counts only after both are gone.
    for (const auto& hiding : hiding_)
        if (!hiding.gone) drawn -= hiding.rect;
    drawn &= uncovered_;
    if (drawn.isEmpty()) return;
    drawn_ += drawn;
    // Drawing outside the uncovered area returned above, so activity elsewhere on the screen
    // doesn't prolong the quiet wait.
    lastDrawn_ = Clock::now();
}

void X11RepaintWatch::topLevelGone(xcb_window_t window) {
    for (auto& hiding : hiding_)
        if (hiding.window == window) hiding.gone = true;
}

bool X11RepaintWatch::covered() const { return (uncovered_ - drawn_).isEmpty(); }

bool X11RepaintWatch::waitForRepaint() {
    xcb_connection_t* c = connection_.get();
    if (!damage_) {
        // The server has painted the backgrounds once a round trip is back;
        // the clients get a fixed time to draw.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        std::this_thread::sleep_for(kFixedWait);
        return false;
    }
    const auto start = Clock::now();
    xcb_flush(c);
    // Events are drained before each poll(), which watches only the socket and can't see events
    // XCB has already read from it.
    while (true) {
        while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) handle(*event);
        if (xcb_connection_has_error(c)) return false;
        const auto now = Clock::now();
        Clock::time_point until = start + kRepaintLimit;
        if (covered()) {
            if (!windowsBelow_) return true;
            // If the last drawing came 14 ms after the start, the quiet end is at 22 ms; a client
            // that keeps drawing is cut off at 40 ms.
            const auto quietEnd = std::min(lastDrawn_ + kQuietTime, start + kQuietLimit);
            if (now >= quietEnd) return true;
            until = std::min(until, quietEnd);
        }
        if (now >= start + kRepaintLimit) return false;
        pollfd descriptor{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&descriptor, 1, pollMilliseconds(until - now));
    }
}

} // namespace platform::x11
