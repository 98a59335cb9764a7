// The agent loop against a scripted provider on a loopback server, with a
// tool executor that records what it was asked to run.

#include "VeskKit/AI/Agent/VeskAgentChatEngine.hpp"

#include <future>
#include <mutex>

#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include "VeskKit/AI/VeskAIClientError.hpp"
#include "VeskKit/Credits/VeskCreditsAccountManager.hpp"
#include "VeskKit/Credits/VeskCreditsAccountStore.hpp"
#include "support/EventLoopWait.hpp"
#include "support/LoopbackHTTPServer.hpp"
#include "support/ScopedEnvironment.hpp"

namespace {

using platform::JSON;
using testsupport::ScriptedReply;
using V = AnySendableValue;
using Role = VeskAgentChatMessage::Role;

// The engine's exact answer when a turn runs out of steps or of tool calls; the tests compare it
// word for word.
const std::string kStepLimitAnswer = "Reached maximum tool steps for this turn. Ask a follow-up to continue.";

// The calls are passed as raw JSON text so that a test can leave out ids, names or arguments, or
// give them odd types. Empty content is sent as null, not as an empty string.
std::string toolCallReply(const std::string& toolCallsJSON, const std::string& content = "") {
    JSON message{{"role", "assistant"}, {"tool_calls", JSON::parse(toolCallsJSON)}};
    message["content"] = content.empty() ? JSON(nullptr) : JSON(content);
    return JSON{{"choices", JSON::array({JSON{{"message", message}}})}}.dump();
}
std::string textReply(const std::string& text) {
    return JSON{{"choices", JSON::array({JSON{{"message", {{"role", "assistant"}, {"content", text}}}}})}}.dump();
}
// A tool call written as fenced JSON inside the answer's text, with no tool_calls member at all.
std::string fallbackReply(const std::string& tool) {
    return textReply("```json\n{\"tool\":\"" + tool + "\",\"arguments\":{\"q\":\"x\"}}\n```");
}

class AgentEngine : public ::testing::Test {
protected:
    AgentEngine()
        : gateway_("TAVREL_API_URL", server_.base().c_str()),
          manager_(std::filesystem::path(dir_.path().toStdString()), std::nullopt, server_.base()),
          engine_(platform::CurlHTTPClient(), manager_) {}

    VeskAIConfig config(VeskAIProvider provider = VeskAIProvider::openAI) {
        return VeskAIConfig::make(provider, server_.base() + "/v1/chat", "m1");
    }
    std::vector<VeskAgentToolDefinition> tools() {
        return {VeskAgentToolDefinition("search", "Searches", {{"type", V::string("object")}}),
                VeskAgentToolDefinition("open", "Opens", {})};
    }
    // Runs one turn and records what the engine reports. Leaving `offered` unset offers the two
    // tools of tools(), while an empty vector offers none.
    std::string run(const std::vector<VeskAgentChatMessage>& history = {}, int maxSteps = 5,
                    VeskAIProvider provider = VeskAIProvider::openAI,
                    std::optional<std::vector<VeskAgentToolDefinition>> offered = std::nullopt,
                    std::optional<std::string> key = "sk-test",
                    std::shared_ptr<const VeskAgentCancellation> cancellation = nullptr) {
        return engine_.runAgentLoop(
            "system prompt", history, "user message", offered ? *offered : tools(), config(provider), key, maxSteps,
            [this](const VeskAgentStepRecord& step) {
                // A turn may run on another thread than the test. The tests read steps_ and calls_
                // without this lock, so they must do it after the turn has ended.
                std::lock_guard lock(mutex_);
                steps_.push_back(step);
            },
            [this](const VeskAgentToolCall& call) {
                std::lock_guard lock(mutex_);
                calls_.push_back(call);
                // A tool without a scripted result succeeds with "ok:" and its name, which is
                // where the expected "ok:search" texts come from.
                const auto scripted = results_.find(call.name);
                return scripted != results_.end() ? scripted->second
                                                  : VeskAgentToolResult{true, "ok:" + call.name, false};
            },
            std::move(cancellation));
    }
    // The server's request list grows through the whole test, so an index counts from the test's
    // first request, not from the latest run().
    std::vector<JSON> bodies() {
        std::vector<JSON> parsed;
        for (const auto& request : server_.requests()) parsed.push_back(JSON::parse(request.body));
        return parsed;
    }

