#pragma once
// The capture bar controller's arithmetic and decisions as plain functions:
// which screen, the first selection, where the dock goes, what executing the
// current tool gives, and the Tab toggle of the output action. Selections are
// in the canvas's y-up points; regions and outcomes in display-local
// top-left points; screens in Qt's global top-left space.

#include <cstdint>
#include <optional>
#include <vector>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "Glimra/Overlays/CaptureCanvasModel.hpp"
#include "GlimraViewModel/Ports/CaptureOverlayPorts.hpp"

namespace glimra::overlays {

using CaptureBarChoice = decltype(MacCaptureBarOutcome::choice);

inline constexpr QSizeF kCaptureDockSize{988, 64};

struct CaptureBarScreen {
    std::uint32_t displayID = 0;
    QRectF geometry;  // global top-left points
    QRectF available; // the geometry without panels
};

// The remembered region's display first, then the screen under the pointer,
// then `primary`, then the first; nothing without screens.
std::optional<std::size_t> chooseCaptureBarScreen(const std::vector<CaptureBarScreen>& screens,
                                                  std::optional<std::uint32_t> regionDisplayID, QPointF pointer,
                                                  std::optional<std::size_t> primary);

// 44 % of the screen, between 360 × 240 and 720 × 460, a little above the middle.
QRectF defaultCaptureSelection(QSizeF screen);

// The remembered region's part within the screen inset by 8 when the region
// is at least 40 × 40 and that part at least 60 × 60; else the default.
QRectF initialCaptureSelection(QSizeF screen, std::uint32_t displayID,
                               const std::optional<CaptureBarPort::InitialRegion>& remembered);

// The dock's top-left corner: centred on the available area, its bottom
// edge max(26 + bottom panel, 42) points above the screen's bottom.
QPointF captureDockOrigin(const CaptureBarScreen& screen);

CaptureOutputAction toggledOutputAction(CaptureOutputAction action);

// What executing `tool` gives; nothing keeps the bar open. `canvas` is the
// shown canvas, if any; `displayID` the bar's display.
std::optional<CaptureBarChoice> executeCaptureTool(QuickCaptureTool tool, const CaptureCanvasModel* canvas,
                                                   std::uint32_t displayID);

} // namespace glimra::overlays
