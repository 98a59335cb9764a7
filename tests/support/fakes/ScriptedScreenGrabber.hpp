#pragma once
// Stands in for a recording's screen grabber: every frame a new flat colour
// (the hue steps on), and a scripted loss of the window system after a given
// number of frames. Called from the recording's capture thread.

#include <atomic>
#include <optional>

#include "Platform/Capture/ScreenFrameGrabber.hpp"

namespace testsupport {

class ScriptedScreenGrabber final : public platform::ScreenFrameGrabber {
public:
    // `lostAfter`: frames delivered before grab() throws ScreenCaptureError
    // (unavailable); nothing: never.
    explicit ScriptedScreenGrabber(QSize size, std::optional<int> lostAfter = std::nullopt)
        : size_(size), lostAfter_(lostAfter) {}

    QSize frameSize() const override { return size_; }
    void grab(QImage& frame) override;

    // The colour of frame number `index`, counting from 0.
    static QColor colourOf(int index);
    int framesGrabbed() const { return grabbed_; }

private:
    QSize size_;
    std::optional<int> lostAfter_;
    std::atomic<int> grabbed_{0};
};

} // namespace testsupport