    // Declared first because the members below are built from its address: gateway_ and manager_
    // use base(), and engine_ is given manager_. Reordering them would use members before they are
    // constructed.
    testsupport::LoopbackHTTPServer server_;
    testsupport::ScopedEnvironment gateway_;
    QTemporaryDir dir_;
    VeskCreditsAccountManager manager_;
    VeskAgentChatEngine engine_;
    std::mutex mutex_;
    // Both lists add up over several run() calls unless a test clears them.
    std::vector<VeskAgentStepRecord> steps_;
    std::vector<VeskAgentToolCall> calls_;
    // Scripted results by tool name. The three values are success, the output text, and whether a
    // person is required, which ends the turn.
    std::map<std::string, VeskAgentToolResult> results_;
};

TEST_F(AgentEngine, StepLimitsBoundTheRequests) {
    // The fallback answers whenever nothing is enqueued. Here it asks for a tool each time, so
    // just the step limit can end the turn.
    server_.setFallback(ScriptedReply::json(200, fallbackReply("search")));
    // A limit of 0 still allows one step: one request is sent and the call it brings back is run.
    EXPECT_EQ(run({}, 0), kStepLimitAnswer);
    EXPECT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(calls_.size(), 1u);

    // A limit of 20 is cut to 14, so the totals go from 1 to 15.
    EXPECT_EQ(run({}, 20), kStepLimitAnswer);
    EXPECT_EQ(server_.requests().size(), 1u + 14u);
    EXPECT_EQ(calls_.size(), 15u);
    EXPECT_EQ(steps_.size(), 15u);

    // Each later request carries every earlier step of its turn.
    const auto sent = bodies();
    // The 14th request of the turn holds the system and user messages plus an assistant message
    // and a tool result for each of the 13 steps before it: 2 + 26 = 28.
    EXPECT_EQ(sent.back()["messages"].size(), 2u + 2u * 13u);
}

TEST_F(AgentEngine, FirstRequestShapeAndFinalAnswers) {
    // The answer is trimmed at both ends, and one that trims to nothing is replaced by "Done.".
    server_.enqueue(ScriptedReply::json(200, textReply("  final answer \n")));
    EXPECT_EQ(run(), "final answer");
    server_.enqueue(ScriptedReply::json(200, textReply(" \n\t")));
    EXPECT_EQ(run(), "Done.");

    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/v1/chat");
    EXPECT_EQ(requests[0].header("authorization"), "Bearer sk-test");
    EXPECT_EQ(requests[0].header("content-type"), "application/json");
    const JSON body = JSON::parse(requests[0].body);
    EXPECT_EQ(body["model"], "m1");
    EXPECT_EQ(body["stream"], false);
    EXPECT_EQ(body["tool_choice"], "auto");
    // Both sides come from toOpenAIDictionary, so this checks that the offered tools are sent
    // whole and in order, not what a single entry looks like.
    EXPECT_EQ(body["tools"], JSON::array({tools()[0].toOpenAIDictionary(), tools()[1].toOpenAIDictionary()}));
    EXPECT_EQ(body["messages"], JSON::parse(R"([{"role":"system","content":"system prompt"},)"
                                            R"({"role":"user","content":"user message"}])"));
}

TEST_F(AgentEngine, HistoryWindowSkipsErrorsAndCutsLongMessages) {
    std::vector<VeskAgentChatMessage> history;
    // Builds m0 to m14, with even numbers from the user and odd ones from the assistant. The flag
    // set for i == 14 marks that message as an error.
    for (int i = 0; i < 15; ++i)
        history.emplace_back(QUuid::createUuid(), i % 2 ? Role::assistant : Role::user, "m" + std::to_string(i),
                             std::vector<VeskAgentStepRecord>{}, i == 14, VeskAgentClock::now());
    history[7].text = std::string(3000, 'x');
    history[9].text = " \n ";
    server_.enqueue(ScriptedReply::json(200, textReply("ok")));
    run(history);

    const JSON messages = bodies().at(0)["messages"];
    std::vector<std::string> contents;
    // Leaves out the system prompt at the front and the new user message at the end, so `contents`
    // is just the history that was kept.
    for (std::size_t i = 1; i + 1 < messages.size(); ++i) contents.push_back(messages[i]["content"]);
    // m0 to m4 are too old, m9 is blank and m14 is an error, which leaves eight. The 3000
    // characters of m7 are cut to 2400 without a marker.
    EXPECT_EQ(contents,
              (std::vector<std::string>{"m5", "m6", std::string(2400, 'x'), "m8", "m10", "m11", "m12", "m13"}));
    // The first message kept is m5, an odd number and so the assistant's. The window need not open
    // with a user message.
    EXPECT_EQ(messages[1]["role"], "assistant");
    EXPECT_EQ(messages[2]["role"], "user");
}

TEST_F(AgentEngine, ToolOutputsAreCutAtCharacters) {
    // One user-perceived character of three bytes.
    const std::string accented = "e\xcc\x81";
    std::string exact, over;
    // 6000 characters take 18,000 bytes here, so a limit counted in bytes or code points would cut
    // `exact`, which has to pass whole. `over` is one character longer.
    for (int i = 0; i < 6000; ++i) exact += accented;
    over = exact + "z";
    results_["search"] = {true, exact, false};
    results_["open"] = {false, over, false};
    // The first call has its arguments as a JSON string, the second as an object; both forms must
    // be accepted.
    server_.enqueue(ScriptedReply::json(
        200, toolCallReply(R"([{"id":"a","type":"function","function":{"name":"search","arguments":"{}"}},)"
                           R"({"id":"b","type":"function","function":{"name":"open","arguments":{}}}])")));
    server_.enqueue(ScriptedReply::json(200, textReply("done")));
    EXPECT_EQ(run(), "done");

    const JSON messages = bodies().at(1)["messages"];
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[3], (JSON{{"role", "tool"}, {"tool_call_id", "a"}, {"name", "search"}, {"content", exact}}));
    // Just the "z" is lost: the cut falls after the 6000th whole character, and the marker is
    // added on top of the limit.
    EXPECT_EQ(messages[4]["content"], exact + "\n\u2026[truncated]");
    ASSERT_EQ(steps_.size(), 2u);
    // A step takes its state from the tool's result. The failed tool's output still goes back to
    // the model, cut like any other.
    EXPECT_TRUE(steps_[0].ok());
    EXPECT_FALSE(steps_[1].ok());
    EXPECT_EQ(steps_[1].toolName(), "open");
}

