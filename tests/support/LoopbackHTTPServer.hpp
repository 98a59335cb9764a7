#pragma once
// A scripted HTTP/1.1 server on 127.0.0.1 for network client tests. Replies
// are queued in advance (status, headers, body, a delay, the body in timed
// pieces, or raw bytes) and every request that arrives is recorded as it came.
// One connection at a time on its own thread; the test thread scripts and
// reads it.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

struct RecordedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers; // names in lower case, in order
    std::string body;

    // The first value of a header, or nothing.
    std::optional<std::string> header(const std::string& lowerName) const;
    std::vector<std::string> headerNames() const;
};

struct ScriptedReply {
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers; // Content-Length and Connection are added
    std::string body;
    // Waited before anything is written.
    std::chrono::milliseconds delay{0};
    // When not empty, the body is written as these pieces with `gap` between them.
    std::vector<std::string> pieces;
    std::chrono::milliseconds gap{0};
    // When set, written as it stands instead of a composed reply.
    std::optional<std::string> raw;
    // Close the connection without answering.
    bool hangUp = false;

    static ScriptedReply json(int status, std::string body);
};

class LoopbackHTTPServer {
public:
    LoopbackHTTPServer();
    ~LoopbackHTTPServer();
    LoopbackHTTPServer(const LoopbackHTTPServer&) = delete;
    LoopbackHTTPServer& operator=(const LoopbackHTTPServer&) = delete;

    // "http://127.0.0.1:<port>", no trailing slash.
    std::string base() const;
    int port() const { return port_; }

    // Replies are used in order; when the queue is empty the fallback answers.
    void enqueue(ScriptedReply reply);
    void setFallback(ScriptedReply reply);

    std::vector<RecordedRequest> requests() const;
    // Waits until at least `count` requests arrived; false on time-out.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    // While held, requests are recorded but their replies wait for release.
    void holdReplies();
    void releaseReplies();

    // Stops accepting; later connections are refused. Called by the destructor.
    void stop();

private:
    void serve();
    void handle(int connection);
    bool pause(std::chrono::milliseconds duration);

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    bool held_ = false;
    std::deque<ScriptedReply> queue_;
    ScriptedReply fallback_;
    std::vector<RecordedRequest> requests_;
};

} // namespace testsupport
