/*
 * Serves scripted replies over loopback from one background thread, one connection after another.
 * Each complete request takes the next queued reply, or a copy of the fallback when the queue is
 * empty, and is recorded and announced before any hold or delay. One mutex guards the requests,
 * queue, fallback and flags, and one condition variable signals arrivals, releases and stopping.
 * Every wait on the serving side except a socket read therefore ends promptly on a stop.
 */
#include "support/LoopbackHTTPServer.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A single send may take only part of the bytes, so it repeats from where it got to. A client that
// has gone away causes an error instead of a signal, and the rest is dropped.
void sendAll(int connection, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

} // namespace

// Stored names are in lower case, so the argument must be too. For a repeated header the first one
// received wins.
std::optional<std::string> RecordedRequest::header(const std::string& lowerName) const {
    for (const auto& [name, value] : headers)
        if (name == lowerName) return value;
    return std::nullopt;
}

std::vector<std::string> RecordedRequest::headerNames() const {
    std::vector<std::string> names;
    for (const auto& header : headers) names.push_back(header.first);
    // Sorted so that tests can compare the names whatever order the client sent them in; repeated
    // headers stay repeated.
    std::sort(names.begin(), names.end());
    return names;
}

ScriptedReply ScriptedReply::json(int status, std::string body) {
    ScriptedReply reply;
    reply.status = status;
    reply.reason = status < 300 ? "OK" : "Error";
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = std::move(body);
    return reply;
}

LoopbackHTTPServer::LoopbackHTTPServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor does not run when a constructor throws, so the socket is closed here.
        if (listener_ >= 0) ::close(listener_);
        throw std::runtime_error("loopback server did not start");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

LoopbackHTTPServer::~LoopbackHTTPServer() { stop(); }

void LoopbackHTTPServer::stop() {
    {
        std::lock_guard lock(mutex_);
        // Makes a second call harmless, such as the destructor's after an explicit stop; without
        // it the socket would be closed twice.
        if (stopping_) return;
        stopping_ = true;
    }
    // Wakes a reply that is held or delayed; the shutdown then wakes a blocked accept, and only
    // after both can the join finish.
    changed_.notify_all();
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
}

void LoopbackHTTPServer::holdReplies() {
    std::lock_guard lock(mutex_);
    held_ = true;
}

void LoopbackHTTPServer::releaseReplies() {
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    changed_.notify_all();
}

std::string LoopbackHTTPServer::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LoopbackHTTPServer::enqueue(ScriptedReply reply) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(reply));
}

void LoopbackHTTPServer::setFallback(ScriptedReply reply) {
    std::lock_guard lock(mutex_);
    fallback_ = std::move(reply);
}

std::vector<RecordedRequest> LoopbackHTTPServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool LoopbackHTTPServer::waitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // Counts everything recorded so far, not just what arrives after the call. Returns false if
    // the limit passes first.
    return changed_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

bool LoopbackHTTPServer::pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    // The wait gives true only when stopping, so the negation means true for a full pause and
    // false for one cut short.
    return !changed_.wait_for(lock, duration, [&] { return stopping_; });
}

void LoopbackHTTPServer::serve() {
    for (;;) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) return;
        timeval timeout{5, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        handle(connection);
        ::close(connection);
        std::lock_guard lock(mutex_);
        // Checked after each connection so that clients still queued on the socket are not served
        // once a stop has begun.
        if (stopping_) return;
    }
}

void LoopbackHTTPServer::handle(int connection) {
    std::string data;
    char buffer[65536];
    std::size_t headerEnd;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    RecordedRequest request;
    const std::string head = data.substr(0, headerEnd);
    std::size_t lineStart = 0;
    bool first = true;
    // The last line has no line ending, so its end is the end of the head. Stepping 2 past that
    // exceeds the size and ends the loop.
    while (lineStart <= head.size()) {
        std::size_t lineEnd = head.find("\r\n", lineStart);
        if (lineEnd == std::string::npos) lineEnd = head.size();
        const std::string line = head.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        if (first) {
            first = false;
            const auto space = line.find(' ');
            request.method = line.substr(0, space);
            const auto secondSpace = line.find(' ', space + 1);
            // For "GET /v1/x HTTP/1.1" the spaces are at 3 and 9, so 5 characters from position 4
            // give "/v1/x".
            request.target = line.substr(space + 1, secondSpace - space - 1);
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const auto valueStart = line.find_first_not_of(' ', colon + 1);
        // A header with nothing after the colon is kept with an empty value.
        request.headers.emplace_back(lower(line.substr(0, colon)),
                                     valueStart == std::string::npos ? std::string() : line.substr(valueStart));
    }
    const std::size_t length = std::stoul(request.header("content-length").value_or("0"));
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < length) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        // A body that ends early is still recorded and answered with what arrived, while a request
        // with unfinished headers is dropped.
        if (n <= 0) break;
        request.body.append(buffer, static_cast<std::size_t>(n));
    }

    ScriptedReply reply;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
        // The reply is fixed here, before any hold, so one queued during the hold goes to a later
        // request. The fallback is copied and stays available.
        if (queue_.empty()) {
            reply = fallback_;
        } else {
            reply = std::move(queue_.front());
            queue_.pop_front();
        }
    }
    changed_.notify_all();

    {
        std::unique_lock lock(mutex_);
        // Stopping also ends the wait, and the connection is then closed without an answer.
        changed_.wait(lock, [&] { return !held_ || stopping_; });
        if (stopping_) return;
    }
    if (reply.delay.count() > 0 && !pause(reply.delay)) return;
    // Comes after the hold and the delay, so a hang-up can be timed too; the client sees the
    // connection close with no bytes.
    if (reply.hangUp) return;
    // Sent exactly as given, with no status line or length added, so a script can produce replies
    // that are not valid HTTP.
    if (reply.raw) {
        sendAll(connection, *reply.raw);
        return;
    }
    std::string body = reply.body;
    // Pieces replace the body, and joining them first gives the full length for the header: pieces
    // of 3 and 5 bytes announce 8.
    if (!reply.pieces.empty()) {
        body.clear();
        for (const auto& piece : reply.pieces) body += piece;
    }
    std::string head2 = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
    for (const auto& [name, value] : reply.headers) head2 += name + ": " + value + "\r\n";
    head2 += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    if (reply.pieces.empty()) {
        sendAll(connection, head2 + body);
        return;
    }
    sendAll(connection, head2);
    for (std::size_t i = 0; i < reply.pieces.size(); ++i) {
        // The gap falls only between pieces, so three pieces have two gaps. A stop during a gap
        // leaves the client with less than the announced length.
        if (i > 0 && !pause(reply.gap)) return;
        sendAll(connection, reply.pieces[i]);
    }
}

} // namespace testsupport
