#include "Glimra/Overlays/RecordingControlHUDController.hpp"

#include <QCursor>

#include "Glimra/Overlays/OverlayPlacement.hpp"
#include "Glimra/Overlays/RecordingControlPillView.hpp"

using glimra::overlays::PillKind;

RecordingControlHUDController::RecordingControlHUDController(platform::WindowSystem& windowSystem)
    : host_(windowSystem) {}

RecordingControlHUDController::~RecordingControlHUDController() = default;

RecordingControlPillView* RecordingControlHUDController::view() const {
    return dynamic_cast<RecordingControlPillView*>(host_.content());
}

void RecordingControlHUDController::show(VeskLanguage language) {
    state_ = RecordingHUDState{};
    state_.language = language;
    auto* view = new RecordingControlPillView(state_);
    view->onTogglePause = [this] {
        if (onTogglePause) onTogglePause();
    };
    view->onDropZoomBookmark = [this] {
        if (onDropZoomBookmark) onDropZoomBookmark();
    };
    view->onStop = [this] {
        if (onStop) onStop();
    };
    std::optional<std::size_t> primary;
    const auto screens = glimra::overlays::currentScreens(&primary);
    host_.show(view, glimra::overlays::pillSize(PillKind::recording),
               glimra::overlays::pillOrigin(PillKind::recording, screens, primary, QCursor::pos()),
               platform::WindowLevel::floating);
}

void RecordingControlHUDController::hide() { host_.hide(); }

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