TEST_F(AgentEngine, APersonRequiredResultEndsTheTurnAfterEveryCallOfTheStep) {
    // Longer than the 6000 characters a tool message may keep. As the turn's answer it has to come
    // back uncut.
    const std::string longOutput(7000, 'p');
    const std::string twoCalls = toolCallReply(R"([{"id":"a","function":{"name":"search","arguments":"{\"q\":1}"}},)"
                                               R"({"id":"b","function":{"name":"open","arguments":"{}"}}])");
    results_["search"] = {true, longOutput, true};
    server_.enqueue(ScriptedReply::json(200, twoCalls));
    // The limit is one step, yet the tool's output is the answer and not the step limit text.
    // "open" comes after the call that needs a person and still runs.
    EXPECT_EQ(run({}, 1), longOutput);
    ASSERT_EQ(calls_.size(), 2u);
    // A summary lists the arguments in brackets; with none it is the bare name.
    EXPECT_EQ(steps_.at(0).summary(), "search(q=1)");
    EXPECT_EQ(steps_.at(1).summary(), "open");

    // "search" still requires a person as well, so two results compete in this step and the later
    // one becomes the answer.
    results_["open"] = {true, "second wins", true};
    server_.enqueue(ScriptedReply::json(200, twoCalls));
    EXPECT_EQ(run(), "second wins");
    // One request for each of the two turns: the model is not asked again once a person is
    // required.
    EXPECT_EQ(server_.requests().size(), 2u);
}

