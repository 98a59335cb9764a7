/*
 * Lists monitors and windows and reads pixels over one X11 connection kept in State. The calls
 * that list or grab take mutex_, refuse a lost connection and then use State's helpers, which do
 * no locking themselves. Pixels flow from State::grab or State::grabPixmap through read, which
 * tries shared memory first and drops to plain requests for good once that fails; the cursor is
 * drawn last. hideWindows stands apart: its result has a connection of its own and does not touch
 * the shared state.
 */
#include "Platform/Capture/X11CaptureBackend.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <xcb/randr.h>
#include <xcb/xfixes.h>

#include "Platform/Capture/CapturePixels.hpp"
#include "Platform/Capture/DisplayScale.hpp"
#include "Platform/Capture/X11WindowHider.hpp"
#include "Platform/Capture/X11WindowPixmap.hpp"
#include "Platform/Text.hpp"
#include "Platform/X11/X11Connection.hpp"
#include "Platform/X11/X11ShmSegment.hpp"

namespace platform {

using x11::Reply;

namespace {

constexpr int kMaxGrabSide = 32767; // X coordinates are 16-bit
constexpr std::uint32_t kAllPlanes = ~0u;
// Holds for the server's pixels and for the RGBA image alike, so the same factor serves as source
// stride and as offset into a scan line.
constexpr int kBytesPerPixel = 4;
constexpr std::size_t kMaxCommBytes = 64;
// The shared segment holds a strip of rows, not the whole screen: each page of
// a fresh segment costs a fault in the server and one here, so a small one
// reused strip by strip is far cheaper than one the size of the screen.
constexpr std::size_t kSharedStripBytes = std::size_t(1) << 20;

// Holds the server for the life of the guard: other clients' requests wait.
class ServerGrab {
public:
    explicit ServerGrab(xcb_connection_t* connection) : connection_(connection) { xcb_grab_server(connection_); }
    ~ServerGrab() {
        // xcb only queues the request. Without the flush the ungrab could sit in the output buffer
        // while every other client stays blocked.
        xcb_ungrab_server(connection_);
        xcb_flush(connection_);
    }
    // A copy would release the server a second time, possibly while another guard still counts on
    // it.
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

private:
    xcb_connection_t* connection_;
};

[[noreturn]] void fail(const std::string& message) {
    throw ScreenCaptureError(ScreenCaptureError::Kind::failed, message);
}

std::string latin1ToUtf8(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

std::string processName(std::int64_t pid) {
    if (pid <= 0) return {};
    std::ifstream file("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (!file || !std::getline(file, name)) return {};
    // The cut may fall inside a multi-byte character, so the name is sanitized after it and not
    // before.
    if (name.size() > kMaxCommBytes) name.resize(kMaxCommBytes);
    return text::sanitizeUtf8(name);
}

// WM_CLASS holds "instance\0class\0"; the class names the application.
std::string applicationName(const std::optional<std::string>& wmClass) {
    if (!wmClass) return {};
    const std::string& value = *wmClass;
    // For "xterm\0XTerm\0" the split is at 5, and the class is "XTerm" once its own terminator is
    // cut off. Without any NUL the whole value counts as the instance, which is also used when the
    // class is empty.
    const auto split = value.find('\0');
    const std::string instance = value.substr(0, split);
    std::string className;
    if (split != std::string::npos) {
        className = value.substr(split + 1);
        if (const auto end = className.find('\0'); end != std::string::npos) className.resize(end);
    }
    return latin1ToUtf8(className.empty() ? instance : className);
}

} // namespace

// Everything the backend shares between calls. The helpers expect the caller to hold mutex_, and
// those that send requests expect an open connection.
struct X11CaptureBackend::State {
    std::unique_ptr<x11::X11Connection> connection;
    ScreenPixelLayout layout;
    bool randrMonitors = false;
    bool xfixes = false;
    bool windowPixmaps = false;              // Composite and DAMAGE are there
    std::unique_ptr<x11::X11ShmSegment> shm; // null: plain reads

    xcb_connection_t* c() const { return connection->get(); }

    // A server that went away leaves every later request unanswered: say so
    // plainly, so the owner can connect again.
    void requireConnection() const {
        if (xcb_connection_has_error(c()))
            throw ScreenCaptureError(ScreenCaptureError::Kind::unavailable,
                                     "The connection to the X display was lost.");
    }

    // Returns false when the segment can't be had or a read fails. Some strips may be in the image
    // by then; read() copies the whole part again with readPlain, so they do no harm. The part
    // must not be empty, since its width divides and its height is the upper bound of the clamp.
    bool readShared(xcb_drawable_t drawable, const QRect& part, QImage& image, QPoint at) {
        const std::size_t stride = std::size_t(part.width()) * kBytesPerPixel;
        // At 1920 pixels a row takes 7680 bytes, so 1048576 / 7680 gives 136 rows a strip; 1080
        // rows then take seven full strips and a last one of 128. The clamp keeps at least one
        // row, and no more rows than the part has.
        const int stripRows = int(std::clamp<std::size_t>(kSharedStripBytes / stride, 1, std::size_t(part.height())));
        if (!shm->reserve(stride * std::size_t(stripRows))) return false;
        // The strips are one picture: no other client draws between them.
        const ServerGrab frozen(c());
        for (int y = 0; y < part.height(); y += stripRows) {
            const int rows = std::min(stripRows, part.height() - y);
            const std::uint8_t* pixels = shm->read(drawable, QRect(part.x(), part.y() + y, part.width(), rows));
            if (!pixels) return false;
            copyScreenPixels(pixels, stride, part.width(), rows, layout, image, at + QPoint(0, y));
        }
        return true;
    }

    // Fetches the part in a single request, with the pixels inside the reply. There is no further
    // fallback behind this one, so a failure throws.
    void readPlain(xcb_drawable_t drawable, const QRect& part, QImage& image, QPoint at) {
        xcb_generic_error_t* raw = nullptr;
        Reply<xcb_get_image_reply_t> reply(
            xcb_get_image_reply(c(),
                                xcb_get_image(c(), XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, part.x(), part.y(),
                                              part.width(), part.height(), kAllPlanes),
                                &raw));
        // Wrapped before the reply is tested, so the error is owned on the throwing path too. It
        // can be null when no reply came at all, and the message then shows error 0.
        Reply<xcb_generic_error_t> error(raw);
        if (!reply)
            fail("The X server refused to read the screen (error " + std::to_string(error ? error->error_code : 0) +
                 ").");
        const std::size_t stride = std::size_t(part.width()) * kBytesPerPixel;
        // copyScreenPixels gets only a pointer and a stride, so the length has to be checked
        // before it walks the rows.
        if (std::size_t(xcb_get_image_data_length(reply.get())) < stride * part.height())
            fail("The X server sent a short image.");
        copyScreenPixels(xcb_get_image_data(reply.get()), stride, part.width(), part.height(), layout, image, at);
    }

    // The cursor is an extra: without XFixes, or when the server gives no usable image, the
    // picture is simply left without it and nothing is thrown. `origin` is the root position of
    // the image's top-left pixel.
    void drawCursor(QImage& image, QPoint origin) {
        if (!xfixes) return;
        Reply<xcb_xfixes_get_cursor_image_reply_t> cursor(
            xcb_xfixes_get_cursor_image_reply(c(), xcb_xfixes_get_cursor_image(c()), nullptr));
        if (!cursor || cursor->width == 0 || cursor->height == 0) return;
        // The length counts 32-bit pixels, not bytes, so it compares directly with width times
        // height.
        if (xcb_xfixes_get_cursor_image_cursor_image_length(cursor.get()) < int(cursor->width) * int(cursor->height))
            return;
        // The server reports where the hotspot is, not the image's corner. With the pointer at x
        // 500, a hotspot 4 pixels in and an image starting at 100, the cursor's left edge lands at
        // 396.
        const QPoint topLeft(cursor->x - cursor->xhot - origin.x(), cursor->y - cursor->yhot - origin.y());
        compositeCursor(image, topLeft, cursor->width, cursor->height,
                        xcb_xfixes_get_cursor_image_cursor_image(cursor.get()));
    }

    // Refuses empty and oversized rectangles before allocating, so the callers can rely on a
    // non-null image of exactly the size of `rect`. Its pixels still have to be filled or read by
    // the caller.
    QImage newImage(const QRect& rect) {
        if (rect.width() <= 0 || rect.height() <= 0 || rect.width() > kMaxGrabSide || rect.height() > kMaxGrabSide)
            fail("Cannot capture a rectangle of " + std::to_string(rect.width()) + "x" + std::to_string(rect.height()) +
                 " pixels.");
        QImage image = newScreenImage(rect.size());
        if (image.isNull()) fail("Not enough memory for the captured image.");
        return image;
    }

    // `part` in the drawable's coordinates, into `image` at `at`.
    void read(xcb_drawable_t drawable, const QRect& part, QImage& image, QPoint at) {
        if (!shm || !readShared(drawable, part, image, at)) {
            // A remote display or a refused segment: plain reads from now on.
            shm.reset();
            readPlain(drawable, part, image, at);
        }
    }

    // Reads only the part that lies on the screen and places it inside an image of the full size.
    // A rectangle at x -10, 100 wide, reads 90 columns from x 0 and puts them at x 10 of the
    // image.
    QImage grab(const QRect& rect, bool showsCursor) {
        QImage image = newImage(rect);
        const xcb_screen_t* screen = connection->screen();
        const QRect part = rect & QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
        // Only a clipped rectangle leaves pixels that no read will cover; otherwise the fill would
        // be wasted work.
        if (part != rect) image.fill(Qt::black);
        if (!part.isEmpty()) read(connection->root(), part, image, part.topLeft() - rect.topLeft());
        if (showsCursor) drawCursor(image, rect.topLeft());
        return image;
    }

    // `frame` (root coordinates) as the window's pixmap holds it; what lies
    // outside the pixmap or was not drawn stays transparent.
    QImage grabPixmap(const x11::X11WindowPixmap& contents, const QRect& frame, bool showsCursor) {
        QImage image = newImage(frame);
        image.fill(Qt::transparent);
        // contents.rect() is in root coordinates like `frame`, while the pixmap counts from its
        // own corner. So the overlap is shifted by the pixmap's corner for reading and by the
        // frame's corner for writing.
        const QRect part = frame & contents.rect();
        if (!part.isEmpty())
            read(contents.pixmap(), part.translated(-contents.rect().topLeft()), image,
                 part.topLeft() - frame.topLeft());
        // This must follow the read, which has just copied whatever the pixmap holds in these
        // places, and come before the cursor, which would otherwise be wiped out where it lies
        // over them.
        for (const QRect& undrawn : contents.undrawn() & frame) {
            const QRect local = undrawn.translated(-frame.topLeft());
            // QRect::bottom() is the last row inside the rectangle, not the one after it, hence
            // <=.
            for (int y = local.top(); y <= local.bottom(); ++y)
                std::memset(image.scanLine(y) + std::size_t(local.left()) * kBytesPerPixel, 0,
                            std::size_t(local.width()) * kBytesPerPixel);
        }
        if (showsCursor) drawCursor(image, frame.topLeft());
        return image;
    }

    // The outer frame of a client window in root pixels; nothing when it's gone.
    std::optional<QRect> frameOf(xcb_window_t window) {
        // All three requests go out before the first reply is awaited, so they share one round
        // trip.
        auto geometryCookie = xcb_get_geometry(c(), window);
        auto originCookie = xcb_translate_coordinates(c(), window, connection->root(), 0, 0);
        auto extentsCookie =
            connection->requestProperty(window, connection->atoms().netFrameExtents, XCB_ATOM_CARDINAL);
        // The window measured here is the client itself, so the window manager's frame extents may
        // be added.
        return frameFromReplies(geometryCookie, originCookie, extentsCookie, false);
    }

    std::optional<QRect> frameFromReplies(xcb_get_geometry_cookie_t geometryCookie,
                                          xcb_translate_coordinates_cookie_t originCookie,
                                          xcb_get_property_cookie_t extentsCookie, bool measuredTopLevel) {
        // All replies are collected before the check, so a window that vanished leaves none of
        // them waiting in the connection's queue.
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c(), geometryCookie, nullptr));
        Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(c(), originCookie, nullptr));
        const auto extents = connection->wordsReply(extentsCookie);
        if (!geometry || !origin) return std::nullopt;
        // The translated origin is the corner inside the window's border, and the size leaves the
        // border out too; both branches below grow the rectangle outwards from there.
        QRect frame(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        // A client of 800x600 at 100,80 with extents 4, 4, 30, 4 becomes 808x634 at 96,50. A
        // measured top-level window already contains its decorations, so adding the extents would
        // count them twice.
        if (!measuredTopLevel && extents && extents->size() == 4) {
            const auto& e = *extents; // left, right, top, bottom
            frame.adjust(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
        } else {
            // With a border of 2, an 800x600 window becomes 804x604 and its corner moves by -2,-2.
            const int border = geometry->border_width;
            frame.adjust(-border, -border, border, border);
        }
        return frame;
    }

    // Bottom-to-top client windows; the second of each pair is the top-level
    // window that holds it when there is no window manager list.
    std::vector<std::pair<xcb_window_t, xcb_window_t>> clientWindows() {
        const auto& atoms = connection->atoms();
        if (atoms.netClientListStacking != XCB_ATOM_NONE) {
            const auto list = connection->wordsReply(
                connection->requestProperty(connection->root(), atoms.netClientListStacking, XCB_ATOM_WINDOW));
            // A list that is present but empty is a valid answer and is returned as it is; only a
            // property that can't be read leads to the search through the root's children.
            if (list) {
                std::vector<std::pair<xcb_window_t, xcb_window_t>> clients;
                // XCB_WINDOW_NONE tells windows() to measure the client itself and to apply its
                // frame extents.
                for (const auto window : *list) clients.emplace_back(window, XCB_WINDOW_NONE);
                return clients;
            }
        }
        return mappedTopLevels();
    }

    // The server lists children bottom to top, the same order as the stacking list, so both
    // sources can be reversed alike in windows(). An unreadable tree gives an empty list.
    std::vector<std::pair<xcb_window_t, xcb_window_t>> mappedTopLevels() {
        std::vector<std::pair<xcb_window_t, xcb_window_t>> clients;
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c(), xcb_query_tree(c(), connection->root()), nullptr));
        if (!tree) return clients;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        for (int i = 0; i < count; ++i) {
            const xcb_window_t topLevel = children[i];
            Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(c(), xcb_get_window_attributes(c(), topLevel), nullptr));
            // Override-redirect windows, such as menus and tooltips, bypass the window manager and
            // don't count as managed. Windows that vanished since the tree was read have no
            // attributes and are skipped as well.
            if (!attributes || attributes->override_redirect || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            // Title and class are read from the client, the geometry from the top-level window
            // around it.
            clients.emplace_back(clientInside(topLevel), topLevel);
        }
        return clients;
    }

