// The window-system helper against a real X server with openbox: overlays
// and their grabs, refused grabs, levels, focus-less panels, activation of
// another process's window and the frontmost-application observer.

#include "Platform/WindowSystem/WindowSystem.hpp"
#include "Platform/X11/X11WindowProperties.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QWindow>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include "Platform/Capture/CaptureTestDesktop.hpp"
#include "support/EventLoopWait.hpp"

namespace {

using testsupport::processEventsUntil;

// How many polls in a row must see the right stacking order before it counts as settled. A single
// wrong poll starts the count again.
constexpr int kSettledPolls = 25;

// A window that remembers the keys it was given.
class KeyWindow : public QWindow {
public:
    KeyWindow() { resize(240, 160); }
    QString keys;

protected:
    // Collects the text of the key, so a press that produces no text, such as a lone modifier,
    // leaves `keys` unchanged.
    void keyPressEvent(QKeyEvent* event) override { keys += event->text(); }
};

// Blocks until xdotool has exited, but the events it caused reach our windows only when the event
// loop runs, so callers wait afterwards. A failed ASSERT returns from this helper alone; the
// calling test goes on and fails at its next wait.
void xdotool(const QStringList& arguments) {
    ASSERT_EQ(QProcess::execute("xdotool", arguments), 0) << arguments.join(' ').toStdString();
}

// A client of its own: grabs made here belong to "another application".
class OtherClient {
public:
    // The X server keeps grabs per connection, so this second connection counts as a foreign
    // client although it lives in the same process. Both null arguments mean the display from the
    // environment and no wish for a screen number; the root is that of the first screen.
    OtherClient() : c_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~OtherClient() { xcb_disconnect(c_); }

    bool grabKeyboard() {
        // Waiting for the reply makes the call synchronous, so the answer is the server's state at
        // that moment. A refusal is a normal reply with another status, while a protocol error
        // gives a null reply; both count as not grabbed. The reply is allocated by xcb and must be
        // freed here.
        auto* reply = xcb_grab_keyboard_reply(
            c_, xcb_grab_keyboard(c_, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
        const bool ok = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        return ok;
    }
    bool grabPointer() {
        auto* reply = xcb_grab_pointer_reply(c_,
                                             xcb_grab_pointer(c_, 0, root_, XCB_EVENT_MASK_BUTTON_PRESS,
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE,
                                                              XCB_CURSOR_NONE, XCB_CURRENT_TIME),
                                             nullptr);
        const bool ok = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        return ok;
    }
    void ungrabAll() {
        xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
        xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
        // Ungrab requests have no reply and may still sit in the output buffer. Asking for the
        // input focus sends them and returns only once the server has handled them, so another
        // connection cannot still meet the old grabs.
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
    // Whether both devices are free: grabbing them here succeeds.
    bool inputIsFree() {
        // Both grabs are tried before the results are combined, so a refused keyboard does not
        // skip the pointer. The probe ends with ungrabAll(), which also drops grabs a test took
        // through this object, and the server lets a client repeat its own grab. Call it only
        // while this client holds nothing, or the answer says nothing about others.
        const bool keyboard = grabKeyboard();
        const bool pointer = grabPointer();
        ungrabAll();
        return keyboard && pointer;
    }

    struct Geometry {
        QRect rect;
        bool overrideRedirect = false;
        bool viewable = false;
    };
    Geometry geometryOf(WId window) {
        Geometry result;
        // Asks the server, not Qt, so the tests see what really reached the screen. The position
        // is relative to the parent window: screen coordinates for an overlay that sits directly
        // under the root, but an offset inside the frame for a window the manager has reparented.
        // A window that is gone leaves the defaults: empty rectangle, both flags false.
        auto* geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
        auto* attributes = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr);
        if (geometry) result.rect = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
        if (attributes) {
            result.overrideRedirect = attributes->override_redirect;
            result.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        }
        std::free(geometry);
        std::free(attributes);
        return result;
    }

    // Root children from bottom to top; a window's place is its frame's.
    int stackIndex(WId window) {
        // Climbs until the parent is the root. A managed window sits inside a frame, so its frame
        // is what has a place among the root's children; an override-redirect window is already
        // there and the loop ends on its first pass. A window that no longer exists gives -1.
        xcb_window_t top = window;
        while (true) {
            auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, top), nullptr);
            if (!tree) return -1;
            const xcb_window_t parent = tree->parent;
            std::free(tree);
            if (parent == root_) break;
            top = parent;
        }
        auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
        const auto* children = xcb_query_tree_children(tree);
        const auto end = children + xcb_query_tree_children_length(tree);
        // A larger index means nearer to the viewer. The window can vanish or be reparented
        // between the climb and this query, hence -1 when it is not found.
        const int index = std::find(children, end, top) != end ? int(std::find(children, end, top) - children) : -1;
        std::free(tree);
        return index;
    }

