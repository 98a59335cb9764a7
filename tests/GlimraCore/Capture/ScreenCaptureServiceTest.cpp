/*
 * Checks what the capture service does when the window system is missing, fails or is lost. The
 * service creates its backend at the first capture and not in its constructor, keeps it while the
 * connection holds, and creates a new one after a connection failure. Backend errors reach the
 * caller as GlimraError, with the backend's message as the detail. One test changes the session's
 * environment variables, the other passes in a factory that counts its calls.
 */
#include "GlimraCore/Capture/ScreenCaptureService.hpp"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/Capture/ScreenCaptureBackend.hpp"
#include "support/ScopedEnvironment.hpp"
#include "support/fakes/FakeCaptureBackend.hpp"

namespace {

// Sets or clears environment variables for one test and puts them back.
using testsupport::ScopedEnvironment;

} // namespace

TEST(ScreenCaptureService, ExplainsThatAWaylandSessionNeedsX11) {
    // Either variable alone is enough to recognise a Wayland session, so each row sets one and
    // clears the other. DISPLAY is cleared in both, so that no X server is named.
    const std::initializer_list<std::pair<const char*, const char*>> sessions[] = {
        {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", nullptr}},
        {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"XDG_SESSION_TYPE", "wayland"}},
    };
    for (const auto& session : sessions) {
        // Declared before the service, so the variables are set when it is built and put back only
        // after it is destroyed.
        ScopedEnvironment environment(session);
        ScreenCaptureService service;
        for (const auto& attempt : std::initializer_list<std::function<void()>>{
                 [&] { service.listShareableTargets(); },
                 [&] { service.captureDisplay(std::nullopt, false, true); },
                 [&] { service.captureRegion(QRectF(0, 0, 100, 100), std::nullopt, false, false); },
                 [&] { service.captureWindow(1, false); },
             }) {
            try {
                attempt();
                ADD_FAILURE() << "captured without an X server";
            } catch (const GlimraError& error) {
                EXPECT_EQ(error.kind(), GlimraError::Kind::captureFailed);
                EXPECT_EQ(error.detail(), "Wayland session: screen capture needs X11 in this version");
            }
        }
        // Unlike the captures, asking for the scale does not throw here; it answers 2.
        EXPECT_DOUBLE_EQ(service.backingScaleFactor(1), 2.0);
    }
}

TEST(ScreenCaptureService, ConnectsAgainAfterLosingTheWindowSystem) {
    int created = 0;
    ScreenCaptureService service([&created]() -> std::unique_ptr<platform::ScreenCaptureBackend> {
        // Counted before the throw, so failed attempts are included. The first call cannot
        // connect, the second returns a backend whose connection is already lost, and the third
        // works.
        ++created;
        if (created == 1)
            throw platform::ScreenCaptureError(platform::ScreenCaptureError::Kind::unavailable,
                                               "Cannot connect to the X display \":9\".");
        auto backend = std::make_unique<testsupport::FakeCaptureBackend>(
            std::vector<platform::CaptureMonitor>{{7, "DP-1", QRect(0, 0, 64, 32), 1.0, true}});
        if (created == 2) backend->loseConnection();
        return backend;
    });

    const std::string failures[] = {"Cannot connect to the X display \":9\".",
                                    "The connection to the X display was lost."};
    // Each pass makes one capture and uses up one backend. The service must neither remember the
    // failed attempt nor keep the dead backend, or the capture after the loop would fail too.
    for (const auto& detail : failures) {
        try {
            service.captureDisplay(std::nullopt, false, false);
            ADD_FAILURE() << "captured without a connection";
        } catch (const GlimraError& error) {
            EXPECT_EQ(error.kind(), GlimraError::Kind::captureFailed);
            EXPECT_EQ(error.detail(), detail);
        }
    }
    EXPECT_EQ(service.captureDisplay(std::nullopt, false, false).size(), QSize(64, 32));
    EXPECT_EQ(created, 3);

    // A window that vanished is no connection problem: the backend stays.
    try {
        // The fake backend was given no windows, so the ID 1 cannot be found.
        service.captureWindow(1, false);
        ADD_FAILURE() << "captured a window that is not listed";
    } catch (const GlimraError& error) {
        EXPECT_EQ(error.kind(), GlimraError::Kind::noWindowAvailable);
    }
    EXPECT_EQ(created, 3);
}
