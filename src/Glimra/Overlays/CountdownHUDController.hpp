#pragma once
// Counts down before a timed capture or a recording on a pill centred on
// the screen holding the pointer; Esc in the pill ends it at once. A newer
// countdown cancels a running one; a caller that goes away while waiting
// takes the pill down with it. GUI thread only.

#include <memory>

#include "Glimra/Overlays/FloatingPanelHost.hpp"
#include "Glimra/Overlays/PillStates.hpp"
#include "GlimraViewModel/Ports/CaptureOverlayPorts.hpp"
#include "Platform/Async/Scheduler.hpp"

class CountdownPillView;

class CountdownHUDController final : public CountdownPort {
public:
    CountdownHUDController(platform::WindowSystem& windowSystem, platform::Scheduler& scheduler);
    ~CountdownHUDController() override;

    QCoro::Task<bool> runCountdown(std::int64_t seconds, std::string label) override;
    // The Esc button: hides the pill and the waiting caller gets false at once.
    void cancel();

    const CountdownUIState& state() const { return state_; }
    bool isShown() const { return host_.isVisible(); }
    FloatingPanelHost& host() { return host_; }

private:
    struct Run;
    void hidePill();

    platform::Scheduler& scheduler_;
    FloatingPanelHost host_;
    CountdownUIState state_;
    std::shared_ptr<Run> run_;
    CountdownPillView* view_ = nullptr;
};
