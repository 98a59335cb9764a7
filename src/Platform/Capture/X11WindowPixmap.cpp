/*
 * Climbs from a given window to the root's child that holds it, names that child's pixmap and
 * tracks which of its parts still lack their own pixels. The constructor runs these steps in
 * order: redirect() fills in the geometry and the pixmap, then waitForDrawing() shrinks undrawn_
 * by the areas that damage events report. Under a compositing manager undrawn_ stays empty and the
 * wait returns at once. Otherwise hiddenParts() and the damage object must come before the
 * redirect. The destructor undoes only what redirect() recorded in the members.
 */
#include "Platform/Capture/X11WindowPixmap.hpp"

#include <poll.h>

#include <algorithm>
#include <vector>

#include <xcb/composite.h>
#include <xcb/damage.h>

#include "Platform/X11/X11Connection.hpp"

namespace platform::x11 {

namespace {

using Clock = std::chrono::steady_clock;

// Bounds the climb, since each level costs a round trip; a window nested deeper ends up without a
// pixmap.
constexpr int kMaxTreeDepth = 16;
constexpr std::uint32_t kNameWindowPixmapMinor = 2; // Composite 0.2

// Rounds up and never returns less than 1: 0.4 ms left becomes 1. A 0 would make poll return at
// once and the waiting loop spin; a negative number would make it block without limit.
int pollMilliseconds(Clock::duration left) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::max<std::int64_t>(ms, 1));
}

} // namespace

// The version queries also announce this client's versions, which both extensions want before
// their other requests. The constructor does not send them itself, so call this on the same
// connection first.
bool X11WindowPixmap::supported(X11Connection& connection) {
    xcb_connection_t* c = connection.get();
    const auto* composite = xcb_get_extension_data(c, &xcb_composite_id);
    const auto* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!composite || !composite->present || !damage || !damage->present) return false;
    auto compositeCookie = xcb_composite_query_version(c, XCB_COMPOSITE_MAJOR_VERSION, XCB_COMPOSITE_MINOR_VERSION);
    auto damageCookie = xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION);
    Reply<xcb_composite_query_version_reply_t> compositeVersion(
        xcb_composite_query_version_reply(c, compositeCookie, nullptr));
    Reply<xcb_damage_query_version_reply_t> damageVersion(xcb_damage_query_version_reply(c, damageCookie, nullptr));
    // Composite 0.1 fails and 0.2 passes; from 1.0 on the minor number no longer counts.
    return compositeVersion && damageVersion &&
           (compositeVersion->major_version > 0 || compositeVersion->minor_version >= kNameWindowPixmapMinor);
}

X11WindowPixmap::X11WindowPixmap(X11Connection& connection, xcb_window_t window) : connection_(connection) {
    xcb_connection_t* c = connection_.get();
    for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        // The window is gone, or it is the root itself, which has no top-level above it.
        if (!tree || tree->root == window) return;
        if (tree->parent == tree->root) {
            if (redirect(window)) waitForDrawing();
            return;
        }
        window = tree->parent;
    }
}

