#pragma once
// Holds worker threads until opened; opens itself on the way out, so a failed
// check never leaves a shared pool stuck.

#include <functional>
#include <future>

namespace testsupport {

class Gate {
public:
    ~Gate() { open(); }
    // Blocks the thread that runs it until the gate opens.
    std::function<void()> waiter() const {
        return [future = future_] { future.wait(); };
    }
    void open() {
        if (!opened_) promise_.set_value();
        opened_ = true;
    }

private:
    std::promise<void> promise_;
    std::shared_future<void> future_ = promise_.get_future().share();
    bool opened_ = false;
};

} // namespace testsupport
