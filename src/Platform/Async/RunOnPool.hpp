#pragma once
// Engine work off the GUI thread: `co_await runOnPool(fn)` runs `fn` on Qt's
// global thread pool and resumes the awaiting coroutine on the GUI thread with
// its result, or rethrows what `fn` threw. Await from the GUI thread.
//
// g++ 12: a lambda written inline in the await, `co_await runOnPool(this,
// [..] { .. })`, is destroyed twice when its captures have destructors
// (double free). Pass a named local lambda instead:
//     auto work = [image] { return encode(image); };
//     co_await runOnPool(this, std::move(work));

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

#include "Platform/Async/ReceiverGuard.hpp"

namespace platform {

namespace detail {

template <typename R> struct PoolOutcome {
    std::optional<R> value;
    std::exception_ptr error;
};
template <> struct PoolOutcome<void> { std::exception_ptr error; };

template <typename R, typename Fn> class PoolAwaitable {
public:
    explicit PoolAwaitable(Fn fn) : fn_(std::move(fn)), outcome_(std::make_shared<PoolOutcome<R>>()) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        (void)QtConcurrent::run([fn = std::move(fn_), outcome = outcome_, waiting]() mutable {
            try {
                if constexpr (std::is_void_v<R>)
                    fn();
                else
                    outcome->value.emplace(fn());
            } catch (...) {
                outcome->error = std::current_exception();
            }
            // The posted event orders the writes above before the resume.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
        });
    }
    R await_resume() {
        if (outcome_->error) std::rethrow_exception(outcome_->error);
        if constexpr (!std::is_void_v<R>) return std::move(*outcome_->value);
    }

private:
    Fn fn_;
    std::shared_ptr<PoolOutcome<R>> outcome_;
};

} // namespace detail

template <typename Fn, typename R = std::invoke_result_t<Fn&>> QCoro::Task<R> runOnPool(Fn fn) {
    if constexpr (std::is_void_v<R>)
        co_await detail::PoolAwaitable<R, Fn>(std::move(fn));
    else
        co_return co_await detail::PoolAwaitable<R, Fn>(std::move(fn));
}

// As above for work done on behalf of `receiver`: when it is destroyed before
// the work ends, the result (or error) is dropped and the await throws
// ReceiverGone, so the coroutine ends without touching it.
template <typename Fn, typename R = std::invoke_result_t<Fn&>> QCoro::Task<R> runOnPool(QObject* receiver, Fn fn) {
    const QPointer<QObject> guard(receiver);
    if constexpr (std::is_void_v<R>) {
        try {
            co_await detail::PoolAwaitable<R, Fn>(std::move(fn));
        } catch (...) {
            ensureAlive(guard);
            throw;
        }
        ensureAlive(guard);
    } else {
        std::optional<R> result;
        try {
            result.emplace(co_await detail::PoolAwaitable<R, Fn>(std::move(fn)));
        } catch (...) {
            ensureAlive(guard);
            throw;
        }
        ensureAlive(guard);
        co_return std::move(*result);
    }
}

} // namespace platform
