/*
 * Moves a RecordingClock by hand on a fake scheduler and compares its reading with what it
 * published. ClockRig holds the state that the clock asks for through a callback, so a test
 * changes that state first and then calls markToggled() or lets ticks run.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "GlimraViewModel/Recording/RecordingClock.hpp"
#include "support/fakes/FakeScheduler.hpp"

using namespace std::chrono_literals;

namespace {

// The clock is declared last because it is built from the members above it; both its callbacks
// capture the rig's address, so a rig must stay where it was built.
struct ClockRig {
    testsupport::FakeScheduler scheduler;
    QObject context;
    RecordingClock::State state{true, false};
    std::vector<double> published;
    RecordingClock clock{scheduler, scheduler.clock(), &context, [this] { return state; },
                         [this](double elapsed) { published.push_back(elapsed); }};
};

TEST(RecordingClock, LeavesPausedTimeOut) {
    ClockRig rig;
    rig.clock.start();
    rig.scheduler.advance(2s);
    EXPECT_NEAR(rig.clock.elapsedSeconds(), 2.0, 1e-9);

    rig.state.paused = true;
    rig.clock.markToggled();
    rig.scheduler.advance(10s);
    EXPECT_NEAR(rig.clock.elapsedSeconds(), 2.0, 1e-9);

    rig.scheduler.advance(100ms); // resumed between two ticks
    rig.state.paused = false;
    rig.clock.markToggled();
    rig.scheduler.advance(1s);
    // The pause ended at 12.1 s and it is now 13.1 s, yet 2.9 is expected and not 3.0: the reading
    // matches the last published value, which fits a last tick at 13.0 s.
    EXPECT_NEAR(rig.clock.elapsedSeconds(), 2.9, 1e-9);
    EXPECT_NEAR(rig.published.back(), 2.9, 1e-9);
}

TEST(RecordingClock, ATickAfterTheRecordingStoppedChangesNothing) {
    ClockRig rig;
    rig.clock.start();
    rig.scheduler.advance(1s);
    const auto count = rig.published.size();
    rig.state.recording = false;
    rig.scheduler.advance(400ms); // ticks still queued
    rig.clock.tick();
    EXPECT_EQ(rig.published.size(), count);
    EXPECT_NEAR(rig.clock.elapsedSeconds(), 1.0, 1e-9);

    rig.clock.stop();
    EXPECT_EQ(rig.scheduler.pendingCount(), 0u);
}

TEST(RecordingClock, CountsTheSteadyClockNotTheWallClock) {
    ClockRig rig;
    rig.clock.start();
    rig.scheduler.advance(1s);
    rig.scheduler.clock().setWallNow(rig.scheduler.clock().wallNow() - std::chrono::hours(3));
    rig.scheduler.advance(1s);
    EXPECT_NEAR(rig.clock.elapsedSeconds(), 2.0, 1e-9);
}

} // namespace
