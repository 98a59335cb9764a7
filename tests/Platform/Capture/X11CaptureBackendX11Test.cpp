#include "Platform/Capture/X11CaptureBackend.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <QProcess>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "Platform/Capture/CaptureTestDesktop.hpp"
#include "support/MediaTools.hpp"
#include "support/ScopedEnvironment.hpp"

using platform::CaptureWindow;
using platform::GrabOptions;
using platform::ScreenCaptureError;
using platform::X11CaptureBackend;
using testsupport::CaptureTestDesktop;
using testsupport::CaptureWindowHelper;

namespace {

constexpr QRgb kRed = 0xFFD01010;
constexpr QRgb kTeal = 0xFF108080;
constexpr QRgb kOlive = 0xFF707010;
constexpr QRgb kGreen = 0xFF10C010;

std::optional<CaptureWindow> findWindow(const std::vector<CaptureWindow>& windows, std::uint32_t id) {
    const auto it = std::find_if(windows.begin(), windows.end(), [id](const CaptureWindow& w) { return w.id == id; });
    if (it == windows.end()) return std::nullopt;
    return *it;
}

QRgb pixel(const QImage& image, QPoint at) { return image.pixel(at) | 0xFF000000u; }

using testsupport::ScopedEnvironment;

// The window manager's stacking list (bottom to top) and active window, read
// on a connection of the test's own.
class WindowManagerView {
public:
    WindowManagerView() : c_(xcb_connect(nullptr, nullptr)) {}
    ~WindowManagerView() { xcb_disconnect(c_); }
    std::vector<std::uint32_t> stacking() const { return words("_NET_CLIENT_LIST_STACKING"); }
    std::uint32_t active() const {
        const auto list = words("_NET_ACTIVE_WINDOW");
        return list.empty() ? 0 : list[0];
    }
    // Polls the window manager's lists for up to five seconds.
    bool waitUntil(const std::function<bool()>& condition) const {
        for (int tries = 0; tries < 250; ++tries) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return condition();
    }
    // Whether `lower` is below `upper` in the stacking list.
    bool below(std::uint32_t lower, std::uint32_t upper) const {
        const auto list = stacking();
        const auto a = std::find(list.begin(), list.end(), lower), b = std::find(list.begin(), list.end(), upper);
        return a != list.end() && b != list.end() && a < b;
    }

private:
    std::vector<std::uint32_t> words(const char* name) const {
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, root, atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE), XCB_ATOM_WINDOW, 0, 4096),
            nullptr);
        std::vector<std::uint32_t> result;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            result.assign(data, data + reply->value_len);
        }
        std::free(reply);
        std::free(atom);
        return result;
    }
    xcb_connection_t* c_;
};

} // namespace

TEST(X11CaptureBackend, ListsTheMonitorsOfASplitScreenWithTheirScales) {
    CaptureTestDesktop desktop;
    desktop.setMonitors({{"GlimraLeft", QRect(0, 0, 960, 1080)}, {"GlimraRight", QRect(960, 0, 960, 1080)}});
    ScopedEnvironment factors("QT_SCREEN_SCALE_FACTORS", "GlimraRight=2");
    X11CaptureBackend backend;

    const auto monitors = backend.monitors();
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0].name, "GlimraLeft");
    EXPECT_EQ(monitors[0].pixelFrame, QRect(0, 0, 960, 1080));
    EXPECT_DOUBLE_EQ(monitors[0].scale, 1.0);
    EXPECT_EQ(monitors[1].name, "GlimraRight");
    EXPECT_EQ(monitors[1].pixelFrame, QRect(960, 0, 960, 1080));
    EXPECT_DOUBLE_EQ(monitors[1].scale, 2.0);
    EXPECT_NE(monitors[0].id, monitors[1].id);
    // Ids stay the same from one query to the next.
    EXPECT_EQ(backend.monitors()[1].id, monitors[1].id);
}

