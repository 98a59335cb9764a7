#pragma once
// What a recording of a target grabs and at which size it is written: the
// screen rectangle (or the window to follow), the even output size in pixels
// and the recorded area that clicks are measured against. All rectangles are
// device pixels of the screen's one top-left space. Pure; any thread.

#include <vector>

#include <QRect>
#include <QSize>

#include "GlimraCore/Capture/CaptureGeometry.hpp"
#include "GlimraCore/Model/RecordingConfig.hpp"
#include "GlimraCore/Model/RecordingTarget.hpp"
#include "Platform/Capture/ScreenCaptureBackend.hpp"
#include "Platform/Capture/ScreenFrameGrabber.hpp"

struct RecordingStreamPlan {
    platform::ScreenStreamSource source;
    QSize pixelSize; // even; the recording's natural size
    QRect recordedArea;

    static constexpr double kMinimumRegionPoints = 32;

    // Throws GlimraError: noDisplayAvailable without displays,
    // noWindowAvailable for a window that is not on screen, captureFailed
    // for a region under 32 points either way once clipped to its display.
    static RecordingStreamPlan make(const RecordingTarget& target, const RecordingConfig& config,
                                    const std::vector<CaptureDisplayGeometry>& displays,
                                    const std::vector<platform::CaptureWindow>& windows);
};
