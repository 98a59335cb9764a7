// The pins, the quick HUD and the pills on a real screen (Xvfb with openbox,
// no compositor): kept above other windows with the hints the window manager
// reads, in their levels' order, also after a capture took them off the
// screen for its grab; and their rounded corners cut out of the window, so
// the desktop shows there instead of black.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "Glimra/Overlays/CountdownHUDController.hpp"
#include "Glimra/Overlays/PinnedScreenshotManager.hpp"
#include "Glimra/Overlays/QuickCaptureHUDController.hpp"
#include "Glimra/Overlays/RecordingControlHUDController.hpp"
#include "Glimra/Overlays/ScrollingCaptureHUDController.hpp"
#include "Platform/Capture/CaptureTestDesktop.hpp"
#include "Platform/Capture/X11CaptureBackend.hpp"
#include "Platform/Clipboard/MemoryClipboard.hpp"
#include "Platform/X11/X11WindowProperties.hpp"
#include "VeskKitUI/Panels/VeskDraggableFloatingPanel.hpp"
#include "support/EventLoopWait.hpp"
#include "support/MediaTools.hpp"
#include "support/fakes/FakeHotKeyBackend.hpp"
#include "support/fakes/FakeScheduler.hpp"
#include "support/fakes/FakeUIPorts.hpp"

namespace {

using testsupport::CaptureTestDesktop;
using testsupport::processEventsUntil;

// The window manager's view of a window, read on a connection of our own.
class WindowManagerView {
public:
    WindowManagerView() : c_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~WindowManagerView() { xcb_disconnect(c_); }

    bool hasState(WId window, const char* name) const {
        const auto states = platform::x11::wordsProperty(c_, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
        return states && std::find(states->begin(), states->end(), atom(name)) != states->end();
    }
    // openbox keeps "sticky" as the all-desktops number rather than a state.
    bool onAllDesktops(WId window) const {
        const auto desktop = platform::x11::wordsProperty(c_, window, atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL);
        return desktop && desktop->size() == 1 && (*desktop)[0] == 0xFFFFFFFFu;
    }
    // Floats above normal windows, on every desktop, off the task bar.
    bool floats(WId window) const {
        return hasState(window, "_NET_WM_STATE_ABOVE") && hasState(window, "_NET_WM_STATE_SKIP_TASKBAR") &&
               onAllDesktops(window);
    }
    // Place in the stacking list, bottom 0; -1 when not listed.
    int stackIndex(WId window) const {
        const auto list = platform::x11::wordsProperty(c_, root_, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
        if (!list) return -1;
        const auto it = std::find(list->begin(), list->end(), std::uint32_t(window));
        return it == list->end() ? -1 : int(it - list->begin());
    }

private:
    xcb_atom_t atom(const char* name) const { return platform::x11::internAtom(c_, name); }
    xcb_connection_t* c_;
    xcb_window_t root_;
};

QCoro::Task<> countDown(CountdownHUDController& countdown) { co_await countdown.runCountdown(3, "Capture"); }

QImage picture() {
    QImage image(480, 320, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(40, 120, 200));
    return image;
}

bool shown(QWidget* panel) {
    return processEventsUntil([&] { return panel && panel->isVisible() && panel->windowHandle()->isExposed(); });
}

class FloatingPanelsX11Test : public testing::Test {
protected:
    std::unique_ptr<platform::WindowSystem> windowSystem = platform::makeWindowSystem();
    testsupport::FakeScheduler scheduler;
    testsupport::FakeHotKeyBackend keys;
    testsupport::FakeDesktop desktopOpener;
    platform::MemoryClipboard clipboard;
    PinnedScreenshotManager pins{*windowSystem};
    QuickCaptureHUDController hud{*windowSystem, scheduler, desktopOpener, clipboard};
    RecordingControlHUDController recordingPill{*windowSystem};
    ScrollingCaptureHUDController scrollingPill{*windowSystem};
    CountdownHUDController countdown{*windowSystem, scheduler, keys};
    WindowManagerView manager;
};

} // namespace

TEST_F(FloatingPanelsX11Test, PinsHUDAndPillsStayAboveOtherWindowsInTheirOrder) {
    // A studio-like normal window of ours, first on top and active.
    QWidget studio;
    studio.setWindowTitle("Studio");
    studio.setGeometry(100, 100, 900, 700);
    studio.show();
    studio.activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return studio.isActiveWindow(); }));

    const QUuid pin = pins.pin(picture(), "Pinned", VeskLanguage::en, {}, {});
    hud.show(QUuid::createUuid(), true, picture(), "Capture", "Copied", false, std::nullopt, std::nullopt,
             QuickHUDCorner::bottomRight, 60, VeskLanguage::en);
    recordingPill.show(VeskLanguage::en, std::nullopt);
    scrollingPill.show(VeskLanguage::en, std::nullopt);
    const std::vector<std::pair<const char*, QWidget*>> floating = {{"pin", pins.panel(pin)},
                                                                    {"HUD", hud.host().panel()},
                                                                    {"recording pill", recordingPill.host().panel()},
                                                                    {"scrolling pill", scrollingPill.host().panel()}};
    for (const auto& [name, panel] : floating) ASSERT_TRUE(shown(panel)) << name;

    const auto allFloatAboveTheStudio = [&] {
        const int studioIndex = manager.stackIndex(studio.winId());
        return std::all_of(floating.begin(), floating.end(), [&](const auto& named) {
            const WId window = named.second->winId();
            return manager.floats(window) && manager.stackIndex(window) > studioIndex;
        });
    };
    // Pins and the HUD are at a higher level than the pills.
    const auto inLevelOrder = [&] {
        const int pinIndex = manager.stackIndex(pins.panel(pin)->winId());
        const int hudIndex = manager.stackIndex(hud.host().panel()->winId());
        return std::min(pinIndex, hudIndex) > manager.stackIndex(recordingPill.host().panel()->winId()) &&
               std::min(pinIndex, hudIndex) > manager.stackIndex(scrollingPill.host().panel()->winId());
    };
    const auto report = [&] {
        std::string text = "studio at " + std::to_string(manager.stackIndex(studio.winId()));
        for (const auto& [name, panel] : floating)
            text += std::string(", ") + name + " at " + std::to_string(manager.stackIndex(panel->winId())) +
                    (manager.hasState(panel->winId(), "_NET_WM_STATE_ABOVE") ? " above" : "") +
                    (manager.onAllDesktops(panel->winId()) ? " sticky" : "");
        return text;
    };
    EXPECT_TRUE(processEventsUntil([&] { return allFloatAboveTheStudio() && inLevelOrder(); })) << report();

    // The studio raised and activated stays below them.
    const auto raiseStudio = [&] {
        const auto result =
            testsupport::runTool("xdotool", {"windowactivate", "--sync", std::to_string(studio.winId())}, 10000);
        ASSERT_EQ(result.exitCode, 0) << result.err;
    };
    raiseStudio();
    EXPECT_TRUE(processEventsUntil([&] { return allFloatAboveTheStudio() && inLevelOrder(); }))
        << "after raising the studio: " << report();

    // A capture takes our windows off the screen for its grab; they come
    // back floating as before, and raising the studio still hides none.
    std::vector<std::uint32_t> ours{std::uint32_t(studio.winId())};
    for (const auto& [name, panel] : floating) ours.push_back(std::uint32_t(panel->winId()));
    platform::X11CaptureBackend backend;
    backend.grab(QRect(0, 0, 100, 100), {.showsCursor = false, .hiddenWindows = ours});
    raiseStudio();
    EXPECT_TRUE(processEventsUntil([&] { return allFloatAboveTheStudio() && inLevelOrder(); }))
        << "after a capture: " << report();
}

