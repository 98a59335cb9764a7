/*
 * Copies a rectangle of the root window into the caller's frame and paints over the places where
 * excluded windows are, or were a moment ago. The constructor does the slow work once: connection,
 * pixel layout, shared memory and a first read. Each grab() then moves the rectangle after a
 * followed window, collects the excluded area, reads the pixels, covers that area and draws the
 * pointer last. One State carries the current rectangle and the last known places of excluded
 * windows from frame to frame. Failures leave as ScreenCaptureError, with a lost connection told
 * apart from a refused read.
 */
#include "Platform/Capture/X11ScreenGrabber.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include <QRegion>
#include <xcb/xfixes.h>

#include "Platform/Capture/CapturePixels.hpp"
#include "Platform/Capture/CoveredAreaFill.hpp"
#include "Platform/Capture/ScreenCaptureBackend.hpp"
#include "Platform/DisplaySession.hpp"
#include "Platform/MonotonicClock.hpp"
#include "Platform/X11/X11Connection.hpp"
#include "Platform/X11/X11ShmSegment.hpp"

namespace platform {

using x11::Reply;

namespace {

constexpr int kBytesPerPixel = 4;
constexpr std::uint32_t kAllPlanes = ~0u;
constexpr double kWindowLookupIntervalSeconds = 0.25;
// The largest signed 16-bit value, the type X11 uses for coordinates.
constexpr int kMaxGrabSide = 32767;
// How long the place of a window of ours that went away stays covered: the
// windows below it may show its pixels until their programs have redrawn.
constexpr double kGoneWindowCoverSeconds = 0.3;
// Bounds the climb through the window tree, where each step is a round trip to the server.
constexpr int kMaxTreeDepth = 16;

[[noreturn]] void fail(ScreenCaptureError::Kind kind, const std::string& message) {
    throw ScreenCaptureError(kind, message);
}

} // namespace

struct X11ScreenGrabber::State {
    // Declared before shm, which is built on this connection, so the segment is destroyed first
    // and the connection after it.
    std::unique_ptr<x11::X11Connection> connection;
    ScreenStreamSource source;
    ScreenPixelLayout layout;
    // The rectangle to read now, in root coordinates. It starts as source.pixelRect and is only
    // moved, never resized, so frameSize() can answer from the source.
    QRect rect;
    bool xfixes = false;
    std::unique_ptr<x11::X11ShmSegment> shm; // null: plain reads
    // Stays empty when no window is followed or its position couldn't be read at the start;
    // followWindow() then leaves rect where it is.
    std::optional<QPoint> windowOrigin;      // the followed window's origin at the start
    double lastWindowLookup = 0;
    // Windows of ours seen on the screen, with where they were last seen.
    struct Excluded {
        xcb_window_t window = XCB_WINDOW_NONE;
        QRect rect;
        double lastSeen = 0;
    };
    std::vector<Excluded> excluded;
    CoveredAreaFill fill;

    xcb_connection_t* c() const { return connection->get(); }

