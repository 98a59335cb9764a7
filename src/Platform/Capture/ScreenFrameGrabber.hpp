#pragma once
// Grabs successive frames of one rectangle of the screen (or of one window as
// it moves) for a recording. One backend per window system behind this
// interface; a recording owns its grabber and calls it from its capture
// thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QRect>

namespace platform {

struct ScreenStreamSource {
    // Device pixels in the screen's space; for a window, its frame at the start.
    QRect pixelRect;
    // Follow this window as it moves; the size stays the one of `pixelRect`.
    std::optional<std::uint32_t> windowID;
    bool showsCursor = false;
    // Windows of ours kept out of the frames, asked for at every frame (from
    // the capture thread). Where one shows, or showed a moment ago and may
    // not be drawn over yet, a frame keeps what was there before it came.
    std::function<std::vector<std::uint32_t>()> excludedWindows;
};

class ScreenFrameGrabber {
public:
    virtual ~ScreenFrameGrabber() = default;
    virtual QSize frameSize() const = 0;
    // Fills `frame` (frameSize(), Format_RGBA8888_Premultiplied) with the
    // screen as it is now; parts beyond the screen are black. Throws
    // ScreenCaptureError when the window system can no longer be read.
    virtual void grab(QImage& frame) = 0;
};

// The grabber of this session's window system, on a connection of its own.
// Throws ScreenCaptureError(unavailable) when the screen can't be read.
std::unique_ptr<ScreenFrameGrabber> makeScreenFrameGrabber(const ScreenStreamSource& source);

} // namespace platform
