#pragma once
// A clock that moves only when told: both readings advance together.

#include <chrono>

#include "Platform/Async/Clock.hpp"

namespace testsupport {

class FakeClock final : public platform::Clock {
public:
    // 2024-01-01T00:00:00Z on the wall; an arbitrary fixed steady reading.
    static constexpr std::chrono::seconds kStartWall{1704067200};
    static constexpr std::chrono::seconds kStartSteady{1000};

    SteadyTime steadyNow() const override { return steady_; }
    WallTime wallNow() const override { return wall_; }

    void advance(std::chrono::nanoseconds duration) {
        steady_ += duration;
        wall_ += std::chrono::duration_cast<WallTime::duration>(duration);
    }
    // Moves the wall clock alone, as a user changing the date would.
    void setWallNow(WallTime wall) { wall_ = wall; }

private:
    SteadyTime steady_{kStartSteady};
    WallTime wall_{kStartWall};
};

} // namespace testsupport
