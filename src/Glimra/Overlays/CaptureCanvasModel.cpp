/*
 * Interprets keys and pointer events for the capture canvas and keeps the resulting selection,
 * hovered window and sampled colour. A left press either returns a request or stores a drag
 * action; dragged() then reshapes the selection by that action, and leftReleased() ends it. The
 * current tool gates nearly every path: selection tools drag, the window tool hovers, the colour
 * picker samples and full-screen tools trigger at once. Selection coordinates are y-up, so a
 * QRectF's y() and top() mean the lower edge and bottom() the upper one, while window frames are
 * flipped before they are compared with the pointer.
 */
#include "Glimra/Overlays/CaptureCanvasModel.hpp"

#include <algorithm>
#include <cmath>

namespace {

using Kind = CaptureCanvasModel::DragAction::Kind;

constexpr qreal kFallbackWidth = 360;
constexpr qreal kFallbackHeight = 240;
constexpr qreal kFallbackLeftMargin = 16;
constexpr qreal kFallbackBottomMargin = 100;
constexpr qreal kPresetMinimumWidth = 120;
constexpr qreal kPresetSideMargin = 16;
constexpr qreal kPresetBottomMargin = 92; // clear of the dock
constexpr qreal kPresetTopMargin = 48;    // clear of the instruction pill

// Accepts the corners in either order and returns a rectangle without negative sides, which the
// edge tests and resizing depend on.
QRectF spanned(QPointF a, QPointF b) {
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()), std::abs(a.y() - b.y()));
}

// Minimum edges inclusive, maximum edges exclusive.
bool halfOpenContains(const QRectF& r, QPointF p) {
    // A point on the edge shared by two adjoining windows thus belongs to one of them: with frames
    // spanning 0 to 100 and 100 to 200, x 100 falls in the second.
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

} // namespace

namespace glimra::overlays {

bool isFullScreenTool(QuickCaptureTool tool) {
    return tool == QuickCaptureTool::captureFullScreen || tool == QuickCaptureTool::recordFullScreen;
}

} // namespace glimra::overlays

// The other members read config_, not the moved-from parameter, so config_ has to stay declared
// before them.
CaptureCanvasModel::CaptureCanvasModel(Config config)
    : config_(std::move(config)), tool_(config_.tool), aspectPreset_(config_.aspectLock),
      selection_(config_.selection) {
    // With 1.0 as the first argument, a NaN scale also becomes 1.
    config_.backingScale = std::max<qreal>(1.0, config_.backingScale);
}

// Moves the frame into this screen's space, then flips it. With a view 900 high and the screen's
// origin at (1440, 0), a frame at (1500, 100) sized 400 × 300 lands at (60, 500).
QRectF CaptureCanvasModel::windowRectInView(const CaptureWindowInfo& window) const {
    const QRectF f = window.frame;
    return QRectF(f.x() - config_.screenOrigin.x(),
                  config_.viewSize.height() - (f.y() - config_.screenOrigin.y() + f.height()), f.width(), f.height());
}

std::optional<CaptureCanvasModel::Request> CaptureCanvasModel::keyPressed(int qtKey, Qt::KeyboardModifiers modifiers) {
    const qreal step = modifiers.testFlag(Qt::ShiftModifier) ? 10 : 1;
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return TriggerPrimary{};
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return ToggleOutput{};
    case Qt::Key_Space:
        // Space switches back to captureArea from the window tool, whichever tool was active
        // before it.
        return SwitchTool{tool_ == QuickCaptureTool::captureWindow ? QuickCaptureTool::captureArea
                                                                   : QuickCaptureTool::captureWindow};
    case Qt::Key_Escape: return Cancel{};
    case Qt::Key_Left: nudgeSelection(-step, 0); return std::nullopt;
    case Qt::Key_Right: nudgeSelection(step, 0); return std::nullopt;
    case Qt::Key_Down: nudgeSelection(0, -step); return std::nullopt;
    case Qt::Key_Up: nudgeSelection(0, step); return std::nullopt;
    case Qt::Key_C:
        // Works with any tool. Without a pointer position, or when sampling fails, the last
        // sampled hex is returned, at first "#FFFFFF".
        if (cursor_) samplePixelColor(*cursor_);
        return PickColor{sampledHex_};
    default: break;
    }
    const auto& tools = platform::allCases<QuickCaptureTool>();
    // Digits follow the declared order of the tools: 1 picks index 0. Digits past the last tool
    // give no request.
    if (qtKey >= Qt::Key_1 && qtKey < Qt::Key_1 + static_cast<int>(tools.size()))
        return SwitchTool{tools[static_cast<std::size_t>(qtKey - Qt::Key_1)]};
    return std::nullopt;
}