    bool hasWmState(xcb_window_t window) {
        const auto& atoms = connection->atoms();
        return connection->wordsReply(connection->requestProperty(window, atoms.wmState)).has_value();
    }

    // A reparenting window manager without the EWMH list keeps the client one
    // level down, marked with WM_STATE.
    xcb_window_t clientInside(xcb_window_t topLevel) {
        // A top-level window that carries WM_STATE itself is its own client. Where the atom
        // doesn't exist no window can carry it, so the children need not be asked.
        if (connection->atoms().wmState == XCB_ATOM_NONE || hasWmState(topLevel)) return topLevel;
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c(), xcb_query_tree(c(), topLevel), nullptr));
        if (!tree) return topLevel;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        // Only direct children are looked at, and the first marked one wins. When none is marked
        // the top-level window stands in, so the caller gets a window to list either way.
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            if (hasWmState(children[i])) return children[i];
        return topLevel;
    }
};

X11CaptureBackend::X11CaptureBackend() : state_(std::make_unique<State>()) {
    state_->connection = x11::X11Connection::open();
    xcb_connection_t* c = state_->c();
    // Checked first, because without a known layout no pixel could be converted and the other
    // queries would be pointless.
    const auto layout = state_->connection->rootPixelLayout();
    if (!layout)
        throw ScreenCaptureError(ScreenCaptureError::Kind::unavailable,
                                 "The X screen's pixel format (depth " +
                                     std::to_string(state_->connection->screen()->root_depth) +
                                     ") is not supported for capture.");
    state_->layout = *layout;

    // Extensions announce themselves through their version requests.
    auto randrCookie = xcb_randr_query_version(c, 1, 5);
    // Both queries are sent before either reply is awaited. A missing reply means the extension
    // can't be used and switches its feature off instead of failing the constructor.
    auto fixesCookie = xcb_xfixes_query_version(c, 4, 0);
    Reply<xcb_randr_query_version_reply_t> randr(xcb_randr_query_version_reply(c, randrCookie, nullptr));
    Reply<xcb_xfixes_query_version_reply_t> fixes(xcb_xfixes_query_version_reply(c, fixesCookie, nullptr));
    // The monitor requests came with RandR 1.5, so 1.4 does not qualify while any 2.x would.
    state_->randrMonitors =
        randr && (randr->major_version > 1 || (randr->major_version == 1 && randr->minor_version >= 5));
    state_->xfixes = fixes != nullptr;
    state_->windowPixmaps = x11::X11WindowPixmap::supported(*state_->connection);
    if (x11::X11ShmSegment::supported(c)) state_->shm = std::make_unique<x11::X11ShmSegment>(c);
}

