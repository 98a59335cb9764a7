#pragma once
// Shows the scrolling-capture pill at the bottom of the screen holding the
// pointer, or clear of the captured area when that place lies over it, with
// the frame count and stitching state the view model sets. Its cancel button
// hides the pill before it tells the view model. GUI thread only.

#include "Glimra/Overlays/FloatingPanelHost.hpp"
#include "Glimra/Overlays/PillStates.hpp"
#include "GlimraViewModel/Ports/HUDPorts.hpp"

class ScrollingAssistPillView;

class ScrollingCaptureHUDController final : public ScrollingPillPort {
public:
    explicit ScrollingCaptureHUDController(platform::WindowSystem& windowSystem);
    ~ScrollingCaptureHUDController() override;

    void show(VeskLanguage language, std::optional<QRectF> area) override;
    void hide() override;
    void setCapturedCount(std::int64_t count) override;
    void setStitching(bool stitching) override;

    const ScrollingHUDState& state() const { return state_; }
    ScrollingAssistPillView* view() const;
    FloatingPanelHost& host() { return host_; }

private:
    void push();

    FloatingPanelHost host_;
    ScrollingHUDState state_;
};
