/*
 * Prepares a live X server for the capture tests. The pattern, the windows and the pointer go
 * through one xcb connection, while monitors are set by running xrandr; the Impl records what was
 * added so that the destructor can remove it. Requests are only queued by xcb, so painting and
 * pointer moves end with a round trip, and window creation waits until the window is viewable. The
 * helper class runs a second program, takes window ids from its first output line and key presses
 * from later ones, and ends it by closing its input.
 */
#include "Platform/Capture/CaptureTestDesktop.hpp"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <unistd.h>

#include <QStringList>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include "support/TestEnvironment.hpp"

namespace testsupport {

namespace {

// Bounds the pixel data sent in one request, as the server limits request length. A width of 1920
// gives 34 rows per strip.
constexpr int kStripBytes = 256 * 1024;
constexpr auto kWaitStep = std::chrono::milliseconds(10);
// With the step above, a window gets about three seconds to appear.
constexpr int kWaitSteps = 300;

// Owns a reply that xcb allocated with malloc, and frees it on every way out of the scope. It may
// hold null, so test it before using the arrow.
template <typename T> struct Freed {
    T* p;
    explicit Freed(T* pointer) : p(pointer) {}
    ~Freed() { std::free(p); }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// Throws with the tool's error text when it fails or takes over ten seconds. A program that cannot
// be started is caught too, because waitForFinished then returns false.
void runXrandr(const QStringList& arguments) {
    QProcess process;
    process.start("xrandr", arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        throw std::runtime_error("xrandr " + arguments.join(' ').toStdString() +
                                 " failed: " + process.readAllStandardError().toStdString());
}

// The 0 passed for only-if-exists makes the server create a missing atom, so None comes back only
// when there is no reply.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    Freed reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

struct CaptureTestDesktop::Impl {
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    bool patternSet = false;
    // Holds just the names xrandr accepted, in order of creation, so the destructor deletes
    // nothing it did not add.
    std::vector<std::string> addedMonitors;
    std::vector<xcb_window_t> ownWindows;

    // The answer itself is of no interest. The server handles a connection's requests in order, so
    // once the reply is here, everything sent earlier has been processed.
    void sync() const { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    // Falls back to "none", the word xrandr takes for a monitor without an output.
    std::string firstOutputName() const {
        Freed resources(xcb_randr_get_screen_resources_current_reply(
            c, xcb_randr_get_screen_resources_current(c, screen->root), nullptr));
        if (!resources || resources->num_outputs == 0) return "none";
        const auto* outputs = xcb_randr_get_screen_resources_current_outputs(resources.p);
        Freed info(xcb_randr_get_output_info_reply(
            c, xcb_randr_get_output_info(c, outputs[0], resources->config_timestamp), nullptr));
        if (!info) return "none";
        // The name in the reply has no terminating zero, so its length must be passed along.
        return std::string(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.p)),
                           xcb_randr_get_output_info_name_length(info.p));
    }
};

CaptureTestDesktop::CaptureTestDesktop() : impl_(std::make_unique<Impl>()) {
    impl_->c = xcb_connect(nullptr, nullptr);
    // xcb_connect does not return null on failure, so the connection has to be asked for its
    // error.
    if (xcb_connection_has_error(impl_->c)) throw std::runtime_error("no X display for the test");
    impl_->screen = xcb_setup_roots_iterator(xcb_get_setup(impl_->c)).data;
    // Tells the server which RandR version this client speaks before other RandR requests follow;
    // 1.5 is the one that brought monitors.
    std::free(xcb_randr_query_version_reply(impl_->c, xcb_randr_query_version(impl_->c, 1, 5), nullptr));
}

CaptureTestDesktop::~CaptureTestDesktop() {
    auto* c = impl_->c;
    for (const auto window : impl_->ownWindows) xcb_destroy_window(c, window);
    if (impl_->patternSet) {
        const std::uint32_t none = XCB_BACK_PIXMAP_NONE;
        // On a root window, a background of None brings back the server's default background.
        xcb_change_window_attributes(c, impl_->screen->root, XCB_CW_BACK_PIXMAP, &none);
        // Changing the background repaints nothing by itself. A width and height of 0 extend the
        // cleared area to the window's far edges.
        xcb_clear_area(c, 0, impl_->screen->root, 0, 0, 0, 0);
    }
    impl_->sync();
    for (auto it = impl_->addedMonitors.rbegin(); it != impl_->addedMonitors.rend(); ++it) {
        // An exception leaving a destructor would end the program, and one failed deletion must
        // not keep the remaining monitors from being deleted.
        try {
            runXrandr({"--delmonitor", QString::fromStdString(*it)});
        } catch (const std::exception&) {
        }
    }
    xcb_disconnect(c);
}

QRect CaptureTestDesktop::screenRect() const {
    return QRect(0, 0, impl_->screen->width_in_pixels, impl_->screen->height_in_pixels);
}

// Red and green hold the low eight bits of x and y, and blue holds the next four bits of each, so
// colours repeat only after 4096 pixels. For (300, 515), which is (0x12C, 0x203), the result is
// red 0x2C, green 0x03, blue 0x12.
QRgb CaptureTestDesktop::patternColour(int x, int y) {
    return qRgb(x & 0xFF, y & 0xFF, (((x >> 8) & 0xF) << 4) | ((y >> 8) & 0xF));
}

// The origin is the root position of the image's top left pixel. An empty image yields 0
// mismatches, so callers have to check the size separately.
int CaptureTestDesktop::patternMismatches(const QImage& image, QPoint origin) {
    // This gives one QRgb per pixel whatever the format of the capture. The top byte is forced to
    // 0xFF below because patternColour is opaque.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int mismatches = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if ((row[x] | 0xFF000000u) != patternColour(origin.x() + x, origin.y() + y)) ++mismatches;
    }
    return mismatches;
}

// Draws into an off-screen pixmap and makes that the root background, so the server itself
// repaints the pattern wherever the root is uncovered later.
void CaptureTestDesktop::paintRootPattern() {
    auto* c = impl_->c;
    const auto* screen = impl_->screen;
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, width, height);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    const int rowsPerStrip = std::max(1, kStripBytes / (width * 4));
    std::vector<std::uint32_t> strip(std::size_t(width) * rowsPerStrip);
    for (int top = 0; top < height; top += rowsPerStrip) {
        // The last strip may be shorter: at 1920 by 1080, 31 strips of 34 rows cover 1054 rows and
        // leave 26.
        const int rows = std::min(rowsPerStrip, height - top);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x) strip[std::size_t(y) * width + x] = patternColour(x, top + y) & 0xFFFFFFu;
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, rows, 0, top, 0, screen->root_depth,
                      std::uint32_t(width * rows * 4), reinterpret_cast<const std::uint8_t*>(strip.data()));
    }
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    xcb_free_gc(c, gc);
    // The server keeps the pixmap alive while it serves as the background, so the client's own
    // handle can go.
    xcb_free_pixmap(c, pixmap);
    impl_->patternSet = true;
    impl_->sync();
}