// Defined here because destroying state_ needs the complete State type.
X11CaptureBackend::~X11CaptureBackend() = default;

// Can change from true to false during the backend's life, when read() gives up the segment after
// a failed read.
bool X11CaptureBackend::usesSharedMemory() {
    std::lock_guard lock(mutex_);
    return state_->shm != nullptr;
}

std::vector<CaptureMonitor> X11CaptureBackend::monitors() {
    std::lock_guard lock(mutex_);
    state_->requireConnection();
    auto& state = *state_;
    xcb_connection_t* c = state.c();
    const xcb_screen_t* screen = state.connection->screen();

    std::vector<CaptureMonitor> found;
    if (state.randrMonitors) {
        // The last argument asks for active monitors only.
        Reply<xcb_randr_get_monitors_reply_t> reply(
            xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, state.connection->root(), 1), nullptr));
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const auto* info = it.data;
                if (info->width == 0 || info->height == 0) continue;
                found.push_back({info->name, state.connection->atomName(info->name),
                                 QRect(info->x, info->y, info->width, info->height), 1.0, info->primary != 0});
            }
        }
    }
    // Without RandR 1.5, or when it reports no usable monitor, the whole screen is offered as one
    // primary monitor under the root window's id.
    if (found.empty())
        found.push_back(
            {screen->root, "screen", QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels), 1.0, true});
    // Must come before the scales are set: the index in the loop below is the position that
    // unnamed scale factors refer to. The stable form keeps the server's order among the other
    // monitors.
    std::stable_partition(found.begin(), found.end(), [](const CaptureMonitor& m) { return m.primary; });

    // Read again on every call, so a changed Xft.dpi takes effect with the next listing.
    const auto resources = state.connection->bytesReply(
        state.connection->requestProperty(state.connection->root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING));
    const auto settings = DisplayScaleSettings::fromEnvironment(resources ? parseXftDPI(*resources) : std::nullopt);
    for (std::size_t i = 0; i < found.size(); ++i) found[i].scale = displayScale(found[i].name, i, settings);
    return found;
}

