/*
 * Produces numbered test frames, each filled with one colour derived from its index, and can play
 * a lost display after a set number of grabs.
 */
#include "support/fakes/ScriptedScreenGrabber.hpp"

#include "Platform/Capture/ScreenCaptureBackend.hpp"

namespace testsupport {

// Hues step by 7 degrees and wrap: index 51 gives 357, index 52 gives 4.
QColor ScriptedScreenGrabber::colourOf(int index) { return QColor::fromHsv(index * 7 % 360, 200, 200); }

void ScriptedScreenGrabber::grab(QImage& frame) {
    // With lostAfter_ at 3, frames 0 to 2 succeed and every later grab throws, since a failed one
    // does not count.
    if (lostAfter_ && grabbed_ >= *lostAfter_)
        throw platform::ScreenCaptureError(platform::ScreenCaptureError::Kind::unavailable,
                                           "The connection to the X display was lost.");
    frame.fill(colourOf(grabbed_++));
}

} // namespace testsupport