std::optional<CaptureCanvasModel::Request> CaptureCanvasModel::leftPressed(QPointF point, int clickCount) {
    cursor_ = point;
    if (tool_ == QuickCaptureTool::colorPicker) {
        samplePixelColor(point);
        return PickColor{sampledHex_};
    }
    if (glimra::overlays::isFullScreenTool(tool_)) return TriggerPrimary{};
    if (tool_ == QuickCaptureTool::captureWindow) {
        updateHoverWindow(point);
        if (hovered_) return SelectWindow{*hovered_};
        return std::nullopt;
    }
    // Tested before the hit test, so a double-click just inside an edge triggers the capture
    // instead of starting a resize.
    if (clickCount == 2 && selection_.contains(point)) return TriggerPrimary{};
    drag_ = hitTestSelection(point);
    // Starting from zero size means a click without a drag is caught by the fallback in
    // leftReleased().
    if (drag_.kind == Kind::drawNew) selection_ = QRectF(point, QSizeF(0, 0));
    return std::nullopt;
}

bool CaptureCanvasModel::dragged(QPointF point, bool shift) {
    if (!glimra::usesSelectionRect(tool_)) return false;
    const qreal W = config_.viewSize.width();
    const qreal H = config_.viewSize.height();
    // Clamping lets a drag that leaves the view go on along its edge. std::clamp needs a view size
    // that is not negative.
    const QPointF p(std::clamp(point.x(), 0.0, W), std::clamp(point.y(), 0.0, H));
    cursor_ = p;
    // A copy, because the cases below assign selection_ while still reading the old edges.
    const QRectF s = selection_;
    // These limits keep the opposite edge fixed and the side at least 24: with the right edge at
    // 400, dragging the left one to 390 stops at 376.
    const qreal nx = std::min(p.x(), s.right() - kMinimumResize);
    const qreal ny = std::min(p.y(), s.bottom() - kMinimumResize);
    const qreal grownW = std::max(p.x() - s.left(), kMinimumResize);
    const qreal grownH = std::max(p.y() - s.top(), kMinimumResize);
    switch (drag_.kind) {
    case Kind::none: return false;
    case Kind::move:
        // drag_.point is the grab offset, so the grabbed spot stays under the pointer. The inner
        // max keeps the upper limit at 0 or more, so a selection larger than the view is held at
        // the origin.
        selection_.moveTo(std::min(std::max(p.x() - drag_.point.x(), 0.0), std::max(W - s.width(), 0.0)),
                          std::min(std::max(p.y() - drag_.point.y(), 0.0), std::max(H - s.height(), 0.0)));
        break;
    case Kind::drawNew: {
        const QPointF start = drag_.point;
        // Shift forces a square, whatever the preset.
        const auto ratio = shift ? std::optional<double>(1.0) : glimra::overlays::aspectRatio(aspectPreset_);
        if (!ratio) {
            selection_ = spanned(start, p);
            break;
        }
        const qreal dx = p.x() - start.x();
        const qreal dy = p.y() - start.y();
        // The larger demand sets the width, so the frame reaches the pointer on both axes. For
        // 16:9 from (100, 100) to (420, 200), the width is max(320, 177.8) = 320 and the height
        // 180, which puts the corner at (420, 280).
        const qreal width = std::max(std::abs(dx), std::abs(dy) * *ratio);
        const qreal height = width / *ratio;
        const QPointF corner(dx < 0 ? start.x() - width : start.x() + width,
                             dy < 0 ? start.y() - height : start.y() + height);
        // The ratio can push the corner past the clamped pointer and out of the view, so the
        // result is cut to the view.
        selection_ = spanned(start, corner).intersected(QRectF(0, 0, W, H));
        break;
    }
    case Kind::resizeLeft: selection_ = QRectF(nx, s.y(), s.right() - nx, s.height()); break;
    case Kind::resizeRight: selection_ = QRectF(s.x(), s.y(), grownW, s.height()); break;
    // With y upwards, moving the visual top changes only the height, while moving the bottom
    // shifts y and keeps bottom() fixed.
    case Kind::resizeTop: selection_ = QRectF(s.x(), s.y(), s.width(), grownH); break;
    case Kind::resizeBottom: selection_ = QRectF(s.x(), ny, s.width(), s.bottom() - ny); break;
    case Kind::resizeTopLeft: selection_ = QRectF(nx, s.y(), s.right() - nx, grownH); break;
    case Kind::resizeTopRight: selection_ = QRectF(s.x(), s.y(), grownW, grownH); break;
    case Kind::resizeBottomLeft: selection_ = QRectF(nx, ny, s.right() - nx, s.bottom() - ny); break;
    case Kind::resizeBottomRight: selection_ = QRectF(s.x(), ny, grownW, s.bottom() - ny); break;
    }
    return true;
}

