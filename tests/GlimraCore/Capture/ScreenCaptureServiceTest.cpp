#include "GlimraCore/Capture/ScreenCaptureService.hpp"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "GlimraCore/Model/GlimraError.hpp"

namespace {

// Sets or clears environment variables for one test and puts them back.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            if (value) setenv(name, value, 1);
            else unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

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
