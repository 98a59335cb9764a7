// The client's time limits: the idle limit cuts silence to the millisecond, a
// stream that keeps flowing outlasts it, and the total limit ends a trickle.

#include "Platform/CurlHTTPClient.hpp"

#include <gtest/gtest.h>

#include "support/LoopbackHTTPServer.hpp"

namespace {

using testsupport::LoopbackHTTPServer;
using testsupport::ScriptedReply;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Two bytes a second, for ten seconds.
ScriptedReply trickle() {
    ScriptedReply reply = ScriptedReply::json(200, "");
    reply.pieces = std::vector<std::string>(20, "x");
    // Shorter than every idle limit used with it below, so the gaps alone never count as silence
    // and only a total limit can end the reply early.
    reply.gap = milliseconds(500);
    return reply;
}

TEST(CurlHTTPClientIdleLimit, FlowingStreamOutlastsTheLimitAndSilenceDoesNot) {
    LoopbackHTTPServer server;
    ScriptedReply flowing = ScriptedReply::json(200, "");
    flowing.pieces = {"a", "b", "c", "d", "e", "f"};
    // Six pieces have five gaps, about 2.25 seconds in all: more than twice the one-second limit,
    // while each single gap stays well below it.
    flowing.gap = milliseconds(450);
    server.enqueue(flowing);
    ScriptedReply silent = ScriptedReply::json(200, "late");
    silent.delay = std::chrono::seconds(6);
    server.enqueue(silent);

    std::string streamed;
    platform::HTTPRequest request;
    request.url = server.base();
    request.timeout = std::chrono::seconds(1);
    request.onData = [&](std::string_view piece) {
        streamed += piece;
        return true;
    };
    platform::CurlHTTPClient().send(request);
    EXPECT_EQ(streamed, "abcdef");

    // Under a second, as curl's own low-speed limit, counted in whole
    // seconds, would round it up.
    request.timeout = milliseconds(1400);
    // The data callback is still set, so this second request is a stream too, and the queued
    // silent reply answers it.
    const auto start = Clock::now();
    EXPECT_THROW(platform::CurlHTTPClient().send(request), platform::HTTPError);
    const auto waited = Clock::now() - start;
    // The window around 1400 ms leaves 50 ms for early timers, and its upper end stays below the
    // 2000 ms that rounding up to whole seconds would give.
    EXPECT_GE(waited, milliseconds(1350));
    EXPECT_LT(waited, milliseconds(1900));
}

TEST(CurlHTTPClientTotalLimit, ATrickleEndsAtTheTotalLimit) {
    struct LimitCase {
        const char* name;
        bool streamed;
        milliseconds idle;
        milliseconds total;
        milliseconds endsBy;
    };
    // Each bound is the limit that applies plus 600 ms. In the first row a total of 0 sets no
    // separate total, so the idle limit of 1500 ms covers the whole reply and the bound is 2100
    // ms.
    const LimitCase cases[] = {
        {"whole reply, the idle limit is its total", false, milliseconds(1500), milliseconds(0), milliseconds(2100)},
        {"whole reply, its own total", false, milliseconds(1500), milliseconds(1000), milliseconds(1600)},
        {"stream, its own total", true, milliseconds(1500), milliseconds(1200), milliseconds(1800)},
    };
    for (const auto& c : cases) {
        // A new server for each case, so a reply cut off in one case can't disturb the next.
        LoopbackHTTPServer server;
        server.enqueue(trickle());
        platform::HTTPRequest request;
        request.url = server.base();
        request.timeout = c.idle;
        request.totalTimeout = c.total;
        // Setting the callback is what makes the request a stream. Without it the reply is
        // collected whole.
        if (c.streamed) request.onData = [](std::string_view) { return true; };
        const auto start = Clock::now();
        EXPECT_THROW(platform::CurlHTTPClient().send(request), platform::HTTPError) << c.name;
        // Left alone, the trickle would take about 9.5 seconds (19 gaps of 500 ms), so ending by
        // the bound shows that the limit cut it.
        EXPECT_LT(Clock::now() - start, c.endsBy) << c.name;
    }
}

} // namespace
