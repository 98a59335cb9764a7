/*
 * Checks that the current session can be captured before a backend is built, so an unusable
 * session ends in a ScreenCaptureError carrying the session's own explanation.
 */
#include "Platform/Capture/ScreenCaptureBackend.hpp"

#include "Platform/Capture/X11CaptureBackend.hpp"
#include "Platform/DisplaySession.hpp"

namespace platform {

std::unique_ptr<ScreenCaptureBackend> makeScreenCaptureBackend() {
    const DisplaySession session = DisplaySession::current();
    if (!session.canCapture())
        throw ScreenCaptureError(ScreenCaptureError::Kind::unavailable,
                                 session.unavailableText(DisplaySession::Facility::capture));
    return std::make_unique<X11CaptureBackend>();
}

} // namespace platform
