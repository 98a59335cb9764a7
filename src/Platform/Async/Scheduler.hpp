#pragma once
// Every delay and timer of the application goes through a Scheduler, so tests
// run whole command chains against a fake one without waiting. Callbacks run
// on the GUI thread; schedule and cancel from there too.

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

#include <QObject>
#include <QPointer>

namespace platform {

namespace detail {
struct TimerState {
    bool pending = true;
    bool hasContext = false;
    QPointer<QObject> context;
    std::function<void()> release; // frees the backend's timer; may be empty

    bool live() const { return pending && (!hasContext || context); }
};
} // namespace detail

// A scheduled callback. Copies share it; dropping every copy does not cancel.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<detail::TimerState> state) : state_(std::move(state)) {}

    // Safe at any time: before or after firing, twice, on an empty handle.
    void cancel();
    // Still going to fire: not fired (one-shot), not cancelled, context alive.
    bool isPending() const { return state_ && state_->live(); }

private:
    std::shared_ptr<detail::TimerState> state_;
};

class Scheduler {
public:
    using Duration = std::chrono::nanoseconds;

    // What `co_await scheduler.sleep(d)` waits on. Cancels its timer when the
    // coroutine frame holding it goes away first.
    class Sleep {
    public:
        Sleep(Scheduler& scheduler, Duration delay) : scheduler_(scheduler), delay_(delay) {}
        ~Sleep() { handle_.cancel(); }
        // The coroutine machinery may move it into the frame before it waits.
        Sleep(Sleep&& other) noexcept
            : scheduler_(other.scheduler_), delay_(other.delay_), handle_(std::exchange(other.handle_, {})) {}
        Sleep& operator=(Sleep&&) = delete;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) {
            handle_ = scheduler_.after(delay_, nullptr, [waiting] { waiting.resume(); });
        }
        void await_resume() const noexcept {}

    private:
        Scheduler& scheduler_;
        Duration delay_;
        TimerHandle handle_;
    };

    virtual ~Scheduler() = default;

    // Calls `fn` once, `delay` from now (a negative delay counts as zero),
    // unless cancelled first or `context` (when not null) is destroyed.
    virtual TimerHandle after(Duration delay, QObject* context, std::function<void()> fn) = 0;
    // Calls `fn` every `interval` until cancelled or `context` is destroyed.
    // Throws std::invalid_argument for an interval that is not positive.
    virtual TimerHandle every(Duration interval, QObject* context, std::function<void()> fn) = 0;

    // Resumes the awaiting coroutine on the GUI thread after `delay`.
    Sleep sleep(Duration delay) { return Sleep(*this, delay); }
};

} // namespace platform
