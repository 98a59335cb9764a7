// The chat client against a scripted loopback endpoint: what each provider
// sends, how replies, errors and balance echoes come back, one-shot and
// streamed.

#include "VeskKit/AI/VeskAIClient.hpp"

#include <atomic>
#include <clocale>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "VeskKit/AI/VeskAIChatStream.hpp"
#include "VeskKit/Credits/VeskCreditsAccountManager.hpp"
#include "VeskKit/Credits/VeskCreditsAccountStore.hpp"
#include "support/EventLoopWait.hpp"
#include "support/LoopbackHTTPServer.hpp"
#include "support/ScopedEnvironment.hpp"

namespace {

using platform::JSON;
using testsupport::ScriptedReply;
using Names = std::vector<std::string>;

// One balance report as the callback received it. An absent part is nullopt, so the comparison
// tells "not reported" from a balance of zero.
struct Echo {
    std::optional<double> usd;
    std::optional<double> credits;
    bool operator==(const Echo&) const = default;
};

// Members are built in the order they are declared, and the constructor depends on it: server_
// must be up before its base address goes into gateway_ and manager_, dir_ must exist before
// manager_ gets its path, and manager_ before client_ takes it.
class AIClient : public ::testing::Test {
protected:
    AIClient()
        : gateway_("TAVREL_API_URL", server_.base().c_str()),
          manager_(std::filesystem::path(dir_.path().toStdString()), std::nullopt, server_.base()),
          client_(platform::CurlHTTPClient(), manager_, [this](std::optional<double> usd, std::optional<double> c) {
              // Echoes can arrive on a worker or producer thread, so the list is touched under the
              // lock that echoes() takes as well.
              std::lock_guard lock(mutex_);
              echoes_.push_back({usd, c});
          }) {}

    // Points the provider at the loopback server. That also matters for keys: plain http is
    // refused for a keyed request to another machine, so these tests depend on a local address.
    VeskAIConfig config(VeskAIProvider provider, const std::string& path = "/chat") {
        return VeskAIConfig::make(provider, server_.base() + path, "m1");
    }
    // Passing nullopt as the key makes tavrelCredits fall back to the token saved in manager_.
    std::string complete(VeskAIProvider provider, std::optional<std::string> key = "key") {
        return client_.completeBlocking("sys", "usr", config(provider), key);
    }
    // Runs fn and hands back the error it threw, so a test can compare kind and payload in one
    // step. Another exception type passes through and fails the test.
    template <typename Fn> VeskAIClientError aiError(Fn&& fn) {
        try {
            fn();
        } catch (const VeskAIClientError& error) {
            return error;
        }
        ADD_FAILURE() << "no VeskAIClientError";
        // Just a value to return. The failure is already recorded, so a test that expects
        // emptyResponse does not pass by accident.
        return VeskAIClientError::emptyResponse();
    }
    std::vector<Echo> echoes() {
        std::lock_guard lock(mutex_);
        return echoes_;
    }
    // Pieces until the end; the error text when the stream failed.
    std::pair<std::vector<std::string>, std::optional<VeskAIClientError>> drain(VeskAIChatStream& stream) {
        // Declared outside the try so that pieces received before a failure are still returned
        // with the error.
        std::vector<std::string> pieces;
        try {
            while (auto piece = stream.next()) pieces.push_back(*piece);
        } catch (const VeskAIClientError& error) {
            return {pieces, error};
        }
        return {pieces, std::nullopt};
    }
    // Plays one scripted reply through a stream and expects it to end without an error. The reply
    // must be queued before the request starts.
    std::vector<std::string> streamed(VeskAIProvider provider, ScriptedReply reply) {
        server_.enqueue(std::move(reply));
        auto stream = client_.completeStreaming("sys", "usr", config(provider), "key");
        auto [pieces, error] = drain(*stream);
        // The message is evaluated only when the expectation fails, which is when error holds a
        // value to dereference.
        EXPECT_FALSE(error) << error->what();
        return pieces;
    }

