#pragma once
// The main display's pixels for the capture command, taken straight from the
// platform's capture backend as the capture service takes them, without the
// service's recording side (FFmpeg, PulseAudio, the camera), which a still
// capture never uses. Main thread only.

#include <QImage>

namespace glimra::cli {

// The main display without the cursor, this process's own windows left out.
// Throws GlimraError: noDisplayAvailable, or captureFailed with the window
// system's reason.
QImage grabMainDisplay();

} // namespace glimra::cli
