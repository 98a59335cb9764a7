#pragma once
// A result that arrives once, awaited from QCoro tasks: a port's overlay
// resolves it from a callback and the command awaiting it continues. Copies
// share one result. GUI thread only.

#include <algorithm>
#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

template <typename T> class OneShot {
    struct State {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiting;
    };

public:
    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) {}
        ~Awaiter() {
            // A frame destroyed while waiting must not be resumed later.
            if (handle_) std::erase(state_->waiting, handle_);
        }
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;

        bool await_ready() const noexcept { return state_->value.has_value(); }
        void await_suspend(std::coroutine_handle<> waiting) {
            handle_ = waiting;
            state_->waiting.push_back(waiting);
        }
        T await_resume() {
            handle_ = {};
            return *state_->value;
        }

    private:
        std::shared_ptr<State> state_;
        std::coroutine_handle<> handle_;
    };

    OneShot() : state_(std::make_shared<State>()) {}

    // The first call stores `value` and resumes every waiting coroutine before
    // it returns; later calls change nothing. Returns whether this call counted.
    bool resolve(T value) {
        if (state_->value) return false;
        state_->value.emplace(std::move(value));
        auto waiting = std::move(state_->waiting);
        state_->waiting.clear();
        for (auto handle : waiting) handle.resume();
        return true;
    }

    bool isResolved() const { return state_->value.has_value(); }
    const std::optional<T>& value() const { return state_->value; }

    Awaiter operator co_await() const { return Awaiter(state_); }

private:
    std::shared_ptr<State> state_;
};

} // namespace platform
