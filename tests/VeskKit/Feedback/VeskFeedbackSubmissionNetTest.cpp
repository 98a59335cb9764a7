// Submissions against a loopback HTTP server that records what arrives.

#include "VeskKit/Feedback/VeskFeedbackService.hpp"

#include <algorithm>
#include <atomic>
#include <sstream>
#include <stdexcept>
#include <cstring>
#include <map>
#include <mutex>
#include <regex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Case = VeskFeedbackError::Case;
const VeskAppVersion kVersion{"1.1.8", "110"};

struct Recorded {
    std::string method, path, body;
    std::multimap<std::string, std::string> headers;  // names in lower case
    std::string header(const std::string& name) const {
        const auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A plain-socket HTTP/1.1 server on 127.0.0.1 that records each request's
// exact bytes and answers with `status` and `reply`; one connection at a time.
class FeedbackServer {
public:
    FeedbackServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("loopback server did not start");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~FeedbackServer() {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::vector<Recorded> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    std::atomic<int> status = 200;
    std::string reply;  // set before sending

private:
    void serve() {
        for (;;) {
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) return;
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
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            request.headers.emplace(lower(line.substr(0, colon)), line.substr(line.find_first_not_of(' ', colon + 1)));
        }
        const std::size_t length = std::stoul(request.header("content-length").empty() ? "0" : request.header("content-length"));
        request.body = data.substr(headerEnd + 4);
        while (request.body.size() < length) {
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.body.append(buffer, static_cast<std::size_t>(n));
        }
        std::string answer;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(request));
            answer = "HTTP/1.1 " + std::to_string(status) + " Reply\r\nContent-Type: application/json\r\n" +
                     "Content-Length: " + std::to_string(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply;
        }
        ::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Recorded> requests_;
};

VeskFeedbackScreenshot shot(std::string data) { return {"ID", "shot.png", "image/png", std::move(data)}; }

VeskFeedbackReceipt send(const std::string& base, const std::vector<VeskFeedbackScreenshot>& shots = {},
                         const std::string& appName = "Glimra", VeskLanguage language = VeskLanguage::en) {
    return VeskFeedbackService::submit(appName, kVersion, VeskFeedbackKind::bug, "ana@example.org", "", "",
                                       "The capture bar freezes.", shots, language, base);
}

VeskFeedbackError failure(const std::function<void()>& body) {
    try {
        body();
    } catch (const VeskFeedbackError& error) {
        return error;
    }
    ADD_FAILURE() << "no VeskFeedbackError";
    return VeskFeedbackError::invalidEndpoint();
}

TEST(VeskFeedbackSubmission, PostsTheExactFormAndReadsTheReceipt) {
    FeedbackServer server;
    server.reply = R"({"reference_code":"FB-42","attachments_count":1,"message":"Alındı"})";
    const VeskFeedbackReceipt receipt = VeskFeedbackService::submit(
        "Glimra", kVersion, VeskFeedbackKind::bug, " ana@example.org ", "  ", "Hi",
        "  The capture bar\nfreezes.  ", {shot(std::string("\x89PNG\0data", 9))}, VeskLanguage::tr, server.base());
    EXPECT_EQ(receipt, (VeskFeedbackReceipt{"FB-42", 1, "Alındı"}));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const Recorded& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/v1/feedback");
    EXPECT_EQ(request.header("accept"), "application/json");
    EXPECT_EQ(request.header("user-agent"), "Tavrel/Glimra VeskKit");
    std::smatch match;
    const std::string contentType = request.header("content-type");
    ASSERT_TRUE(std::regex_match(contentType, match,
                                 std::regex(R"(multipart/form-data; boundary=(VeskFeedback-[0-9A-F]{8}-([0-9A-F]{4}-){3}[0-9A-F]{12}))")))
        << contentType;
    const std::string b = "--" + match[1].str();

    auto part = [&](const std::string& name, const std::string& value) {
        return b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    };
    const std::string expected =
        part("type", "bug") + part("program_slug", "glimra") + part("program_name", "Glimra") +
        part("email", "ana@example.org") + part("subject", "Glimra — Hata Bildirimi") +
        part("message", "The capture bar\nfreezes.") + part("app_version", "1.1.8") +
        part("os_info", VeskFeedbackService::currentOSDescription()) + part("locale", "tr") +
        part("source", "desktop_app") + b +
        "\r\nContent-Disposition: form-data; name=\"screenshots[]\"; filename=\"shot.png\"\r\n"
        "Content-Type: image/png\r\n\r\n" +
        std::string("\x89PNG\0data", 9) + "\r\n" + b + "--\r\n";
    EXPECT_EQ(request.body, expected);
}

TEST(VeskFeedbackSubmission, MapsRepliesOntoReceiptsAndRejections) {
    struct Row {
        int status;
        std::string reply;
        std::optional<VeskFeedbackReceipt> receipt;
        std::string rejection;
    };
    const Row rows[] = {
        {200, "", VeskFeedbackReceipt{"VESK-FB-OK", 2, "Teşekkürler! Geri bildiriminiz bize ulaştı."}, {}},
        {201, R"({"message":"","attachments_count":"3"})", VeskFeedbackReceipt{"VESK-FB-OK", 2, ""}, {}},
        {201, R"({"message":"","attachments_count":3.0})", VeskFeedbackReceipt{"VESK-FB-OK", 3, ""}, {}},
        {201, R"({"message":"","attachments_count":18446744073709551615})", VeskFeedbackReceipt{"VESK-FB-OK", 2, ""}, {}},
        {201, R"({"message":"","attachments_count":1e300})", VeskFeedbackReceipt{"VESK-FB-OK", 2, ""}, {}},
        {201, R"({"message":"","attachments_count":-1})", VeskFeedbackReceipt{"VESK-FB-OK", 2, ""}, {}},
        {200, R"(["not","an object"])", VeskFeedbackReceipt{"VESK-FB-OK", 2, "Teşekkürler! Geri bildiriminiz bize ulaştı."}, {}},
        {500, R"({"message":"Quota exceeded"})", std::nullopt, "Quota exceeded"},
        {500, R"({"message":""})", std::nullopt, "HTTP 500"},
        {503, "<html>busy</html>", std::nullopt, "HTTP 503"},
    };
    FeedbackServer server;
    for (const auto& row : rows) {
        server.status = row.status;
        server.reply = row.reply;
        const std::vector<VeskFeedbackScreenshot> shots{shot("a"), shot("b")};
        if (row.receipt) {
            EXPECT_EQ(send(server.base(), shots, "Glimra", VeskLanguage::tr), *row.receipt) << row.reply;
        } else {
            const auto error = failure([&] { send(server.base(), shots); });
            EXPECT_EQ(error.errorCase(), Case::serverRejected) << row.reply;
            EXPECT_EQ(error.description(VeskLanguage::tr), row.rejection) << row.reply;
        }
    }
}

TEST(VeskFeedbackSubmission, RefusedConnectionIsANetworkFailure) {
    std::string base;
    {
        FeedbackServer closed;
        base = closed.base();
    }
    const auto error = failure([&] { send(base); });
    EXPECT_EQ(error.errorCase(), Case::networkFailure);
    EXPECT_FALSE(error.detail().empty());
    EXPECT_NE(error.description(VeskLanguage::en).find("Could not reach tavrel.com ("), std::string::npos);
}

TEST(VeskFeedbackSubmission, SendsTheLargestAllowedScreenshotAndNothingLarger) {
    FeedbackServer server;
    const std::string largest(VeskFeedbackService::maxScreenshotBytes, 'p');
    send(server.base(), {shot(largest)});
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(server.requests()[0].body.find("\r\n\r\n" + largest + "\r\n"), std::string::npos);

    const auto error = failure([&] { send(server.base(), {shot(largest + "p")}); });
    EXPECT_EQ(error.errorCase(), Case::screenshotTooLarge);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(VeskFeedbackSubmission, ConfiguredPlainHTTPAddressElsewhereIsRefused) {
    FeedbackServer server;
    setenv("TAVREL_FEEDBACK_BASE_URL", "http://example.com", 1);
    const auto error = failure([&] { send(std::string()); });
    unsetenv("TAVREL_FEEDBACK_BASE_URL");
    EXPECT_EQ(error.errorCase(), Case::invalidEndpoint);

    // The same variable pointing at the loopback server is used.
    setenv("TAVREL_FEEDBACK_BASE_URL", server.base().c_str(), 1);
    send(std::string());
    unsetenv("TAVREL_FEEDBACK_BASE_URL");
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(VeskFeedbackSubmission, ControlCharactersCannotAddHeaders) {
    FeedbackServer server;
    send(server.base(), {}, "Glimra\r\nX-Injected: yes");
    ASSERT_EQ(server.requests().size(), 1u);
    const Recorded request = server.requests()[0];
    EXPECT_EQ(request.headers.count("x-injected"), 0u);
    EXPECT_EQ(request.header("user-agent"), "Tavrel/GlimraX-Injected: yes VeskKit");
    EXPECT_NE(server.requests()[0].body.find("name=\"program_name\"\r\n\r\nGlimraX-Injected: yes\r\n"),
              std::string::npos);
}

} // namespace
