#pragma once
// Where the recording pill and the outline of the recorded area go so that
// neither is in the recording: the outline runs just outside the area, and
// the pill keeps its usual place only while that stays clear of both. The
// scrolling pill keeps clear of the area it captures the same way.
// Qt's global coordinates (y down), in points. Pure functions; any thread.

#include <cstddef>
#include <optional>
#include <vector>

#include <QPoint>
#include <QRect>

#include "VeskKitUI/Panels/VeskFloatingPanelController.hpp"

namespace glimra::overlays {

// The outline's strips (top, bottom, left, right) around `area`, each lying
// wholly outside it; strips that reach no screen are left out.
std::vector<QRect> recordingOutlineStrips(const QRect& area, const std::vector<vesk::ScreenArea>& screens);

// The recording pill's top-left corner: its usual place (the bottom centre
// of the pointer's screen) when that is clear of `area` and its outline;
// else under the area, then over it, on the area's screen; else the usual
// place of another screen; nothing when every place is inside the picture.
std::optional<QPoint> recordingPillOrigin(const std::vector<vesk::ScreenArea>& screens,
                                          std::optional<std::size_t> primary, QPoint pointer,
                                          const std::optional<QRect>& area);

// The scrolling pill's top-left corner, clear of the area being captured
// (where the wheel must reach the page) by the same rule, without an
// outline; its usual place when no place is clear, since the capture needs
// its buttons.
std::optional<QPoint> scrollingPillOrigin(const std::vector<vesk::ScreenArea>& screens,
                                          std::optional<std::size_t> primary, QPoint pointer,
                                          const std::optional<QRect>& area);

} // namespace glimra::overlays
