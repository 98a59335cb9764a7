#pragma once
// One streamed chat reply: a producer thread sends the request and reads the
// reply line by line, and the pieces of text wait in an unbounded queue until
// the consumer takes them. `next` may be called from one consumer thread;
// `cancel` from any thread. Dropping the stream cancels it.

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

    // Shared between the stream and its producer thread.
    struct State;

private:
    friend class VeskAIClient;

    VeskAIChatStream(VeskAIClient client, std::string systemPrompt, std::string userPrompt, VeskAIConfig config,
                     std::optional<std::string> apiKey);

    std::shared_ptr<State> state_;
    std::thread producer_;
};