bool CaptureCanvasModel::leftReleased(QPointF point) {
    // Has to be read before drag_ is reset. One side under 16 is enough, so a long thin stroke
    // also counts as a click.
    const bool fallback = drag_.kind == Kind::drawNew &&
                          (selection_.width() < kClickFallbackBelow || selection_.height() < kClickFallbackBelow);
    drag_ = {};
    if (!fallback) return false;
    const qreal W = config_.viewSize.width();
    const qreal H = config_.viewSize.height();
    // Centres a 360 × 240 frame on the release point: (700, 500) gives the origin (520, 380). The
    // margins are applied last, so they win over the far limits in a small view.
    selection_ = QRectF(std::max(std::min(point.x() - kFallbackWidth / 2, W - kFallbackWidth), kFallbackLeftMargin),
                        std::max(std::min(point.y() - kFallbackHeight / 2, H - kFallbackHeight), kFallbackBottomMargin),
                        kFallbackWidth, kFallbackHeight);
    return true;
}

bool CaptureCanvasModel::pointerMoved(QPointF point, bool alt) {
    cursor_ = point;
    rulerHeld_ = alt;
    // With a selection tool a plain move changes nothing that is drawn; the ruler does follow the
    // pointer.
    if (glimra::usesSelectionRect(tool_)) return rulerHeld_;
    if (glimra::overlays::isFullScreenTool(tool_)) return false;
    if (tool_ == QuickCaptureTool::colorPicker)
        samplePixelColor(point);
    else
        updateHoverWindow(point);
    return true;
}

bool CaptureCanvasModel::altChanged(bool alt) {
    const bool changed = alt != rulerHeld_;
    rulerHeld_ = alt;
    return changed;
}

void CaptureCanvasModel::setTool(QuickCaptureTool tool) {
    tool_ = tool;
    drag_ = {};
    // Needs the new tool in place: it highlights the window under a resting pointer at once, or
    // clears the highlight when another tool was chosen.
    updateHoverWindow(cursor_);
}

void CaptureCanvasModel::setAspectPreset(CaptureAspectPreset preset) {
    // Stored before the early return, so the preset also governs later drags when the selection is
    // not reshaped now.
    aspectPreset_ = preset;
    const auto ratio = glimra::overlays::aspectRatio(preset);
    if (!ratio || !glimra::usesSelectionRect(tool_)) return;
    const qreal r = *ratio;
    const qreal W = config_.viewSize.width();
    const qreal H = config_.viewSize.height();
    const QPointF centre = selection_.center();
    // The width leads and the height follows from the ratio. For 9:16 and a 600 × 400 selection in
    // a 1440 × 900 view, the height would be 1067; the limit is 900 - 140 = 760, so the frame
    // becomes 428 × 760.
    qreal width = std::max(selection_.width(), kPresetMinimumWidth);
    qreal height = std::round(width / r);
    const qreal maxW = std::max(W - 2 * kPresetSideMargin, kPresetMinimumWidth);
    const qreal maxH = std::max(H - (kPresetBottomMargin + kPresetTopMargin), kPresetMinimumWidth);
    if (height > maxH) {
        height = maxH;
        width = std::round(r * maxH);
    }
    // Runs after the height limit, because it can only shrink the frame further.
    if (width > maxW) {
        width = maxW;
        height = std::round(maxW / r);
    }
    // Keeps the old centre where the margins allow. Flooring the upper limit at the near margin
    // stops the range from inverting in a small view, and there the left and bottom margins win.
    const qreal x = std::min(std::max(std::round(centre.x() - width * 0.5), kPresetSideMargin),
                             std::max(W - width - kPresetSideMargin, kPresetSideMargin));
    const qreal y = std::min(std::max(std::round(centre.y() - height * 0.5), kPresetBottomMargin),
                             std::max(H - height - kPresetTopMargin, kPresetBottomMargin));
    selection_ = QRectF(x, y, width, height);
}

