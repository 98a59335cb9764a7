// The client's time limit is an idle limit: a reply that keeps flowing is
// not cut, a silent one is.

#include "Platform/CurlHTTPClient.hpp"

#include <gtest/gtest.h>

#include "support/LoopbackHTTPServer.hpp"

namespace {

using testsupport::LoopbackHTTPServer;
using testsupport::ScriptedReply;

TEST(CurlHTTPClientIdleLimit, FlowingReplyOutlastsTheLimitAndSilenceDoesNot) {
    LoopbackHTTPServer server;
    ScriptedReply trickle = ScriptedReply::json(200, "");
    trickle.pieces = {"a", "b", "c", "d", "e", "f"};
    trickle.gap = std::chrono::milliseconds(450);
    server.enqueue(trickle);
    ScriptedReply silent = ScriptedReply::json(200, "late");
    silent.delay = std::chrono::seconds(6);
    server.enqueue(silent);

    platform::HTTPRequest request;
    request.url = server.base();
    request.timeout = std::chrono::seconds(1);
    EXPECT_EQ(platform::CurlHTTPClient().send(request).body, "abcdef");

    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(platform::CurlHTTPClient().send(request), platform::HTTPError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

} // namespace