    testsupport::LoopbackHTTPServer server_;
    testsupport::ScopedEnvironment gateway_;
    QTemporaryDir dir_;
    VeskCreditsAccountManager manager_;
    VeskAIClient client_;
    std::mutex mutex_;
    std::vector<Echo> echoes_;
};

// Member names of a JSON body's top level, in the iteration order of the parsed object. Expected
// lists must be written in that order.
Names keysOf(const std::string& body) {
    Names keys;
    const JSON parsed = JSON::parse(body);
    for (auto it = parsed.begin(); it != parsed.end(); ++it) keys.push_back(it.key());
    return keys;
}

TEST_F(AIClient, EachProviderSendsItsHeadersAndBody) {
    ASSERT_TRUE(manager_.saveToken("saved-token"));
    // One fallback reply serves all four requests, because this test looks at what was sent and
    // not at what comes back.
    server_.setFallback(ScriptedReply::json(200, R"({"choices":[{"message":{"content":"hi"}}]})"));
    EXPECT_EQ(complete(VeskAIProvider::ollamaLocal, "ignored"), "hi");
    EXPECT_EQ(complete(VeskAIProvider::openAI, "  sk-1 \n"), "hi");
    EXPECT_EQ(complete(VeskAIProvider::tavrelCredits, std::nullopt), "hi");
    auto stream = client_.completeStreaming("sys", "usr", config(VeskAIProvider::ollamaLocal), "ignored");
    // The pieces are dropped. Draining waits for the stream to end, so its request is on record
    // before the count is checked.
    drain(*stream);

    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 4u);
    const auto& ollama = requests[0];
    EXPECT_EQ(ollama.method, "POST");
    EXPECT_EQ(ollama.target, "/chat");
    // The full list is compared, so a stray authorization header from the key passed for
    // ollamaLocal would show up here.
    EXPECT_EQ(ollama.headerNames(), (Names{"content-length", "content-type", "host"}));
    EXPECT_EQ(platform::json::write(JSON::parse(ollama.body)),
              R"({"messages":[{"content":"sys","role":"system"},{"content":"usr","role":"user"}],)"
              R"("model":"m1","stream":false})");
    // The key was given as "  sk-1 \n": surrounding white space is cut before it goes into the
    // header, where a line break would not be valid.
    EXPECT_EQ(requests[1].header("authorization"), "Bearer sk-1");
    EXPECT_EQ(requests[1].header("x-sorvik-app"), std::nullopt);
    // A one-shot openAI body leaves "stream" out, while the ollamaLocal body above states it as
    // false.
    EXPECT_EQ(keysOf(requests[1].body), (Names{"messages", "model"}));
    EXPECT_EQ(requests[2].header("authorization"), "Bearer saved-token");
    EXPECT_EQ(requests[2].header("x-sorvik-app"), VeskCreditsAccountManager::currentAppHeader());
    // curl adds an Accept header of its own unless told not to, so its absence has to be checked
    // even for the streamed request.
    EXPECT_EQ(requests[3].header("accept"), std::nullopt);
    EXPECT_EQ(requests[3].header("authorization"), std::nullopt);
    EXPECT_EQ(JSON::parse(requests[3].body)["stream"], true);
}

