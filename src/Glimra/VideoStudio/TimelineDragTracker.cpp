/*
 * Maps a dragged id to the start time its first movement supplied. Until dragEnded erases the
 * entry, later calls ignore currentStartTime, so moving the keyframe meanwhile does not add the
 * translation twice.
 */
#include "Glimra/VideoStudio/TimelineDragTracker.hpp"

#include <cmath>

TimelineDragTracker::Move TimelineDragTracker::dragChanged(const QUuid& id, double currentStartTime, double dx,
                                                           double trackWidth, double timeScale) {
    const auto found = originStartTimes_.find(id);
    const bool first = found == originStartTimes_.end();
    const double origin = first ? currentStartTime : found->second;
    if (first) originStartTimes_.emplace(id, currentStartTime);
    const double width = std::fmax(trackWidth, 1);
    // Dragging 40 pixels on a 400-pixel track of 10 s adds 1 s; the sum is not clamped and can be
    // negative.
    return Move{origin + timeScale * dx / width, first};
}

void TimelineDragTracker::dragEnded(const QUuid& id) { originStartTimes_.erase(id); }

std::optional<double> TimelineDragTracker::origin(const QUuid& id) const {
    const auto found = originStartTimes_.find(id);
    if (found == originStartTimes_.end()) return std::nullopt;
    return found->second;
}
