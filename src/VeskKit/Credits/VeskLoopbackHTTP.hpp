#pragma once
// The one-shot HTTP listener of the browser sign-in on 127.0.0.1: binds a port
// the system picks, waits for the browser's callback within a time limit,
// answers stray and faulty requests with small pages itself, and hands the
// code with the still-open browser connection to the flow. Connections are
// read side by side, a few at most, so silent local clients cannot hold the
// browser's callback back. The wait blocks
// its thread (a worker, never the GUI thread); VeskLoopbackCancelSignal ends
// it at once from any other thread.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "VeskKit/Credits/VeskCreditsError.hpp"

// A flag and a pipe: cancel() wakes a wait that sleeps in poll(). Any thread.
class VeskLoopbackCancelSignal {
public:
    // Without a pipe (pipe2 failed) cancellation works through the flag alone.
    VeskLoopbackCancelSignal();
    ~VeskLoopbackCancelSignal();
    VeskLoopbackCancelSignal(const VeskLoopbackCancelSignal&) = delete;
    VeskLoopbackCancelSignal& operator=(const VeskLoopbackCancelSignal&) = delete;

    void cancel();
    bool isCancelled() const;
    // The pipe's read end, or -1.
    int readFD() const;
    void closeDescriptors();

private:
    mutable std::mutex mutex_;
    int readFD_ = -1;
    int writeFD_ = -1;
    bool cancelled_ = false;
};

struct VeskLoopbackCallbackHit {
    std::string code;  // trimmed, never empty
    int clientFD = -1; // open; the receiver answers and closes it
};

namespace vesk::loopback {

struct Listener {
    int fd = -1;
    std::uint16_t port = 0;
};

// Throws VeskCreditsError::signInFailed naming the step that failed.
Listener bindEphemeralLoopback();

// Waits for the callback (see the .cpp for the rules). Never throws; never
// closes `listenFD`; closes every connection but the returned one. A limit
// below 1 s or NaN counts as 1 s.
std::variant<VeskLoopbackCallbackHit, VeskCreditsError> blockingAcceptLoop(int listenFD,
                                                                           const std::string& expectedState,
                                                                           double timeoutSeconds,
                                                                           const VeskLoopbackCancelSignal& cancel);
// As above, throwing the error.
VeskLoopbackCallbackHit awaitCallback(int listenFD, const std::string& expectedState, double timeoutSeconds,
                                      const VeskLoopbackCancelSignal& cancel);

// The request target of the first request line, reading at most 8192 bytes
// within 5 s, and never past `deadline`: a client sending a byte now and then
// holds the wait no longer. With `cancel`, a silent connection does not hold
// up a cancellation.
std::optional<std::string>
readRequestTarget(int fd, const VeskLoopbackCancelSignal* cancel = nullptr,
                  std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
// Writes all bytes, giving up quietly on a short or failed write.
void writeRawResponse(int fd, std::string_view response);
// A whole HTTP/1.1 response with the sign-in page; title and message escaped.
std::string htmlResponse(int status, std::string_view reason, std::string_view title, std::string_view message,
                         std::string_view accent);

} // namespace vesk::loopback