TEST_F(AgentEngine, OllamaRefusingToolsIsAskedOnceWithoutThem) {
    server_.enqueue(ScriptedReply::json(400, R"({"error":"registry.ollama.ai/m1 does not support Tools"})"));
    // Ollama's reply has its message at the top level, with no "choices" array, and gives the
    // arguments as an object.
    server_.enqueue(ScriptedReply::json(
        200,
        R"({"message":{"role":"assistant","content":"","tool_calls":[{"function":{"name":"search","arguments":{"q":"x"}}}]}})"));
    server_.enqueue(ScriptedReply::json(200, R"({"message":{"role":"assistant","content":"all done"}})"));
    EXPECT_EQ(run({}, 5, VeskAIProvider::ollamaLocal, std::nullopt, "ignored"), "all done");

    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 3u);
    // The key passed to run() must not be sent to a local Ollama server.
    for (const auto& request : requests) EXPECT_EQ(request.header("authorization"), std::nullopt);
    const auto sent = bodies();
    // The first request offers tools, the second repeats the same messages without them, and the
    // third offers them again, so a refusal changes just the request that repeats the refused one.
    EXPECT_TRUE(sent[0].contains("tools"));
    EXPECT_FALSE(sent[0].contains("tool_choice"));
    EXPECT_EQ(sent[1]["messages"], sent[0]["messages"]);
    EXPECT_FALSE(sent[1].contains("tools"));
    EXPECT_TRUE(sent[2].contains("tools"));
    // The Ollama call had no id: the echo and the result share the generated one.
    const JSON& assistant = sent[2]["messages"][2];
    const JSON& result = sent[2]["messages"][3];
    EXPECT_EQ(assistant["tool_calls"][0]["id"], result["tool_call_id"]);
    // The reply's content was an empty string, and the echo leaves the member out.
    EXPECT_FALSE(assistant.contains("content"));
    EXPECT_EQ(calls_.at(0).arguments, (AnySendableObject{{"q", V::string("x")}}));

    // A second refusal is the turn's error.
    server_.enqueue(ScriptedReply::json(400, R"({"error":"tools unsupported"})"));
    server_.enqueue(ScriptedReply::json(400, R"({"error":"tools unsupported"})"));
    try {
        run({}, 5, VeskAIProvider::ollamaLocal);
        // Marks the test as failed if the turn ends normally; an exception of another type is not
        // caught here and fails it too.
        ADD_FAILURE() << "no error";
    } catch (const VeskAIClientError& error) {
        EXPECT_EQ(error, VeskAIClientError::httpError(400, "tools unsupported"));
    }
}

TEST_F(AgentEngine, FallbackCallsRunOnlyForOfferedTools) {
    // An empty tool list sends neither tools nor tool_choice, and a call in the
    // text is then only text.
    server_.enqueue(ScriptedReply::json(200, textReply(R"({"tool":"search","arguments":{}})")));
    EXPECT_EQ(run({}, 5, VeskAIProvider::openAI, std::vector<VeskAgentToolDefinition>{}),
              R"({"tool":"search","arguments":{}})");
    EXPECT_FALSE(bodies().at(0).contains("tools"));
    EXPECT_FALSE(bodies().at(0).contains("tool_choice"));

    server_.enqueue(ScriptedReply::json(200, fallbackReply("deleteEverything")));
    // A call to a tool that was not offered is treated as plain text, so the answer keeps its code
    // fence.
    EXPECT_EQ(run(), "```json\n{\"tool\":\"deleteEverything\",\"arguments\":{\"q\":\"x\"}}\n```");
    EXPECT_TRUE(calls_.empty());

    server_.enqueue(ScriptedReply::json(200, fallbackReply("search")));
    server_.enqueue(ScriptedReply::json(200, textReply("found")));
    EXPECT_EQ(run(), "found");
    ASSERT_EQ(calls_.size(), 1u);
    // Requests 0 and 1 belong to the two turns above, and 2 and 3 to this one, so index 3 is the
    // request that carries the tool's result.
    const JSON messages = bodies().at(3)["messages"];
    EXPECT_EQ(messages[2],
              (JSON{{"role", "assistant"},
                    {"content", JSON::parse(fallbackReply("search"))["choices"][0]["message"]["content"]}}));
    // A call read from text has no id that a "tool" message could answer, so its result goes back
    // as a user message naming the tool.
    EXPECT_EQ(messages[3], (JSON{{"role", "user"}, {"content", "[Tool result for search]:\nok:search"}}));
}

TEST_F(AgentEngine, UnofferedNativeCallsNeverReachTheExecutor) {
    // Of the three calls just "b" names an offered tool. Names are compared with case, so "Search"
    // is not "search".
    server_.enqueue(
        ScriptedReply::json(200, toolCallReply(R"([{"id":"a","function":{"name":"deleteEverything","arguments":"{}"}},)"
                                               R"({"id":"b","function":{"name":"search","arguments":"{}"}},)"
                                               R"({"id":"c","function":{"name":"Search","arguments":"{}"}}])")));
    server_.enqueue(ScriptedReply::json(200, textReply("ok")));
    EXPECT_EQ(run(), "ok");
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].name, "search");
    const JSON messages = bodies().at(1)["messages"];
    ASSERT_EQ(messages.size(), 4u);
    // The dropped calls are missing from the echo as well. The chat format wants an answer for
    // each tool call in an assistant message, and "a" and "c" would have none.
    ASSERT_EQ(messages[2]["tool_calls"].size(), 1u);
    EXPECT_EQ(messages[2]["tool_calls"][0]["id"], "b");
    EXPECT_EQ(messages[3]["tool_call_id"], "b");

    // Nothing offered is asked for: the text is the answer and nothing runs.
    calls_.clear();
    server_.enqueue(ScriptedReply::json(
        200, toolCallReply(R"([{"id":"a","function":{"name":"shell","arguments":"{\"cmd\":\"rm -rf ~\"}"}}])",
                           "  here you go ")));
    EXPECT_EQ(run(), "here you go");
    EXPECT_TRUE(calls_.empty());
    // steps_ was not cleared with calls_, so the one entry is the "search" step of the first turn.
    EXPECT_EQ(steps_.size(), 1u);
}

