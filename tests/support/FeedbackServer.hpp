/*
 * One background thread accepts a connection, reads a whole request, stores it and only then waits
 * for permission to answer. A test can therefore see a request through the counters while its
 * reply is still held. The mutex guards the stored requests and the hold flag, and the condition
 * variable wakes the thread when the hold ends. Destruction lifts a hold first, then ends the
 * accept loop and joins the thread.
 */
#pragma once
// A plain-socket HTTP/1.1 server on 127.0.0.1 for the feedback clients' tests:
// it records each request's exact bytes and answers with `status` and
// `reply`, one connection at a time. `holdReplies` keeps the answer back
// until `releaseReplies`, for tests that act while a request is in flight.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

struct Recorded {
    std::string method, path, body;
    std::multimap<std::string, std::string> headers; // names in lower case
    // The name must be given in lower case. A missing header and an empty one both come back as an
    // empty string.
    std::string header(const std::string& name) const {
        const auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

inline std::string lower(std::string text) {
    // Goes through unsigned char because tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

class FeedbackServer {
public:
    FeedbackServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port is left at zero, so the system picks a free one and getsockname reads it back;
        // parallel test runs do not collide.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("loopback server did not start");
        port_ = ntohs(address.sin_port);
        // Started in the constructor's body, when all members exist, including the mutex and
        // condition variable declared after the thread.
        thread_ = std::thread([this] { serve(); });
    }
    ~FeedbackServer() {
        // A thread waiting on a hold would never finish, and the join below would block forever.
        releaseReplies();
        ::shutdown(listener_, SHUT_RDWR);
        // The shutdown makes a blocked accept fail, which ends the loop. The descriptor is closed
        // only after the join, so the thread never uses a number that has been reused.
        thread_.join();
        ::close(listener_);
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::vector<Recorded> requests() {
        // Returns a copy, so the caller can inspect it while the thread records more.
        std::lock_guard lock(mutex_);
        return requests_;
    }

    void holdReplies() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void releaseReplies() {
        {
            // Changed under the lock so the waiting thread cannot check the flag and fall asleep
            // just as it changes.
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }
    std::size_t requestCount() {
        std::lock_guard lock(mutex_);
        return requests_.size();
    }

    // Atomic because tests set it without the lock while the server thread may read it.
    std::atomic<int> status = 200;
    std::string reply; // set before sending

private:
    void serve() {
        for (;;) {
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) return;
            // A client that goes silent for five seconds makes recv fail, so it cannot block the
            // only serving thread for good.
            timeval timeout{5, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            handle(connection);
            ::close(connection);
        }
    }

    void handle(int connection) {
        std::string data;
        char buffer[65536];
        std::size_t headerEnd;
        // Headers may arrive in several parts, so the blank line is searched for in everything
        // received so far.
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            data.append(buffer, static_cast<std::size_t>(n));
        }
        Recorded request;
        std::istringstream head(data.substr(0, headerEnd));
        std::string line;
        std::getline(head, line);
        std::istringstream(line) >> request.method >> request.path;
        while (std::getline(head, line)) {
            // Splitting at the newline leaves the carriage return on each line but the last, whose
            // line ending was cut off with the blank line.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            request.headers.emplace(lower(line.substr(0, colon)), line.substr(line.find_first_not_of(' ', colon + 1)));
        }
        const std::size_t length =
            std::stoul(request.header("content-length").empty() ? "0" : request.header("content-length"));
        request.body = data.substr(headerEnd + 4);
        // Part of the body may have come with the headers: of 10 bytes, if 6 are here, only 4 are
        // still awaited. A client that stops early is neither recorded nor answered.
        while (request.body.size() < length) {
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.body.append(buffer, static_cast<std::size_t>(n));
        }
        std::string answer;
        {
            std::unique_lock lock(mutex_);
            requests_.push_back(std::move(request));
            // Waiting releases the mutex, so tests can still read the requests. The answer is
            // built afterwards and uses the status in force at release.
            released_.wait(lock, [this] { return !held_; });
            answer = "HTTP/1.1 " + std::to_string(status) + " Reply\r\nContent-Type: application/json\r\n" +
                     "Content-Length: " + std::to_string(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply;
        }
        ::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    std::vector<Recorded> requests_;
};

} // namespace testsupport
