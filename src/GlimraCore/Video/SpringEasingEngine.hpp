#pragma once
// The virtual camera of the auto-zoom: turns recorded clicks into zoom
// keyframes and evaluates, for any instant of a recording, which part of the
// frame the camera shows. Stateless; every function may run on any thread.

#include <vector>

#include "GlimraCore/Model/Geometry.hpp"
#include "GlimraCore/Model/RecordedInputEvents.hpp"
#include "GlimraCore/Model/ZoomKeyframe.hpp"

struct CameraTransform {
    // 1 shows the whole frame; evaluation keeps it within 1...4.25.
    double zoomFactor = 1;
    // Where the camera looks, fractions of the frame with the origin top-left.
    GlimraPoint focusPoint{0.5, 0.5};
    // The visible part of the frame in pixels, origin top-left.
    GlimraRect viewportRect;
    // The same rectangle with the origin at the frame's bottom-left corner.
    GlimraRect ciCropRect;

    CameraTransform() = default;
    CameraTransform(double zoomFactor, GlimraPoint focusPoint, GlimraRect viewportRect, GlimraRect ciCropRect)
        : zoomFactor(zoomFactor), focusPoint(focusPoint), viewportRect(viewportRect), ciCropRect(ciCropRect) {}

    // Zoom 1 over the whole frame (negative sides count as 0).
    static CameraTransform identity(double width, double height);

    bool operator==(const CameraTransform&) const = default;
};

namespace glimra::video {

inline constexpr double kMaxEvaluatedZoom = 4.25;

// One keyframe per click that lies at least `minimumSpacing` after the last
// accepted click, in ascending start time.
std::vector<ZoomKeyframe> generateKeyframes(const std::vector<RecordedClickEvent>& clicks, double defaultZoom,
                                            double defaultDuration, double minimumSpacing);

// The camera at `time` for keyframes in any order over a frame of
// `frameWidth` x `frameHeight` pixels (oriented).
CameraTransform evaluateCameraTransform(double time, const std::vector<ZoomKeyframe>& keyframes, double frameWidth,
                                        double frameHeight);

// The keyframe's weight: 0 outside it, 1 while it holds, a spring in between.
double keyframeEnvelope(double time, const ZoomKeyframe& keyframe);

// The spring's step response normalised to run from 0 at progress 0 to
// exactly 1 at progress 1 (it may overshoot on the way when underdamped).
double springStep(double progress, double stiffness, double dampingRatio);

} // namespace glimra::video
