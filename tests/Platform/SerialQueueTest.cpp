/*
 * Checks that queued tasks run one after another on a separate thread, that a synchronous call
 * hands its result or exception back to the caller, and that destroying the queue finishes what is
 * pending.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "Platform/SerialQueue.hpp"

TEST(SerialQueue, RunsTasksInOrderOnItsOwnThread) {
    std::vector<int> order;
    std::thread::id worker;
    {
        platform::SerialQueue queue("test.queue");
        for (int i = 0; i < 50; ++i) queue.async([&order, i] { order.push_back(i); });
        worker = queue.sync([] { return std::this_thread::get_id(); });
        EXPECT_NE(worker, std::this_thread::get_id());
        // Nobody waits for this task, so its exception is dropped, and the task queued after it
        // must still run.
        queue.async([] { throw std::runtime_error("ignored"); });
        queue.async([&order] { order.push_back(50); });
    } // the destructor drains the queue
    // Reading order without a lock is fine here because the worker has ended with the queue.
    ASSERT_EQ(order.size(), 51u);
    for (int i = 0; i <= 50; ++i) EXPECT_EQ(order[i], i);
}

TEST(SerialQueue, SyncReturnsValuesAndExceptions) {
    platform::SerialQueue queue("test.sync");
    EXPECT_EQ(queue.sync([] { return 42; }), 42);
    EXPECT_THROW(queue.sync([]() -> int { throw std::logic_error("x"); }), std::logic_error);
}