X11WindowPixmap::~X11WindowPixmap() {
    xcb_connection_t* c = connection_.get();
    if (damage_) xcb_damage_destroy(c, damage_);
    if (pixmap_ != XCB_PIXMAP_NONE) xcb_free_pixmap(c, pixmap_);
    // Only a redirect made here is taken back; one that belongs to a compositing manager leaves
    // redirected_ false.
    if (redirected_) xcb_composite_unredirect_window(c, topLevel_, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_flush(c);
}

bool X11WindowPixmap::redirect(xcb_window_t topLevel) {
    xcb_connection_t* c = connection_.get();
    auto geometryCookie = xcb_get_geometry(c, topLevel);
    auto attributesCookie = xcb_get_window_attributes(c, topLevel);
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
    // The server refuses to name the pixmap of a window that is not viewable.
    if (!geometry || !attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return false;
    // The capture reads 32-bit pixels: depth 24 (the usual visual) or 32 (with alpha).
    if (geometry->depth != 24 && geometry->depth != 32) return false;
    const int border = geometry->border_width;
    topLevel_ = topLevel;
    // X gives the position of the border's outer corner but a size without the border. With x 100,
    // width 800 and border 2, the rect starts at 100 and is 804 wide, and drawing starts at 102.
    rect_ = QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
    drawingOrigin_ = QPoint(geometry->x + border, geometry->y + border);

    // A compositing manager keeps the window redirected and drawn whole; a
    // redirect of ours beside its own would show the window over the
    // others for a moment.
    if (connection_.compositingManagerRunning()) {
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        // If the name is refused, the code goes on to a redirect of its own below.
        const Reply<xcb_generic_error_t> error(
            xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, topLevel, pixmap)));
        if (!error) {
            pixmap_ = pixmap;
            return true;
        }
    }
    undrawn_ = hiddenParts(topLevel);
    // Watched from before the redirect, so no drawing into the pixmap is missed.
    damageEvent_ = xcb_get_extension_data(c, &xcb_damage_id)->first_event;
    damage_ = xcb_generate_id(c);
    // Raw rectangles report each drawing as it happens. The other levels hold back reports for
    // areas already damaged until the damage is subtracted, which is not done here.
    xcb_damage_create(c, damage_, topLevel, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    auto redirectCookie = xcb_composite_redirect_window_checked(c, topLevel, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    auto nameCookie = xcb_composite_name_window_pixmap_checked(c, topLevel, pixmap);
    const Reply<xcb_generic_error_t> redirectError(xcb_request_check(c, redirectCookie));
    const Reply<xcb_generic_error_t> nameError(xcb_request_check(c, nameCookie));
    redirected_ = !redirectError;
    // When only the naming failed, redirected_ is already true, so the destructor still takes the
    // redirect back.
    if (!redirected_ || nameError) return false;
    pixmap_ = pixmap;
    return true;
}

// What of the top-level the screen did not show: those parts hold other
// windows' pixels, or none, until its programs draw them again.
QRegion X11WindowPixmap::hiddenParts(xcb_window_t topLevel) const {
    xcb_connection_t* c = connection_.get();
    const xcb_screen_t* screen = connection_.screen();
    // Beyond the screen nothing is shown: on a screen 1920 wide, a window at x 1800 and 400 wide
    // keeps 120 columns here, and the other 280 count as hidden.
    QRegion shown = rect_ & QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, connection_.root()), nullptr));
    // With the stacking unknown, the whole window counts as hidden and has to be drawn again.
    if (!tree) return QRegion(rect_);
    // The root's children bottom to top; those above the top-level cover it.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    const auto* self = std::find(children, children + count, topLevel);
    std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>> above;
    // For children A, W, B, C and top-level W, this asks about B and C. If the top-level is not in
    // the list, nothing counts as covering it. All requests go out before the first reply is read,
    // which saves a round trip per window.
    for (const auto* child = self == children + count ? self : self + 1; child != children + count; ++child)
        above.emplace_back(xcb_get_window_attributes(c, *child), xcb_get_geometry(c, *child));
    for (const auto& [attributesCookie, geometryCookie] : above) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, nullptr));
        // Unmapped and input-only windows put no pixels on the screen, so they cover nothing.
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        const int border = geometry->border_width;
        shown -= QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
    }
    return QRegion(rect_) - shown;
}

void X11WindowPixmap::waitForDrawing() {
    if (undrawn_.isEmpty()) return;
    xcb_connection_t* c = connection_.get();
    const auto start = Clock::now();
    QRegion drawn;
    auto lastDrawn = start;
    bool programDrew = false;
    const auto take = [&](const xcb_generic_event_t& event, bool byProgram) {
        // The top bit only marks events sent by another client; the rest is the event number.
        if ((event.response_type & 0x7F) != damageEvent_ + XCB_DAMAGE_NOTIFY) return;
        const auto& notify = reinterpret_cast<const xcb_damage_notify_event_t&>(event);
        if (notify.damage != damage_) return;
        drawn += QRect(notify.area.x, notify.area.y, notify.area.width, notify.area.height).translated(drawingOrigin_);
        lastDrawn = Clock::now();
        programDrew = programDrew || byProgram;
    };
    // Queued before the replies to the redirect: the server's own painting of
    // the backgrounds the redirect uncovered.
    while (Reply<xcb_generic_event_t> event{xcb_poll_for_queued_event(c)}) take(*event, false);
    // Ends 10 ms after the last drawing once all hidden parts are drawn, but not before 60 ms if
    // only the server has painted. A program finishing at 40 ms ends the wait at 50. One that
    // keeps drawing, or never covers every part, ends it at 300.
    while (true) {
        while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) take(*event, true);
        if (xcb_connection_has_error(c)) break;
        const auto now = Clock::now();
        const auto limit = start + kDrawLimit;
        auto until = limit;
        if ((undrawn_ - drawn).isEmpty()) {
            auto quietEnd = lastDrawn + kQuietTime;
            if (!programDrew) quietEnd = std::max(quietEnd, start + kProgramGrace);
            if (now >= quietEnd) break;
            until = std::min(until, quietEnd);
        }
        if (now >= limit) break;
        pollfd descriptor{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&descriptor, 1, pollMilliseconds(until - now));
    }
    undrawn_ -= drawn;
}

} // namespace platform::x11