// Works in two passes: the first sends every request for every window, the second collects the
// replies. For 40 windows that is 360 requests without a wait in between, where asking one by one
// would cost a round trip each.
std::vector<CaptureWindow> X11CaptureBackend::windows() {
    std::lock_guard lock(mutex_);
    state_->requireConnection();
    auto& state = *state_;
    auto& connection = *state.connection;
    xcb_connection_t* c = state.c();
    const auto& atoms = connection.atoms();
    const auto clients = state.clientWindows();

    struct Cookies {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_property_cookie_t extents, netName, name, wmClass, pid, type;
    };
    std::vector<Cookies> cookies;
    cookies.reserve(clients.size());
    for (const auto& [window, topLevel] : clients) {
        // Geometry and origin must come from the same window. The second pass tells
        // frameFromReplies which one it was by the same test on the pair.
        const xcb_window_t measured = topLevel != XCB_WINDOW_NONE ? topLevel : window;
        cookies.push_back({
            xcb_get_window_attributes(c, window),
            xcb_get_geometry(c, measured),
            xcb_translate_coordinates(c, measured, connection.root(), 0, 0),
            connection.requestProperty(window, atoms.netFrameExtents, XCB_ATOM_CARDINAL),
            connection.requestProperty(window, atoms.netWmName, atoms.utf8String),
            connection.requestProperty(window, XCB_ATOM_WM_NAME),
            connection.requestProperty(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING),
            connection.requestProperty(window, atoms.netWmPid, XCB_ATOM_CARDINAL),
            connection.requestProperty(window, atoms.netWmWindowType, XCB_ATOM_ATOM),
        });
    }

    std::vector<CaptureWindow> result;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        const auto& cookie = cookies[i];
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, cookie.attributes, nullptr));
        const auto frame = state.frameFromReplies(cookie.geometry, cookie.origin, cookie.extents,
                                                  clients[i].second != XCB_WINDOW_NONE);
        // Every reply is taken before the `continue` below, so a destroyed window leaves no unread
        // replies behind.
        const auto netName = connection.bytesReply(cookie.netName);
        const auto name = connection.bytesReply(cookie.name);
        const auto wmClass = connection.bytesReply(cookie.wmClass);
        const auto pid = connection.wordsReply(cookie.pid);
        const auto types = connection.wordsReply(cookie.type);
        if (!attributes || !frame) continue; // destroyed since the list was read

        CaptureWindow window;
        window.id = clients[i].first;
        window.pixelFrame = *frame;
        window.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        // The EWMH name is UTF-8 and wins when present, even if empty. The older WM_NAME is taken
        // as Latin-1 and converted.
        if (netName)
            window.title = text::sanitizeUtf8(*netName);
        else if (name)
            window.title = latin1ToUtf8(*name);
        if (pid && !pid->empty()) window.pid = (*pid)[0];
        window.appName = applicationName(wmClass);
        // Needs window.pid, so the pid is set above. A window without one keeps 0, for which
        // processName returns an empty name.
        if (window.appName.empty()) window.appName = processName(window.pid);
        if (types)
            window.systemSurface = std::any_of(types->begin(), types->end(), [&](auto type) {
                return type == atoms.netWmWindowTypeDesktop || type == atoms.netWmWindowTypeDock;
            });
        result.push_back(std::move(window));
    }
    // The clients came bottom to top; callers expect the front window first.
    std::reverse(result.begin(), result.end());
    return result;
}

