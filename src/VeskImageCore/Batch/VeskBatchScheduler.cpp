/*
 * Splits the bookkeeping between one calling thread and its workers. The caller admits items,
 * waits on a queue of finished indices, joins the worker, gives back its memory reservation,
 * reports it and admits again. Workers touch just the queue, under the mutex, so the counters need
 * no lock.
 */
#include "VeskImageCore/Batch/VeskBatchScheduler.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <sched.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
constexpr std::uint64_t kMinMemoryBudgetBytes = 256ull * 1024 * 1024;

int activeProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts the processors this process may use: pinned to 2 of 16, it gives 2.
    // The fallback may report 0, hence the floor of 1.
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}
} // namespace

int VeskBatchScheduler::capFor(int maxConcurrent) {
    return std::max(1, std::min(maxConcurrent, activeProcessorCount()));
}

std::uint64_t VeskBatchScheduler::defaultMemoryBudget() {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return kMinMemoryBudgetBytes;
    return std::max(kMinMemoryBudgetBytes,
                    static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 2);
}

void VeskBatchScheduler::run(std::size_t count, const VeskBatchLimits& limits, const Estimate& estimate,
                             const Work& work, const Finished& finished) {
    const int cap = std::max(1, limits.cap);
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::size_t> done; // guarded by mutex
    std::vector<std::thread> threads(count);
    std::vector<std::uint64_t> reserved(count, 0);

    std::exception_ptr failure;
    std::size_t next = 0, reported = 0;
    int running = 0;
    std::uint64_t inUse = 0;
    auto admit = [&] {
        while (next < count && running < cap) {
            const std::uint64_t need = estimate ? estimate(next) : 0;
            // With a budget of 100 and estimates of 60 and 50, the second item waits, since 110 is
            // over, until the first is joined. The running == 0 case lets an item larger than the
            // whole budget start, or the loop in run would wait forever.
            const bool fits = limits.memoryBudgetBytes == 0 || running == 0 || inUse + need <= limits.memoryBudgetBytes;
            if (!fits) break;
            reserved[next] = need;
            inUse += need;
            ++running;
            const std::size_t index = next++;
            threads[index] = std::thread([&, index] {
                work(index);
                std::lock_guard lock(mutex);
                done.push_back(index);
                changed.notify_one();
            });
        }
    };

    admit();
    while (reported < count) {
        std::size_t index;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return !done.empty(); });
            index = done.front();
            done.pop_front();
        }
        // The index is queued as the worker's last step, so this join is short. The slot and
        // reservation are released after it.
        threads[index].join();
        --running;
        inUse -= reserved[index];
        ++reported;
        // A throwing report must not leave workers unjoined; it is rethrown
        // once every item has finished.
        try {
            if (!failure) finished(index);
        } catch (...) {
            failure = std::current_exception();
        }
        admit();
    }
    if (failure) std::rethrow_exception(failure);
}
