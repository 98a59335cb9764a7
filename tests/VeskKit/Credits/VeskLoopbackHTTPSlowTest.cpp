// The listener's shortest time limit.

#include "VeskKit/Credits/VeskLoopbackHTTP.hpp"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(VeskLoopbackHTTPTimeLimit, ZeroNegativeAndNaNWaitOneSecond) {
    // NaN needs its own case because every ordered comparison with it is false, so a plain "less
    // than one" test would let it through.
    for (const double limit : {0.0, -5.0, std::nan("")}) {
        const auto listener = vesk::loopback::bindEphemeralLoopback();
        VeskLoopbackCancelSignal cancel;
        const auto start = std::chrono::steady_clock::now();
        const auto result = vesk::loopback::blockingAcceptLoop(listener.fd, "S", limit, cancel);
        const auto waited = std::chrono::steady_clock::now() - start;
        ::close(listener.fd);
        ASSERT_TRUE(std::holds_alternative<VeskCreditsError>(result)) << limit;
        EXPECT_EQ(std::get<VeskCreditsError>(result).errorCase(), VeskCreditsError::Case::signInTimedOut) << limit;
        // The 50 ms below one second leave room for timer rounding. Returning at once, as a limit
        // of zero taken literally would, fails here.
        EXPECT_GE(waited, std::chrono::milliseconds(950)) << limit;
    }
}

// A local process that sends its request a byte every 1.5 s, each byte
// arriving well within the wait for the next read.
TEST(VeskLoopbackHTTPTimeLimit, ADribblingClientDoesNotHoldTheWaitPastItsLimit) {
    const auto listener = vesk::loopback::bindEphemeralLoopback();
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(listener.port);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::atomic<bool> done{false};
    std::thread dribbler([&] {
        // These are 31 bytes, so the last one would be due after 45 s, far beyond the limit of 2
        // s.
        const std::string request = "GET /?code=c&state=S HTTP/1.1\r\n";
        for (std::size_t i = 0; i < request.size() && !done; ++i) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
            // SIGPIPE would end the whole test process.
            if (::send(client, &request[i], 1, MSG_NOSIGNAL) != 1) return;
            // Sleeps until the next byte is due, or until the listener hangs up.
            pollfd hangUp{client, POLLRDHUP, 0};
            // Zero means the 1.5 s passed quietly. Any other result is a hang-up or an error, and
            // the thread stops.
            if (::poll(&hangUp, 1, 1500) != 0) return;
        }
    });

    VeskLoopbackCancelSignal cancel;
    const auto start = std::chrono::steady_clock::now();
    const auto result = vesk::loopback::blockingAcceptLoop(listener.fd, "S", 2.0, cancel);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The flag is set before the shutdown, which wakes the thread out of poll(). The descriptor is
    // closed only after the join, so the thread cannot use a number that has been given out again.
    done = true;
    ::shutdown(client, SHUT_RDWR);
    dribbler.join();
    ::close(client);
    ::close(listener.fd);
    ASSERT_TRUE(std::holds_alternative<VeskCreditsError>(result));
    EXPECT_EQ(std::get<VeskCreditsError>(result).errorCase(), VeskCreditsError::Case::signInTimedOut);
    // Bytes go out at 0 and 1.5 s. A limit counted afresh from the latest byte would end at about
    // 3.5 s and fail here.
    EXPECT_LT(waited, std::chrono::milliseconds(2500));
}

} // namespace