TEST(X11CaptureBackend, GrabsScreenRectanglesPixelForPixel) {
    CaptureTestDesktop desktop;
    desktop.paintRootPattern();
    X11CaptureBackend backend;
    const QRect screen = desktop.screenRect();

    // Whole screens and tall rectangles are read in strips of rows.
    const QRect rects[] = {screen, QRect(257, 511, 301, 77), QRect(0, 0, 1, 1), QRect(13, 7, 1901, 1070),
                           QRect(screen.right() - 9, screen.bottom() - 4, 10, 5)};
    for (const QRect& rect : rects) {
        const QImage image = backend.grab(rect, {});
        ASSERT_EQ(image.size(), rect.size()) << rect.x() << "," << rect.y();
        EXPECT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
        EXPECT_EQ(CaptureTestDesktop::patternMismatches(image, rect.topLeft()), 0)
            << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
    }
    EXPECT_TRUE(backend.usesSharedMemory());
}

TEST(X11CaptureBackend, FillsThePartBeyondTheScreenWithBlack) {
    CaptureTestDesktop desktop;
    desktop.paintRootPattern();
    X11CaptureBackend backend;
    const QRect screen = desktop.screenRect();

    const QImage image = backend.grab(QRect(screen.right() - 19, 100, 40, 10), {});
    ASSERT_EQ(image.size(), QSize(40, 10));
    EXPECT_EQ(CaptureTestDesktop::patternMismatches(image.copy(0, 0, 20, 10), QPoint(screen.right() - 19, 100)), 0);
    EXPECT_EQ(pixel(image, QPoint(20, 0)), 0xFF000000u);
    EXPECT_EQ(pixel(image, QPoint(39, 9)), 0xFF000000u);

    EXPECT_THROW(backend.grab(QRect(0, 0, 0, 10), {}), ScreenCaptureError);
}

TEST(X11CaptureBackend, DrawsThePointerOnlyWhenAsked) {
    CaptureTestDesktop desktop;
    desktop.paintRootPattern();
    desktop.warpPointer(QPoint(600, 400));
    X11CaptureBackend backend;
    const QRect area(500, 300, 200, 200);

    const QImage without = backend.grab(area, {.showsCursor = false, .hiddenWindows = {}});
    EXPECT_EQ(CaptureTestDesktop::patternMismatches(without, area.topLeft()), 0);

    const QImage with = backend.grab(area, {.showsCursor = true, .hiddenWindows = {}});
    QRect changed;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (pixel(with, QPoint(x, y)) != CaptureTestDesktop::patternColour(500 + x, 300 + y))
                changed |= QRect(x, y, 1, 1);
    ASSERT_FALSE(changed.isEmpty()) << "no pointer drawn";
    // The pointer's image lies around its position (100, 100 in the grab).
    EXPECT_TRUE(QRect(36, 36, 128, 128).contains(changed))
        << changed.x() << "," << changed.y() << " " << changed.width() << "x" << changed.height();
}

TEST(X11CaptureBackend, ListsWindowsOfAnotherProcessWithTitlesAndApplications) {
    CaptureTestDesktop desktop;
    CaptureWindowHelper helper({
        {"Ünïcode ✓ notes", "notes", "GlimraNotes", QRect(100, 120, 400, 300), kRed, ""},
        {"-", "untitled", "", QRect(700, 200, 300, 250), kTeal, ""},
        {"Panel", "panel", "GlimraPanel", QRect(0, 1000, 800, 60), kOlive, "dock"},
    });
    X11CaptureBackend backend;
    const auto windows = backend.windows();

    const auto notes = findWindow(windows, helper.ids()[0]);
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->title, "Ünïcode ✓ notes");
    EXPECT_EQ(notes->appName, "GlimraNotes");
    EXPECT_EQ(notes->pid, helper.pid());
    EXPECT_TRUE(notes->viewable);
    EXPECT_FALSE(notes->systemSurface);
    // The frame holds the window and whatever decorations the manager added.
    EXPECT_GE(notes->pixelFrame.width(), 400);
    EXPECT_GE(notes->pixelFrame.height(), 300);

    const auto untitled = findWindow(windows, helper.ids()[1]);
    ASSERT_TRUE(untitled);
    EXPECT_EQ(untitled->title, "");
    // No class name: the instance names the application.
    EXPECT_EQ(untitled->appName, "untitled");

    const auto panel = findWindow(windows, helper.ids()[2]);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->systemSurface);
}

