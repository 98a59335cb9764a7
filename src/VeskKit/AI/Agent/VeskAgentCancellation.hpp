#pragma once
// Lets a host stop an agent turn from any thread: the turn checks it before
// each request and each tool call, and a request in flight ends within about
// a second.

#include <atomic>
#include <stdexcept>

class VeskAgentCancellation {
public:
    void cancel() { cancelled_.store(true); }
    bool isCancelled() const { return cancelled_.load(); }
    const std::atomic<bool>* flag() const { return &cancelled_; }

private:
    std::atomic<bool> cancelled_{false};
};

// The turn was cancelled before its next request or tool call.
class VeskAgentCancelled : public std::runtime_error {
public:
    VeskAgentCancelled() : std::runtime_error("The agent turn was cancelled") {}
};
