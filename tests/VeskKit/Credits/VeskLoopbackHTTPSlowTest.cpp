// The listener's shortest time limit.

#include "VeskKit/Credits/VeskLoopbackHTTP.hpp"

#include <chrono>
#include <cmath>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(VeskLoopbackHTTPTimeLimit, ZeroNegativeAndNaNWaitOneSecond) {
    for (const double limit : {0.0, -5.0, std::nan("")}) {
        const auto listener = vesk::loopback::bindEphemeralLoopback();
        VeskLoopbackCancelSignal cancel;
        const auto start = std::chrono::steady_clock::now();
        const auto result = vesk::loopback::blockingAcceptLoop(listener.fd, "S", limit, cancel);
        const auto waited = std::chrono::steady_clock::now() - start;
        ::close(listener.fd);
        ASSERT_TRUE(std::holds_alternative<VeskCreditsError>(result)) << limit;
        EXPECT_EQ(std::get<VeskCreditsError>(result).errorCase(), VeskCreditsError::Case::signInTimedOut) << limit;
        EXPECT_GE(waited, std::chrono::milliseconds(950)) << limit;
    }
}

} // namespace
