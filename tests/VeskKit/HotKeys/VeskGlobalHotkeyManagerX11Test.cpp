// Real key grabs under Xvfb, pressed with xdotool (XTEST).

#include "VeskKit/HotKeys/VeskGlobalHotkeyManager.hpp"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include "support/fakes/FakeHotKeyBackend.hpp"

namespace {

// Upper limit for things that should happen; waiting ends as soon as they do.
constexpr int kWaitMilliseconds = 5000;
// Time spent in full to show that nothing further happens, so it adds directly to the running
// time.
constexpr int kQuietMilliseconds = 400;

// Virtual key codes of the digit row and their X key codes under Xvfb.
constexpr std::uint32_t kVirtualKey1 = 0x12, kVirtualKey4 = 0x15, kVirtualKey5 = 0x17, kVirtualKey6 = 0x16;
// The second client grabs raw X key codes, so these must name the same physical keys as
// kVirtualKey5 and kVirtualKey6.
constexpr std::uint8_t kXKey5 = 14, kXKey6 = 15;

// A failed assertion leaves only this helper, and the calling test carries on.
void xdotool(const QStringList& arguments) {
    QProcess process;
    process.start("xdotool", arguments);
    ASSERT_TRUE(process.waitForFinished(kWaitMilliseconds)) << arguments.join(' ').toStdString();
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// Runs the event loop until `done` or the time is up.
template <typename Predicate> bool pumpUntil(Predicate done, int milliseconds = kWaitMilliseconds) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the first round, so one that already holds returns without
    // handling events.
    while (!done() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asked once more, so a condition met during the last round still counts after the time is up.
    return done();
}

void pumpFor(int milliseconds) {
    pumpUntil([] { return false; }, milliseconds);
}

// Another X client on the same display.
class OtherClient {
public:
    // A separate connection is needed because the X server refuses a key grab only when a
    // different client holds it.
    OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    // Closing the connection also drops the grabs it made.
    ~OtherClient() { xcb_disconnect(connection_); }
    bool grabCtrlAlt(std::uint8_t keycode) {
        const auto cookie = xcb_grab_key_checked(connection_, 0, root_, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, keycode,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // Waits for the server's verdict, so a refusal is known before the function returns. A
        // null result means the grab was accepted.
        xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
        std::free(error);
        return error == nullptr;
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
};

VeskHotkeyDescriptor ctrlAlt(std::uint32_t virtualKey) { return {virtualKey, VeskHotkeyDescriptor::cmdOptionFlag}; }

TEST(VeskGlobalHotkeyManagerX11, PressRunsTheActionOnceAfterTheEventFilterReturns) {
    std::vector<std::string> log;
    // The session's backend, noting when each press handler returned.
    testsupport::FakeHotKeyBackend backend(platform::HotKeyBackend::forSession());
    // The note is written when the press handler returns, so its place in the log shows whether
    // the action ran inside the handler or after it.
    backend.onPressHandled = [&] { log.push_back("press handled"); };
    VeskGlobalHotkeyManager manager(backend);
    ASSERT_TRUE(manager.registerHotkey(ctrlAlt(kVirtualKey1), [&] { log.push_back("action"); }));

    xdotool({"key", "ctrl+alt+1"});
    ASSERT_TRUE(pumpUntil([&] { return log.size() >= 2; }));
    // Two entries are already there; the extra time would reveal an action that ran twice.
    pumpFor(kQuietMilliseconds);
    EXPECT_EQ(log, (std::vector<std::string>{"press handled", "action"}));
}

TEST(VeskGlobalHotkeyManagerX11, WorksWithNumLockOnAndIgnoresAutoRepeat) {
    VeskGlobalHotkeyManager manager;
    int runs = 0;
    ASSERT_TRUE(manager.registerHotkey(ctrlAlt(kVirtualKey4), [&] { ++runs; }));

    // X matches grabs against the exact modifier state, and Num Lock adds a modifier of its own.
    // The key is pressed again afterwards to restore the state for later steps.
    xdotool({"key", "Num_Lock"});
    xdotool({"key", "ctrl+alt+4"});
    xdotool({"key", "Num_Lock"});
    ASSERT_TRUE(pumpUntil([&] { return runs >= 1; }));

    // Held for a second: the server repeats the key, the action runs once.
    xdotool({"keydown", "ctrl+alt+4", "sleep", "1", "keyup", "4", "keyup", "alt", "keyup", "ctrl"});
    pumpFor(kQuietMilliseconds);
    // One run from the first press and one from the long hold.
    EXPECT_EQ(runs, 2);
}

TEST(VeskGlobalHotkeyManagerX11, KeyHeldByAnotherClientIsRefusedAndItsIDUsedUp) {
    OtherClient other;
    // The other client has to grab first, or the manager's own grab would succeed.
    ASSERT_TRUE(other.grabCtrlAlt(kXKey5));
    VeskGlobalHotkeyManager manager;
    EXPECT_EQ(manager.registerHotkey(ctrlAlt(kVirtualKey5), [] {}), std::nullopt);
    EXPECT_EQ(manager.registerHotkey(ctrlAlt(kVirtualKey6), [] {}), 2u);
}

TEST(VeskGlobalHotkeyManagerX11, AfterUnregisteringNothingRunsAndTheKeyIsFree) {
    VeskGlobalHotkeyManager manager;
    int runs = 0;
    const auto id = manager.registerHotkey(ctrlAlt(kVirtualKey6), [&] { ++runs; });
    ASSERT_TRUE(id);
    {
        // The inner scope closes this client before the key is given up, so the final check starts
        // with a fresh connection.
        OtherClient other;
        EXPECT_FALSE(other.grabCtrlAlt(kXKey6)) << "the grab should be ours while registered";
    }
    manager.unregister(*id);

    xdotool({"key", "ctrl+alt+6"});
    pumpFor(kQuietMilliseconds);
    EXPECT_EQ(runs, 0);
    OtherClient other;
    // Success here shows that the X server itself released the grab, not merely that the manager
    // forgot the action.
    EXPECT_TRUE(other.grabCtrlAlt(kXKey6));
}

} // namespace