QImage X11CaptureBackend::grab(QRect pixelRect, const GrabOptions& options) {
    std::lock_guard lock(mutex_);
    state_->requireConnection();
    // Lives until the function returns, so the windows stay hidden while the pixels are read and
    // come back afterwards, also when the read throws.
    x11::X11WindowHider hider(*state_->connection, options.hiddenWindows);
    return state_->grab(pixelRect, options.showsCursor);
}

QImage X11CaptureBackend::grabWindow(std::uint32_t windowID, const GrabOptions& options) {
    std::lock_guard lock(mutex_);
    state_->requireConnection();
    xcb_connection_t* c = state_->c();
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, windowID), nullptr));
    // The window can vanish between the two steps, so a missing frame is treated like missing
    // attributes.
    const auto frame = attributes ? state_->frameOf(windowID) : std::nullopt;
    if (!frame)
        throw ScreenCaptureError(ScreenCaptureError::Kind::windowGone,
                                 "The window " + std::to_string(windowID) + " does not exist.");
    // A window that exists but is unmapped, or has an unmapped ancestor, is reported with the same
    // kind as one that is gone.
    if (attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        throw ScreenCaptureError(ScreenCaptureError::Kind::windowGone,
                                 "The window " + std::to_string(windowID) + " is not on screen.");
    // The pixmap holds the window's own drawing, so windows lying over it don't matter and
    // options.hiddenWindows is not used on this path. When no pixmap can be had, the code goes on
    // to read the screen.
    if (state_->windowPixmaps) {
        const x11::X11WindowPixmap contents(*state_->connection, windowID);
        if (contents.pixmap() != XCB_PIXMAP_NONE) return state_->grabPixmap(contents, *frame, options.showsCursor);
    }
    // Without Composite the frame's rectangle is read from the screen.
    std::vector<std::uint32_t> hidden = options.hiddenWindows;
    // The window being captured must stay visible even if the caller listed it, or the read would
    // show what lies behind it.
    std::erase(hidden, windowID);
    x11::X11WindowHider hider(*state_->connection, hidden);
    return state_->grab(*frame, options.showsCursor);
}

namespace {

// Uses its own connection and not the backend's, so it needs no mutex_ and can be restored from
// another thread or outlive the backend.
class X11HiddenWindows final : public HiddenWindows {
public:
    explicit X11HiddenWindows(const std::vector<std::uint32_t>& windows)
        : connection_(x11::X11Connection::open()), hider_(std::in_place, *connection_, windows) {}
    ~X11HiddenWindows() override { hider_.reset(); }
    void restore(const std::vector<std::uint32_t>& stillShown) override {
        if (hider_) hider_->restore(stillShown);
        // Emptying the optional is what makes later calls do nothing. If restore() was never
        // called, the destructor ends the hiding the same way.
        hider_.reset();
    }

private:
    // Declared before the hider, which refers to it: members are built in this order and destroyed
    // in reverse, so the connection outlasts the hider.
    std::unique_ptr<x11::X11Connection> connection_;
    std::optional<x11::X11WindowHider> hider_;
};

} // namespace

std::unique_ptr<HiddenWindows> X11CaptureBackend::hideWindows(const std::vector<std::uint32_t>& windows) {
    return std::make_unique<X11HiddenWindows>(windows);
}

} // namespace platform