    xcb_connection_t* get() const { return c_; }
    xcb_window_t root() const { return root_; }

private:
    xcb_connection_t* c_;
    xcb_window_t root_;
};

class X11WindowSystemTest : public testing::Test {
protected:
    void SetUp() override {
        // Each test starts with `focused` holding the keyboard. Tests rely on it as the place
        // where keys land whenever no grab or other active window takes them, so nothing may start
        // before openbox has activated it.
        system = platform::makeWindowSystem();
        focused.setTitle("focused");
        focused.setPosition(1500, 700);
        focused.show();
        focused.requestActivate();
        ASSERT_TRUE(processEventsUntil([&] { return focused.isActive(); })) << "openbox did not focus it";
    }

    // Keys typed now reach `window` and nobody else.
    void expectKeysReach(KeyWindow& window, const QString& key) {
        // Cleared first, so an earlier key cannot satisfy the comparison. `key` is both the key
        // name given to xdotool and the text expected back, so it works only for keys where the
        // two are equal, such as "a", and not for "Return".
        window.keys.clear();
        xdotool({"key", key});
        EXPECT_TRUE(processEventsUntil([&] { return window.keys == key; }))
            << "got \"" << window.keys.toStdString() << "\" instead of " << key.toStdString();
    }

    // Members are destroyed in reverse order, so `focused` is gone before the window system that
    // activated and watched windows.
    std::unique_ptr<platform::WindowSystem> system;
    KeyWindow focused;
    OtherClient other;
};

TEST_F(X11WindowSystemTest, OverlaysPerMonitorGrabInputAndReleaseItOnEveryPath) {
    testsupport::CaptureTestDesktop desktop;
    desktop.setMonitors({{"glimra-left", QRect(0, 0, 960, 1080)}, {"glimra-right", QRect(960, 0, 960, 1080)}});
    const auto monitors = system->monitors();
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0].name, "glimra-left");
    EXPECT_EQ(monitors[1].geometry, QRect(960, 0, 960, 1080));

    // The ways a grab can end. Each pass builds new overlays, grabs through the first, ends the
    // grab in one way and then demands the same result: both devices free and keys back at
    // `focused`.
    enum class Ending { release, destructor, windowDestroyed, windowHidden, exception };
    for (const auto ending :
         {Ending::release, Ending::destructor, Ending::windowDestroyed, Ending::windowHidden, Ending::exception}) {
        SCOPED_TRACE(int(ending));
        focused.keys.clear();
        std::vector<std::unique_ptr<KeyWindow>> overlays;
        for (const auto& monitor : monitors) {
            overlays.push_back(std::make_unique<KeyWindow>());
            system->showOverlay(*overlays.back(), monitor);
        }
        for (std::size_t i = 0; i < monitors.size(); ++i) {
            const auto geometry = other.geometryOf(overlays[i]->winId());
            EXPECT_EQ(geometry.rect, monitors[i].geometry);
            // Override-redirect keeps the window manager from placing or framing the overlay,
            // which is why its rectangle can be compared with the monitor exactly.
            EXPECT_TRUE(geometry.overrideRedirect);
            EXPECT_TRUE(geometry.viewable);
        }

        try {
            auto grab = system->grabInput(*overlays[0]);
            ASSERT_TRUE(grab->isHeld());
            // The probe is refused here, and its ungrabAll() cannot disturb our grab, since the
            // server ends only grabs of the client that asks.
            EXPECT_FALSE(other.inputIsFree());
            expectKeysReach(*overlays[0], "a");
            EXPECT_TRUE(focused.keys.isEmpty()) << "the grab must take the keys";

            switch (ending) {
            case Ending::release:
                grab->release();
                // The second call checks that releasing twice is harmless.
                grab->release();
                break;
            case Ending::destructor: grab.reset(); break;
            case Ending::windowDestroyed:
                // The grab object outlives its window here. It has to notice the loss at once, and
                // its destructor runs later with no window left.
                overlays[0].reset();
                EXPECT_FALSE(grab->isHeld());
                break;
            case Ending::windowHidden:
                overlays[0]->hide();
                EXPECT_FALSE(grab->isHeld());
                break;
            // Unwinding destroys `grab` before the handler below is entered, so no code in the
            // handler has to release it.
            case Ending::exception: throw std::runtime_error("capture failed");
            }
            // Null only after Ending::destructor; in the other cases that get here the object
            // still exists and must know that it holds nothing.
            if (grab) {
                EXPECT_FALSE(grab->isHeld());
            }
        } catch (const std::runtime_error&) {
            EXPECT_EQ(ending, Ending::exception);
        }
        // The first entry may already be null after Ending::windowDestroyed. Nothing activates
        // `focused` again before the key is sent, so the key arriving there shows that showing and
        // grabbing overlays did not move the input focus for good.
        overlays.clear();
        EXPECT_TRUE(other.inputIsFree());
        expectKeysReach(focused, "b");
    }
}

