#pragma once
// Stands in for the window system's still capture: fixed monitors and
// windows over a screen image drawn in the test (by default a white desktop
// with each window filled in its own colour). The connection can be made to
// fail, as when the X server goes away. One thread at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Capture/ScreenCaptureBackend.hpp"

namespace testsupport {

class FakeCaptureBackend final : public platform::ScreenCaptureBackend {
public:
    // Windows front to back, as the backend lists them.
    explicit FakeCaptureBackend(std::vector<platform::CaptureMonitor> monitors,
                                std::vector<platform::CaptureWindow> windows = {});

    std::vector<platform::CaptureMonitor> monitors() override;
    std::vector<platform::CaptureWindow> windows() override;
    QImage grab(QRect pixelRect, const platform::GrabOptions& options) override;
    QImage grabWindow(std::uint32_t windowID, const platform::GrabOptions& options) override;
    std::unique_ptr<platform::HiddenWindows> hideWindows(const std::vector<std::uint32_t>& windows) override;

    // The colour a window is drawn in on the default screen.
    static QColor colourOf(std::uint32_t windowID);
    // Every later call throws ScreenCaptureError(unavailable).
    void loseConnection() { lost_ = true; }

    // What the screen shows, in the screen's space from (0, 0); replaceable.
    QImage screen;
    // Runs first in every grab(), on the grabbing thread: a test holds a grab
    // in flight with it.
    std::function<void()> beforeGrab;
    // The options of every grab(), in order.
    std::vector<platform::GrabOptions> grabs;
    // What hideWindows() and the restores were given, in order, as
    // ("hide" | "restore", windows).
    std::vector<std::pair<std::string, std::vector<std::uint32_t>>> hidings;

private:
    void requireConnection() const;

    std::vector<platform::CaptureMonitor> monitors_;
    std::vector<platform::CaptureWindow> windows_;
    bool lost_ = false;
};

} // namespace testsupport
