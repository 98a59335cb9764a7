/*
 * Converts between times and positions on the track. The constructor first reduces the input to a
 * usable width, a time scale and two ordered trim fractions; the queries then place things at
 * width times time over scale, and scrubTime runs that backwards. Since width and scale are never
 * zero, no query divides by zero.
 */
#include "Glimra/VideoStudio/TimelineTrackGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinTimeScaleSeconds = 0.2;
// As a fraction of the duration: in a 100 s video, a trim of 0.2 s or less at either end gets no
// shade and so no bar.
constexpr double kShadeThresholdFraction = 0.002;
constexpr double kTrimBarWidth = 2;
constexpr double kMarkerSize = 4;
constexpr double kMarkerCentreBelowMiddle = 15;
constexpr double kMinPillWidth = 56;
constexpr double kPillHeight = 24;
constexpr double kPillLift = 2;
constexpr double kPlayheadWidth = 7;
constexpr double kPlayheadHeight = 39;
constexpr double kPlayheadRightInset = 4;

double clampUnit(double value) {
    // Written as a negation so that NaN also ends up at 0.
    if (!(value > 0)) return 0;
    return std::min(value, 1.0);
}

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

} // namespace

// The scale must come before the fractions and the start before the end. A 20 s video trimmed from
// 5 to 15 gives 0.25 and 0.75; without a trim end, the end is 1.
TimelineTrackGeometry::TimelineTrackGeometry(TimelineTrackInput input) : input_(std::move(input)) {
    width_ = std::fmax(finiteOr(input_.width, 1), 1);
    timeScale_ = std::fmax(finiteOr(input_.videoDuration, 0), kMinTimeScaleSeconds);
    trimStartFraction_ = clampUnit(input_.trimStart / timeScale_);
    double end = input_.trimEnd ? *input_.trimEnd / timeScale_ : 1;
    // An end before the start, or NaN, collapses onto the start, so the fractions are never
    // reversed.
    if (!(end > trimStartFraction_)) end = trimStartFraction_;
    trimEndFraction_ = std::min(end, 1.0);
}

std::optional<QRectF> TimelineTrackGeometry::startShade() const {
    if (!(trimStartFraction_ > kShadeThresholdFraction)) return std::nullopt;
    return QRectF(0, 0, width_ * trimStartFraction_, kHeight);
}

std::optional<QRectF> TimelineTrackGeometry::endShade() const {
    if (!(trimEndFraction_ < 1 - kShadeThresholdFraction)) return std::nullopt;
    const double x = width_ * trimEndFraction_;
    return QRectF(x, 0, std::max(width_ - x, 0.0), kHeight);
}

std::optional<QRectF> TimelineTrackGeometry::startTrimBar() const {
    const auto shade = startShade();
    if (!shade) return std::nullopt;
    return QRectF(shade->right() - kTrimBarWidth, 0, kTrimBarWidth, kHeight);
}

std::optional<QRectF> TimelineTrackGeometry::endTrimBar() const {
    const auto shade = endShade();
    if (!shade) return std::nullopt;
    return QRectF(shade->left(), 0, kTrimBarWidth, kHeight);
}

std::vector<QRectF> TimelineTrackGeometry::clickMarkers() const {
    std::vector<QRectF> markers;
    markers.reserve(input_.clickTimes.size());
    const double top = kHeight / 2 + kMarkerCentreBelowMiddle - kMarkerSize / 2;
    for (const double time : input_.clickTimes) {
        const double f = clampUnit(time / timeScale_);
        // Centres the dot on its time, then keeps it 2 pixels clear of both edges: a click at time
        // 0 would start at -2 and is moved to 2.
        const double x = std::max(std::min(width_ * f - kMarkerSize / 2, width_ - 6), 2.0);
        markers.emplace_back(x, top, kMarkerSize, kMarkerSize);
    }
    return markers;
}

// A pill is at least 56 pixels wide and shifts left to fit. On a 400-pixel track of 20 s, a pill
// at 19 s lasting 4 s would start at 380 and span 80; it becomes 56 wide at 344, ending at the
// track's edge. An index out of range throws, through at().
QRectF TimelineTrackGeometry::pillRect(std::size_t index) const {
    const TimelinePill& pill = input_.pills.at(index);
    const double x = finiteOr(width_ * pill.startTime / timeScale_, 0);
    const double spanned = finiteOr(width_ * pill.duration / timeScale_, 0);
    const double w = std::min(std::max(width_ - x, kMinPillWidth), std::max(spanned, kMinPillWidth));
    const double left = std::min(std::max(width_ - kMinPillWidth, 0.0), std::max(x, 0.0));
    const double top = (kHeight - kPillHeight) / 2 - kPillLift;
    return QRectF(left, top, w, kPillHeight);
}

std::optional<QRectF> TimelineTrackGeometry::playheadRect() const {
    if (!(input_.videoDuration > 0)) return std::nullopt;
    const double p = clampUnit(input_.playheadTime / timeScale_);
    const double x = std::max(std::min(width_ * p - kPlayheadWidth / 2, width_ - kPlayheadRightInset), 0.0);
    return QRectF(x, (kHeight - kPlayheadHeight) / 2, kPlayheadWidth, kPlayheadHeight);
}

std::optional<std::size_t> TimelineTrackGeometry::pillAt(QPointF point) const {
    // Counts down from the last pill; testing before the decrement keeps the unsigned index from
    // wrapping, also when there are no pills.
    for (std::size_t i = input_.pills.size(); i-- > 0;)
        if (pillRect(i).contains(point)) return i;
    return std::nullopt;
}

// Positions beyond either edge give 0 or the full time scale, so a scrub may leave the widget.
double TimelineTrackGeometry::scrubTime(double x) const { return timeScale_ * clampUnit(x / width_); }

double TimelineTrackGeometry::tapSeekTime(std::size_t index) const {
    const TimelinePill& pill = input_.pills.at(index);
    // The 45% cap keeps the target in the first half of short pills: with an ease-in of 0.5 s, a 2
    // s pill gives 0.6 s after its start, a 1 s pill 0.45 s.
    return pill.startTime + std::min(pill.easeInDuration + 0.1, pill.duration * 0.45);
}
