#pragma once
// A named serial work queue: one thread runs the submitted tasks in order.
// The destructor runs what is queued, then joins.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class SerialQueue {
public:
    explicit SerialQueue(std::string name);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> task);
    // Runs the task on the queue and waits for it; exceptions reach the caller.
    // Must not be called from the queue's own thread.
    template <typename F> auto sync(F&& task) -> decltype(task()) {
        std::packaged_task<decltype(task())()> packaged(std::forward<F>(task));
        auto result = packaged.get_future();
        async([&packaged] { packaged(); });
        return result.get();
    }
    const std::string& name() const { return name_; }

private:
    void run();

    std::string name_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace platform