void CaptureTestDesktop::setMonitors(const std::vector<std::pair<std::string, QRect>>& monitors) {
    // The first monitor takes over the output, so the automatic one goes away.
    std::string output = impl_->firstOutputName();
    // A rectangle of 1920 by 1080 at the origin becomes "1920/508x1080/285+0+0"; the integer
    // division cuts 285.75 mm down to 285.
    for (const auto& [name, rect] : monitors) {
        // Physical size at 96 dpi: 254 mm per 960 pixels.
        const QString geometry = QString("%1/%2x%3/%4+%5+%6")
                                     .arg(rect.width())
                                     .arg(rect.width() * 254 / 960)
                                     .arg(rect.height())
                                     .arg(rect.height() * 254 / 960)
                                     .arg(rect.x())
                                     .arg(rect.y());
        runXrandr({"--setmonitor", QString::fromStdString(name), geometry, QString::fromStdString(output)});
        impl_->addedMonitors.push_back(name);
        output = "none";
    }
}

std::uint32_t CaptureTestDesktop::createOwnWindow(QRect frame, QRgb colour, const std::string& title,
                                                  bool overrideRedirect) {
    auto* c = impl_->c;
    const xcb_window_t window = xcb_generate_id(c);
    // The values must follow the order of the mask bits, lowest first: background pixel,
    // override-redirect, event mask.
    const std::uint32_t values[] = {colour & 0xFFFFFFu, overrideRedirect ? 1u : 0u, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, impl_->screen->root, frame.x(), frame.y(), frame.width(),
                      frame.height(), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, impl_->screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    const xcb_atom_t netWmName = internAtom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internAtom(c, "UTF8_STRING");
    const xcb_atom_t netWmPid = internAtom(c, "_NET_WM_PID");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmName, utf8, 8, title.size(), title.data());
    const std::uint32_t pid = std::uint32_t(getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
    std::uint32_t hints[18] = {};
    hints[0] = 1 | 2; // USPosition | USSize
    hints[1] = std::uint32_t(frame.x());
    hints[2] = std::uint32_t(frame.y());
    hints[3] = std::uint32_t(frame.width());
    hints[4] = std::uint32_t(frame.height());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        hints);
    xcb_map_window(c, window);
    xcb_flush(c);
    // Recorded before the wait, so the destructor removes the window even if the wait below
    // throws.
    impl_->ownWindows.push_back(window);
    // A window manager may take over the map request and map the window later, so the state has to
    // be polled.
    for (int step = 0; step < kWaitSteps && !isViewable(window); ++step) std::this_thread::sleep_for(kWaitStep);
    if (!isViewable(window)) throw std::runtime_error("own test window did not map");
    return window;
}