TEST_F(X11WindowSystemTest, ANewerGrabIsNotEndedByTheOlderOne) {
    KeyWindow first, second;
    const platform::Monitor monitor{"part", QRect(0, 0, 400, 300), false};
    system->showOverlay(first, monitor);
    system->showOverlay(second, monitor);
    // Both grabs come from the same X client, so the server lets the second replace the first
    // without refusing it. It would also accept an ungrab from the older object and end the newer
    // grab with it. The older one therefore has to stop being held as soon as the newer exists,
    // and its destructor must leave the server alone.
    auto older = system->grabInput(first);
    auto newer = system->grabInput(second);
    EXPECT_FALSE(older->isHeld());
    older.reset();
    EXPECT_TRUE(newer->isHeld());
    expectKeysReach(second, "c");
    newer.reset();
    EXPECT_TRUE(other.inputIsFree());
}

TEST_F(X11WindowSystemTest, ReportsARefusedGrabAndHoldsNothing) {
    KeyWindow overlay;
    system->showOverlay(overlay, {"part", QRect(0, 0, 400, 300), false});

    // The other client holds one device at a time, so each half makes grabInput fail on a
    // different device. After each failure the free device is grabbed from outside, which succeeds
    // only if the failed attempt gave back whatever it had taken.
    ASSERT_TRUE(other.grabKeyboard());
    try {
        system->grabInput(overlay);
        ADD_FAILURE() << "the keyboard is held by another client";
    } catch (const platform::GrabError& error) {
        EXPECT_EQ(error.device(), platform::GrabError::Device::keyboard);
        EXPECT_EQ(error.reason(), platform::GrabError::Reason::alreadyGrabbed);
    }
    EXPECT_TRUE(other.grabPointer()) << "the pointer was left grabbed";
    other.ungrabAll();

    // ungrabAll() above was needed first: the keyboard held from the first half would make
    // grabInput fail on the wrong device.
    ASSERT_TRUE(other.grabPointer());
    try {
        system->grabInput(overlay);
        ADD_FAILURE() << "the pointer is held by another client";
    } catch (const platform::GrabError& error) {
        EXPECT_EQ(error.device(), platform::GrabError::Device::pointer);
    }
    EXPECT_TRUE(other.grabKeyboard()) << "the keyboard was left grabbed";
    other.ungrabAll();

    KeyWindow hidden;
    // create() makes the native window without mapping it, and X does not grant a grab on a window
    // that is not viewable. This must surface as a GrabError too, with neither device kept.
    hidden.create();
    EXPECT_THROW(system->grabInput(hidden), platform::GrabError);
    EXPECT_TRUE(other.inputIsFree());
}

