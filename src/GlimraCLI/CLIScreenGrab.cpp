/*
 * Reduces each monitor the backend reports to the fields display selection needs, takes the
 * display selected with no preferred one named, and grabs its pixel frame with this process's
 * viewable windows hidden.
 */
#include "GlimraCLI/CLIScreenGrab.hpp"

#include <algorithm>
#include <unistd.h>

#include "GlimraCore/Capture/CaptureGeometry.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/Capture/ScreenCaptureBackend.hpp"

namespace glimra::cli {

QImage grabMainDisplay() {
    try {
        const auto backend = platform::makeScreenCaptureBackend();
        std::vector<CaptureDisplayGeometry> displays;
        // Scales are raised to at least 1: a reported 0 or 0.5 becomes 1, while 2 stays 2.
        for (const auto& monitor : backend->monitors())
            displays.push_back({monitor.id, monitor.pixelFrame, std::max(1.0, monitor.scale)});
        const auto display = glimra::capture::selectDisplay(displays, std::nullopt);
        if (!display) throw GlimraError::noDisplayAvailable();
        platform::GrabOptions options;
        const std::int64_t ownPid = ::getpid();
        for (const auto& window : backend->windows())
            if (window.viewable && window.pid == ownPid) options.hiddenWindows.push_back(window.id);
        return backend->grab(display->pixelFrame, options);
    } catch (const GlimraError&) {
        // Caught first so that noDisplayAvailable keeps its own kind instead of becoming
        // captureFailed.
        throw;
    } catch (const std::exception& error) {
        throw GlimraError::captureFailed(error.what());
    }
}

} // namespace glimra::cli
