#pragma once
// Marks a widget that tracks its own left-button drags: inside a floating
// panel, a press on it or on anything within it never moves the panel.

class VeskCustomDragTrackingView {
public:
    virtual ~VeskCustomDragTrackingView() = default;
};
