// One-shot results, pool work resumed on the GUI thread, and detached tasks
// whose failures are logged.

#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Async/OneShot.hpp"
#include "Platform/Async/RunOnPool.hpp"

#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include "support/EventLoopWait.hpp"

namespace {

using testsupport::processEventsUntil;

// The shot is taken by value, yet resolving the caller's object resumes this task: copies share
// one state. The vector is held by reference and must outlive the task.
QCoro::Task<> awaitInto(platform::OneShot<int> shot, std::vector<int>& seen) { seen.push_back(co_await shot); }

TEST(OneShot, TheFirstResolveWinsAndResumesEveryWaiterOnce) {
    platform::OneShot<int> shot;
    std::vector<int> seen;
    auto first = awaitInto(shot, seen);
    auto second = awaitInto(shot, seen);
    // Both tasks have already started and run as far as their co_await; nothing is recorded until
    // there is a value.
    EXPECT_TRUE(seen.empty());

    EXPECT_TRUE(shot.resolve(7));
    EXPECT_EQ(seen, (std::vector<int>{7, 7})) << "both resumed inside resolve";
    // The return value tells whether this call was the one that set the result.
    EXPECT_FALSE(shot.resolve(8));
    EXPECT_EQ(seen, (std::vector<int>{7, 7})) << "no second resume";

    auto late = awaitInto(shot, seen);
    EXPECT_EQ(seen, (std::vector<int>{7, 7, 7})) << "a late waiter gets the first value at once";
    EXPECT_TRUE(first.isReady() && second.isReady() && late.isReady());
}

TEST(OneShot, AResolveFromInsideAResumedWaiterIsIgnored) {
    platform::OneShot<std::string> shot;
    // Starts as true so that a false at the end proves two things: the waiter was resumed, and its
    // own resolve was turned down.
    bool secondCounted = true;
    // The lambda captures nothing and gets its state as parameters. Captures would live in the
    // lambda object, which is gone after this statement, while parameters are kept in the
    // coroutine's frame across the suspension. The other coroutine lambdas here follow the same
    // rule.
    auto waiter = [](platform::OneShot<std::string> s, bool& counted) -> QCoro::Task<> {
        co_await s;
        counted = s.resolve("again");
    }(shot, secondCounted);
    shot.resolve("once");
    EXPECT_FALSE(secondCounted);
    EXPECT_EQ(shot.value(), "once");
}

// A type of its own, so that catching it shows the exception kept its exact type on the way from
// the pool.
struct DiskFull : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST(RunOnPool, ReturnsTheResultOnTheGUIThread) {
    QThread* worker = nullptr;
    QThread* resumedOn = nullptr;
    int result = 0;
    auto task = [](QThread*& worker, QThread*& resumedOn, int& result) -> QCoro::Task<> {
        result = co_await platform::runOnPool([&worker] {
            worker = QThread::currentThread();
            return 6 * 7;
        });
        resumedOn = QThread::currentThread();
    }(worker, resumedOn, result);
    // The task is resumed through this thread's event loop, so the loop has to run here; blocking
    // the thread would keep the task from ending.
    ASSERT_TRUE(processEventsUntil([&] { return task.isReady(); }));
    EXPECT_EQ(result, 42);
    EXPECT_NE(worker, qApp->thread());
    EXPECT_EQ(resumedOn, qApp->thread());
}

TEST(RunOnPool, RethrowsTheFunctionsExceptionAtTheAwait) {
    std::string caught;
    auto task = [](std::string& caught) -> QCoro::Task<> {
        try {
            co_await platform::runOnPool([]() -> int { throw DiskFull("disk full"); });
            caught = "nothing";
        } catch (const DiskFull& error) {
            caught = error.what();
        }
        try {
            // A thrown int has no base class in common with std::exception, so it gets through
            // only if the exception is carried over whatever its type.
            co_await platform::runOnPool([] { throw 17; });
        } catch (int code) {
            caught += " " + std::to_string(code);
        }
    }(caught);
    ASSERT_TRUE(processEventsUntil([&] { return task.isReady(); }));
    EXPECT_EQ(caught, "disk full 17") << "type and payload kept";
}

TEST(RunOnPool, DropsTheResultWhenTheReceiverIsDestroyedMeanwhile) {
    auto receiver = std::make_unique<QObject>();
    std::promise<void> release;
    auto released = release.get_future().share();
    bool resultUsed = false;
    bool ended = false;
    auto task = [](QObject* receiver, std::shared_future<void> released, bool& used, bool& ended) -> QCoro::Task<> {
        try {
            // The function waits on the shared future, which keeps it from finishing on the pool
            // before the receiver is gone.
            const int value = co_await platform::runOnPool(receiver, [released] {
                released.wait();
                return 1;
            });
            used = value == 1;
        } catch (const platform::ReceiverGone&) {
        }
        ended = true;
    }(receiver.get(), released, resultUsed, ended);

    // The order matters: the receiver is destroyed first and the function released after it, so
    // the result surely arrives too late. Swapped, the test would depend on timing.
    receiver.reset();
    release.set_value();
    ASSERT_TRUE(processEventsUntil([&] { return ended; }));
    EXPECT_FALSE(resultUsed);
    (void)task;
}

TEST(RunOnPool, DeliversToALiveReceiver) {
    QObject receiver;
    bool done = false;
    auto task = [](QObject* receiver, bool& done) -> QCoro::Task<> {
        // A function without a result can be awaited with a receiver too.
        co_await platform::runOnPool(receiver, [] {});
        done = true;
    }(&receiver, done);
    ASSERT_TRUE(processEventsUntil([&] { return task.isReady(); }));
    EXPECT_TRUE(done);
}

// Global because Qt takes a plain function as its message handler, which cannot capture a test's
// locals.
std::vector<std::string> gWarnings;
void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Warnings of other categories are dropped, so unrelated Qt output cannot change the count
    // checked below.
    if (type == QtWarningMsg && context.category && std::string(context.category) == "platform.async")
        gWarnings.push_back(message.toStdString());
}

TEST(StartDetached, LogsAFailureInsteadOfLosingIt) {
    gWarnings.clear();
    const auto previous = qInstallMessageHandler(collectWarnings);
    // Holds both tasks at their first await, so they fail after startDetached has returned and
    // nobody is left to catch the exception.
    platform::OneShot<int> gate;
    bool goneEnded = false;
    platform::startDetached(
        [](platform::OneShot<int> gate) -> QCoro::Task<> {
            co_await gate;
            co_await platform::runOnPool([] { throw DiskFull("no space left"); });
        }(gate),
        "export");
    platform::startDetached(
        [](platform::OneShot<int> gate, bool& ended) -> QCoro::Task<> {
            co_await gate;
            ended = true;
            throw platform::ReceiverGone{};
        }(gate, goneEnded),
        "closed window");
    // The closed window task ends inside this call, while the export still has to go through the
    // pool. A warning about the gone receiver would therefore come first in the list and fail the
    // checks on its text.
    gate.resolve(1);
    const bool logged = processEventsUntil([] { return !gWarnings.empty(); });
    // Put back before the assertions, because a failing ASSERT leaves the test at once and the
    // handler would stay installed.
    qInstallMessageHandler(previous);
    ASSERT_TRUE(logged);
    EXPECT_TRUE(goneEnded);
    ASSERT_EQ(gWarnings.size(), 1u) << "a gone receiver is not a failure";
    EXPECT_NE(gWarnings[0].find("export"), std::string::npos) << gWarnings[0];
    EXPECT_NE(gWarnings[0].find("no space left"), std::string::npos) << gWarnings[0];
}

} // namespace