TEST_F(AgentEngine, ToolCallsAreCappedPerReplyAndPerTurn) {
    JSON many = JSON::array();
    // Even ids name "search" and odd ones "open". The arguments are left out, which still makes a
    // valid call.
    for (int i = 0; i < 10'000; ++i)
        many.push_back({{"id", "c" + std::to_string(i)}, {"function", {{"name", i % 2 ? "open" : "search"}}}});
    server_.enqueue(ScriptedReply::json(200, toolCallReply(many.dump())));
    server_.enqueue(ScriptedReply::json(200, textReply("ok")));
    EXPECT_EQ(run(), "ok");
    ASSERT_EQ(calls_.size(), VeskAgentChatEngine::maxToolCallsPerReply);
    // The cap keeps the calls at the front of the reply. Ids count from c0, so the last one that
    // ran is the cap minus one.
    EXPECT_EQ(calls_.back().id, "c" + std::to_string(VeskAgentChatEngine::maxToolCallsPerReply - 1));
    // The echo holds exactly the calls that ran, each answered once.
    const JSON messages = bodies().at(1)["messages"];
    EXPECT_EQ(messages[2]["tool_calls"].size(), VeskAgentChatEngine::maxToolCallsPerReply);
    // The 3 are the system, user and assistant messages, followed by one tool message for each
    // call that ran.
    EXPECT_EQ(messages.size(), 3u + VeskAgentChatEngine::maxToolCallsPerReply);

    // A model that keeps asking stops at the turn's cap, before the step limit.
    calls_.clear();
    server_.setFallback(ScriptedReply::json(200, toolCallReply(many.dump())));
    EXPECT_EQ(run({}, 14), kStepLimitAnswer);
    EXPECT_EQ(calls_.size(), VeskAgentChatEngine::maxToolCallsPerTurn);
    // Keeps the division below exact. With a remainder, one more request would be needed to reach
    // the turn's cap and the expected count would be off by one.
    static_assert(VeskAgentChatEngine::maxToolCallsPerTurn % VeskAgentChatEngine::maxToolCallsPerReply == 0);
    // The 2 are the requests of the first turn. From then on each reply uses up one full per-reply
    // cap until the turn's cap is reached.
    EXPECT_EQ(server_.requests().size(),
              2u + VeskAgentChatEngine::maxToolCallsPerTurn / VeskAgentChatEngine::maxToolCallsPerReply);
}

// A model that answers every step with megabytes (text, call id, arguments,
// extra members) must not make each later request resend all of it.
TEST_F(AgentEngine, HugeRepliesGoBackCutSoRequestsStayBounded) {
    constexpr std::size_t kHugeBytes = 2 * 1024 * 1024;
    // Three steps of cut texts (the tool output at most 32 bytes a character):
    // far below the 10 MB each reply carries.
    constexpr std::size_t kMostRequestBytes = 1024 * 1024;
    const std::string huge(kHugeBytes, 'x');
    // One character of a million combining marks.
    std::string oneCharacter = "e";
    // 500,000 marks of two bytes and the "e" make 1,000,001 bytes that count as one character, so
    // a limit by characters alone would send them whole.
    for (int i = 0; i < 500'000; ++i) oneCharacter += "\xcc\x81";
    // The first call is oversized in its id, its string arguments and two members the engine has
    // no use for. The second hides the bulk inside an object argument and has a short id.
    const JSON calls = JSON::array({JSON{{"id", huge},
                                         {"type", "function"},
                                         {"junk", huge},
                                         {"function", {{"name", "search"}, {"arguments", huge}, {"more", huge}}}},
                                    JSON{{"id", "b"}, {"function", {{"name", "open"}, {"arguments", {{"q", huge}}}}}}});
    server_.setFallback(ScriptedReply::json(200, toolCallReply(calls.dump(), huge)));
    results_["search"] = {true, oneCharacter, false};
    EXPECT_EQ(run({}, 4), kStepLimitAnswer);

    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 4u);
    for (std::size_t i = 0; i < requests.size(); ++i)
        EXPECT_LE(requests[i].body.size(), kMostRequestBytes) << "request " << i;
    // The last request carries the most history. Index 2 is the echo of the first step's reply,
    // and 3 is the result of its "search" call.
    const JSON messages = JSON::parse(requests.back().body)["messages"];
    const JSON& assistant = messages[2];
    EXPECT_EQ(assistant["content"], std::string(VeskAgentChatEngine::historyMessageCharacters, 'x'));
    const JSON& first = assistant["tool_calls"][0];
    // Arguments given as a string are cut like message text, even though the rest may no longer
    // parse as JSON.
    EXPECT_EQ(first["function"]["arguments"], std::string(VeskAgentChatEngine::historyMessageCharacters, 'x'));
    EXPECT_FALSE(first.contains("junk"));
    // An oversized id is shortened or replaced, and the tool message must carry the echoed id, not
    // the model's, or the two would no longer match.
    EXPECT_LE(first["id"].get<std::string>().size(), 64u);
    EXPECT_EQ(messages[3]["tool_call_id"], first["id"]);
    const std::string output = messages[3]["content"];
    // The output is cut inside its single character: the start survives and the marker follows.
    // 6000 characters at 32 bytes each are 192,000 bytes, below the 262,144 allowed here.
    EXPECT_EQ(output.rfind("e\xcc\x81", 0), 0u);
    EXPECT_LT(output.size(), 256u * 1024u);
    EXPECT_TRUE(output.ends_with("\u2026[truncated]"));
    // An object cannot be cut at a character and stay an object, so oversized object arguments are
    // echoed as an empty one. The short id "b" is kept.
    EXPECT_EQ(assistant["tool_calls"][1]["function"]["arguments"], JSON::object());
    EXPECT_EQ(assistant["tool_calls"][1]["id"], "b");
    // The tools still ran with what the model asked.
    ASSERT_FALSE(calls_.empty());
    // Index 1 is the first step's "open" call, which still has its "q" although the echo shows no
    // arguments.
    EXPECT_EQ(calls_.at(1).arguments.size(), 1u);
}

TEST_F(AgentEngine, OnlyRawElementsThatYieldedACallAreEchoed) {
    // The first element has no name and yields no call. The second has neither id nor arguments
    // and still yields one.
    server_.enqueue(ScriptedReply::json(
        200,
        toolCallReply(R"([{"id":"bad","function":{"arguments":"{}"}},{"function":{"name":"open"}}])", "thinking")));
    server_.enqueue(ScriptedReply::json(200, textReply("ok")));
    run();
    JSON messages = bodies().at(1)["messages"];
    const JSON& assistant = messages[2];
    EXPECT_EQ(assistant["content"], "thinking");
    ASSERT_EQ(assistant["tool_calls"].size(), 1u);
    EXPECT_EQ(assistant["tool_calls"][0]["function"]["name"], "open");
    // The id was generated by the engine, so the test takes it from the recorded call; executor,
    // echo and tool message must agree on it.
    EXPECT_EQ(assistant["tool_calls"][0]["id"], calls_.at(0).id);
    EXPECT_EQ(messages[3]["tool_call_id"], calls_.at(0).id);

    // No element yields a call: the text's call runs in the plain form.
    const std::string text = "```json\n{\"tool\":\"search\"}\n```";
    server_.enqueue(ScriptedReply::json(200, toolCallReply(R"([{"id":"x","function":{}}])", text)));
    server_.enqueue(ScriptedReply::json(200, textReply("ok")));
    run();
    // `assistant` refers into the old value of `messages`, so it must not be used after this
    // assignment.
    messages = bodies().at(3)["messages"];
    EXPECT_EQ(messages[2], (JSON{{"role", "assistant"}, {"content", text}}));
    EXPECT_EQ(messages[3]["role"], "user");
    EXPECT_EQ(messages[3]["content"], "[Tool result for search]:\nok:search");
}

TEST_F(AgentEngine, CredentialsAndReplyErrors) {
    // Runs `fn` and returns the client error it throws, or nothing if it ends normally. Exceptions
    // of other types pass through and fail the test.
    const auto aiError = [&](auto&& fn) -> std::optional<VeskAIClientError> {
        try {
            fn();
        } catch (const VeskAIClientError& error) {
            return error;
        }
        return std::nullopt;
    };
    // A key of spaces counts as no key, and the turn must fail before a request is sent.
    EXPECT_EQ(aiError([&] { run({}, 5, VeskAIProvider::openAI, std::nullopt, "   "); }),
              VeskAIClientError::missingAPIKey());
    EXPECT_TRUE(server_.requests().empty());

    // A blank key falls back to the saved gateway token.
    ASSERT_TRUE(manager_.saveToken("saved-token"));
    // The gateway's answer is also accepted in this short form, with the text directly under
    // "response".
    server_.enqueue(ScriptedReply::json(200, R"({"response":"via gateway"})"));
    EXPECT_EQ(run({}, 5, VeskAIProvider::tavrelCredits, std::nullopt, "  "), "via gateway");
    const auto gatewayRequest = server_.requests().back();
    EXPECT_EQ(gatewayRequest.header("authorization"), "Bearer saved-token");
    EXPECT_EQ(gatewayRequest.header("x-sorvik-app"), VeskCreditsAccountManager::currentAppHeader());

    server_.enqueue(ScriptedReply::json(500, R"({"error":{"message":"boom"}})"));
    EXPECT_EQ(aiError([&] { run(); }), VeskAIClientError::httpError(500, "boom"));
    // Text that is not JSON, an array at the top, an empty choice list and a choice without a
    // message must end in the same error, despite status 200.
    for (const char* body : {"not json", "[1]", R"({"choices":[]})", R"({"choices":[{"text":"x"}]})"}) {
        server_.enqueue(ScriptedReply::json(200, body));
        EXPECT_EQ(aiError([&] { run(); }), VeskAIClientError::emptyResponse()) << body;
    }
    // A schema the writer cannot encode fails before anything is sent.
    const auto before = server_.requests().size();
    // JSON has no way to write infinity, so encoding this schema throws. The error comes out as
    // JSONError, not as a client error.
    const std::vector<VeskAgentToolDefinition> broken{
        VeskAgentToolDefinition("t", "", {{"max", V::number(std::numeric_limits<double>::infinity())}})};
    EXPECT_THROW(run({}, 5, VeskAIProvider::openAI, broken), platform::JSONError);
    EXPECT_EQ(server_.requests().size(), before);
}

TEST_F(AgentEngine, CancellationStopsBeforeTheNextRequestOrTool) {
    auto cancellation = std::make_shared<VeskAgentCancellation>();
    server_.setFallback(ScriptedReply::json(
        200, toolCallReply(R"([{"id":"a","function":{"name":"search"}},{"id":"b","function":{"name":"open"}}])")));
    results_["search"] = {true, "x", false};
    // The executor cancels during the first call; the second never runs.
    const auto turn = [&] {
        // Calls the engine directly because run() has a fixed executor, while this one has to
        // cancel in the middle of a step. The step callback may be null.
        engine_.runAgentLoop(
            "s", {}, "u", tools(), config(), "k", 5, nullptr,
            [&](const VeskAgentToolCall& call) {
                calls_.push_back(call);
                cancellation->cancel();
                return VeskAgentToolResult{true, "", false};
            },
            cancellation);
    };
    // The reply asks for two calls. The first one's result is given up with the turn, and no
    // second request follows.
    EXPECT_THROW(turn(), VeskAgentCancelled);
    EXPECT_EQ(calls_.size(), 1u);
    EXPECT_EQ(server_.requests().size(), 1u);
    // Already cancelled: nothing is sent.
    EXPECT_THROW(turn(), VeskAgentCancelled);
    EXPECT_EQ(server_.requests().size(), 1u);

    // A request waiting for its reply stops too.
    auto inFlight = std::make_shared<VeskAgentCancellation>();
    server_.holdReplies();
    auto pending =
        std::async(std::launch::async, [&] { run({}, 5, VeskAIProvider::openAI, std::nullopt, "k", inFlight); });
    // One request is left from the first turn and the cancelled turn sent none, so the second is
    // the one in flight. Cancelling before it arrived would test the earlier check again.
    ASSERT_TRUE(server_.waitForRequests(2));
    inFlight->cancel();
    EXPECT_THROW(pending.get(), VeskAgentCancelled);
    // Released after the exception has been seen, so that no reply can be what ended the wait.
    server_.releaseReplies();
}

TEST_F(AgentEngine, GatewayBalanceEchoReachesTheStoreBeforeTheTurnGoesOn) {
    // A reply without a balance leaves the store alone.
    server_.enqueue(ScriptedReply::json(200, textReply("quiet")));
    // The turn runs on a pool thread while this thread keeps handling events, which the blocking
    // call from the executor further down depends on.
    QFuture<std::string> quiet =
        QtConcurrent::run([&] { return run({}, 5, VeskAIProvider::tavrelCredits, std::nullopt, "key"); });
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return quiet.isFinished(); }));
    EXPECT_EQ(quiet.result(), "quiet");
    // The store is not part of the fixture, so a profile left there by an earlier test in the same
    // process could make this fail.
    EXPECT_FALSE(VeskCreditsAccountStore::shared().profile());

    // The balance comes as a string beside "choices", in a reply that also asks for a tool. The
    // tool can therefore look at the store before the turn goes on.
    server_.enqueue(ScriptedReply::json(
        200, R"({"choices":[{"message":{"content":"","tool_calls":[{"id":"a","function":{"name":"search"}}]}}],)"
             R"("tavrel_billing":{"available_usd":"7.25"}})"));
    server_.enqueue(ScriptedReply::json(200, textReply("ok")));
    std::optional<std::int64_t> seenByTool;
    QFuture<std::string> turn = QtConcurrent::run([&] {
        return engine_.runAgentLoop("s", {}, "u", tools(), config(VeskAIProvider::tavrelCredits), "key", 5, nullptr,
                                    [&](const VeskAgentToolCall&) {
                                        // The GUI thread is waiting in its event loop; the store
                                        // already holds the echo.
                                        std::optional<std::int64_t> micros;
                                        // Reads the store on the application's thread and waits
                                        // for the result. This connection type deadlocks if the
                                        // caller is already on that thread, one more reason to run
                                        // the turn on another.
                                        QMetaObject::invokeMethod(
                                            QCoreApplication::instance(),
                                            [&] {
                                                if (const auto& p = VeskCreditsAccountStore::shared().profile())
                                                    micros = p->availableMicros;
                                            },
                                            Qt::BlockingQueuedConnection);
                                        seenByTool = micros;
                                        return VeskAgentToolResult{true, "", false};
                                    });
    });
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return turn.isFinished(); }));
    EXPECT_EQ(turn.result(), "ok");
    // 7.25 dollars are 7,250,000 micros. If the store had no profile yet, seenByTool would be
    // empty and the comparison would fail.
    EXPECT_EQ(seenByTool, 7'250'000);
}

