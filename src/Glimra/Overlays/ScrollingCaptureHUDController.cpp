/*
 * Keeps the pill's state and hands it to the view inside a floating panel. show() starts a fresh
 * state, builds the view and places it; the setters change the state and push it to the view if
 * there is one. The view's callbacks are relayed through this object, which must outlive them
 * because they capture it.
 */
#include "Glimra/Overlays/ScrollingCaptureHUDController.hpp"

#include <QCursor>

#include "VeskKitUI/Panels/VeskDraggableFloatingPanel.hpp"

#include "Glimra/Overlays/OverlayPlacement.hpp"
#include "Glimra/Overlays/RecordingStagePlacement.hpp"
#include "Glimra/Overlays/ScrollingAssistPillView.hpp"

using glimra::overlays::PillKind;

ScrollingCaptureHUDController::ScrollingCaptureHUDController(platform::WindowSystem& windowSystem)
    : host_(windowSystem) {}

ScrollingCaptureHUDController::~ScrollingCaptureHUDController() = default;

ScrollingAssistPillView* ScrollingCaptureHUDController::view() const {
    // Null when the host holds no pill, which push() relies on.
    return dynamic_cast<ScrollingAssistPillView*>(host_.content());
}

void ScrollingCaptureHUDController::show(VeskLanguage language, std::optional<QRectF> area) {
    // Counting starts at 1, so the stitch button stays disabled until a second frame is reported.
    state_ = ScrollingHUDState{1, false, language};
    auto* view = new ScrollingAssistPillView(state_);
    view->onCaptureNext = [this] {
        if (onCaptureNextFrame) onCaptureNextFrame();
    };
    view->onFinish = [this] {
        if (onFinishAndStitch) onFinishAndStitch();
    };
    view->onCancel = [this] {
        hide();
        if (onCancel) onCancel();
    };
    std::optional<std::size_t> primary;
    const auto screens = glimra::overlays::currentScreens(&primary);
    std::optional<QRect> covered;
    // Rounds outward so that the whole area counts as covered: a span from 10.4 to 20.2 becomes 10
    // to 21.
    if (area) covered = area->toAlignedRect();
    host_.show(view, glimra::overlays::pillSize(PillKind::scrolling),
               glimra::overlays::scrollingPillOrigin(screens, primary, QCursor::pos(), covered),
               platform::WindowLevel::floating, view->cornerRadius());
    if (auto* panel = host_.panel()) panel->setWindowTitle(QStringLiteral("Glimra Scrolling Capture"));
}

void ScrollingCaptureHUDController::hide() { host_.hide(); }

void ScrollingCaptureHUDController::push() {
    // With no pill the new value is just stored, and the next show() overwrites it.
    if (auto* v = view()) v->setState(state_);
}

void ScrollingCaptureHUDController::setCapturedCount(std::int64_t count) {
    state_.capturedCount = count;
    push();
}

void ScrollingCaptureHUDController::setStitching(bool stitching) {
    state_.isStitching = stitching;
    push();
}