TEST_F(X11WindowSystemTest, KeepsOurWindowsInLevelOrder) {
    KeyWindow overlay, dock, pill, pin;
    dock.setPosition(100, 100);
    pill.setPosition(150, 150);
    pin.setPosition(200, 200);
    // The windows are shown in the order dock, pill, overlay, pin, which differs from their level
    // order. Showing alone, with each new window on top, would therefore not give the expected
    // stack.
    system->setLevel(dock, platform::WindowLevel::overlayControls);
    system->showWithoutActivating(dock);
    system->setLevel(pill, platform::WindowLevel::floating);
    system->showWithoutActivating(pill);
    system->showOverlay(overlay, {"part", QRect(50, 50, 600, 400), false});
    system->setLevel(pin, platform::WindowLevel::statusBar);
    system->showWithoutActivating(pin);

    auto inOrder = [&](std::vector<QWindow*> bottomToTop) {
        for (std::size_t i = 1; i < bottomToTop.size(); ++i) {
            // Comparing neighbours is enough, because "below" carries over from pair to pair. A
            // window that has no place yet gives -1 and makes the order wrong, not accidentally
            // right. Each index is a separate query, so the stack may change in between; the
            // settling count absorbs that.
            const int below = other.stackIndex(bottomToTop[i - 1]->winId());
            const int above = other.stackIndex(bottomToTop[i]->winId());
            if (below < 0 || above < 0 || below >= above) return false;
        }
        return true;
    };
    // The window manager applies its part later, so the order may pass
    // through a right state before it settles: ask for it to hold.
    auto settlesInOrder = [&](std::vector<QWindow*> bottomToTop) {
        int heldPolls = 0;
        processEventsUntil([&] {
            // Counts right polls in a row: 24 good ones followed by a bad one give 0 again. If the
            // wait runs out first, the count is still too small and the result is false.
            heldPolls = inOrder(bottomToTop) ? heldPolls + 1 : 0;
            return heldPolls >= kSettledPolls;
        });
        return heldPolls >= kSettledPolls;
    };
    EXPECT_TRUE(settlesInOrder({&focused, &pill, &pin, &overlay, &dock}));

    // Changes the level of a window already on screen: the pill has to move from below the pin to
    // above the dock, without being shown again.
    system->setLevel(pill, platform::WindowLevel::overlayDialog);
    EXPECT_TRUE(settlesInOrder({&pin, &overlay, &dock, &pill}));
}

