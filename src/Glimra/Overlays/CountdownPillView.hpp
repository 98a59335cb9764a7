#pragma once
// The countdown pill: the seconds left, the caller's line and an Esc
// button. GUI thread only.

#include <functional>

#include "Glimra/Overlays/OverlayStyle.hpp"
#include "Glimra/Overlays/PillStates.hpp"

class QLabel;

class CountdownPillView : public GlassBackdrop {
public:
    explicit CountdownPillView(const CountdownUIState& state, QWidget* parent = nullptr);
    void setState(const CountdownUIState& state);

    std::function<void()> onCancel;

private:
    QLabel* number_;
    QLabel* label_;
};
