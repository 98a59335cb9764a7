#pragma once
// The recording pill: status dot, elapsed time, a four-bar level meter, and
// the pause or resume, focus-point and stop buttons. GUI thread only.

#include <functional>

#include "Glimra/Overlays/OverlayStyle.hpp"
#include "Glimra/Overlays/PillStates.hpp"

class QLabel;

class RecordingControlPillView : public GlassBackdrop {
public:
    explicit RecordingControlPillView(const RecordingHUDState& state, QWidget* parent = nullptr);
    void setState(const RecordingHUDState& state);

    std::function<void()> onTogglePause, onDropZoomBookmark, onStop;

    // For tests and the gallery: which meter bars are lit.
    std::array<bool, 4> litBars() const;

private:
    class StatusDot;
    class LevelMeter;
    StatusDot* dot_;
    QLabel* time_;
    LevelMeter* meter_;
    QPushButton* pause_;
    QPushButton* zoom_;
    QPushButton* stop_;
};