TEST_F(FloatingPanelsX11Test, RoundedPanelsShowTheDesktopAtTheirCorners) {
    CaptureTestDesktop desktop;
    desktop.paintRootPattern();
    auto task = countDown(countdown);
    recordingPill.show(VeskLanguage::en, std::nullopt);
    const QUuid pin = pins.pin(picture(), "Pinned", VeskLanguage::en, {}, {});
    hud.show(QUuid::createUuid(), true, picture(), "Capture", "Copied", false, std::nullopt, std::nullopt,
             QuickHUDCorner::topLeft, 60, VeskLanguage::en);
    // Apart, so that none covers another's corner.
    recordingPill.host().panel()->move(40, 900);
    pins.panel(pin)->move(1000, 80);
    countdown.host().panel()->move(600, 500);
    const std::vector<std::pair<const char*, QWidget*>> rounded = {{"countdown", countdown.host().panel()},
                                                                   {"recording pill", recordingPill.host().panel()},
                                                                   {"pin", pins.panel(pin)},
                                                                   {"HUD", hud.host().panel()}};
    platform::X11CaptureBackend backend;
    for (const auto& [name, panel] : rounded) {
        ASSERT_TRUE(shown(panel)) << name;
        // The window manager places a panel in its own time: read the frame
        // again with each look, until the middle shows the panel.
        QRect frame;
        QImage screen;
        const bool painted = processEventsUntil([&] {
            frame = panel->frameGeometry();
            screen = backend.grab(frame, {});
            const QPoint middle(frame.width() / 2, frame.height() / 2);
            return (screen.pixel(middle) | 0xFF000000u) !=
                   (CaptureTestDesktop::patternColour(frame.x() + middle.x(), frame.y() + middle.y()) | 0xFF000000u);
        });
        ASSERT_TRUE(painted) << name << " is not on screen";
        for (const QPoint corner : {QPoint(1, 1), QPoint(frame.width() - 2, 1), QPoint(1, frame.height() - 2),
                                    QPoint(frame.width() - 2, frame.height() - 2)}) {
            EXPECT_EQ(screen.pixel(corner) | 0xFF000000u,
                      CaptureTestDesktop::patternColour(frame.x() + corner.x(), frame.y() + corner.y()) | 0xFF000000u)
                << name << ": the corner at " << corner.x() << "," << corner.y() << " is painted";
        }
    }
    countdown.cancel();
}