TEST(X11CaptureBackend, GrabsOneWindowAndReportsAMissingOne) {
    CaptureTestDesktop desktop;
    desktop.paintRootPattern();
    CaptureWindowHelper helper({{"Teal", "teal", "GlimraTeal", QRect(300, 300, 240, 160), kTeal, ""}});
    X11CaptureBackend backend;
    const auto window = findWindow(backend.windows(), helper.ids()[0]);
    ASSERT_TRUE(window);

    const QImage image = backend.grabWindow(window->id, {});
    EXPECT_EQ(image.size(), window->pixelFrame.size());
    // The window's own area sits at the bottom right of its frame's decorations.
    EXPECT_EQ(pixel(image, QPoint(image.width() - 120, image.height() - 80)), kTeal);

    try {
        backend.grabWindow(0x1FFFFFF, {});
        ADD_FAILURE() << "a window that does not exist was captured";
    } catch (const ScreenCaptureError& error) {
        EXPECT_EQ(error.kind(), ScreenCaptureError::Kind::windowGone);
    }
}

TEST(X11CaptureBackend, HidesTheGivenWindowsForTheGrabAndShowsThemAgain) {
    CaptureTestDesktop desktop;
    desktop.paintRootPattern();
    const auto own = desktop.createOwnWindow(QRect(200, 200, 300, 200), kRed, "Overlay");
    X11CaptureBackend backend;
    const QRect area(150, 150, 400, 300);

    const QImage shown = backend.grab(area, {});
    EXPECT_EQ(pixel(shown, QPoint(200, 150)), kRed);

    const QImage hidden = backend.grab(area, {.showsCursor = false, .hiddenWindows = {own}});
    EXPECT_EQ(CaptureTestDesktop::patternMismatches(hidden, area.topLeft()), 0);
    EXPECT_TRUE(desktop.isViewable(own));

    const QImage again = backend.grab(area, {});
    EXPECT_EQ(pixel(again, QPoint(200, 150)), kRed);
}

// A window without a background keeps the hidden windows' pixels until its
// client draws, here 80 ms after the exposure: the grab waits for that drawing
// instead of a fixed time, also under two of ours on top of each other.
TEST(X11CaptureBackend, WaitsForTheWindowBelowToDrawBeforeTheGrab) {
    CaptureTestDesktop desktop;
    desktop.paintRootPattern();
    CaptureWindowHelper helper({{"Slow", "slow", "GlimraSlow", QRect(200, 200, 400, 300), kTeal, "late:80"}});
    const auto lower = desktop.createOwnWindow(QRect(260, 260, 200, 150), kRed, "Studio");
    const auto upper = desktop.createOwnWindow(QRect(380, 300, 150, 150), kOlive, "HUD", /*overrideRedirect=*/true);
    X11CaptureBackend backend;
    const QRect area(260, 260, 270, 190);
    WindowManagerView manager;
    // Inside the studio's client area, below the decorations.
    ASSERT_TRUE(manager.waitUntil([&] { return pixel(backend.grab(area, {}), QPoint(60, 80)) == kRed; }));

    const QImage hidden = backend.grab(area, {.showsCursor = false, .hiddenWindows = {lower, upper}});
    int wrong = 0;
    for (int y = 0; y < hidden.height(); ++y)
        for (int x = 0; x < hidden.width(); ++x) wrong += pixel(hidden, QPoint(x, y)) != kTeal;
    EXPECT_EQ(wrong, 0) << "pixels of the hidden windows stayed in the grab";
    EXPECT_TRUE(desktop.isViewable(lower));
    EXPECT_TRUE(desktop.isViewable(upper));
}

