/*
 * Drives the hot key manager against a fake backend: registering, pressing, unregistering and
 * tearing down, without real key grabs. A press travels from the backend to the manager, which
 * answers at once and queues the action for a later turn of the Qt event loop; the tests run that
 * turn by hand. IDs come from one rising sequence that failed attempts also use up. The last tests
 * cover a Wayland session and the strict decoding of stored key descriptors.
 */
#include "VeskKit/HotKeys/VeskGlobalHotkeyManager.hpp"

#include <set>
#include <vector>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "support/fakes/FakeHotKeyBackend.hpp"

namespace {

constexpr std::uint32_t kKey2 = 0x13;
constexpr std::uint32_t kKey3 = 0x14;

using testsupport::FakeHotKeyBackend;

// Builds the ID a backend reports for one of the manager's own keys: its signature plus the number
// that registering returned.
platform::HotKeyID vesk(std::uint32_t id) { return {VeskGlobalHotkeyManager::kSignature, id}; }
// Delivers the events queued so far without entering an event loop, which lets a test choose
// exactly when a queued action may run.
void runPendingTurns() { QCoreApplication::sendPostedEvents(); }

VeskHotkeyDescriptor cmdOption(std::uint32_t keyCode) { return {keyCode, VeskHotkeyDescriptor::cmdOptionFlag}; }

TEST(VeskGlobalHotkeyManager, IDsCountUpAndRefusedRegistrationsUseTheirID) {
    FakeHotKeyBackend backend;
    backend.refusedKeys = {kKey3};
    VeskGlobalHotkeyManager manager(backend);
    EXPECT_EQ(manager.registerHotkey(cmdOption(kKey2), [] {}), 1u);
    // The refused key uses up number 2, so the next success gets 3, and just two keys stay live.
    EXPECT_EQ(manager.registerHotkey(cmdOption(kKey3), [] {}), std::nullopt);
    EXPECT_EQ(manager.registerHotkey(cmdOption(0x15), [] {}), 3u);
    EXPECT_EQ(backend.live.size(), 2u);
}

TEST(VeskGlobalHotkeyManager, PressRunsTheActionOnALaterTurnOnly) {
    FakeHotKeyBackend backend;
    VeskGlobalHotkeyManager manager(backend);
    int first = 0, second = 0;
    const auto id = manager.registerHotkey(cmdOption(kKey2), [&] { ++first; });
    manager.registerHotkey(cmdOption(kKey3), [&] { ++second; });

    // Zero tells the backend that the press was taken, even though the action has yet to run.
    EXPECT_EQ(backend.press(vesk(*id)), 0);
    EXPECT_EQ(first, 0) << "the action must not run inside the press callback";
    runPendingTurns();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(VeskGlobalHotkeyManager, PressesItDoesNotOwnAreLeftAlone) {
    FakeHotKeyBackend backend;
    VeskGlobalHotkeyManager manager(backend);
    int runs = 0;
    const auto id = manager.registerHotkey(cmdOption(kKey2), [&] { ++runs; });

    // The number is valid here, so the foreign signature alone makes the manager decline the
    // press.
    EXPECT_EQ(backend.press({0x41424344, *id}), platform::HotKeyBackend::kEventNotHandled);
    // Our signature but an id with no action: taken, and nothing runs.
    EXPECT_EQ(backend.press(vesk(*id + 7)), 0);
    runPendingTurns();
    EXPECT_EQ(runs, 0);
}

TEST(VeskGlobalHotkeyManager, UnregisterReleasesOnceAndStopsPendingPresses) {
    FakeHotKeyBackend backend;
    VeskGlobalHotkeyManager manager(backend);
    int runs = 0;
    const auto id = manager.registerHotkey(cmdOption(kKey2), [&] { ++runs; });

    backend.press(vesk(*id)); // queued, not yet run
    // The press is already queued at this point, so the turn that runs later must find the action
    // gone. The repeated call and the unknown number 99 have to be harmless.
    manager.unregister(*id);
    manager.unregister(*id);
    manager.unregister(99);
    runPendingTurns();
    EXPECT_EQ(runs, 0);
    // A single entry shows that the second call did not release the key again.
    EXPECT_EQ(backend.released, std::vector<std::uint32_t>{*id});
}

TEST(VeskGlobalHotkeyManager, UnregisterAllKeepsTheSequenceAndTheHandler) {
    FakeHotKeyBackend backend;
    VeskGlobalHotkeyManager manager(backend);
    int runs = 0;
    manager.registerHotkey(cmdOption(kKey2), [&] { ++runs; });
    manager.registerHotkey(cmdOption(kKey3), [&] { ++runs; });
    manager.unregisterAll();
    EXPECT_TRUE(backend.live.empty());

    backend.press(vesk(1));
    runPendingTurns();
    EXPECT_EQ(runs, 0);

    const auto id = manager.registerHotkey(cmdOption(kKey2), [&] { ++runs; });
    // Numbers 1 and 2 were handed out before, and clearing the keys does not restart the sequence.
    // A late press for an old key therefore cannot reach a new action.
    EXPECT_EQ(id, 3u);
    backend.press(vesk(*id));
    runPendingTurns();
    EXPECT_EQ(runs, 1);
}

TEST(VeskGlobalHotkeyManager, ReleasingTheManagerReleasesItsKeysAndDropsQueuedActions) {
    FakeHotKeyBackend backend;
    int runs = 0;
    {
        // The scope ends while a press is still queued, so the pending turn outlives the manager
        // and must neither touch it nor run the action.
        VeskGlobalHotkeyManager manager(backend);
        const auto id = manager.registerHotkey(cmdOption(kKey2), [&] { ++runs; });
        backend.press(vesk(*id));
    }
    EXPECT_TRUE(backend.live.empty());
    runPendingTurns();
    EXPECT_EQ(runs, 0);
    // The press handler goes away with the manager, so the backend has nobody left to take the
    // press.
    EXPECT_EQ(backend.press(vesk(1)), platform::HotKeyBackend::kEventNotHandled);
}

TEST(VeskGlobalHotkeyManager, SessionWithoutHotKeysThrowsItsReasonAndUsesTheID) {
    FakeHotKeyBackend backend;
    backend.reason = platform::HotKeyUnavailable::waylandSession;
    VeskGlobalHotkeyManager manager(backend);
    try {
        manager.registerHotkey(cmdOption(kKey2), [] {});
        FAIL() << "expected VeskHotkeyError";
    } catch (const VeskHotkeyError& error) {
        EXPECT_STREQ(error.what(), "Wayland session: global hot keys need X11 in this version");
        EXPECT_EQ(error.description(VeskLanguage::tr), "Wayland oturumu: genel kısayollar bu sürümde X11 gerektirir");
    }
    backend.reason.reset();
    // The attempt that threw had already taken number 1.
    EXPECT_EQ(manager.registerHotkey(cmdOption(kKey2), [] {}), 2u);
}

TEST(VeskGlobalHotkeyManager, WaylandSessionGetsTheWaylandReason) {
    // The session backend is chosen once per process, on first use.
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    // A manager built without a backend uses the one for the session, so the variable has to be
    // set before this line.
    VeskGlobalHotkeyManager manager;
    try {
        manager.registerHotkey(cmdOption(kKey2), [] {});
        // A fatal failure would return here and leave the variable set for later tests.
        ADD_FAILURE() << "expected VeskHotkeyError";
    } catch (const VeskHotkeyError& error) {
        EXPECT_EQ(error.reason(), platform::HotKeyUnavailable::waylandSession);
    }
    unsetenv("WAYLAND_DISPLAY");
}

TEST(VeskHotkeyDescriptor, DecodesOnlyTwoUnsigned32BitNumbers) {
    const auto decoded = platform::JSON::parse(R"({"keyCode":18,"carbonModifiers":2304})").get<VeskHotkeyDescriptor>();
    // 2304 is the numeric value of the combined flag, so this ties the stored form to the
    // constant.
    EXPECT_EQ(decoded, (VeskHotkeyDescriptor{18, VeskHotkeyDescriptor::cmdOptionFlag}));
    EXPECT_EQ(platform::JSON(decoded).get<VeskHotkeyDescriptor>(), decoded);
    EXPECT_EQ(
        platform::JSON::parse(R"({"keyCode":4294967295,"carbonModifiers":0})").get<VeskHotkeyDescriptor>().keyCode,
        4294967295u);

    // Each text breaks one rule: a missing key, a negative number, 4294967296 as one above the
    // 32-bit limit, a fraction, a boolean, a string, or an array in place of an object.
    const char* rejected[] = {
        R"({"keyCode":18})",
        R"({"carbonModifiers":2304})",
        R"({"keyCode":-1,"carbonModifiers":2304})",
        R"({"keyCode":4294967296,"carbonModifiers":2304})",
        R"({"keyCode":18.5,"carbonModifiers":2304})",
        R"({"keyCode":true,"carbonModifiers":2304})",
        R"({"keyCode":"18","carbonModifiers":2304})",
        R"([18,2304])",
    };
    for (const char* text : rejected)
        EXPECT_THROW(platform::JSON::parse(text).get<VeskHotkeyDescriptor>(), platform::JSONError) << text;
}

} // namespace