// Asks the server afresh on each call. Viewable means that the window and all its ancestors are
// mapped; a window that no longer exists gives no reply and counts as not viewable.
bool CaptureTestDesktop::isViewable(std::uint32_t window) const {
    Freed attributes(xcb_get_window_attributes_reply(impl_->c, xcb_get_window_attributes(impl_->c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// With the root as destination, the position is in root coordinates. The pointer has moved by the
// time this returns.
void CaptureTestDesktop::warpPointer(QPoint position) {
    xcb_warp_pointer(impl_->c, XCB_WINDOW_NONE, impl_->screen->root, 0, 0, 0, 0, std::int16_t(position.x()),
                     std::int16_t(position.y()));
    impl_->sync();
}

// Each window becomes one argument with its fields joined by '|', so no field may contain that
// character. The constructor returns only after the helper has reported its windows as painted,
// and throws otherwise.
CaptureWindowHelper::CaptureWindowHelper(const std::vector<Window>& windows) {
    QStringList arguments;
    for (const auto& w : windows) {
        arguments << QString("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                         .arg(QString::fromStdString(w.title), QString::fromStdString(w.instance),
                              QString::fromStdString(w.className))
                         .arg(w.frame.x())
                         .arg(w.frame.y())
                         .arg(w.frame.width())
                         .arg(w.frame.height())
                         .arg(QString::number(w.colour & 0xFFFFFFu, 16).rightJustified(6, '0'))
                         .arg(QString::fromStdString(w.type));
    }
    const auto program = TestEnvironment::binaryDir() / "tests" / "glimra-capture-test-windows";
    // The helper's error output goes to the test's own, which leaves only standard output to
    // parse.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QString::fromStdString(program.string()), arguments);
    if (!process_.waitForStarted(10000)) throw std::runtime_error("helper did not start");
    QByteArray line;
    // The line may arrive in pieces, so reading goes on until its newline.
    while (!line.endsWith('\n')) {
        if (!process_.waitForReadyRead(10000)) throw std::runtime_error("helper windows did not show");
        line += process_.readAll();
    }
    const auto words = QString::fromUtf8(line).trimmed().split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty() || words.front() != "ready") throw std::runtime_error("helper said no");
    // The helper prints the ids in the order of its arguments, so ids()[i] belongs to windows[i].
    for (qsizetype i = 1; i < words.size(); ++i) ids_.push_back(words[i].toUInt());
}

std::vector<std::uint8_t> CaptureWindowHelper::keysPressed() {
    // A timeout of zero collects what has already arrived without waiting for more.
    while (process_.waitForReadyRead(0)) {
    }
    // The text is kept and parsed from the start on each call. That makes the result cumulative,
    // and a line that arrived in two parts is read whole by a later call.
    output_ += process_.readAllStandardOutput();
    std::vector<std::uint8_t> keys;
    for (const QByteArray& line : output_.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3 && words[0] == "key") keys.push_back(std::uint8_t(words[2].toUInt()));
    }
    return keys;
}

// The end of its input tells the helper to leave. If it has not done so within five seconds it is
// killed, and the second wait lets the process end before the QProcess is destroyed.
CaptureWindowHelper::~CaptureWindowHelper() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

} // namespace testsupport