void CaptureCanvasModel::updateHoverWindow(std::optional<QPointF> point) {
    // Cleared first, so a pointer over no window leaves no stale highlight.
    hovered_.reset();
    if (tool_ != QuickCaptureTool::captureWindow || !point) return;
    // The first match wins, so the order of the list decides between overlapping windows.
    for (const auto& window : config_.windows)
        if (halfOpenContains(windowRectInView(window), *point)) {
            hovered_ = window;
            return;
        }
}

void CaptureCanvasModel::nudgeSelection(qreal dx, qreal dy) {
    if (!glimra::usesSelectionRect(tool_)) return;
    const qreal W = config_.viewSize.width();
    const qreal H = config_.viewSize.height();
    // Moves without resizing and stops at the view's edges: a step of 10 from x 4 to the left ends
    // at 0.
    selection_.moveTo(std::min(std::max(selection_.x() + dx, 0.0), std::max(W - selection_.width(), 0.0)),
                      std::min(std::max(selection_.y() + dy, 0.0), std::max(H - selection_.height(), 0.0)));
}

void CaptureCanvasModel::samplePixelColor(QPointF point) {
    if (!config_.sampler) return;
    // A failed sample keeps the previous colour and hex, and the two are replaced together so they
    // stay in step.
    if (const auto color = config_.sampler->colorAt(point)) {
        sampledColor_ = *color;
        sampledHex_ = glimra::overlays::hexText(*color);
    }
}

CaptureCanvasModel::DragAction CaptureCanvasModel::hitTestSelection(QPointF p) const {
    const QRectF& s = selection_;
    const qreal t = kHitTolerance;
    const bool nearLeft = std::abs(p.x() - s.left()) <= t;
    const bool nearRight = std::abs(p.x() - s.right()) <= t;
    const bool nearBottom = std::abs(p.y() - s.top()) <= t; // y up: top() is the lower edge
    const bool nearTop = std::abs(p.y() - s.bottom()) <= t;
    const bool withinX = s.left() - t <= p.x() && p.x() <= s.right() + t;
    const bool withinY = s.top() - t <= p.y() && p.y() <= s.bottom() + t;
    // Corners come before edges, since a point near a corner is near both of its edges. For a
    // selection from (100, 100) to (400, 300), the point (105, 295) grabs the top left corner, and
    // (105, 200) the left edge.
    if (nearLeft && nearTop) return {Kind::resizeTopLeft, {}};
    if (nearRight && nearTop) return {Kind::resizeTopRight, {}};
    if (nearLeft && nearBottom) return {Kind::resizeBottomLeft, {}};
    if (nearRight && nearBottom) return {Kind::resizeBottomRight, {}};
    // In a selection narrower than 22 points a pointer can be near both sides, and then the left
    // one wins.
    if (nearLeft && withinY) return {Kind::resizeLeft, {}};
    if (nearRight && withinY) return {Kind::resizeRight, {}};
    if (nearTop && withinX) return {Kind::resizeTop, {}};
    if (nearBottom && withinX) return {Kind::resizeBottom, {}};
    // Reached only by points more than 11 from all four edges, so this is the inner area.
    // topLeft() is the lower-left corner, the one that moveTo() sets in dragged().
    if (s.contains(p)) return {Kind::move, p - s.topLeft()};
    return {Kind::drawNew, p};
}

Qt::CursorShape CaptureCanvasModel::cursorFor(QPointF point) const {
    switch (hitTestSelection(point).kind) {
    case Kind::move: return Qt::OpenHandCursor;
    case Kind::resizeLeft:
    case Kind::resizeRight: return Qt::SizeHorCursor;
    case Kind::resizeTop:
    case Kind::resizeBottom: return Qt::SizeVerCursor;
    // Corner handles end up here too and show the same cross as drawing a new frame.
    default: return Qt::CrossCursor;
    }
}
