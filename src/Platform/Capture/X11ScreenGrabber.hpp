#pragma once
// Recording frames on X11: MIT-SHM reads of a rectangle of the root window on
// a connection of its own (plain GetImage where shared memory is refused),
// with the XFixes pointer image laid over when asked. A followed window is
// looked up a few times a second; its rectangle moves along, its size stays.
// Not thread-safe: one capture thread uses it.

#include <memory>

#include "Platform/Capture/ScreenFrameGrabber.hpp"

namespace platform {

class X11ScreenGrabber final : public ScreenFrameGrabber {
public:
    // Throws ScreenCaptureError(unavailable) when the display can't be opened
    // or its pixel format is not 32-bit true colour.
    explicit X11ScreenGrabber(const ScreenStreamSource& source);
    ~X11ScreenGrabber() override;

    QSize frameSize() const override;
    void grab(QImage& frame) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
