/*
 * Turns screens, a remembered region and the canvas's state into placements and a final outcome,
 * without holding state between calls. The index from chooseCaptureBarScreen names the screen
 * whose size and display ID initialCaptureSelection takes, and captureDockOrigin works from the
 * same kind of record. initialCaptureSelection flips a top-left region into the canvas's y-up
 * space, and executeCaptureTool flips the selection back, so the two formulas have to change
 * together.
 */
#include "Glimra/Overlays/CaptureBarModel.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kDefaultShare = 0.44;
constexpr qreal kDefaultVerticalPlace = 0.54;
constexpr QSizeF kDefaultMinimum{360, 240};
constexpr QSizeF kDefaultMaximum{720, 460};
constexpr qreal kRememberedMinimumSide = 40;
constexpr qreal kRememberedInset = 8;
constexpr qreal kRememberedMinimumInside = 60;
constexpr qreal kDockGapAbovePanel = 26;
constexpr qreal kDockMinimumGap = 42;
constexpr qreal kMinimumAreaSide = 8;

} // namespace

namespace glimra::overlays {

std::optional<std::size_t> chooseCaptureBarScreen(const std::vector<CaptureBarScreen>& screens,
                                                  std::optional<std::uint32_t> regionDisplayID, QPointF pointer,
                                                  std::optional<std::size_t> primary) {
    if (screens.empty()) return std::nullopt;
    // An ID that matches no screen, such as that of an unplugged display, falls through to the
    // pointer test.
    if (regionDisplayID)
        for (std::size_t i = 0; i < screens.size(); ++i)
            if (screens[i].displayID == *regionDisplayID) return i;
    for (std::size_t i = 0; i < screens.size(); ++i)
        if (screens[i].geometry.contains(pointer)) return i;
    // The bounds check rejects an index that does not fit this list, so the result can index
    // `screens` directly.
    if (primary && *primary < screens.size()) return primary;
    return 0;
}

QRectF defaultCaptureSelection(QSizeF screen) {
    const qreal W = screen.width();
    const qreal H = screen.height();
    // On 1440 × 900 this gives 634 × 396 (from 633.6 and 396) at x 403, y 272. In y-up points the
    // centre is then at 470, above the middle at 450.
    const qreal width = std::clamp(std::round(W * kDefaultShare), kDefaultMinimum.width(), kDefaultMaximum.width());
    const qreal height = std::clamp(std::round(H * kDefaultShare), kDefaultMinimum.height(), kDefaultMaximum.height());
    return QRectF(std::round((W - width) * 0.5), std::round((H - height) * kDefaultVerticalPlace), width, height);
}

QRectF initialCaptureSelection(QSizeF screen, std::uint32_t displayID,
                               const std::optional<CaptureBarPort::InitialRegion>& remembered) {
    if (remembered && remembered->displayID == displayID && remembered->rect.width() >= kRememberedMinimumSide &&
        remembered->rect.height() >= kRememberedMinimumSide) {
        const QRectF& r = remembered->rect;
        // The y-up origin is the region's lower edge: on a screen 900 high, y 100 and height 200
        // become y 600.
        const QRectF flipped(r.x(), screen.height() - (r.y() + r.height()), r.width(), r.height());
        // Intersecting trims a region that sticks out instead of shifting it, so what is left has
        // to pass a size test of its own.
        const QRectF inside = flipped.intersected(
            QRectF(QPointF(0, 0), screen)
                .adjusted(kRememberedInset, kRememberedInset, -kRememberedInset, -kRememberedInset));
        if (inside.width() >= kRememberedMinimumInside && inside.height() >= kRememberedMinimumInside) return inside;
    }
    return defaultCaptureSelection(screen);
}

QPointF captureDockOrigin(const CaptureBarScreen& screen) {
    // With the screen's bottom at 1080 and the available area's at 1040, the panel takes 40, the
    // gap is 66 and the dock's top lands at 950. Without a panel the gap is 42.
    const qreal bottomPanel = std::max(0.0, screen.geometry.bottom() - screen.available.bottom());
    const qreal gap = std::max(kDockGapAbovePanel + bottomPanel, kDockMinimumGap);
    return QPointF(screen.available.center().x() - kCaptureDockSize.width() / 2,
                   screen.geometry.bottom() - gap - kCaptureDockSize.height());
}

CaptureOutputAction toggledOutputAction(CaptureOutputAction action) {
    return action == CaptureOutputAction::copyToClipboard ? CaptureOutputAction::downloadToFolder
                                                          : CaptureOutputAction::copyToClipboard;
}

std::optional<CaptureBarChoice> executeCaptureTool(QuickCaptureTool tool, const CaptureCanvasModel* canvas,
                                                   std::uint32_t displayID) {
    // Full-screen tools need no canvas, so they are settled before the null checks.
    if (isFullScreenTool(tool)) return MacCaptureBarOutcome::ExecuteFullScreen{tool, displayID};
    if (tool == QuickCaptureTool::colorPicker) {
        if (!canvas) return std::nullopt;
        return MacCaptureBarOutcome::PickedColor{canvas->sampledHex()};
    }
    if (tool == QuickCaptureTool::captureWindow) {
        if (!canvas || !canvas->hoveredWindow()) return std::nullopt;
        return MacCaptureBarOutcome::ExecuteWindow{*canvas->hoveredWindow()};
    }
    if (!canvas) return MacCaptureBarOutcome::Cancelled{};
    const QRectF s = canvas->selection();
    // Written as a negated "large enough" test so that a NaN side also cancels.
    if (!(s.width() >= kMinimumAreaSide && s.height() >= kMinimumAreaSide)) return MacCaptureBarOutcome::Cancelled{};
    const qreal H = canvas->viewSize().height();
    // Clamping the origin to 0 leaves width and height as they are.
    return MacCaptureBarOutcome::ExecuteArea{
        tool, QRectF(std::max(s.x(), 0.0), std::max(H - (s.y() + s.height()), 0.0), s.width(), s.height()), displayID};
}

} // namespace glimra::overlays
