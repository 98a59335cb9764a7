/*
 * Runs timers on a simulated clock. Both kinds of timer become entries in one list, each sharing a
 * state object with the handle returned to the caller, so a change made through that state is seen
 * here. advance() repeatedly picks the earliest live entry, sets the clock to its due time and
 * calls it, until nothing more is due inside the window.
 */
#include "support/fakes/FakeScheduler.hpp"

#include <algorithm>
#include <stdexcept>

namespace testsupport {

FakeScheduler::~FakeScheduler() {
    // The shared states can outlive the scheduler in callers' handles, so they are marked as no
    // longer pending.
    for (auto& entry : entries_) entry.state->pending = false;
}

platform::TimerHandle FakeScheduler::after(Duration delay, QObject* context, std::function<void()> fn) {
    return add(std::max(delay, Duration::zero()), Duration::zero(), context, std::move(fn));
}

platform::TimerHandle FakeScheduler::every(Duration interval, QObject* context, std::function<void()> fn) {
    // A zero interval would keep the entry due at the same instant and advance() would not finish.
    if (interval <= Duration::zero()) throw std::invalid_argument("every: interval must be positive");
    return add(interval, interval, context, std::move(fn));
}

platform::TimerHandle FakeScheduler::add(Duration delay, Duration interval, QObject* context,
                                         std::function<void()> fn) {
    auto state = std::make_shared<platform::detail::TimerState>();
    state->hasContext = context != nullptr;
    state->context = context;
    // The first run of a repeating timer comes one interval from now; the counter gives entries
    // with equal due times a fixed order.
    entries_.push_back({clock_.steadyNow() + delay, nextOrder_++, interval, state, std::move(fn)});
    return platform::TimerHandle(state);
}

void FakeScheduler::advance(Duration duration) {
    if (duration < Duration::zero()) throw std::invalid_argument("advance: negative duration");
    if (advancing_) throw std::logic_error("advance: called from a scheduled callback");
    advancing_ = true;
    // Clears the flag on every way out, also when a callback throws.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{advancing_};

    const auto end = clock_.steadyNow() + duration;
    while (true) {
        // Repeated on each round because the callback just run may have cancelled timers or
        // destroyed a context.
        std::erase_if(entries_, [](const Entry& e) { return !e.state->live(); });
        const auto next = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == entries_.end() || next->due > end) break;
        // The callback may schedule more, which invalidates `next`.
        Entry entry;
        // A repeating entry is queued again before its callback runs, with a new order that puts
        // it behind entries already waiting for the same instant. With interval 10, advance(25)
        // runs it at 10 and 20 and leaves it due at 30.
        if (next->interval > Duration::zero()) {
            entry = *next;
            next->due += entry.interval;
            next->order = nextOrder_++;
        } else {
            entry = std::move(*next);
            entries_.erase(next);
            // A one-shot already counts as done while its own callback runs.
            entry.state->pending = false;
        }
        clock_.advance(entry.due - clock_.steadyNow());
        entry.fn();
    }
    // Covers the rest of the window after the last callback, such as the final 5 in that example.
    clock_.advance(end - clock_.steadyNow());
}

std::size_t FakeScheduler::pendingCount() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.state->live(); });
}

} // namespace testsupport