// A window manager takes a window mapped again for a new one, raising it and
// giving it the focus; ours come back below the window that covered them,
// and the window that had the focus keeps it.
TEST(X11CaptureBackend, HiddenWindowsComeBackInTheirPlaceWithoutTheFocus) {
    CaptureTestDesktop desktop;
    desktop.paintRootPattern();
    const auto own = desktop.createOwnWindow(QRect(200, 200, 300, 200), kRed, "Studio");
    CaptureWindowHelper helper({{"Teal", "teal", "GlimraTeal", QRect(300, 300, 240, 160), kTeal, ""}});
    const std::uint32_t other = helper.ids()[0];
    X11CaptureBackend backend;
    WindowManagerView manager;
    // The window manager focuses the new window in its own time.
    ASSERT_TRUE(manager.waitUntil([&] { return manager.below(own, other) && manager.active() == other; }));

    const QImage hidden = backend.grab(QRect(150, 150, 100, 100), {.showsCursor = false, .hiddenWindows = {own}});
    EXPECT_EQ(CaptureTestDesktop::patternMismatches(hidden, QPoint(150, 150)), 0);
    EXPECT_TRUE(desktop.isViewable(own));
    EXPECT_TRUE(manager.below(own, other)) << "the hidden window came back on top";
    EXPECT_EQ(manager.active(), other) << "the hidden window came back with the focus";
}

// Wherever ours stood among another program's windows, every window comes
// back to its old place in the stacking list, and the active one keeps the
// focus, including one that was not on top.
TEST(X11CaptureBackend, HiddenWindowsLeaveTheStackingOrderAsItWas) {
    struct StackCase {
        const char* name;
        std::vector<int> bottomToTop; // 0: ours, 1 and 2: the other program's
        int active;
    };
    const StackCase cases[] = {
        {"ours on top", {1, 2, 0}, 2},        {"ours on top, the lowest active", {1, 2, 0}, 1},
        {"ours in the middle", {1, 0, 2}, 2}, {"ours in the middle, the one below active", {1, 0, 2}, 1},
        {"ours at the bottom", {0, 1, 2}, 2},
    };
    CaptureTestDesktop desktop;
    desktop.paintRootPattern();
    const auto own = desktop.createOwnWindow(QRect(200, 200, 300, 200), kRed, "Studio");
    CaptureWindowHelper helper({{"Teal", "teal", "GlimraTeal", QRect(300, 300, 240, 160), kTeal, ""},
                                {"Olive", "olive", "GlimraOlive", QRect(600, 250, 240, 160), kOlive, ""}});
    const std::uint32_t windows[] = {own, helper.ids()[0], helper.ids()[1]};
    X11CaptureBackend backend;
    WindowManagerView manager;
    const auto ourOrder = [&] {
        std::vector<std::uint32_t> order;
        for (const auto window : manager.stacking())
            if (std::find(std::begin(windows), std::end(windows), window) != std::end(windows)) order.push_back(window);
        return order;
    };
    const auto xdotool = [](const std::string& command, std::uint32_t window) {
        const auto result = testsupport::runTool("xdotool", {command, std::to_string(window)}, 10000);
        ASSERT_EQ(result.exitCode, 0) << result.err;
    };
    for (const auto& c : cases) {
        std::vector<std::uint32_t> expected;
        for (const int index : c.bottomToTop) expected.push_back(windows[index]);
        const std::uint32_t active = windows[c.active];
        // Focus first (it raises), then the order by raises, which leave the focus.
        xdotool("windowactivate", active);
        for (const auto window : expected) xdotool("windowraise", window);
        ASSERT_TRUE(manager.waitUntil([&] { return ourOrder() == expected && manager.active() == active; }))
            << c.name << ": the desktop did not take the order";

        backend.grab(QRect(150, 150, 100, 100), {.showsCursor = false, .hiddenWindows = {own}});
        EXPECT_TRUE(desktop.isViewable(own)) << c.name;
        const bool restored = manager.waitUntil([&] { return ourOrder() == expected && manager.active() == active; });
        const auto after = ourOrder();
        EXPECT_TRUE(restored) << c.name << ": ours at "
                              << std::distance(after.begin(), std::find(after.begin(), after.end(), own)) << " of "
                              << after.size() << ", active " << manager.active();
    }
}

