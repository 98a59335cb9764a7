#pragma once
// Still capture on X11 through XCB: RandR monitors, the window manager's
// stacking list (or the mapped top-level windows without one), pixels through
// MIT-SHM with plain GetImage as the fallback, a window's own pixels through
// Composite, and the XFixes cursor image.
// Uses a connection of its own; every call takes the backend's lock, so any
// thread may use it.

#include <memory>
#include <mutex>

#include "Platform/Capture/ScreenCaptureBackend.hpp"

namespace platform {

class X11CaptureBackend final : public ScreenCaptureBackend {
public:
    // Throws ScreenCaptureError(unavailable) when the display can't be opened
    // or its pixel format is not one this backend reads.
    X11CaptureBackend();
    ~X11CaptureBackend() override;

    std::vector<CaptureMonitor> monitors() override;
    std::vector<CaptureWindow> windows() override;
    QImage grab(QRect pixelRect, const GrabOptions& options) override;
    QImage grabWindow(std::uint32_t windowID, const GrabOptions& options) override;
    // On a connection of its own, so the backend's lock is not held meanwhile.
    std::unique_ptr<HiddenWindows> hideWindows(const std::vector<std::uint32_t>& windows) override;

    // False once shared memory failed (a remote display) and GetImage is used.
    bool usesSharedMemory();

private:
    struct State;
    std::mutex mutex_;
    std::unique_ptr<State> state_;
};

} // namespace platform