TEST(AgentFriendlyError, MapsDescriptions) {
    const std::string local = "Could not reach your local AI server (Ollama / LM Studio). Start it or switch to Tavrel "
                              "Credits in AI Settings.";
    const std::string auth = "Authentication failed. Check your Tavrel sign-in or API key in Settings → AI Assistant.";
    struct Case {
        std::string description;
        std::string expected;
    };
    // The two texts with 12345 guard against matching port 1234 as part of a longer number. A
    // description that fits no rule comes back unchanged.
    const Case cases[] = {
        {"Failed to connect to 127.0.0.1 port 11434 after 0 ms: Couldn't connect to server", local},
        {"Failed to connect to localhost port 1234 after 0 ms: Connection refused", local},
        {"connect to http://127.0.0.1:1234/v1 failed", local},
        {"Could not connect to the server.", local},
        {"Order 12345 failed", "Order 12345 failed"},
        {"port 12345 closed", "port 12345 closed"},
        {"HTTP 401 from upstream", auth},
        {"error: invalid_api_key", auth},
        {"Unauthorized", auth},
        {"Something else", "Something else"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VeskAgentChatEngine::friendlyErrorMessage(std::runtime_error(c.description), VeskLanguage::en),
                  c.expected)
            << c.description;
    // The same kind of failure in Turkish, here with nothing but the lower-case words "connection
    // refused" to recognise it by.
    EXPECT_EQ(VeskAgentChatEngine::friendlyErrorMessage(std::runtime_error("connection refused"), VeskLanguage::tr),
              "Yerel AI motoruna (Ollama / LM Studio) ulaşılamadı. Uygulamanın açık olduğundan emin olun veya AI "
              "Ayarları'ndan Tavrel Kredisi seçin.");
    // A client error is described by its own localizedDescription in the requested language, even
    // when its status is 401.
    const auto clientError = VeskAIClientError::httpError(401, "nope");
    EXPECT_EQ(VeskAgentChatEngine::friendlyErrorMessage(clientError, VeskLanguage::tr),
              clientError.localizedDescription(VeskLanguage::tr));
}

} // namespace