TEST_F(X11WindowSystemTest, SetsDesktopHintsBeforeAndAfterShowing) {
    xcb_connection_t* c = other.get();
    // `before` gets its hints while unmapped and `after` once it is on screen. The two need
    // different routes: a window may write its own state property before mapping, but afterwards
    // the window manager owns it and has to be asked.
    const xcb_atom_t state = platform::x11::internAtom(c, "_NET_WM_STATE");
    auto hasState = [&](QWindow& window, const char* name) {
        const xcb_atom_t wanted = platform::x11::internAtom(c, name);
        const auto states = platform::x11::wordsProperty(c, window.winId(), state, XCB_ATOM_ATOM);
        // A window without the property yields no list and counts as not having the state.
        return states && std::find(states->begin(), states->end(), wanted) != states->end();
    };
    // openbox keeps "sticky" as the all-desktops number rather than a state.
    auto onAllDesktops = [&](QWindow& window) {
        const auto desktop = platform::x11::wordsProperty(
            c, window.winId(), platform::x11::internAtom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL);
        return desktop && desktop->size() == 1 && (*desktop)[0] == 0xFFFFFFFFu;
    };
    KeyWindow before, after;
    before.setTitle("before");
    after.setTitle("after");
    system->setSticky(before, true);
    system->setSkipTaskbarAndPager(before, true);
    system->showWithoutActivating(before);
    system->showWithoutActivating(after);
    // Both must be on screen before the hints of `after` change, or it would take the same route
    // as `before`.
    ASSERT_TRUE(processEventsUntil([&] { return before.isExposed() && after.isExposed(); }));
    // The control case: a plain window is not on all desktops, so the later success comes from
    // setSticky.
    EXPECT_FALSE(onAllDesktops(after));
    system->setSticky(after, true);
    system->setSkipTaskbarAndPager(after, true);
    for (auto* window : {&before, &after}) {
        // The window manager updates these properties in its own time, so they are polled together
        // until all three hold at once.
        EXPECT_TRUE(processEventsUntil([&] {
            return onAllDesktops(*window) && hasState(*window, "_NET_WM_STATE_SKIP_TASKBAR") &&
                   hasState(*window, "_NET_WM_STATE_SKIP_PAGER");
        })) << window->title().toStdString();
    }
    system->setSkipTaskbarAndPager(after, false);
    system->setSticky(after, false);
    EXPECT_TRUE(
        processEventsUntil([&] { return !hasState(after, "_NET_WM_STATE_SKIP_TASKBAR") && !onAllDesktops(after); }));
}

TEST_F(X11WindowSystemTest, ShowsAPanelWithoutFocusThatTakesKeysAfterAClick) {
    KeyWindow panel;
    panel.setPosition(300, 300);
    system->showWithoutActivating(panel);
    ASSERT_TRUE(processEventsUntil([&] { return panel.isExposed(); }));
    // Another window mapped and activated afterwards proves openbox has
    // settled; the panel must not have taken focus on the way.
    KeyWindow probe;
    // Placed clear of the panel, so neither window covers the other.
    probe.setPosition(1200, 200);
    probe.show();
    probe.requestActivate();
    ASSERT_TRUE(processEventsUntil([&] { return probe.isActive(); }));
    // Focus goes back to a known window before the panel is checked, and the click below then has
    // to take it from there.
    focused.requestActivate();
    ASSERT_TRUE(processEventsUntil([&] { return focused.isActive(); }));
    EXPECT_FALSE(panel.isActive());

    const QPoint centre = panel.geometry().center();
    // A real pointer click through the server, so the window manager's own click handling is part
    // of the test. An activation from inside the program would not show that.
    xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "1"});
    ASSERT_TRUE(processEventsUntil([&] { return panel.isActive(); })) << "a click gives it the keyboard";
    expectKeysReach(panel, "k");
}

