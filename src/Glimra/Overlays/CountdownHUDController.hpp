#pragma once
// Counts down before a timed capture or a recording on a pill centred on
// the screen holding the pointer; Esc ends it at once. The pill never takes
// the focus, so Escape is grabbed system-wide while it counts (and released
// after), keeping the key from the window the user works in. A newer
// countdown cancels a running one; a caller that goes away while waiting
// takes the pill down with it. GUI thread only.

#include <memory>

#include "Glimra/Overlays/FloatingPanelHost.hpp"
#include "Glimra/Overlays/PillStates.hpp"
#include "GlimraViewModel/Ports/CaptureOverlayPorts.hpp"
#include "Platform/Async/Scheduler.hpp"
#include "Platform/HotKeys/HotKeyBackend.hpp"

class CountdownPillView;

class CountdownHUDController final : public CountdownPort {
public:
    // Marks the Escape grab among the session's hot keys.
    static constexpr platform::HotKeyID kEscapeHotKey{0x47434E54, 1}; // "GCNT"

    CountdownHUDController(platform::WindowSystem& windowSystem, platform::Scheduler& scheduler,
                           platform::HotKeyBackend& keys);
    ~CountdownHUDController() override;

    QCoro::Task<bool> runCountdown(std::int64_t seconds, std::string label) override;
    // The Esc button: hides the pill and the waiting caller gets false at once.
    void cancel();

    const CountdownUIState& state() const { return state_; }
    bool isShown() const { return host_.isVisible(); }
    // Escape is held for this countdown (false when another client holds it:
    // then only the pill's own Escape and its button cancel).
    bool holdsEscape() const { return escapeHandler_ != 0; }
    FloatingPanelHost& host() { return host_; }

private:
    struct Run;
    void hidePill();
    void grabEscape();
    void releaseEscape();

    platform::Scheduler& scheduler_;
    platform::HotKeyBackend& keys_;
    platform::HotKeyBackend::HandlerToken escapeHandler_ = 0;
    platform::TimerHandle escapeCancel_;
    FloatingPanelHost host_;
    CountdownUIState state_;
    std::shared_ptr<Run> run_;
    CountdownPillView* view_ = nullptr;
};
