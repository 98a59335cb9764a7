#pragma once
// The clock of a running recording: ticks every 0.2 s on the scheduler and
// adds the steady time since the last tick while the recording is neither
// paused nor stopped. GUI thread only.

#include <functional>
#include <optional>

#include <QObject>

#include "Platform/Async/Clock.hpp"
#include "Platform/Async/Scheduler.hpp"

class RecordingClock {
public:
    struct State {
        bool recording = false;
        bool paused = false;
    };

    // `state` is read at each tick; `publish` receives the new elapsed seconds.
    // Ticks stop when `context` goes away.
    RecordingClock(platform::Scheduler& scheduler, const platform::Clock& clock, QObject* context,
                   std::function<State()> state, std::function<void(double)> publish);
    ~RecordingClock();

    // Elapsed 0, last tick now, ticking from now on.
    void start();
    void stop();
    // A pause or resume: the time up to now is not counted again.
    void markToggled();
    void tick();

    double elapsedSeconds() const { return elapsed_; }

private:
    platform::Scheduler& scheduler_;
    const platform::Clock& clock_;
    QObject* context_;
    std::function<State()> state_;
    std::function<void(double)> publish_;
    platform::TimerHandle timer_;
    std::optional<platform::Clock::SteadyTime> lastTick_;
    double elapsed_ = 0;
};