TEST_F(X11WindowSystemTest, ActivatesAnotherProcessAndFollowsTheFrontmostApplication) {
    testsupport::CaptureWindowHelper helper({
        {"first", "glimrahelper", "GlimraHelper", QRect(100, 100, 200, 150), 0xff0000, ""},
        {"second", "glimrahelper", "GlimraHelper", QRect(400, 100, 200, 150), 0x00ff00, ""},
    });
    const WId first = helper.ids().at(0), second = helper.ids().at(1);
    // openbox focuses newly mapped windows; let that settle first.
    processEventsUntil(
        [&] {
            const auto now = system->frontmostApplication();
            return now && now->window == second;
        },
        std::chrono::seconds(2));

    system->activate(first);
    std::optional<platform::ApplicationWindow> front;
    ASSERT_TRUE(processEventsUntil([&] {
        front = system->frontmostApplication();
        return front && front->window == first;
    }));
    EXPECT_EQ(front->pid, helper.pid());
    EXPECT_EQ(front->wmInstance, "glimrahelper");
    EXPECT_EQ(front->wmClass, "GlimraHelper");
    // Asked separately from the frontmost application: this one must skip our own `focused`
    // window, and activation has raised `first` above `second`.
    const auto topmost = system->topmostWindowOfOtherProcess();
    ASSERT_TRUE(topmost);
    EXPECT_EQ(topmost->window, first);

    std::vector<platform::ApplicationWindow> reports;
    // `first` is in front when observing starts and must not be reported; otherwise reports[0]
    // would be `first` and the check on `second` would fail.
    auto observer =
        system->observeFrontmostApplication([&](const platform::ApplicationWindow& app) { reports.push_back(app); });
    xdotool({"windowactivate", QString::number(second)});
    ASSERT_TRUE(processEventsUntil([&] { return reports.size() == 1; }));
    EXPECT_EQ(reports[0].window, second);
    EXPECT_EQ(reports[0].pid, helper.pid());

    // Our own window coming forward is not a change of the other application.
    system->activate(focused.winId());
    ASSERT_TRUE(processEventsUntil([&] { return focused.isActive(); }));
    xdotool({"windowactivate", QString::number(first)});
    // Waits for two or more and then demands exactly two, so a surplus report fails with its count
    // instead of as a timeout.
    ASSERT_TRUE(processEventsUntil([&] { return reports.size() >= 2; }));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].window, first);

    observer.reset();
    xdotool({"windowactivate", QString::number(second)});
    // Waiting until the change is visible shows that it really happened; without that, an
    // unchanged report count would prove nothing.
    EXPECT_TRUE(processEventsUntil([&] {
        const auto now = system->frontmostApplication();
        return now && now->window == second;
    }));
    EXPECT_EQ(reports.size(), 2u) << "no report after the observer ended";
}

