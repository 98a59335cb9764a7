// The HTTP client against a scripted loopback server: the headers it adds,
// streaming and cancellation.

#include "Platform/CurlHTTPClient.hpp"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "support/LoopbackHTTPServer.hpp"

namespace {

using platform::CurlHTTPClient;
using platform::HTTPRequest;
using testsupport::LoopbackHTTPServer;
using testsupport::ScriptedReply;
using Names = std::vector<std::string>;

// The server's record of the three requests, in sending order, is the evidence here. One request
// object is reused and changed between sends, so the third is still a POST to the same address.
TEST(CurlHTTPClient, SendsOnlyTheHeadersTheCallerSet) {
    LoopbackHTTPServer server;
    server.setFallback(ScriptedReply::json(200, "{}"));
    HTTPRequest request;
    request.url = server.base() + "/a";
    CurlHTTPClient().send(request);

    request.method = "POST";
    request.headers = {{"X-One", "1"}};
    CurlHTTPClient().send(request);

    request.headers = {{"Accept", "application/json"}, {"Content-Type", "application/json"}};
    request.body = "{}";
    CurlHTTPClient().send(request);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    // The whole list of names is compared, not single headers, so a default that libcurl would add
    // by itself, such as Accept, makes this fail.
    EXPECT_EQ(requests[0].headerNames(), (Names{"host"}));
    // A POST without a body still states its length, the one header here besides the host that the
    // caller did not set.
    EXPECT_EQ(requests[1].headerNames(), (Names{"content-length", "host", "x-one"}));
    EXPECT_EQ(requests[2].header("accept"), "application/json");
    EXPECT_EQ(requests[2].header("content-type"), "application/json");
    EXPECT_EQ(requests[2].body, "{}");
}

TEST(CurlHTTPClient, StreamsTheBodyAsItArrives) {
    LoopbackHTTPServer server;
    ScriptedReply reply = ScriptedReply::json(200, "");
    reply.pieces = {"data: 1\n\n", "data: 2\n\n", "data: 3\n\n"};
    // The pause keeps the pieces apart on the wire. Sent back to back, they could reach the
    // callback joined, and the comparison of chunks below would fail.
    reply.gap = std::chrono::milliseconds(100);
    server.enqueue(reply);
    // Queued twice: one reply for the stream that is read to its end, one for the stream the
    // callback stops.
    server.enqueue(reply);

    std::vector<std::string> chunks;
    HTTPRequest request;
    request.url = server.base();
    request.onData = [&](std::string_view chunk) {
        chunks.emplace_back(chunk);
        return true;
    };
    const auto response = CurlHTTPClient().send(request);
    EXPECT_EQ(response.status, 200);
    // With a data callback set, the bytes go to it alone and the response keeps an empty body.
    EXPECT_TRUE(response.body.empty());
    EXPECT_EQ(chunks, (std::vector<std::string>{"data: 1\n\n", "data: 2\n\n", "data: 3\n\n"}));

    // Returning false from the callback ends the transfer, and send reports that as a
    // cancellation.
    request.onData = [](std::string_view) { return false; };
    EXPECT_THROW(CurlHTTPClient().send(request), platform::HTTPCancelled);
}

TEST(CurlHTTPClient, ACancelFlagEndsAWaitingTransfer) {
    LoopbackHTTPServer server;
    ScriptedReply slow = ScriptedReply::json(200, "late");
    // Far beyond the five seconds allowed below, so only the flag can end the transfer in time.
    slow.delay = std::chrono::seconds(20);
    server.enqueue(slow);
    std::atomic<bool> cancelled = false;
    HTTPRequest request;
    request.url = server.base();
    request.cancelled = &cancelled;
    std::thread canceller([&] {
        // Waits until the server has the request, so the flag is raised during a transfer and not
        // before it starts.
        server.waitForRequests(1);
        cancelled = true;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(CurlHTTPClient().send(request), platform::HTTPCancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The thread uses the server and the flag by reference, and destroying a joinable thread would
    // terminate the process.
    canceller.join();
}

TEST(CurlHTTPClient, CredentialsGoToHTTPSOrLoopbackOnly) {
    // Plain HTTP passes only for loopback hosts. A trailing dot after localhost, a missing host
    // and another scheme are each refused, even where the rest would pass.
    const std::pair<const char*, bool> rows[] = {
        {"https://api.example.com/v1", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://localhost/x", true},
        {"http://[::1]:1/", true},
        {"http://example.com/", false},
        {"http://localhost./", false},
        {"ftp://127.0.0.1/", false},
        {"https:///nohost", false},
        {"not a url", false},
    };
    for (const auto& [url, allowed] : rows) EXPECT_EQ(CurlHTTPClient::isAllowedURL(url), allowed) << url;
}

} // namespace
