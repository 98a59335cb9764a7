#pragma once
// Where the floating pills and the quick-capture HUD go, and the few rules
// of their contents that are plain arithmetic. Qt's global coordinates
// (y down), in points. Pure functions; any thread.

#include <cstddef>
#include <optional>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>

#include "GlimraCore/Model/CaptureSettings.hpp"
#include "VeskKitUI/Panels/VeskFloatingPanelController.hpp"

namespace glimra::overlays {

enum class PillKind { countdown, recording, scrolling };

QSize pillSize(PillKind kind);

// The screen holding the pointer, else the primary, else the first; nothing without screens.
std::optional<std::size_t> screenForPointer(const std::vector<vesk::ScreenArea>& screens,
                                            std::optional<std::size_t> primary, QPoint pointer);

// A pill's top-left corner on that screen's available area: the countdown
// centred, the others centred horizontally with their bottom edge 24
// (scrolling 26) points above the area's bottom.
std::optional<QPoint> pillOrigin(PillKind kind, const std::vector<vesk::ScreenArea>& screens,
                                 std::optional<std::size_t> primary, QPoint pointer);

// The HUD's top-left corner in `available`, 20 points in from the corner.
QPoint hudOrigin(QuickHUDCorner corner, const QRect& available, QSize size);

// Whether bar `index` (0 to 3) of the recording pill's level meter is lit.
bool meterBarLit(int index, float level, bool paused);

// The HUD's auto-dismiss delay in seconds: none for NaN or up to 0.5,
// at most an hour.
std::optional<double> autoDismissDelay(double seconds);

// The screens as Qt lays them out now, and the primary's index.
std::vector<vesk::ScreenArea> currentScreens(std::optional<std::size_t>* primary);

} // namespace glimra::overlays
