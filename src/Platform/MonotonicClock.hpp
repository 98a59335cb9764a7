#pragma once
// Seconds on CLOCK_MONOTONIC: the one clock that screen frames, audio chunks,
// clicks and key presses of a recording are stamped with. Any thread.

#include <ctime>

namespace platform {

inline double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace platform
