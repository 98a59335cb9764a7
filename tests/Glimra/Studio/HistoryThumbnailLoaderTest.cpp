// The gallery's own thumbnail threads: order, cancelling, priority, and that
// they leave the application's shared pool alone.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>

#include <QApplication>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

#include "Glimra/Studio/HistoryThumbnailLoader.hpp"
#include "Glimra/Studio/HistoryThumbnailView.hpp"
#include "Platform/Async/RunOnPool.hpp"
#include "support/EventLoopWait.hpp"
#include "support/Gate.hpp"
#include "support/TestEnvironment.hpp"

namespace {

// Checks the thumbnail loader first alone, with one thread and jobs that log their names, then
// through real views on the shared loader. Both tests block the loader's threads behind a gate,
// queue requests while none can start, and open the gate before they wait for the end. On Linux a
// nice value belongs to a thread, so it is read by thread id: the jobs read the loader thread's
// value, the test its own.
int niceOfThisThread() { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid))); }

} // namespace

TEST(HistoryThumbnailLoader, RunsTheNewestOrPromotedRequestFirstNeverACancelledOneAndAtALowerPriority) {
    // A single thread makes the order of the jobs unambiguous.
    HistoryThumbnailLoader loader(1);
    testsupport::Gate gate;
    std::atomic<bool> blocking = false;
    const auto first = loader.request([&blocking, wait = gate.waiter()] {
        blocking = true;
        wait();
    });
    // The first job must be running, not queued, or the pending count below would be 5 and
    // cancelling it would succeed.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return blocking.load(); }));

    std::mutex mutex;
    std::vector<char> order;
    std::vector<int> nices;
    const auto job = [&](char name) {
        // The name is copied because the parameter is gone when the job runs; the shared vectors
        // outlive the loader's work.
        return [&, name] {
            std::lock_guard lock(mutex);
            order.push_back(name);
            nices.push_back(niceOfThisThread());
        };
    };
    const auto a = loader.request(job('A'));
    const auto b = loader.request(job('B'));
    loader.request(job('C'));
    loader.request(job('D'));
    EXPECT_EQ(loader.pendingCount(), 4);
    EXPECT_TRUE(loader.promote(a));
    EXPECT_TRUE(loader.cancel(b));
    EXPECT_FALSE(loader.promote(b));
    EXPECT_FALSE(loader.cancel(b));
    EXPECT_FALSE(loader.cancel(first)); // already running
    gate.open();
    ASSERT_TRUE(loader.waitForDone(10000));

    // Newest first would give D, C, B, A. Promoting A moves it to the front and B is cancelled,
    // which leaves A, D, C.
    EXPECT_EQ(order, (std::vector<char>{'A', 'D', 'C'}));
    // Linux caps nice values at 19: if the test itself ran at 15, an increment of 10 would give
    // 19, not 25.
    const int expected = std::min(niceOfThisThread() + HistoryThumbnailLoader::kNiceIncrement, 19);
    for (const int nice : nices) EXPECT_EQ(nice, expected);
}

TEST(HistoryThumbnailLoader, ThumbnailLoadsLeaveTheSharedPoolFreeAndGoWithTheirView) {
    testsupport::TempDir folder;
    const auto file = folder / "shot.png";
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(file.string())));

    // Every thread of the gallery's loader is busy.
    HistoryThumbnailLoader& loader = HistoryThumbnailLoader::shared();
    testsupport::Gate gate;
    std::atomic<int> busy = 0;
    for (int i = 0; i < loader.threadCount(); ++i) {
        loader.request([&busy, wait = gate.waiter()] {
            ++busy;
            wait();
        });
    }
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return busy == loader.threadCount(); }));

    CaptureThumbnailCache cache;
    auto view = std::make_unique<HistoryThumbnailView>(file, CaptureMediaKind::image, nullptr, cache);
    EXPECT_TRUE(view->isLoading());
    // The blocking jobs are all running, so the one pending request is the view's.
    EXPECT_EQ(loader.pendingCount(), 1);

    // Work the application queues on its pool is not held up behind it.
    bool ran = false;
    // The flag is a parameter, not a capture: the lambda object is gone after this statement,
    // while the coroutine keeps its own parameters until it ends.
    auto task = [](bool& ran) -> QCoro::Task<> {
        co_await platform::runOnPool([] {});
        ran = true;
    }(ran);
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return task.isReady(); }, std::chrono::seconds(5)));
    EXPECT_TRUE(ran);

    // A view that goes before its load starts takes the request with it.
    view.reset();
    EXPECT_EQ(loader.pendingCount(), 0);
    gate.open();
    ASSERT_TRUE(loader.waitForDone(10000));
    // The cache is still empty after all jobs are done, so the cancelled load never ran.
    EXPECT_FALSE(cache.cachedThumbnail(file, HistoryThumbnailView::kMaxPixelSize));

    // Once free, a new view's picture arrives.
    HistoryThumbnailView again(file, CaptureMediaKind::image, nullptr, cache);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !again.isLoading(); }));
    EXPECT_EQ(again.image().size(), QSize(200, 100));
}