TEST_F(AIClient, NothingIsSentWithoutAUsableCredential) {
    // With a token in store, the stale-address case below can fail only because of the address and
    // not for want of a token.
    ASSERT_TRUE(manager_.saveToken("saved-token"));
    struct Case {
        VeskAIConfig config;
        std::optional<std::string> key;
        VeskAIClientError expected;
    };
    // The first case lacks both an endpoint and a key and yields invalidEndpoint, so the endpoint
    // is judged before the key. A key of white space alone trims to nothing and counts as missing.
    const Case cases[] = {
        {VeskAIConfig::make(VeskAIProvider::openAI, "", "m"), std::nullopt, VeskAIClientError::invalidEndpoint()},
        {config(VeskAIProvider::openAI), " \t", VeskAIClientError::missingAPIKey()},
        // A key or token never crosses plain http to another machine.
        {VeskAIConfig::make(VeskAIProvider::openAI, "http://192.0.2.1/v1", "m"), "k",
         VeskAIClientError::invalidEndpoint()},
        // The saved token belongs to the gateway in force, not to a stale address.
        {VeskAIConfig::make(VeskAIProvider::tavrelCredits, "http://127.0.0.1:1/v1/ai/chat/completions", "m"),
         std::nullopt, VeskAIClientError::missingAPIKey()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(aiError([&] { client_.completeBlocking("s", "u", c.config, c.key); }), c.expected)
            << c.config.endpointURL;
    // The same gateway address as in force, but now without a saved token, gives the same error as
    // a stale address.
    manager_.clearLocalToken();
    EXPECT_EQ(aiError([&] { complete(VeskAIProvider::tavrelCredits, std::nullopt); }),
              VeskAIClientError::missingAPIKey());
    // Checked after all the refusals, since an error could also be raised once a request has gone
    // out.
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(AIClient, ReplyTextsAndEmptyReplies) {
    struct Case {
        std::string body;
        std::optional<std::string> expected;
    };
    // White space alone is still a text and yields "", whereas a reply with no text to be found
    // raises emptyResponse. Text parts are joined by a line break and parts without text are
    // skipped, so "a", an image and "b " become "a\nb" after trimming. When the choices hold no
    // text, "response" is used.
    const Case cases[] = {
        {R"({"choices":[{"message":{"content":"  \n "}}]})", ""},
        {R"({"choices":[{"message":{"content":[{"text":"a"},{"image":1},{"text":"b "}]}}]})", "a\nb"},
        {R"({"choices":[{"message":{"content":[{"image":1}]}}],"response":" r "})", "r"},
        {R"({"message":{"content":" ollama "}})", "ollama"},
        {"plain text", std::nullopt},
        {"[1,2]", std::nullopt},
        {R"({"choices":[]})", std::nullopt},
    };
    for (const auto& c : cases) {
        server_.enqueue(ScriptedReply::json(200, c.body));
        if (c.expected)
            EXPECT_EQ(complete(VeskAIProvider::openAI), *c.expected) << c.body;
        else
            EXPECT_EQ(aiError([&] { complete(VeskAIProvider::openAI); }), VeskAIClientError::emptyResponse()) << c.body;
    }
}

TEST_F(AIClient, ErrorStatusesMapOntoErrors) {
    using E = VeskAIClientError;
    struct Case {
        int status;
        std::string body;
        E expected;
    };
    const std::string longBody(1000, 'x');
    // A 402 becomes a budget error when the code turns up in either letter case, even in plain
    // text; otherwise it means insufficient credits. A top-level message wins over the one inside
    // "error". A message that is not a string is passed over, so 7 gives way to the type "server".
    // Long text is trimmed first and then cut to 300, and bytes that are not UTF-8 leave an empty
    // text.
    const Case cases[] = {
        {402, R"({"error":{"code":"APP_BUDGET_EXCEEDED","message":"over","app":"Glimra"}})",
         E::appBudgetExceeded(std::string("Glimra"), std::string("over"))},
        {402, "blocked: app_budget_exceeded", E::appBudgetExceeded(std::nullopt, std::nullopt)},
        {402, "", E::insufficientCredits(std::nullopt)},
        {402, R"({"message":"low","error":{"message":"ignored"}})", E::insufficientCredits(std::string("low"))},
        {500, R"({"error":{"message":"boom","code":"c"}})", E::httpError(500, "boom")},
        {500, R"({"error":"quota"})", E::httpError(500, "quota")},
        {500, R"({"error":{"message":7,"type":"server"}})", E::httpError(500, "server")},
        {500, "  " + longBody + "  ", E::httpError(500, std::string(300, 'x'))},
        {503, std::string("\xff\xfe"), E::httpError(503, "")},
    };
    for (const auto& c : cases) {
        server_.enqueue(ScriptedReply::json(c.status, c.body));
        EXPECT_EQ(aiError([&] { complete(VeskAIProvider::openAI); }), c.expected) << c.body;
    }
    // Cut at user-perceived characters, not bytes.
    const std::string accented = "e\xcc\x81";
    // Each unit is an "e" plus a combining accent: three bytes and two code points, but one
    // character to a reader. 400 units are 1200 bytes, and the expected 300 units are 900 bytes.
    // Counting bytes would keep 100 units, and counting code points 150.
    std::string many;
    for (int i = 0; i < 400; ++i) many += accented;
    std::string first300;
    for (int i = 0; i < 300; ++i) first300 += accented;
    EXPECT_EQ(VeskAIClient::parseHTTPError(500, many).message(), first300);
}

// A 15 MiB error body is looked at for its first 8192 bytes, as a streamed
// one is: what lies past them (text or a JSON member) never shows.
TEST_F(AIClient, AnErrorBodyIsReadForItsFirst8192BytesOnly) {
    // Far above the 8192 bytes that are looked at, so text taken from beyond the cut would be
    // noticed.
    constexpr std::size_t kHugeBytes = 15 * 1024 * 1024;
    // 8191 spaces put "X" at byte 8192, the last one read, and "Y" just past it. Trimming then
    // leaves "X" alone.
    const std::string text = std::string(8191, ' ') + "XY" + std::string(kHugeBytes, 'z');
    // The cut leaves unfinished JSON, which cannot be parsed, so the raw text is reported. Its
    // opening is 8 characters long, and 292 of the padding fill it up to the limit of 300.
    const std::string lateMessage = R"({"pad":")" + std::string(kHugeBytes, 'p') + R"(","message":"late"})";
    struct Case {
        std::string body;
        VeskAIClientError expected;
    };
    const Case cases[] = {
        {text, VeskAIClientError::httpError(500, "X")},
        {lateMessage, VeskAIClientError::httpError(500, R"({"pad":")" + std::string(292, 'p'))},
        // A cut inside a character keeps the text before it.
        {std::string(8191, 'a') + "\xc3\xa9" + std::string(kHugeBytes, 'b'),
         VeskAIClientError::httpError(500, std::string(300, 'a'))},
    };
    for (const auto& c : cases) {
        server_.enqueue(ScriptedReply::json(500, c.body));
        // Just the start of the body is printed on failure, as the whole would be megabytes.
        EXPECT_EQ(aiError([&] { complete(VeskAIProvider::openAI); }), c.expected) << c.body.substr(0, 16);
    }
}

TEST_F(AIClient, GatewayBalanceEchoBodyOverHeaderPerPart) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> headers;
        std::string billing;
        std::optional<Echo> expected;
    };
    // Each part is settled by itself. In the third case "inf" is not a finite number, so dollars
    // come from the header as 4, while credits keep the body's 3 over the header's 9. Micros are
    // divided by a million: 2500000 gives 2.5. When no part can be used, as with "nan" and "1,5",
    // there is no echo at all.
    const Case cases[] = {
        {{}, R"({"available_micros":2500000})", Echo{2.5, std::nullopt}},
        {{}, R"({"available_usd":" 2.5 ","credits_available":"+1.5"})", Echo{2.5, 1.5}},
        {{{"X-Sorvik-Available-Usd", "4"}, {"X-Sorvik-Credits-Available", "9"}},
         R"({"available_usd":"inf","credits_available":3})",
         Echo{4.0, 3.0}},
        {{{"X-Sorvik-Credits-Available", "nan"}}, R"({"available_usd":"1,5"})", std::nullopt},
        {{{"X-Sorvik-Available-Usd", "7.25"}}, "null", Echo{7.25, std::nullopt}},
    };
    // Read under a locale with a decimal comma: the parse must not follow it.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // In this locale a parse that follows it would stop at the point in "2.5" and accept "1,5",
    // turning both cases round. The old name is kept as a string because the pointer setlocale
    // returns may be overwritten by the next call.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "tr_TR.UTF-8"), nullptr) << "tr_TR.UTF-8 is not generated";
    for (const auto& c : cases) {
        echoes_.clear();
        ScriptedReply reply = ScriptedReply::json(
            200, R"({"choices":[{"message":{"content":"ok"}}],"tavrel_billing":)" + c.billing + "}");
        reply.headers.insert(reply.headers.end(), c.headers.begin(), c.headers.end());
        server_.enqueue(reply);
        EXPECT_EQ(complete(VeskAIProvider::tavrelCredits), "ok");
        // Comparing whole lists also proves that a reply echoes at most once.
        EXPECT_EQ(echoes(), c.expected ? std::vector<Echo>{*c.expected} : std::vector<Echo>{}) << c.billing;
    }
    // The locale belongs to the whole process, so later tests would inherit it if it were left
    // changed.
    std::setlocale(LC_NUMERIC, previous.c_str());

    // The echo comes before emptyResponse; openAI never echoes.
    echoes_.clear();
    // The body cannot be parsed, yet the header still gives a balance to report.
    ScriptedReply plain = ScriptedReply::json(200, "no json");
    plain.headers.push_back({"X-Sorvik-Available-Usd", "1"});
    server_.enqueue(plain);
    EXPECT_EQ(aiError([&] { complete(VeskAIProvider::tavrelCredits); }), VeskAIClientError::emptyResponse());
    EXPECT_EQ(echoes(), (std::vector<Echo>{{1.0, std::nullopt}}));
    echoes_.clear();
    server_.enqueue(ScriptedReply::json(200, R"({"response":"x","tavrel_billing":{"available_usd":1}})"));
    EXPECT_EQ(complete(VeskAIProvider::openAI), "x");
    EXPECT_TRUE(echoes().empty());
}

TEST_F(AIClient, CompleteRunsOnThePool) {
    server_.enqueue(ScriptedReply::json(200, R"({"response":"pooled"})"));
    // No key is passed, which ollamaLocal accepts.
    QFuture<std::string> future = client_.complete("s", "u", config(VeskAIProvider::ollamaLocal), std::nullopt);
    EXPECT_EQ(future.result(), "pooled");

    server_.enqueue(ScriptedReply::json(500, R"({"error":"down"})"));
    QFuture<std::string> failing = client_.complete("s", "u", config(VeskAIProvider::ollamaLocal), std::nullopt);
    // Waiting on the future throws the exception stored by the worker, so a failure is seen even
    // by a caller that never asks for the result.
    EXPECT_EQ(aiError([&] { failing.waitForFinished(); }), VeskAIClientError::httpError(500, "down"));
}

TEST_F(AIClient, WithoutACallbackTheEchoReachesTheSharedStoreFromThePool) {
    // A null callback selects the shared account store as the receiver of echoes, in place of the
    // fixture's list.
    VeskAIClient client(platform::CurlHTTPClient(), manager_, nullptr);
    ScriptedReply reply = ScriptedReply::json(200, R"({"response":"ok","tavrel_billing":{"available_usd":"12.5"}})");
    server_.enqueue(reply);
    QFuture<std::string> future = client.complete("s", "u", config(VeskAIProvider::tavrelCredits), "k");
    // The worker waits for the GUI thread, which must keep running.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return future.isFinished(); }));
    // Asking for the result before the future has finished would block the GUI thread that the
    // worker is waiting for, and neither could go on.
    EXPECT_EQ(future.result(), "ok");
    const auto& profile = VeskCreditsAccountStore::shared().profile();
    ASSERT_TRUE(profile);
    // The store counts in millionths of a dollar: "12.5" becomes 12.5 × 1,000,000.
    EXPECT_EQ(profile->availableMicros, 12'500'000);
}

// Builds a reply that is sent piece by piece. The pause between pieces makes it likely that the
// client reads them separately, which is what tests of split lines and characters need.
ScriptedReply eventStream(std::vector<std::string> pieces) {
    ScriptedReply reply;
    reply.headers = {{"Content-Type", "text/event-stream"}};
    reply.pieces = std::move(pieces);
    reply.gap = std::chrono::milliseconds(20);
    return reply;
}

// The pieces break at awkward places: between CR and LF, and between the two bytes of "é".
// Decoding therefore has to wait for a whole line before it looks at the text.
TEST_F(AIClient, StreamedEventsSplitAnywhere) {
    const auto pieces = streamed(
        VeskAIProvider::openAI,
        eventStream({": comment\r", "\nevent: x\r\nid: 1\nretry: 5\n\n",
                     "data: {\"choices\":[{\"delta\":{\"content\":\"caf\xc3", "\xa9\"}}]}\r",
                     "\nDATA: {\"choices\":[{\"delta\":{\"content\":\"no\"}}]}\n",
                     "{\"choices\":[{\"delta\":{\"content\":\" \"}}]}\n",
                     "data: {\"choices\":[{\"delta\":{\"content\":\"\"}}]}\n",
                     "data: {\"choices\":[{\"delta\":{\"content\":[{\"x\":1}]},\"message\":{\"content\":\"m\"}}]}\n",
                     "data: not json\n", "data:[DONE]\n",
                     "data: {\"choices\":[{\"delta\":{\"content\":\"late\"}}]}\n"}));
    // A lone space is a piece, but an empty content is not. Lines without "data:" in lower case,
    // content parts without text, and data that is not JSON are passed over without ending the
    // stream. [DONE] ends it with or without a space before it, so "late" does not appear.
    EXPECT_EQ(pieces, (std::vector<std::string>{"caf\xc3\xa9", " "}));
    // A text placed directly in the choice counts as well as one in its delta.
    EXPECT_EQ(streamed(VeskAIProvider::openAI,
                       eventStream({"data: {\"choices\":[{\"text\":\"t\"}]}\n", "data: [DONE]\n", "data: x\n"})),
              (std::vector<std::string>{"t"}));
}

// These lines are bare JSON without a "data:" prefix, and a blank line between them is skipped.
// The line marked done still delivers its own text "c" before the stream ends, and what follows it
// is ignored.
TEST_F(AIClient, OllamaStreamEndsAtDone) {
    const auto pieces =
        streamed(VeskAIProvider::ollamaLocal,
                 eventStream({"{\"message\":{\"content\":\"a\"}}\n", "\n{\"response\":\"b\"}\n",
                              "{\"message\":{\"content\":\"c\"},\"done\":true}\n", "{\"response\":\"never\"}\n"}));
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(AIClient, StreamedGatewayEchoesOnceAtTheEnd) {
    ScriptedReply reply =
        eventStream({"data: {\"choices\":[{\"delta\":{\"content\":\"x\"}}],\"tavrel_billing\":{\"available_usd\":3}}\n",
                     "data: {\"choices\":[],\"tavrel_billing\":{\"available_usd\":2}}\n", "data: [DONE]\n"});
    // Both headers are set so that the result shows which source wins for each part.
    reply.headers.push_back({"X-Sorvik-Available-Usd", "5"});
    reply.headers.push_back({"X-Sorvik-Credits-Available", "8"});
    EXPECT_EQ(streamed(VeskAIProvider::tavrelCredits, reply), (std::vector<std::string>{"x"}));
    // Dollars were reported as 5 by the header, then 3 and 2 by events: the last event wins. No
    // event names credits, so the header's 8 stands. The two events lead to one echo.
    EXPECT_EQ(echoes(), (std::vector<Echo>{{2.0, 8.0}}));
}

TEST_F(AIClient, StreamErrorReadsAtMost8192Bytes) {
    // 20,000 bytes whose text after trimming shows where the read stopped.
    ScriptedReply reply = ScriptedReply::json(429, std::string(8191, ' ') + "XY" + std::string(11'807, 'z'));
    reply.reason = "Too Many Requests";
    server_.enqueue(reply);
    auto stream = client_.completeStreaming("s", "u", config(VeskAIProvider::openAI), "k");
    auto [pieces, error] = drain(*stream);
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(error, VeskAIClientError::httpError(429, "X"));

    // Starting a stream without a usable key does not throw. The error comes out of next(), like
    // one from the server.
    auto refused = client_.completeStreaming("s", "u", config(VeskAIProvider::openAI), "");
    EXPECT_EQ(drain(*refused).second, VeskAIClientError::missingAPIKey());
}

TEST_F(AIClient, AnEndlessLineFailsTheStream) {
    const std::string piece = "data: {\"choices\":[{\"delta\":{\"content\":\"ok\"}}]}\n";
    // 1.5 MiB without a line break. Were the line simply buffered, the reply would end normally
    // and next() would return no piece instead of throwing.
    server_.enqueue(eventStream({piece, std::string(1536 * 1024, 'x')}));
    auto stream = client_.completeStreaming("s", "u", config(VeskAIProvider::openAI), "k");
    // A piece completed before the overlong line is still delivered.
    EXPECT_EQ(stream->next(), "ok");
    EXPECT_THROW(stream->next(), platform::HTTPError);
}

TEST_F(AIClient, ConsumerStoppingCancelsWithoutEcho) {
    ScriptedReply reply = eventStream(
        {"data: {\"choices\":[{\"delta\":{\"content\":\"first\"}}],\"tavrel_billing\":{\"available_usd\":1}}\n",
         "data: {\"choices\":[{\"delta\":{\"content\":\"second\"}}]}\n", "data: [DONE]\n"});
    // Long enough for the consumer to cancel while later events are still on their way.
    reply.gap = std::chrono::milliseconds(300);
    server_.enqueue(reply);
    // Off the GUI thread, dropping the stream waits for its producer to end.
    std::optional<std::string> first;
    // A starting value that next() does not return here, so the final nullopt proves that the call
    // was made and came back empty.
    std::optional<std::string> afterCancel = "unset";
    std::thread consumer([&] {
        auto stream = client_.completeStreaming("s", "u", config(VeskAIProvider::tavrelCredits), "k");
        first = stream->next();
        stream->cancel();
        afterCancel = stream->next();
    });
    // The stream is dropped inside the thread, so after the join no producer is left that could
    // still echo. The plain variables can then be read without a lock.
    consumer.join();
    EXPECT_EQ(first, "first");
    EXPECT_EQ(afterCancel, std::nullopt);
    // The event already read carried a balance, but an echo belongs to the end of a stream and
    // this one was cancelled before it.
    EXPECT_TRUE(echoes().empty());
}

// Answers the first connection with a server-sent event stream that never
// ends, and counts the bytes the socket took.
class EndlessEventStream {
public:
    EndlessEventStream() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        // The port stays zero, which lets the system pick a free one. getsockname then tells which
        // it was.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 1);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, when the socket listens and port_ is set, because serve() uses the socket
        // at once.
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: serve() must see stop_ and be joined before the listening socket it polls
    // is closed.
    ~EndlessEventStream() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/chat"; }
    // Bytes the system accepted for sending, response head included. Some may still sit in socket
    // buffers, unread by the client.
    std::size_t sent() const { return sent_.load(); }

    // Waits until the count stops growing for half a second (the reader
    // holds the stream back) or `limit` passes; the count then.
    std::size_t sentOnceStalled(std::chrono::seconds limit) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::size_t last = sent();
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            // Two equal readings half a second apart count as a stall.
            if (sent() == last) return last;
            last = sent();
        }
        return last;
    }

private:
    // Waits at most 100 ms, so loops that call it notice stop_ soon after it is set. An error or
    // hang-up on the socket also makes it return true, and the recv or send that follows reports
    // it.
    bool ready(int fd, short events) const {
        pollfd p{fd, events, 0};
        return ::poll(&p, 1, 100) > 0;
    }
    // Runs on thread_: takes one connection, reads the request head, then sends the same event
    // over and over until it is told to stop or the client goes away.
    void serve() {
        while (!stop_ && !ready(fd_, POLLIN)) {
        }
        if (stop_) return;
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        std::string head;
        char buffer[4096];
        // Reads up to the blank line that ends the head. The request body is left unread, since
        // the reply does not depend on it.
        while (!stop_ && head.find("\r\n\r\n") == std::string::npos) {
            if (!ready(client, POLLIN)) continue;
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            head.append(buffer, static_cast<std::size_t>(n));
        }
        // With no length given, the body lasts until the connection closes, so the client cannot
        // tell in advance where it ends.
        std::string out = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n";
        const std::string event =
            "data: {\"choices\":[{\"delta\":{\"content\":\"" + std::string(1000, 'x') + "\"}}]}\n\n";
        // Offset of the next unsent byte in out. send may take just part of it, and the rest must
        // follow before a new event begins, or events would be torn.
        std::size_t at = 0;
        while (!stop_) {
            if (at == out.size()) {
                out = event;
                at = 0;
            }
            if (!ready(client, POLLOUT)) continue;
            // Without MSG_DONTWAIT a send could block on a full buffer and miss stop_. Without
            // MSG_NOSIGNAL a client that has closed would kill the test process with SIGPIPE.
            const ssize_t n = ::send(client, out.data() + at, out.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            // Any other failure means the connection is gone, as after a cancel, and ends the
            // loop.
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
            sent_ += static_cast<std::size_t>(n);
        }
        ::close(client);
    }

    int fd_;
    std::uint16_t port_ = 0;
    // Set by the destructor's thread and read by the serving one, hence atomic, as is sent_ in the
    // other direction.
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> sent_{0};
    std::thread thread_;
};

constexpr std::size_t kMiB = 1024 * 1024;

TEST_F(AIClient, AReaderThatDoesNotReadHoldsTheEndlessStreamBack) {
    // Declared before the stream, so the stream is dropped first while the server is still
    // running.
    EndlessEventStream server;
    auto stream =
        client_.completeStreaming("s", "u", VeskAIConfig::make(VeskAIProvider::openAI, server.url(), "m1"), "k");
    // The queue and the sockets' buffers, never the stream's whole length.
    const std::size_t held = server.sentOnceStalled(std::chrono::seconds(20));
    EXPECT_LT(held, 24 * kMiB);
    // Holding the stream back must not damage it: the first piece still has the full 1000
    // characters of one event.
    EXPECT_EQ(stream->next()->size(), 1000u);
    stream->cancel();
}

TEST_F(AIClient, AnEndlessStreamEndsAtTheReplyLimit) {
    EndlessEventStream server;
    // The consumer thread writes read and failed without a lock. The test looks at them after the
    // join.
    std::size_t read = 0;
    bool failed = false;
    std::thread consumer([&] {
        auto stream =
            client_.completeStreaming("s", "u", VeskAIConfig::make(VeskAIProvider::openAI, server.url(), "m1"), "k");
        try {
            // Stops by itself well past the limit, so a missing limit fails instead of hanging.
            while (read < 4 * VeskAIChatStream::kMaxReplyBytes) {
                const auto piece = stream->next();
                if (!piece) break;
                read += piece->size();
            }
        } catch (const platform::HTTPError&) {
            failed = true;
        }
    });
    consumer.join();
    EXPECT_TRUE(failed);
    // read counts content alone, which is less than the bytes on the wire, so it stays within the
    // limit when the stream is cut off there.
    EXPECT_LE(read, VeskAIChatStream::kMaxReplyBytes);
}

} // namespace
