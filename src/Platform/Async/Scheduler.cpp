/*
 * Marks a timer dead before freeing it, so repeated cancels do nothing.
 */
#include "Platform/Async/Scheduler.hpp"

namespace platform {

void TimerHandle::cancel() {
    if (!state_ || !state_->pending) return;
    state_->pending = false;
    if (auto release = std::move(state_->release)) release();
}

} // namespace platform