namespace {

// xcompmgr for the life of a test.
class Compositor {
public:
    Compositor() {
        process_.start(QStringLiteral("xcompmgr"), {});
        process_.waitForStarted(5000);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ~Compositor() {
        process_.terminate();
        if (!process_.waitForFinished(3000)) process_.kill();
        process_.waitForFinished(1000);
    }

private:
    QProcess process_;
};

} // namespace

// A window grab holds the window's own pixels, never those of another
// program's window over it, nor of ours, and moves no window: with no
// compositor (the covered part is drawn again, by the server or late by its
// program) and with one.
TEST(X11CaptureBackend, GrabsACoveredWindowsOwnPixelsAndLeavesTheStacking) {
    struct CoverCase {
        const char* name;
        QRect green;
        const char* type; // the green window's, see CaptureTestWindows.cpp
        bool compositor;
    };
    const CoverCase cases[] = {
        {"background", QRect(300, 300, 400, 300), "", false},
        {"drawn late", QRect(300, 300, 400, 300), "late:80", false},
        {"partly beyond the screen", QRect(1620, 300, 400, 300), "", false},
        {"with a compositor", QRect(300, 300, 400, 300), "", true},
    };
    for (const auto& c : cases) {
        CaptureTestDesktop desktop;
        desktop.paintRootPattern();
        std::optional<Compositor> compositor;
        if (c.compositor) compositor.emplace();
        CaptureWindowHelper green({{"Green", "green", "GlimraGreen", c.green, kGreen, c.type}});
        // Another program's window over the green one's right half, and one of ours over its lower left.
        CaptureWindowHelper red({{"Red", "red", "GlimraRed", QRect(c.green.center().x(), 250, 400, 400), kRed, ""}});
        const auto own = desktop.createOwnWindow(QRect(c.green.x() + 20, c.green.y() + 200, 120, 140), kOlive, "Ours");
        const std::uint32_t window = green.ids()[0];
        X11CaptureBackend backend;
        WindowManagerView manager;
        ASSERT_TRUE(manager.waitUntil([&] {
            return manager.below(window, red.ids()[0]) && manager.below(red.ids()[0], own) && manager.active() == own;
        })) << c.name;
        const auto stackingBefore = manager.stacking();
        const QRect redSpot(c.green.center().x() + 50, 500, 1, 1);
        const auto spot = [&] { return pixel(backend.grab(redSpot, {}), QPoint(0, 0)); };
        ASSERT_TRUE(manager.waitUntil([&] { return spot() == kRed; })) << c.name << ": the red window never showed";

        const QImage image = backend.grabWindow(window, {});
        const auto frame = findWindow(backend.windows(), window);
        ASSERT_TRUE(frame) << c.name;
        ASSERT_EQ(image.size(), frame->pixelFrame.size()) << c.name;
        const int screenRight = desktop.screenRect().right();
        ASSERT_EQ(frame->pixelFrame.right() > screenRight, c.green.right() > screenRight) << c.name;
        int foreign = 0, greenPixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb value = pixel(image, QPoint(x, y));
                foreign += value == kRed || value == kOlive;
                greenPixels += value == kGreen;
            }
        EXPECT_EQ(foreign, 0) << c.name << ": pixels of the windows above";
        // All of the window's own area, beyond the screen too; no decoration is that green.
        EXPECT_EQ(greenPixels, c.green.width() * c.green.height()) << c.name;
        EXPECT_EQ(manager.stacking(), stackingBefore) << c.name;
        EXPECT_EQ(manager.active(), own) << c.name;
        // The windows above still show over it.
        EXPECT_EQ(spot(), kRed) << c.name;
    }
}
