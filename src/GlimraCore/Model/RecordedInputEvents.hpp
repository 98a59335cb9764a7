#pragma once
// Mouse clicks and keyboard shortcuts logged during a screen recording, on the
// recorder's clock (seconds since the start, paused time left out). The
// constructors clamp; field assignment and JSON decoding do not.

#include <string>

#include <QUuid>

#include "GlimraCore/Model/Geometry.hpp"
#include "Platform/JSON.hpp"

struct RecordedClickEvent {
    QUuid id;
    double timestamp = 0;
    // Fractions of the recorded area, origin at its top-left corner.
    GlimraPoint normalizedPoint;

    RecordedClickEvent() = default;
    // A negative or NaN timestamp becomes 0; each coordinate is kept within 0...1.
    RecordedClickEvent(QUuid id, double timestamp, GlimraPoint normalizedPoint);

    bool operator==(const RecordedClickEvent&) const = default;
};

struct RecordedKeystrokeEvent {
    static constexpr double kMinDurationSeconds = 0.3;

    QUuid id;
    double timestamp = 0;
    std::string displayLabel;
    // How long the shortcut badge stays on screen.
    double duration = kMinDurationSeconds;

    RecordedKeystrokeEvent() = default;
    // A negative or NaN timestamp becomes 0; the duration is at least 0.3 s.
    RecordedKeystrokeEvent(QUuid id, double timestamp, std::string displayLabel, double duration);

    bool operator==(const RecordedKeystrokeEvent&) const = default;
};

// Every key required; the point is an [x, y] array. Throws platform::JSONError.
void to_json(platform::JSON& json, const RecordedClickEvent& event);
void from_json(const platform::JSON& json, RecordedClickEvent& event);
void to_json(platform::JSON& json, const RecordedKeystrokeEvent& event);
void from_json(const platform::JSON& json, RecordedKeystrokeEvent& event);
