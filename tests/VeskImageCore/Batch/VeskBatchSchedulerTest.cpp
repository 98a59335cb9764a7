// Worker limits, memory admission and reporting order of batch items.

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "VeskImageCore/Batch/VeskBatchScheduler.hpp"

namespace {

constexpr auto kMostAwaited = std::chrono::seconds(2);

struct Observed {
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    std::vector<std::size_t> reported;
    bool reportedOnCaller = true;
};

// Each item runs for `duration`; with `awaitRunning`, first until that many
// run at once (or a while has passed), so a loaded machine that starts the
// workers late still shows how many the scheduler lets run together.
void runBatch(std::size_t count, VeskBatchLimits limits, std::uint64_t perItem, Observed& seen,
              std::chrono::milliseconds (*duration)(std::size_t), int awaitRunning = 0) {
    const auto caller = std::this_thread::get_id();
    VeskBatchScheduler::run(
        count, limits, [perItem](std::size_t) { return perItem; },
        [&](std::size_t index) {
            const int now = ++seen.running;
            int peak = seen.peak.load();
            while (now > peak && !seen.peak.compare_exchange_weak(peak, now)) {
            }
            const auto until = std::chrono::steady_clock::now() + kMostAwaited;
            while (seen.peak.load() < awaitRunning && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(duration(index));
            --seen.running;
        },
        [&](std::size_t index) {
            seen.reportedOnCaller &= std::this_thread::get_id() == caller;
            seen.reported.push_back(index);
        });
}

std::chrono::milliseconds even(std::size_t) { return std::chrono::milliseconds(15); }

TEST(VeskBatchScheduler, NeverRunsMoreThanTheCapOrTheMemoryBudgetAllows) {
    struct Case {
        int cap;
        std::uint64_t budget, perItem;
        int peak;
    };
    const Case cases[] = {
        {3, 0, 0, 3},
        {1, 0, 0, 1},
        {4, 1000, 400, 2},  // the budget holds two
        {4, 1000, 5000, 1}, // larger than the budget: one at a time, still run
    };
    for (const auto& c : cases) {
        Observed seen;
        runBatch(10, {c.cap, c.budget}, c.perItem, seen, even, c.peak);
        EXPECT_EQ(seen.peak.load(), c.peak) << "cap " << c.cap << ", budget " << c.budget;
        EXPECT_EQ(seen.reported.size(), 10u) << "cap " << c.cap;
        EXPECT_TRUE(seen.reportedOnCaller);
    }
}

TEST(VeskBatchScheduler, ReportsInCompletionOrderAndStartsInInputOrder) {
    Observed seen;
    // Item 0 takes longest: with two workers it is reported after 1 and 2.
    runBatch(4, {2, 0}, 0, seen, [](std::size_t index) { return std::chrono::milliseconds(index == 0 ? 120 : 10); });
    EXPECT_EQ(seen.reported, (std::vector<std::size_t>{1, 2, 3, 0}));
    Observed empty;
    runBatch(0, {4, 0}, 0, empty, even);
    EXPECT_TRUE(empty.reported.empty());
}

TEST(VeskBatchScheduler, CapsAtTheProcessorsAndAtLeastOne) {
    const int processors = VeskBatchScheduler::capFor(1 << 20);
    EXPECT_GE(processors, 1);
    EXPECT_EQ(VeskBatchScheduler::capFor(0), 1);
    EXPECT_EQ(VeskBatchScheduler::capFor(-3), 1);
    EXPECT_EQ(VeskBatchScheduler::capFor(1), 1);
    EXPECT_EQ(VeskBatchScheduler::capFor(processors + 4), processors);
}

} // namespace

namespace {

TEST(VeskBatchScheduler, FinishesEveryItemBeforeAReportsErrorLeaves) {
    std::atomic<int> worked{0};
    int reports = 0;
    EXPECT_THROW(VeskBatchScheduler::run(
                     6, {2, 0}, {}, [&](std::size_t) { ++worked; },
                     [&](std::size_t) {
                         ++reports;
                         throw std::runtime_error("report failed");
                     }),
                 std::runtime_error);
    EXPECT_EQ(worked.load(), 6);
    EXPECT_EQ(reports, 1);
}

} // namespace
