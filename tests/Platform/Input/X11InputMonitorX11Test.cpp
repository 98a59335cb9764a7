/*
 * Injects pointer and key input into the X server with xdotool and checks what the monitor hands
 * to its two handlers. The handlers append to a Seen record under its mutex, and the test body
 * waits on that record through seenUntil. Each test sends last an event that must be reported, so
 * its arrival also shows that the input before it has been dealt with and that the exact counts
 * can be checked.
 */
#include "Platform/Input/X11InputMonitor.hpp"

#include <functional>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/MonotonicClock.hpp"
#include "support/EventLoopWait.hpp"
#include "support/MediaTools.hpp"

namespace {

// Declared ahead of the monitor in both tests, so it outlives the handlers that refer to it.
struct Seen {
    std::mutex mutex;
    std::vector<platform::PointerClick> clicks;
    std::vector<platform::KeyChord> keys;
};

// A failed assertion here returns from this helper only; the calling test goes on with its next
// line.
void xdotool(const std::vector<std::string>& arguments) {
    const auto result = testsupport::runTool("xdotool", arguments, 10000);
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

// Events come in order: once the last one is seen, so were the ones before.
bool seenUntil(Seen& seen, const std::function<bool(const Seen&)>& last) {
    // The lock is taken anew for each check, which lets the handlers append in between.
    return testsupport::waitFor([&] {
        std::lock_guard l(seen.mutex);
        return last(seen);
    });
}

TEST(X11InputMonitor, ReportsLeftClicksAndChordsButNeverTyping) {
    Seen seen;
    const double before = platform::monotonicSeconds();
    platform::X11InputMonitor monitor({
        [&](const platform::PointerClick& c) {
            std::lock_guard l(seen.mutex);
            seen.clicks.push_back(c);
        },
        [&](const platform::KeyChord& k) {
            std::lock_guard l(seen.mutex);
            seen.keys.push_back(k);
        },
    });
    xdotool({"mousemove", "640", "360", "click", "1"});
    xdotool({"click", "3"}); // not the left button
    xdotool({"type", "secret words"});
    xdotool({"key", "shift+a"});
    xdotool({"key", "ctrl+shift+k"});
    xdotool({"key", "super+alt+Left"});
    xdotool({"key", "Escape"});
    ASSERT_TRUE(seenUntil(seen, [](const Seen& s) { return !s.keys.empty() && s.keys.back().keysym == 0xff1bu; }))
        << "Escape was not seen";
    EXPECT_EQ(monitor.pointerPosition(), QPoint(640, 360));

    std::lock_guard lock(seen.mutex);
    ASSERT_EQ(seen.clicks.size(), 1u);
    EXPECT_EQ(seen.clicks[0].position, QPoint(640, 360));
    EXPECT_GE(seen.clicks[0].monotonicTime, before);
    // Five key commands leave three entries: the typed words and shift+a are not reported.
    ASSERT_EQ(seen.keys.size(), 3u);
    // The keysym is the lower-case k although shift is held; shift shows up in the modifiers
    // alone.
    EXPECT_EQ(seen.keys[0].keysym, std::uint32_t('k'));
    EXPECT_EQ(seen.keys[0].modifiers, (platform::KeyModifiers{.control = true, .shift = true}));
    EXPECT_EQ(seen.keys[1].keysym, 0xff51u);
    EXPECT_EQ(seen.keys[1].modifiers, (platform::KeyModifiers{.alt = true, .super = true}));
    EXPECT_EQ(seen.keys[2].keysym, 0xff1bu);
    EXPECT_EQ(seen.keys[2].modifiers, platform::KeyModifiers{});
}

TEST(X11InputMonitor, LeavesTheKeyboardAloneWithoutAKeyHandler) {
    Seen seen;
    {
        // The inner scope destroys the monitor before the final checks read the record.
        platform::X11InputMonitor monitor({[&](const platform::PointerClick& c) {
                                               std::lock_guard l(seen.mutex);
                                               seen.clicks.push_back(c);
                                           },
                                           {}});
        xdotool({"key", "ctrl+k"});
        xdotool({"mousemove", "10", "20", "click", "1"});
        ASSERT_TRUE(seenUntil(seen, [](const Seen& s) { return !s.clicks.empty(); })) << "the click was not seen";
    }
    std::lock_guard lock(seen.mutex);
    EXPECT_EQ(seen.clicks.size(), 1u);
    EXPECT_TRUE(seen.keys.empty());
}

} // namespace
