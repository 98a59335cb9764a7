#pragma once
// Keeps value controls (sliders, pickers) from taking the mouse wheel while
// the user scrolls past them: a guarded control takes the wheel only when it
// has keyboard focus; otherwise the wheel goes on to the enclosing widgets,
// so a scrolling column scrolls. GUI thread only.

class QWidget;

namespace vesk {

// Gives `control` StrongFocus (no focus from the wheel) and filters its wheel
// events. The filter is a child of the control and goes away with it.
void guardWheel(QWidget* control);

} // namespace vesk