TEST_F(X11WindowSystemTest, TheTopmostWindowPassesDocksSkipTaskbarWindowsAndDeadProcesses) {
    testsupport::CaptureWindowHelper helper({
        {"normal", "glimrahelper", "GlimraHelper", QRect(100, 100, 300, 200), 0xff0000, ""},
        {"tool", "glimrahelper", "GlimraHelper", QRect(150, 150, 300, 200), 0x00ff00, ""},
        {"dock", "glimrahelper", "GlimraHelper", QRect(200, 200, 300, 40), 0x0000ff, "dock"},
    });
    const WId normal = helper.ids().at(0), tool = helper.ids().at(1), dock = helper.ids().at(2);
    xcb_connection_t* c = other.get();
    const xcb_atom_t stackingAtom = platform::x11::internAtom(c, "_NET_CLIENT_LIST_STACKING");
    // Places in the window manager's list from the bottom; -1 when absent.
    auto stackPlace = [&](WId window) {
        const auto stacking = platform::x11::wordsProperty(c, other.root(), stackingAtom, XCB_ATOM_WINDOW);
        if (!stacking) return -1;
        const auto found = std::find(stacking->begin(), stacking->end(), std::uint32_t(window));
        return found == stacking->end() ? -1 : int(found - stacking->begin());
    };
    auto topmostIs = [&](WId window) {
        return processEventsUntil([&] {
            const auto topmost = system->topmostWindowOfOtherProcess();
            return topmost && topmost->window == window;
        });
    };

    // Activating `normal` and then `tool` fixes their order instead of trusting the order in which
    // they were mapped. The dock is never activated and stays above both.
    xdotool({"windowactivate", QString::number(normal)});
    ASSERT_TRUE(processEventsUntil([&] { return stackPlace(normal) > stackPlace(tool); }));
    xdotool({"windowactivate", QString::number(tool)});
    ASSERT_TRUE(processEventsUntil([&] {
        const int n = stackPlace(normal), t = stackPlace(tool), d = stackPlace(dock);
        // Only `n` is tested for absence: with n < t < d the others are then at least 1.
        return n >= 0 && n < t && t < d;
    })) << "the dock stacks above the tool, the tool above the normal window";
    EXPECT_TRUE(topmostIs(tool)) << "a dock is passed";
    EXPECT_EQ(system->topmostWindowOfOtherProcess()->pid, helper.pid());

    const xcb_atom_t state = platform::x11::internAtom(c, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = platform::x11::internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    // The window is already managed, so its state is changed by a request to the window manager,
    // not by writing the property. The zeroed data32[2] means that no second state is named.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(tool);
    message.type = state;
    message.data.data32[0] = 1; // add
    message.data.data32[1] = skipTaskbar;
    message.data.data32[3] = 2; // from a pager
    // Sent to the root with these masks, the event reaches the client that manages the root's
    // children, which is the window manager.
    xcb_send_event(c, 0, other.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    ASSERT_TRUE(processEventsUntil([&] {
        const auto states = platform::x11::wordsProperty(c, tool, state, XCB_ATOM_ATOM);
        return states && std::find(states->begin(), states->end(), skipTaskbar) != states->end();
    }));
    EXPECT_TRUE(topmostIs(normal)) << "a skip-taskbar window is passed";

    // A window naming a process that has ended, on top of them all.
    QProcess ended;
    ended.start("true");
    ASSERT_TRUE(ended.waitForStarted(5000));
    // The id has to be read before waitForFinished(), because QProcess gives 0 once the process
    // has ended. After the wait the process is reaped and its id names nothing that runs.
    const auto endedPid = std::uint32_t(ended.processId());
    ASSERT_TRUE(ended.waitForFinished(5000));
    ASSERT_GT(endedPid, 0u);
    const xcb_window_t orphan = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, orphan, other.root(), 500, 300, 200, 150, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    // The pid is set before mapping, so the window already names the ended process when the window
    // manager takes it up. The window is not override-redirect, so it is managed and appears in
    // the stacking list.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, orphan, platform::x11::internAtom(c, "_NET_WM_PID"),
                        XCB_ATOM_CARDINAL, 32, 1, &endedPid);
    xcb_map_window(c, orphan);
    xcb_flush(c);
    ASSERT_TRUE(processEventsUntil([&] { return stackPlace(orphan) > stackPlace(normal); }));
    EXPECT_TRUE(topmostIs(normal)) << "a window of an ended process is passed";
    xcb_destroy_window(c, orphan);
    xcb_flush(c);
}

TEST_F(X11WindowSystemTest, DetectsACompositorByItsSelection) {
    // Holds only in a session without a running compositor, which this test needs as its starting
    // point.
    EXPECT_FALSE(system->hasCompositor());
    const xcb_window_t owner = xcb_generate_id(other.get());
    xcb_create_window(other.get(), XCB_COPY_FROM_PARENT, owner, other.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // A compositor announces itself by owning this selection, whose last digit is the screen
    // number. Any client may own it, so a one-pixel window that is never mapped is enough to stand
    // in for one.
    xcb_set_selection_owner(other.get(), owner, platform::x11::internAtom(other.get(), "_NET_WM_CM_S0"),
                            XCB_CURRENT_TIME);
    // The focus query is a round trip: the server has handled the requests above before `system`
    // asks over its own connection.
    std::free(xcb_get_input_focus_reply(other.get(), xcb_get_input_focus(other.get()), nullptr));
    EXPECT_TRUE(system->hasCompositor());
    // The server clears a selection when its owner window is destroyed, so no separate request
    // gives it up.
    xcb_destroy_window(other.get(), owner);
    std::free(xcb_get_input_focus_reply(other.get(), xcb_get_input_focus(other.get()), nullptr));
    EXPECT_FALSE(system->hasCompositor());
}

} // namespace
