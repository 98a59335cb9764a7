#pragma once
// Remembers where a keyframe pill started while it is dragged, so every move
// is computed from that origin and the drag's total translation rather than
// from the previous move. Owned by the video studio page for its life.
// GUI thread only.

#include <map>
#include <optional>

#include <QUuid>

class TimelineDragTracker {
public:
    struct Move {
        double startTime = 0;
        // The drag's first movement: the caller selects the keyframe.
        bool isFirstMovement = false;
    };

    // One movement of a drag with total horizontal translation `dx` on a
    // track `trackWidth` wide showing `timeScale` seconds.
    Move dragChanged(const QUuid& id, double currentStartTime, double dx, double trackWidth, double timeScale);
    // A drag that ended or was cancelled leaves no origin behind.
    void dragEnded(const QUuid& id);

    std::optional<double> origin(const QUuid& id) const;
    bool isDragging() const { return !originStartTimes_.empty(); }

private:
    std::map<QUuid, double> originStartTimes_;
};
