/*
 * Copies the dock's options to and from a snapshot, and maps aspect presets to numbers.
 */
#include "Glimra/Overlays/CaptureBarTypes.hpp"

CaptureBarOptionsSnapshot CaptureDockBarState::options() const {
    // The values are matched by position, so their order has to follow the snapshot's.
    return {timerSeconds, includeCursor, systemAudio, microphone, webcamPiP, fps, clipboardMode, downloadFolderName};
}

// Leaves the tool, output action, aspect preset and language untouched.
void CaptureDockBarState::applyOptions(const CaptureBarOptionsSnapshot& o) {
    timerSeconds = o.timerSeconds;
    includeCursor = o.includeCursor;
    systemAudio = o.systemAudio;
    microphone = o.microphone;
    webcamPiP = o.webcamPiP;
    fps = o.fps;
    clipboardMode = o.clipboardMode;
    downloadFolderName = o.downloadFolderName;
}

namespace glimra::overlays {

std::optional<double> aspectRatio(CaptureAspectPreset preset) {
    switch (preset) {
    case CaptureAspectPreset::free: return std::nullopt;
    case CaptureAspectPreset::ratio16x9: return 16.0 / 9.0;
    case CaptureAspectPreset::ratio4x3: return 4.0 / 3.0;
    case CaptureAspectPreset::ratio1x1: return 1.0;
    case CaptureAspectPreset::ratio9x16: return 9.0 / 16.0;
    }
    // Reached only by a value outside the enumerators.
    return std::nullopt;
}

} // namespace glimra::overlays
