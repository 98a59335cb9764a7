#pragma once
// The scrolling-capture pill: frames collected so far, "+ Capture", the
// stitch button (a spinner while stitching) and cancel. GUI thread only.

#include <functional>

#include "Glimra/Overlays/OverlayStyle.hpp"
#include "Glimra/Overlays/PillStates.hpp"

class QLabel;
class VeskSpinner;

class ScrollingAssistPillView : public GlassBackdrop {
public:
    explicit ScrollingAssistPillView(const ScrollingHUDState& state, QWidget* parent = nullptr);
    void setState(const ScrollingHUDState& state);

    std::function<void()> onCaptureNext, onFinish, onCancel;

    QPushButton* captureButton() const { return capture_; }
    QPushButton* stitchButton() const { return stitch_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QLabel* count_;
    QPushButton* capture_;
    QPushButton* stitch_;
    QPushButton* cancel_;
    VeskSpinner* spinner_;
    glimra::overlays::ButtonLook stitchLook_;
};
