#pragma once
// A scheduler whose time moves only through advance(), for tests that run
// whole command chains without waiting. Same thread as the test.

#include <cstdint>
#include <vector>

#include "Platform/Async/Scheduler.hpp"
#include "support/fakes/FakeClock.hpp"

namespace testsupport {

class FakeScheduler final : public platform::Scheduler {
public:
    FakeScheduler() = default;
    ~FakeScheduler() override;
    FakeScheduler(const FakeScheduler&) = delete;
    FakeScheduler& operator=(const FakeScheduler&) = delete;

    platform::TimerHandle after(Duration delay, QObject* context, std::function<void()> fn) override;
    platform::TimerHandle every(Duration interval, QObject* context, std::function<void()> fn) override;

    // Moves the clock forward by `duration` and runs every callback that falls
    // due on the way, in due order (ties in the order they were scheduled),
    // also those scheduled meanwhile inside the window. While a callback runs
    // the clock reads its due time. Throws std::invalid_argument for a negative
    // duration and std::logic_error when called from inside a callback.
    void advance(Duration duration);

    // Callbacks still going to run.
    std::size_t pendingCount() const;
    FakeClock& clock() { return clock_; }

private:
    struct Entry {
        platform::Clock::SteadyTime due;
        std::uint64_t order;
        Duration interval; // zero for a one-shot
        std::shared_ptr<platform::detail::TimerState> state;
        std::function<void()> fn;
    };

    platform::TimerHandle add(Duration delay, Duration interval, QObject* context, std::function<void()> fn);

    FakeClock clock_;
    std::vector<Entry> entries_;
    std::uint64_t nextOrder_ = 0;
    bool advancing_ = false;
};

} // namespace testsupport
