/*
 * Ties the recording pill and the area outline to one state. show() resets that state, decides
 * where the pill may stand and builds a new view; the setters then change one field each and push
 * the whole state to the view. A value set before show() is lost in the reset, so the setters
 * belong after it.
 */
#include "Glimra/Overlays/RecordingControlHUDController.hpp"

#include <QCursor>

#include "VeskKitUI/Panels/VeskDraggableFloatingPanel.hpp"

#include "Glimra/Overlays/OverlayPlacement.hpp"
#include "Glimra/Overlays/RecordingControlPillView.hpp"
#include "Glimra/Overlays/RecordingStagePlacement.hpp"

using glimra::overlays::PillKind;

RecordingControlHUDController::RecordingControlHUDController(platform::WindowSystem& windowSystem)
    : host_(windowSystem), outline_(windowSystem) {}

RecordingControlHUDController::~RecordingControlHUDController() = default;

// Null when the host has no content or holds some other widget, so callers must check.
RecordingControlPillView* RecordingControlHUDController::view() const {
    return dynamic_cast<RecordingControlPillView*>(host_.content());
}

bool RecordingControlHUDController::show(VeskLanguage language, std::optional<RecordedArea> area) {
    state_ = RecordingHUDState{};
    state_.language = language;
    std::optional<std::size_t> primary;
    const auto screens = glimra::overlays::currentScreens(&primary);
    std::optional<QRect> covered;
    // Rounds outwards to whole points, so no part of the area is left out: from x = 10.4 to 109.6
    // becomes 10 to 110.
    if (area) covered = area->frame.toAlignedRect();
    if (area && area->outlined)
        outline_.show(*covered);
    else
        outline_.hide();
    // The covered area is passed even if it is not outlined, since the pill must stay out of it
    // either way.
    const auto origin = glimra::overlays::recordingPillOrigin(screens, primary, QCursor::pos(), covered);
    if (covered && !origin) {
        // No place outside the picture: the tray menu and the hot key still
        // pause and stop the recording.
        host_.hide();
        // Only the pill is given up; an outline shown above stays until hide().
        return false;
    }
    auto* view = new RecordingControlPillView(state_);
    // The view's callbacks look up the controller's own at click time, so those may be filled or
    // changed while the pill is shown.
    view->onTogglePause = [this] {
        if (onTogglePause) onTogglePause();
    };
    view->onDropZoomBookmark = [this] {
        if (onDropZoomBookmark) onDropZoomBookmark();
    };
    view->onStop = [this] {
        if (onStop) onStop();
    };
    host_.show(view, glimra::overlays::pillSize(PillKind::recording), origin, platform::WindowLevel::floating,
               view->cornerRadius());
    if (auto* panel = host_.panel()) panel->setWindowTitle(QStringLiteral("Glimra Recording"));
    return true;
}

void RecordingControlHUDController::hide() {
    host_.hide();
    outline_.hide();
}

// Without a view the state is still updated but nothing is drawn.
void RecordingControlHUDController::push() {
    if (auto* v = view()) v->setState(state_);
}

void RecordingControlHUDController::setElapsedSeconds(double seconds) {
    state_.elapsedSeconds = seconds;
    push();
}

void RecordingControlHUDController::setAudioLevel(float level) {
    state_.audioLevel = level;
    push();
}

void RecordingControlHUDController::setPaused(bool paused) {
    state_.isPaused = paused;
    push();
}

void RecordingControlHUDController::setZoomBookmarkCount(std::int64_t count) {
    state_.zoomBookmarkCount = count;
    push();
}
