#include "GlimraCore/Capture/ScreenCaptureService.hpp"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/Capture/ScreenCaptureBackend.hpp"
#include "support/ScopedEnvironment.hpp"

namespace {

// Sets or clears environment variables for one test and puts them back.
using testsupport::ScopedEnvironment;

} // namespace

TEST(ScreenCaptureService, ExplainsThatAWaylandSessionNeedsX11) {
    const std::initializer_list<std::pair<const char*, const char*>> sessions[] = {
        {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", nullptr}},
        {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"XDG_SESSION_TYPE", "wayland"}},
    };
    for (const auto& session : sessions) {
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
        EXPECT_DOUBLE_EQ(service.backingScaleFactor(1), 2.0);
    }
}

namespace {

// A backend whose window-system connection is gone after `healthy` is false.
class LosingBackend : public platform::ScreenCaptureBackend {
public:
    explicit LosingBackend(bool healthy) : healthy_(healthy) {}
    std::vector<platform::CaptureMonitor> monitors() override {
        check();
        return {{7, "DP-1", QRect(0, 0, 64, 32), 1.0, true}};
    }
    std::vector<platform::CaptureWindow> windows() override {
        check();
        return {};
    }
    QImage grab(QRect rect, const platform::GrabOptions&) override {
        check();
        QImage image(rect.size(), QImage::Format_RGBA8888_Premultiplied);
        image.fill(Qt::white);
        return image;
    }
    QImage grabWindow(std::uint32_t, bool) override {
        check();
        throw platform::ScreenCaptureError(platform::ScreenCaptureError::Kind::windowGone, "gone");
    }

private:
    void check() const {
        if (!healthy_)
            throw platform::ScreenCaptureError(platform::ScreenCaptureError::Kind::unavailable,
                                               "The connection to the X display was lost.");
    }
    bool healthy_;
};

} // namespace

TEST(ScreenCaptureService, ConnectsAgainAfterLosingTheWindowSystem) {
    int created = 0;
    ScreenCaptureService service([&created]() -> std::unique_ptr<platform::ScreenCaptureBackend> {
        ++created;
        if (created == 1)
            throw platform::ScreenCaptureError(platform::ScreenCaptureError::Kind::unavailable,
                                               "Cannot connect to the X display \":9\".");
        return std::make_unique<LosingBackend>(created != 2);
    });

    const std::string failures[] = {"Cannot connect to the X display \":9\".",
                                    "The connection to the X display was lost."};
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
        service.captureWindow(1, false);
        ADD_FAILURE() << "captured a window that is not listed";
    } catch (const GlimraError& error) {
        EXPECT_EQ(error.kind(), GlimraError::Kind::noWindowAvailable);
    }
    EXPECT_EQ(created, 3);
}
