#pragma once
// One streamed chat reply: a producer thread sends the request and reads the
// reply line by line, and the pieces of text wait in a queue until the
// consumer takes them. The queue holds at most kMaxQueuedBytes: beyond that
// the producer stops reading until the consumer catches up, so the server
// waits, not our memory. A whole reply may be at most kMaxReplyBytes. `next`
// may be called from one consumer thread; `cancel` from any thread. Dropping
// the stream cancels it.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "VeskKit/AI/VeskAIClient.hpp"

class VeskAIChatStream {
public:
    ~VeskAIChatStream();
    VeskAIChatStream(const VeskAIChatStream&) = delete;
    VeskAIChatStream& operator=(const VeskAIChatStream&) = delete;

    // Waits for the next non-empty piece; nothing once the reply has ended.
    // Throws the error that ended the stream (after the pieces before it).
    std::optional<std::string> next();
    // Stops the transfer; the stream then ends without an error and without
    // a balance echo.
    void cancel();

    static constexpr std::size_t kMaxQueuedBytes = 1024 * 1024;
    static constexpr std::size_t kMaxReplyBytes = 64 * 1024 * 1024;

    // Shared between the stream and its producer thread.
    struct State;

private:
    friend class VeskAIClient;

    VeskAIChatStream(VeskAIClient client, std::string systemPrompt, std::string userPrompt, VeskAIConfig config,
                     std::optional<std::string> apiKey);

    std::shared_ptr<State> state_;
    std::thread producer_;
};
