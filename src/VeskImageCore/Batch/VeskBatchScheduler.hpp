#pragma once
// Runs the items of a batch on worker threads: at most `cap` at once, and a
// new one only while the estimated memory of the running ones stays within
// the budget (a lone item always runs). Items start in input order; each
// finished item is reported on the calling thread, one at a time, in the
// order they finished. `run` blocks its caller until every item is done; when
// a report throws, later reports are skipped and the error is rethrown at the end.

#include <cstddef>
#include <cstdint>
#include <functional>

struct VeskBatchLimits {
    int cap = 1;                         // worker threads, at least 1
    std::uint64_t memoryBudgetBytes = 0; // 0: no memory limit
};

class VeskBatchScheduler {
public:
    using Estimate = std::function<std::uint64_t(std::size_t index)>;
    using Work = std::function<void(std::size_t index)>;     // a worker thread; must not throw
    using Finished = std::function<void(std::size_t index)>; // the calling thread

    static void run(std::size_t count, const VeskBatchLimits& limits, const Estimate& estimate, const Work& work,
                    const Finished& finished);

    // The larger of 1 and the smaller of `maxConcurrent` and the processors
    // this process may run on.
    static int capFor(int maxConcurrent);
    // Half the memory the system reports available now (at least 256 MiB).
    static std::uint64_t defaultMemoryBudget();
};
