/*
 * Holds the one real clock, built on first use.
 */
#include "Platform/Async/Clock.hpp"

namespace platform {

const Clock& Clock::system() {
    static const SystemClock clock;
    return clock;
}

} // namespace platform
