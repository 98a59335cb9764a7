#pragma once
// The 40-pixel timeline track: trim shades, click markers, one pill per zoom
// keyframe and the playhead. A press on the background seeks there and a
// drag scrubs; a pill press becomes a drag once the pointer has moved 2
// pixels, else its release is a tap that selects the keyframe and seeks into
// it. A drag ends on release or when the mouse grab is lost, then asks for
// one preview refresh. Geometry lives in TimelineTrackGeometry; drag origins
// in the page's TimelineDragTracker. GUI thread only.

#include <functional>
#include <optional>

#include <QPointF>
#include <QWidget>

#include "Glimra/VideoStudio/TimelineDragTracker.hpp"
#include "Glimra/VideoStudio/TimelineTrackGeometry.hpp"

class TimelineTrack : public QWidget {
    Q_OBJECT
public:
    struct State {
        double videoDuration = 0;
        double trimStart = 0;
        std::optional<double> trimEnd;
        double playheadTime = 0;
        std::vector<double> clickTimes;
        std::vector<TimelinePill> pills;
        std::optional<QUuid> selectedID;
        QString emptyHint;
    };
    struct Actions {
        std::function<void(double)> seek;
        std::function<void(const QUuid&)> select;
        std::function<void(const QUuid&, double)> moveKeyframe;
        std::function<void()> dragEnded;
    };

    TimelineTrack(TimelineDragTracker& tracker, Actions actions, QWidget* parent = nullptr);

    void setState(State state);
    const State& state() const { return state_; }
    TimelineTrackGeometry geometry() const;
    bool isDraggingPill() const { return gesture_ == Gesture::pillDrag; }

    QSize sizeHint() const override { return {400, static_cast<int>(TimelineTrackGeometry::kHeight)}; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Gesture { none, scrub, pillPress, pillDrag };

    void movePill(QPointF position);
    void endPillDrag();

    TimelineDragTracker& tracker_;
    Actions actions_;
    State state_;
    Gesture gesture_ = Gesture::none;
    QUuid pressedPill_;
    QPointF pressPosition_;
};
