/*
 * Runs the countdown as a coroutine that shows the pill, then waits one second per number and
 * returns true at the end or false when cancelled. The pill's button, its own Escape, the grabbed
 * Escape key and a newer countdown all end in cancel(), which wakes the waiting coroutine. run_
 * names the current countdown, and cleanup compares against it so that an old one cannot take down
 * a newer pill.
 */
#include "Glimra/Overlays/CountdownHUDController.hpp"

#include <QCursor>

#include "Glimra/Overlays/CountdownPillView.hpp"
#include "Glimra/Overlays/OverlayPlacement.hpp"
#include "Platform/Async/OneShot.hpp"
#include "VeskKitUI/Panels/VeskDraggableFloatingPanel.hpp"

namespace {

constexpr std::chrono::seconds kTick{1};
// The Escape key's stored code, without modifiers.
constexpr std::uint32_t kEscapeKeyCode = 0x35;
constexpr std::uint32_t kNoModifiers = 0;

} // namespace

// One per countdown, shared by the coroutine and cancel(). A replaced coroutine still finds its
// own flag here after run_ has moved on.
struct CountdownHUDController::Run {
    bool cancelled = false;
    platform::OneShot<bool> tick; // true: a second passed; false: cancelled
};

CountdownHUDController::CountdownHUDController(platform::WindowSystem& windowSystem, platform::Scheduler& scheduler,
                                               platform::HotKeyBackend& keys)
    : scheduler_(scheduler), keys_(keys), host_(windowSystem) {
    host_.onEscapePressed = [this] { cancel(); };
}

CountdownHUDController::~CountdownHUDController() {
    // cancel() returns early when nothing is running, so the key is released separately.
    cancel();
    releaseEscape();
}

void CountdownHUDController::hidePill() {
    releaseEscape();
    view_ = nullptr;
    host_.hide();
}

void CountdownHUDController::grabEscape() {
    if (escapeHandler_ || !keys_.registerHotKey(kEscapeKeyCode, kNoModifiers, kEscapeHotKey)) return;
    escapeHandler_ = keys_.installPressHandler([this](platform::HotKeyID id) {
        if (!(id == kEscapeHotKey)) return platform::HotKeyBackend::kEventNotHandled;
        // Presses arrive inside the window system's event handling: cancel on the next turn.
        escapeCancel_.cancel();
        // cancel() ends by removing this very press handler, so it must not run from inside it.
        escapeCancel_ = scheduler_.after(std::chrono::nanoseconds(0), nullptr, [this] { cancel(); });
        return 0;
    });
}

void CountdownHUDController::releaseEscape() {
    // Drops a press still waiting for its turn, which could otherwise cancel the next countdown.
    escapeCancel_.cancel();
    if (!escapeHandler_) return;
    keys_.removePressHandler(std::exchange(escapeHandler_, 0));
    keys_.unregisterHotKey(kEscapeHotKey);
}

void CountdownHUDController::cancel() {
    if (!run_) return;
    // Clearing run_ first makes a nested cancel() return at once. The pill and the key grab are
    // gone before the wait is resolved.
    const auto run = std::exchange(run_, nullptr);
    run->cancelled = true;
    hidePill();
    run->tick.resolve(false);
}

QCoro::Task<bool> CountdownHUDController::runCountdown(std::int64_t seconds, std::string label) {
    if (seconds < 1) co_return true;
    cancel();
    auto run = std::make_shared<Run>();
    run_ = run;
    state_ = {seconds, std::move(label)};

    view_ = new CountdownPillView(state_);
    view_->onCancel = [this] { cancel(); };
    std::optional<std::size_t> primary;
    const auto screens = glimra::overlays::currentScreens(&primary);
    host_.show(view_, glimra::overlays::pillSize(glimra::overlays::PillKind::countdown),
               glimra::overlays::pillOrigin(glimra::overlays::PillKind::countdown, screens, primary, QCursor::pos()),
               platform::WindowLevel::overlay, view_->cornerRadius());
    if (auto* panel = host_.panel()) panel->setWindowTitle(QStringLiteral("Glimra Countdown"));
    grabEscape();

    // A caller that is destroyed mid-count must not leave the pill up.
    struct Leaving {
        CountdownHUDController* self;
        std::shared_ptr<Run> run;
        ~Leaving() {
            // Runs on every way out, before the caller resumes. After cancel() or a replacement
            // run_ no longer matches, and nothing is hidden twice.
            if (self->run_ == run) {
                self->run_ = nullptr;
                self->hidePill();
            }
        }
    } leaving{this, run};

    // For 3 seconds the pill shows 3, 2 and 1 for a second each, and never 0.
    for (std::int64_t n = seconds; n >= 1; --n) {
        if (run->cancelled) co_return false;
        state_.remainingSeconds = n;
        if (view_) view_->setState(state_);
        // Each second needs a fresh one-shot. It is kept in run so that cancel() can end the wait
        // with false before the timer ends it with true.
        run->tick = platform::OneShot<bool>();
        platform::OneShot<bool> tick = run->tick;
        platform::TimerHandle timer = scheduler_.after(kTick, nullptr, [tick]() mutable { tick.resolve(true); });
        const bool passed = co_await tick;
        // After a cancel the timer for this second is still pending and is stopped here.
        timer.cancel();
        if (!passed) co_return false;
    }
    if (run->cancelled) co_return false;
    co_return true;
}
