// The real scheduler on QTimer: order, cancellation, contexts, sleep.

#include "Platform/Async/QtScheduler.hpp"

#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QThread>
#include <gtest/gtest.h>

#include "support/EventLoopWait.hpp"

namespace {

using namespace std::chrono_literals;
using testsupport::processEventsUntil;

TEST(QtScheduler, FiresInDueOrderAndHonoursCancelAndContext) {
    platform::QtScheduler scheduler;
    std::vector<std::string> log;
    auto context = std::make_unique<QObject>();
    // The longest delay is scheduled first, so the order in the log can come only from the due
    // times.
    scheduler.after(30ms, nullptr, [&] { log.push_back("last"); });
    scheduler.after(1ms, nullptr, [&] { log.push_back("first"); });
    auto cancelled = scheduler.after(5ms, nullptr, [&] { log.push_back("cancelled"); });
    auto orphan = scheduler.after(5ms, context.get(), [&] { log.push_back("orphan"); });
    int ticks = 0;
    platform::TimerHandle ticker;
    ticker = scheduler.every(2ms, nullptr, [&] {
        if (++ticks == 3) ticker.cancel();
    });
    // No event loop has run yet, so neither 5 ms timer can have fired before it is cancelled or
    // loses its context.
    cancelled.cancel();
    context.reset();
    EXPECT_FALSE(orphan.isPending());

    ASSERT_TRUE(processEventsUntil([&] { return log.size() >= 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "last"}));
    // Three ticks of 2 ms are long over by the time the 30 ms callback ends the wait, and the
    // ticker stopped itself at the third.
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(ticker.isPending());
    cancelled.cancel();
}

TEST(QtScheduler, DestroyingTheSchedulerEndsItsTimers) {
    platform::TimerHandle handle;
    {
        platform::QtScheduler scheduler;
        // An hour is far longer than the test, so the handle can stop pending only because the
        // scheduler went away.
        handle = scheduler.after(1h, nullptr, [] {});
        EXPECT_TRUE(handle.isPending());
    }
    EXPECT_FALSE(handle.isPending());
    // The handle outlives its scheduler, and cancelling it then must do nothing.
    handle.cancel();
}

TEST(QtScheduler, SleepResumesOnTheGUIThread) {
    platform::QtScheduler scheduler;
    QThread* resumedOn = nullptr;
    auto task = [](platform::Scheduler& s, QThread*& on) -> QCoro::Task<> {
        co_await s.sleep(1ms);
        on = QThread::currentThread();
    }(scheduler, resumedOn);
    ASSERT_TRUE(processEventsUntil([&] { return task.isReady(); }));
    // The timer fires in this thread's event loop, and the sleeping task goes on there.
    EXPECT_EQ(resumedOn, qApp->thread());
}

} // namespace