    // Translates the window's own corner to root coordinates, because its geometry would be
    // relative to its parent, which may be a window manager's frame. source.windowID must be set.
    std::optional<QPoint> windowPosition() {
        Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            c(), xcb_translate_coordinates(c(), *source.windowID, connection->root(), 0, 0), nullptr));
        if (!origin) return std::nullopt;
        return QPoint(origin->dst_x, origin->dst_y);
    }

    // Moves rect by the window's distance from its starting place, not step by step, so no error
    // adds up. With pixelRect at (100, 100), a window that went from (90, 80) to (120, 85) puts
    // rect at (130, 105). The lookup is a round trip, so at 60 frames a second only about one
    // frame in 15 makes it.
    void followWindow() {
        if (!source.windowID || !windowOrigin) return;
        const double now = monotonicSeconds();
        if (now - lastWindowLookup < kWindowLookupIntervalSeconds) return;
        lastWindowLookup = now;
        // A window that is gone leaves the rectangle where it was last seen.
        if (const auto position = windowPosition())
            rect.moveTopLeft(source.pixelRect.topLeft() + (*position - *windowOrigin));
    }

    // The top-level window (a frame the window manager put around it, or the
    // window itself) that holds `window`; none when it is gone.
    std::optional<xcb_window_t> topLevelOf(xcb_window_t window) {
        for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
            Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c(), xcb_query_tree(c(), window), nullptr));
            if (!tree) return std::nullopt;
            // The root is the only window without a parent, so the second test ends the climb when
            // the root itself was passed in.
            if (tree->parent == connection->root() || tree->parent == XCB_WINDOW_NONE) return window;
            window = tree->parent;
        }
        return std::nullopt;
    }

    // Where `window` shows on the screen now, frame included; none when it
    // is gone or not shown.
    std::optional<QRect> shownRect(xcb_window_t window) {
        const auto top = topLevelOf(window);
        if (!top) return std::nullopt;
        // Viewable means that the window and its ancestors are all mapped, so a window inside an
        // unmapped frame counts as not shown. The state is asked of the window, the rectangle of
        // its top-level one.
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c(), xcb_get_window_attributes(c(), window), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c(), xcb_get_geometry(c(), *top), nullptr));
        if (!geometry) return std::nullopt;
        const int border = geometry->border_width;
        return QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
    }

    // The screen area our windows cover now, or covered a moment ago.
    QRegion excludedArea() {
        if (!source.excludedWindows) return {};
        std::vector<std::uint32_t> ids = source.excludedWindows();
        // Windows seen earlier join the caller's list, so one that was dropped from it or
        // destroyed still gets its cover time. Sorting comes before unique(), which removes only
        // neighbouring duplicates.
        for (const Excluded& known : excluded) ids.push_back(known.window);
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        const double now = monotonicSeconds();
        QRegion area;
        for (const std::uint32_t id : ids) {
            // A recording of one of our windows, picked by the user, shows it.
            if (source.windowID && id == *source.windowID) continue;
            auto known = std::find_if(excluded.begin(), excluded.end(),
                                      [id](const Excluded& entry) { return entry.window == id; });
            if (const auto rect = shownRect(id)) {
                // Inserting may move the vector's storage, so `known` is taken anew from the
                // result before it is written through.
                if (known == excluded.end()) known = excluded.insert(excluded.end(), Excluded{id, *rect, now});
                known->rect = *rect;
                known->lastSeen = now;
                area += *rect;
            } else if (known != excluded.end() && now - known->lastSeen < kGoneWindowCoverSeconds) {
                // A window last seen at 10.0 s is still covered at 10.2 s, and no longer at 10.4
                // s.
                area += known->rect;
            }
        }
        // Done after the loop, since erasing inside it would invalidate `known`. Windows shown
        // just now have lastSeen equal to `now` and stay.
        std::erase_if(excluded,
                      [now](const Excluded& entry) { return now - entry.lastSeen >= kGoneWindowCoverSeconds; });
        return area;
    }

    // Reads `part`, in root coordinates, into the frame at `at`. The caller has to clip `part` to
    // the screen and keep it non-empty, because GetImage refuses an area outside the root window.
    void read(const QRect& part, QImage& frame, QPoint at) {
        if (shm) {
            if (const std::uint8_t* pixels = shm->read(connection->root(), part)) {
                copyScreenPixels(pixels, std::size_t(part.width()) * kBytesPerPixel, part.width(), part.height(),
                                 layout, frame, at);
                return;
            }
            // A failed shared read on a live connection is not an error: this frame goes on to
            // GetImage, and shm is kept, so the next read tries it first again.
            if (xcb_connection_has_error(c())) lost();
        }
        Reply<xcb_get_image_reply_t> reply(
            xcb_get_image_reply(c(),
                                xcb_get_image(c(), XCB_IMAGE_FORMAT_Z_PIXMAP, connection->root(), part.x(), part.y(),
                                              part.width(), part.height(), kAllPlanes),
                                nullptr));
        if (!reply) {
            if (xcb_connection_has_error(c())) lost();
            fail(ScreenCaptureError::Kind::failed, "The X server refused to read the screen.");
        }
        const std::size_t stride = std::size_t(part.width()) * kBytesPerPixel;
        // copyScreenPixels() gets a pointer and a stride but no length, so the size is checked
        // here. A row of 1920 pixels takes 7680 bytes, and 4-byte pixels need no padding at its
        // end.
        if (std::size_t(xcb_get_image_data_length(reply.get())) < stride * part.height())
            fail(ScreenCaptureError::Kind::failed, "The X server sent a short image.");
        copyScreenPixels(xcb_get_image_data(reply.get()), stride, part.width(), part.height(), layout, frame, at);
    }

    [[noreturn]] void lost() {
        fail(ScreenCaptureError::Kind::unavailable, "The connection to the X display was lost.");
    }

    // Lays the pointer over the frame. A missing, empty or short cursor image leaves the frame as
    // it is, so a grab doesn't fail because of the pointer.
    void drawCursor(QImage& frame) {
        if (!xfixes) return;
        Reply<xcb_xfixes_get_cursor_image_reply_t> cursor(
            xcb_xfixes_get_cursor_image_reply(c(), xcb_xfixes_get_cursor_image(c()), nullptr));
        if (!cursor || cursor->width == 0 || cursor->height == 0) return;
        if (xcb_xfixes_get_cursor_image_cursor_image_length(cursor.get()) < int(cursor->width) * int(cursor->height))
            return;
        // The reply gives the hotspot's place on the root. A pointer at (500, 400) with its
        // hotspot at (4, 4) and rect at (300, 200) goes to (196, 196) in the frame.
        const QPoint topLeft(cursor->x - cursor->xhot - rect.x(), cursor->y - cursor->yhot - rect.y());
        compositeCursor(frame, topLeft, cursor->width, cursor->height,
                        xcb_xfixes_get_cursor_image_cursor_image(cursor.get()));
    }
};

