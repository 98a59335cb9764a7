/*
 * Opens a private XCB connection, interns the atoms its users read and answers questions about the
 * screen over it. Property reads come in two halves: requestProperty() only sends, and
 * bytesReply() or wordsReply() later waits for that cookie, so a caller can send many requests
 * before paying for one round trip. Replies are owned by Reply and freed on scope exit, while the
 * values handed out are copies. waitForEvents() and discardEvents() share the connection's single
 * event queue, so whatever one takes the other never sees.
 */
#include "Platform/X11/X11Connection.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <poll.h>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/Capture/ScreenCaptureBackend.hpp"
#include "Platform/X11/X11WindowProperties.hpp"

namespace platform::x11 {

namespace {

// Counted in 32-bit units, as the request expects; a longer property arrives cut to this length.
constexpr std::uint32_t kMaxPropertyWords = 1 << 16; // 256 KiB per property read

xcb_screen_t* screenOfNumber(xcb_connection_t* connection, int number) {
    auto it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; it.rem; ++index, xcb_screen_next(&it))
        if (index == number) return it.data;
    return nullptr;
}

} // namespace

// The display comes from DISPLAY, because xcb_connect() gets no name. The constructor is private,
// hence the plain new.
std::unique_ptr<X11Connection> X11Connection::open() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect() reports failure through the object it returns, and even a failed connection
    // has to be given back with xcb_disconnect().
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        const char* display = std::getenv("DISPLAY");
        throw ScreenCaptureError(ScreenCaptureError::Kind::unavailable,
                                 std::string("Cannot connect to the X display \"") + (display ? display : "") + "\".");
    }
    xcb_screen_t* screen = screenOfNumber(connection, screenNumber);
    if (!screen) {
        xcb_disconnect(connection);
        throw ScreenCaptureError(ScreenCaptureError::Kind::unavailable,
                                 "The X display has no screen " + std::to_string(screenNumber) + ".");
    }
    return std::unique_ptr<X11Connection>(new X11Connection(connection, screen));
}

// Takes ownership of the connection. All nine requests go out before the first reply is awaited,
// which costs about one round trip instead of nine; an atom whose reply fails stays XCB_ATOM_NONE.
X11Connection::X11Connection(xcb_connection_t* connection, xcb_screen_t* screen)
    : connection_(connection), screen_(screen) {
    const std::array<std::pair<std::string_view, xcb_atom_t*>, 9> wanted{{
        {"_NET_CLIENT_LIST_STACKING", &atoms_.netClientListStacking},
        {"_NET_WM_NAME", &atoms_.netWmName},
        {"UTF8_STRING", &atoms_.utf8String},
        {"_NET_WM_PID", &atoms_.netWmPid},
        {"_NET_FRAME_EXTENTS", &atoms_.netFrameExtents},
        {"_NET_WM_WINDOW_TYPE", &atoms_.netWmWindowType},
        {"_NET_WM_WINDOW_TYPE_DESKTOP", &atoms_.netWmWindowTypeDesktop},
        {"_NET_WM_WINDOW_TYPE_DOCK", &atoms_.netWmWindowTypeDock},
        {"WM_STATE", &atoms_.wmState},
    }};
    std::array<xcb_intern_atom_cookie_t, wanted.size()> cookies{};
    for (std::size_t i = 0; i < wanted.size(); ++i)
        cookies[i] = xcb_intern_atom(connection_, 0, wanted[i].first.size(), wanted[i].first.data());
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
        if (reply) *wanted[i].second = reply->atom;
    }
}

// The screen pointer lies inside the connection's setup data, so it dies here too.
X11Connection::~X11Connection() { xcb_disconnect(connection_); }

std::optional<ScreenPixelLayout> X11Connection::rootPixelLayout() const {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return std::nullopt;
    int bitsPerPixel = 0;
    // Depth counts significant bits, not storage: pixels of depth 24 are commonly stored in 32
    // bits, so the size is looked up by depth.
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == screen_->root_depth) bitsPerPixel = it.data->bits_per_pixel;
    if (bitsPerPixel != 32) return std::nullopt;
    // Accepts a mask of exactly eight adjacent bits: 0x00FF0000 has 16 trailing zeros and shifts
    // down to 0xFF, giving 16, while a ten-bit 0x3FF00000 shifts down to 0x3FF and is refused.
    const auto shiftOf = [](std::uint32_t mask) -> std::optional<int> {
        if (mask == 0) return std::nullopt;
        const int shift = std::countr_zero(mask);
        return (mask >> shift) == 0xFFu ? std::optional<int>(shift) : std::nullopt;
    };
    for (auto depth = xcb_screen_allowed_depths_iterator(screen_); depth.rem; xcb_depth_next(&depth)) {
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual)) {
            if (visual.data->visual_id != screen_->root_visual) continue;
            const auto red = shiftOf(visual.data->red_mask);
            const auto green = shiftOf(visual.data->green_mask);
            const auto blue = shiftOf(visual.data->blue_mask);
            if (!red || !green || !blue) return std::nullopt;
            return ScreenPixelLayout{*red, *green, *blue};
        }
    }
    return std::nullopt;
}

xcb_get_property_cookie_t X11Connection::requestProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    return xcb_get_property(connection_, 0, window, property, type, 0, kMaxPropertyWords);
}

std::optional<std::string> X11Connection::bytesReply(xcb_get_property_cookie_t cookie) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
    return bytesOf(reply.get());
}

std::optional<std::vector<std::uint32_t>> X11Connection::wordsReply(xcb_get_property_cookie_t cookie) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
    return wordsOf(reply.get());
}

// Finds the screen's index by comparing pointers, which works because screen_ points into the same
// setup data; index 0 asks for the owner of _NET_WM_CM_S0.
bool X11Connection::compositingManagerRunning() {
    int number = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection_)); it.rem; xcb_screen_next(&it), ++number)
        if (it.data == screen_) break;
    const xcb_atom_t selection = internAtom(connection_, "_NET_WM_CM_S" + std::to_string(number));
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

std::string X11Connection::atomName(xcb_atom_t atom) {
    Reply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
    if (!reply) return {};
    // The name in the reply has no terminating NUL, so its length must be passed.
    return std::string(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

// Flushes first, since the awaited events may depend on requests still in the output buffer.
// Queued events are handled before the deadline is looked at, so even a zero timeout drains them
// until `done` holds. `handle` also receives errors of unchecked requests, with response_type 0.
bool X11Connection::waitForEvents(const std::function<void(const xcb_generic_event_t&)>& handle,
                                  const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    xcb_flush(connection_);
    while (!done()) {
        if (Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
            handle(*event);
            continue;
        }
        // A broken connection keeps its descriptor readable; without this test the loop would spin
        // until the deadline.
        if (xcb_connection_has_error(connection_)) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // The result of poll() is not needed: after data, a timeout or a signal the loop checks
        // everything again.
        pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
        ::poll(&descriptor, 1, static_cast<int>(left.count()));
    }
    return true;
}

void X11Connection::discardEvents() {
    while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
    }
}

} // namespace platform::x11
