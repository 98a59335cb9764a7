#pragma once
// Shows the recording pill at the bottom of the screen holding the pointer,
// or elsewhere when that place is in the recording, outlines a recorded
// area, and passes the view model's clock, level, pause and focus-point
// count down to the pill; its buttons call the callbacks the view model
// filled. The pill has no Escape action and Stop does not hide it. GUI
// thread only.

#include "Glimra/Overlays/FloatingPanelHost.hpp"
#include "Glimra/Overlays/PillStates.hpp"
#include "Glimra/Overlays/RecordingAreaOutline.hpp"
#include "GlimraViewModel/Ports/HUDPorts.hpp"

class RecordingControlPillView;

class RecordingControlHUDController final : public RecordingPillPort {
public:
    explicit RecordingControlHUDController(platform::WindowSystem& windowSystem);
    ~RecordingControlHUDController() override;

    bool show(VeskLanguage language, std::optional<RecordedArea> area) override;
    void hide() override;
    void setElapsedSeconds(double seconds) override;
    void setAudioLevel(float level) override;
    void setPaused(bool paused) override;
    void setZoomBookmarkCount(std::int64_t count) override;

    const RecordingHUDState& state() const { return state_; }
    RecordingControlPillView* view() const;
    FloatingPanelHost& host() { return host_; }
    const RecordingAreaOutline& outline() const { return outline_; }

private:
    void push();

    FloatingPanelHost host_;
    RecordingAreaOutline outline_;
    RecordingHUDState state_;
};
