/*
 * Sums elapsed recording time from steady-clock differences between scheduler ticks rather than by
 * counting ticks, so one that comes 0.5 s after the last adds 0.5, not 0.2.
 */
#include "GlimraViewModel/Recording/RecordingClock.hpp"

#include <chrono>

namespace {

constexpr std::chrono::milliseconds kTickInterval{200};

} // namespace

RecordingClock::RecordingClock(platform::Scheduler& scheduler, const platform::Clock& clock, QObject* context,
                               std::function<State()> state, std::function<void(double)> publish)
    : scheduler_(scheduler), clock_(clock), context_(context), state_(std::move(state)), publish_(std::move(publish)) {}

RecordingClock::~RecordingClock() { timer_.cancel(); }

void RecordingClock::start() {
    timer_.cancel();
    elapsed_ = 0;
    lastTick_ = clock_.steadyNow();
    timer_ = scheduler_.every(kTickInterval, context_, [this] { tick(); });
}

void RecordingClock::stop() { timer_.cancel(); }

void RecordingClock::markToggled() { lastTick_ = clock_.steadyNow(); }

void RecordingClock::tick() {
    const State state = state_();
    if (!state.recording) return;
    const auto now = clock_.steadyNow();
    if (!state.paused && lastTick_) {
        elapsed_ += std::chrono::duration<double>(now - *lastTick_).count();
        publish_(elapsed_);
    }
    // Moves on while paused too, so the first tick after a resume adds only its own interval and
    // not the whole pause.
    lastTick_ = now;
}
