#pragma once
// One automatic zoom of the video studio: when it starts, how long it lasts,
// where it pushes in, how far, and the spring that moves the camera. The
// constructor clamps; assignment and decoding store values unchanged.

#include <QUuid>

#include "GlimraCore/Model/Geometry.hpp"
#include "Platform/JSON.hpp"

struct ZoomKeyframe {
    static constexpr double kMinDuration = 0.2;
    static constexpr double kMinZoomFactor = 1;
    static constexpr double kMaxZoomFactor = 4;
    static constexpr double kMinSpringStiffness = 30;
    static constexpr double kMaxSpringStiffness = 600;
    static constexpr double kMinDampingRatio = 0.45;
    static constexpr double kMaxDampingRatio = 1.5;
    static constexpr double kMinEaseDuration = 0.05;

    QUuid id;
    // Seconds from the start of the video.
    double startTime = 0;
    // Seconds, both transitions included.
    double duration = kMinDuration;
    // Fractions of the frame, origin top-left.
    GlimraPoint focusPoint{0.5, 0.5};
    double zoomFactor = kMinZoomFactor;
    double springStiffness = kMinSpringStiffness;
    double dampingRatio = 1;
    double easeInDuration = kMinEaseDuration;
    double easeOutDuration = kMinEaseDuration;

    ZoomKeyframe() = default;
    // Start at least 0, duration at least 0.2, focus inside the unit square,
    // zoom 1...4, stiffness 30...600, damping 0.45...1.5, eases at least 0.05.
    // A NaN takes the lower end.
    ZoomKeyframe(QUuid id, double startTime, double duration, GlimraPoint focusPoint, double zoomFactor,
                 double springStiffness, double dampingRatio, double easeInDuration, double easeOutDuration);

    double endTime() const { return startTime + duration; }

    bool operator==(const ZoomKeyframe&) const = default;
};

// Every key is required on decoding; values are stored as read. Throws
// platform::JSONError.
void to_json(platform::JSON& json, const ZoomKeyframe& keyframe);
void from_json(const platform::JSON& json, ZoomKeyframe& keyframe);
