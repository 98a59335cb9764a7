// The fake scheduler's rules, which every view-model test relies on, and the
// scheduler interface's awaitable sleep running on it.

#include "support/fakes/FakeScheduler.hpp"

#include <memory>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>
#include <QObject>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testsupport::FakeScheduler;

// Gives each test a fresh scheduler and a log in which a callback is written as its name and the
// fake time it ran at, such as "a@100". Comparing the log checks order and time together.
class FakeSchedulerTest : public testing::Test {
protected:
    long long elapsedMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(scheduler.clock().steadyNow() - start).count();
    }
    platform::TimerHandle record(std::chrono::milliseconds delay, std::string name, QObject* context = nullptr) {
        return scheduler.after(delay, context,
                               [this, name] { log.push_back(name + "@" + std::to_string(elapsedMs())); });
    }

    FakeScheduler scheduler;
    // Must stay below the scheduler: members are initialised in the order of declaration, and this
    // one reads the scheduler's clock.
    platform::Clock::SteadyTime start = scheduler.clock().steadyNow();
    std::vector<std::string> log;
};

TEST_F(FakeSchedulerTest, RunsWhatFallsDueInDueOrderAtItsDueTime) {
    record(300ms, "c");
    record(100ms, "a");
    record(100ms, "b");
    // A delay of zero does not run inside the call; it waits for the next advance, even one by 0
    // ms. The negative delay below counts as due now and keeps its place after this one.
    record(0ms, "zero");
    record(-5ms, "negative");
    scheduler.after(250ms, nullptr, [this] {
        log.push_back("d@" + std::to_string(elapsedMs()));
        record(50ms, "d+50"); // due with "c", scheduled after it
        record(0ms, "d+0");   // due at once, inside the same advance
        record(2000ms, "d+2000");
    });

    struct Step {
        std::chrono::milliseconds advance;
        std::vector<std::string> ran;
    };
    // The fourth step moves from 100 to 300. It runs "d" at 250, then "d+0", which "d" has just
    // added for the same moment, then "c" and "d+50", both due at 300 and run in the order they
    // were scheduled. "d+2000" is due at 2250, which is 300 + 1000 + 950, the very end of the last
    // step.
    const Step steps[] = {
        {0ms, {"zero@0", "negative@0"}},
        {99ms, {}},
        {1ms, {"a@100", "b@100"}},
        {200ms, {"d@250", "d+0@250", "c@300", "d+50@300"}},
        {1000ms, {}},
        {950ms, {"d+2000@2250"}},
    };
    long long total = 0;
    for (const auto& step : steps) {
        log.clear();
        scheduler.advance(step.advance);
        total += step.advance.count();
        EXPECT_EQ(log, step.ran) << "advance by " << step.advance.count() << " ms";
        EXPECT_EQ(elapsedMs(), total) << "the clock ends at the window's end";
    }
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(FakeSchedulerTest, MovesWallAndSteadyTimeTogether) {
    const auto wall = scheduler.clock().wallNow();
    scheduler.advance(3600ms);
    // Both clocks must move by the same amount, so code under test may mix them.
    EXPECT_EQ(scheduler.clock().wallNow() - wall, 3600ms);
    EXPECT_EQ(elapsedMs(), 3600);
}

TEST_F(FakeSchedulerTest, CancelsBeforeFiringAndIgnoresCancelAfterIt) {
    auto early = record(100ms, "early");
    auto cancelled = record(200ms, "cancelled");
    auto kept = record(300ms, "kept");
    EXPECT_TRUE(cancelled.isPending());
    cancelled.cancel();
    // Cancelling twice is harmless, as is cancelling an empty handle or one that has fired.
    cancelled.cancel();
    EXPECT_FALSE(cancelled.isPending());

    scheduler.advance(150ms);
    EXPECT_FALSE(early.isPending()) << "fired";
    early.cancel(); // after firing: nothing happens
    platform::TimerHandle().cancel();
    EXPECT_TRUE(kept.isPending());

    scheduler.advance(1s);
    EXPECT_EQ(log, (std::vector<std::string>{"early@100", "kept@300"}));
}

TEST_F(FakeSchedulerTest, CancelsFromInsideAnotherCallbackOfTheSameAdvance) {
    // Declared ahead of the callback that captures it by reference and filled in afterwards. The
    // cancelling callback is scheduled first, so it runs first at 100 ms and must still stop the
    // second one, although both are already due.
    platform::TimerHandle victim;
    scheduler.after(100ms, nullptr, [&] { victim.cancel(); });
    victim = record(100ms, "victim"); // same due time, runs second
    scheduler.advance(100ms);
    EXPECT_TRUE(log.empty());
}

TEST_F(FakeSchedulerTest, DropsCallbacksWhoseContextIsDestroyed) {
    auto context = std::make_unique<QObject>();
    auto handle = record(100ms, "with context", context.get());
    record(100ms, "without");
    context.reset();
    // The handle knows at once that its context is gone; no advance is needed to find out.
    EXPECT_FALSE(handle.isPending());
    scheduler.advance(100ms);
    EXPECT_EQ(log, std::vector<std::string>{"without@100"});
}

TEST_F(FakeSchedulerTest, RepeatsUntilCancelled) {
    platform::TimerHandle ticker;
    int ticks = 0;
    ticker = scheduler.every(100ms, nullptr, [&] {
        log.push_back("tick@" + std::to_string(elapsedMs()));
        // The ticker is cancelled from inside its own callback, so the scheduler must not set up a
        // fourth tick once the callback returns.
        if (++ticks == 3) ticker.cancel();
    });
    scheduler.advance(250ms);
    EXPECT_EQ(log, (std::vector<std::string>{"tick@100", "tick@200"}));
    // This second would have room for ten ticks, from 300 to 1200; the first of them cancels the
    // rest.
    scheduler.advance(1s);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(ticker.isPending());
    // A repeat without a period is refused: its ticks would all be due at the same moment, and an
    // advance would find no end to them.
    EXPECT_THROW(scheduler.every(0ms, nullptr, [] {}), std::invalid_argument);
}

TEST_F(FakeSchedulerTest, RefusesNegativeAndNestedAdvances) {
    EXPECT_THROW(scheduler.advance(-1ms), std::invalid_argument);
    bool refused = false;
    scheduler.after(10ms, nullptr, [&] {
        try {
            // Called while the outer advance is still running its callbacks, which must be refused
            // and leave the outer one intact.
            scheduler.advance(10ms);
        } catch (const std::logic_error&) {
            refused = true;
        }
    });
    scheduler.advance(10ms);
    EXPECT_TRUE(refused);
    record(5ms, "after");
    scheduler.advance(5ms);
    // The time 15 is 10 + 5: the refused inner advance has added nothing to the clock.
    EXPECT_EQ(log, std::vector<std::string>{"after@15"}) << "usable again after the refusal";
}

// Takes the scheduler through its interface, so the same sleep code runs on the fake and on the
// real one.
QCoro::Task<> twoSleeps(platform::Scheduler& scheduler, int& resumed) {
    co_await scheduler.sleep(100ms);
    ++resumed;
    co_await scheduler.sleep(50ms);
    ++resumed;
}

TEST_F(FakeSchedulerTest, ResumesASleepingTaskExactlyOnceWhenItsTimeComes) {
    int resumed = 0;
    auto task = twoSleeps(scheduler, resumed);
    scheduler.advance(99ms);
    EXPECT_EQ(resumed, 0);
    scheduler.advance(1ms);
    EXPECT_EQ(resumed, 1);
    // The second sleep starts when the first ends, at 100, and is due at 150. Both steps are
    // resumed inside advance, so no event loop is needed.
    scheduler.advance(10s);
    EXPECT_EQ(resumed, 2);
    EXPECT_TRUE(task.isReady());
    scheduler.advance(10s);
    EXPECT_EQ(resumed, 2);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

} // namespace
