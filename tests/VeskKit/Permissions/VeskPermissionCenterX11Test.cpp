// The permission answers against what the capture, hot-key and input-monitor
// backends really do, for each kind of session, on the test's X display.

#include "VeskKit/Permissions/VeskPermissionCenter.hpp"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Capture/ScreenCaptureBackend.hpp"
#include "Platform/Capture/ScreenFrameGrabber.hpp"
#include "Platform/DisplaySession.hpp"
#include "Platform/HotKeys/HotKeyBackend.hpp"
#include "Platform/Input/InputEventMonitor.hpp"
#include "support/ScopedEnvironment.hpp"

namespace {

using platform::DisplaySession;
using Facility = DisplaySession::Facility;

// What a consumer did: nothing when it started, else the text it gave.
template <typename Start> std::optional<std::string> refusalOf(Start start) {
    try {
        // The result is dropped, so all that counts is whether starting threw.
        start();
        return std::nullopt;
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
}

TEST(VeskPermissionCenter, AgreesWithCaptureHotKeysAndInputMonitorsInEverySession) {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display) << "needs the test's X display";
    // Copied because the loop below changes DISPLAY, after which the pointer from getenv may no
    // longer hold the old text.
    const std::string x = display;
    struct Case {
        const char* name;
        const char* sessionType;
        const char* waylandDisplay;
        const char* display;
        bool capture;
        bool input;
    };
    // A null stands for a variable the session does not have. The XWayland rows separate the two
    // flags: the X display still allows capture, but input is refused as soon as a Wayland display
    // is named, with or without a session type.
    const Case cases[] = {
        {"X11", "x11", nullptr, x.c_str(), true, true},
        {"XWayland", "wayland", "wayland-0", x.c_str(), true, false},
        {"XWayland without a session type", nullptr, "wayland-0", x.c_str(), true, false},
        {"Wayland", "wayland", "wayland-0", nullptr, false, false},
        {"no display", nullptr, nullptr, nullptr, false, false},
    };
    for (const auto& c : cases) {
        // Must come before the session is read and last to the end of the loop body, so that the
        // session, the permission answers and the backends all see the same variables.
        testsupport::ScopedEnvironment environment(
            {{"XDG_SESSION_TYPE", c.sessionType}, {"WAYLAND_DISPLAY", c.waylandDisplay}, {"DISPLAY", c.display}});
        const DisplaySession session = DisplaySession::current();

        EXPECT_EQ(VeskPermissionCenter::isScreenRecordingGranted(), c.capture) << c.name;
        EXPECT_EQ(VeskPermissionCenter::isAccessibilityGranted(false), c.input) << c.name;

        // The backend is asked for its monitors as well as made, so a refusal at either step is
        // caught.
        const auto stillRefusal = refusalOf([] { platform::makeScreenCaptureBackend()->monitors(); });
        const auto streamRefusal = refusalOf([] {
            platform::ScreenStreamSource source;
            source.pixelRect = QRect(0, 0, 16, 16);
            platform::makeScreenFrameGrabber(source);
        });
        const auto inputRefusal = refusalOf([] {
            platform::InputMonitorHandlers handlers;
            handlers.onClick = [](const platform::PointerClick&) {};
            platform::makeInputEventMonitor(std::move(handlers));
        });
        const auto hotKeys = platform::HotKeyBackend::forDisplay(session);

        // The text is empty when the facility is available, which matches the empty string used
        // when nothing was thrown. Where it is not, both consumers must give the session's own
        // words.
        const std::string captureText = session.unavailableText(Facility::capture);
        EXPECT_EQ(stillRefusal.value_or(""), captureText) << c.name;
        EXPECT_EQ(streamRefusal.value_or(""), captureText) << c.name;
        // Checked apart from the texts, since two empty texts would also agree in a session that
        // should refuse.
        EXPECT_EQ(!stillRefusal, c.capture) << c.name;
        EXPECT_EQ(inputRefusal.value_or(""), session.unavailableText(Facility::inputMonitor)) << c.name;
        EXPECT_EQ(!inputRefusal, c.input) << c.name;
        // Hot keys report a reason instead of throwing, and they follow the input flag, not the
        // capture one.
        EXPECT_EQ(!hotKeys->unavailableReason(), c.input) << c.name;
    }
}

} // namespace
