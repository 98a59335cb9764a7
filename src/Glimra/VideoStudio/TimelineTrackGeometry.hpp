#pragma once
// Where the timeline track draws its shades, click markers, keyframe pills and
// playhead, and what a press on it means. Track coordinates: origin at the
// top left, y down, in logical pixels. Pure values; any thread.

#include <optional>
#include <vector>

#include <QRectF>
#include <QUuid>

struct TimelinePill {
    QUuid id;
    double startTime = 0;
    double duration = 0;
    double easeInDuration = 0;
    double zoomFactor = 1;
};

struct TimelineTrackInput {
    double width = 0;
    double videoDuration = 0;
    double trimStart = 0;
    std::optional<double> trimEnd;
    double playheadTime = 0;
    std::vector<double> clickTimes;
    std::vector<TimelinePill> pills;
};

class TimelineTrackGeometry {
public:
    static constexpr double kHeight = 40;

    explicit TimelineTrackGeometry(TimelineTrackInput input);

    const TimelineTrackInput& input() const { return input_; }
    // W, at least 1.
    double width() const { return width_; }
    // D, the video's duration, at least 0.2 s.
    double timeScale() const { return timeScale_; }
    // The trimmed start and end as fractions of D.
    double trimStartFraction() const { return trimStartFraction_; }
    double trimEndFraction() const { return trimEndFraction_; }

    std::optional<QRectF> startShade() const;
    std::optional<QRectF> endShade() const;
    // The 2-point bars along the inner edges of the shades.
    std::optional<QRectF> startTrimBar() const;
    std::optional<QRectF> endTrimBar() const;
    std::vector<QRectF> clickMarkers() const;
    QRectF pillRect(std::size_t index) const;
    // Absent without a video.
    std::optional<QRectF> playheadRect() const;

    // The topmost pill under a point (later pills lie above earlier ones).
    std::optional<std::size_t> pillAt(QPointF point) const;
    // The time a background press at x asks for.
    double scrubTime(double x) const;
    // Where a tap on a pill moves the playhead: just past its ease-in.
    double tapSeekTime(std::size_t index) const;

private:
    TimelineTrackInput input_;
    double width_;
    double timeScale_;
    double trimStartFraction_;
    double trimEndFraction_;
};