X11ScreenGrabber::X11ScreenGrabber(const ScreenStreamSource& source) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.source = source;
    s.rect = source.pixelRect;
    if (s.rect.width() < 1 || s.rect.height() < 1 || s.rect.width() > kMaxGrabSide || s.rect.height() > kMaxGrabSide)
        fail(ScreenCaptureError::Kind::failed, "Cannot record a rectangle of " + std::to_string(s.rect.width()) + "x" +
                                                   std::to_string(s.rect.height()) + " pixels.");
    s.connection = x11::X11Connection::open();
    const auto layout = s.connection->rootPixelLayout();
    if (!layout)
        fail(ScreenCaptureError::Kind::unavailable, "The X screen's pixel format (depth " +
                                                        std::to_string(s.connection->screen()->root_depth) +
                                                        ") is not supported for recording.");
    s.layout = *layout;

    // XFixes expects a client to state its version before its other requests, so this comes before
    // the first cursor image.
    auto fixesCookie = xcb_xfixes_query_version(s.c(), 4, 0);
    Reply<xcb_xfixes_query_version_reply_t> fixes(xcb_xfixes_query_version_reply(s.c(), fixesCookie, nullptr));
    s.xfixes = fixes != nullptr;
    // The first factor is widened because the product can exceed an int: 32767 x 32767 x 4 is
    // 4294705156 bytes.
    const std::size_t bytes = std::size_t(s.rect.width()) * s.rect.height() * kBytesPerPixel;
    if (x11::X11ShmSegment::supported(s.c())) {
        s.shm = std::make_unique<x11::X11ShmSegment>(s.c());
        // Room for a full frame is reserved once, which is enough as rect keeps its size. If that
        // fails, every read uses GetImage.
        if (!s.shm->reserve(bytes)) s.shm.reset();
    }
    if (source.excludedWindows) s.fill.prepare(s.rect.size());
    if (source.windowID) {
        s.windowOrigin = s.windowPosition();
        s.lastWindowLookup = monotonicSeconds();
    }
    // The first read of a fresh segment (its pages made on both sides) and
    // the first pointer image take many times a usual grab: done here, the
    // recording's first frames come at its pace, with no freeze after frame 0.
    const xcb_screen_t* screen = s.connection->screen();
    if (s.shm)
        s.shm->read(s.connection->root(), s.rect & QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    if (s.xfixes && source.showsCursor) {
        const Reply<xcb_xfixes_get_cursor_image_reply_t> pointer(
            xcb_xfixes_get_cursor_image_reply(s.c(), xcb_xfixes_get_cursor_image(s.c()), nullptr));
    }
}

X11ScreenGrabber::~X11ScreenGrabber() = default;

QSize X11ScreenGrabber::frameSize() const { return state_->source.pixelRect.size(); }

void X11ScreenGrabber::grab(QImage& frame) {
    State& s = *state_;
    if (xcb_connection_has_error(s.c())) s.lost();
    s.followWindow();
    const xcb_screen_t* screen = s.connection->screen();
    const QRect part = s.rect & QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    // Asked before and after the read: a window of ours that comes or moves
    // meanwhile is covered where it was at either time.
    QRegion excluded = s.excludedArea();
    // Needed only where the rectangle leaves the screen: with rect starting at x = -50, the 50
    // left columns are never read and would keep the frame's old pixels. The part that is read
    // then lands at x = 50.
    if (part != s.rect) frame.fill(Qt::black);
    if (!part.isEmpty()) s.read(part, frame, part.topLeft() - s.rect.topLeft());
    if (s.source.excludedWindows) {
        excluded += s.excludedArea();
        s.fill.apply(frame, excluded.translated(-s.rect.topLeft()));
    }
    // Drawn after the fill, so the pointer stays visible over a covered window.
    if (s.source.showsCursor) s.drawCursor(frame);
}

// The session is asked before a connection is opened, so a session that can't be captured fails
// with its own explanation.
std::unique_ptr<ScreenFrameGrabber> makeScreenFrameGrabber(const ScreenStreamSource& source) {
    const DisplaySession session = DisplaySession::current();
    if (!session.canCapture())
        fail(ScreenCaptureError::Kind::unavailable, session.unavailableText(DisplaySession::Facility::capture));
    return std::make_unique<X11ScreenGrabber>(source);
}

} // namespace platform
