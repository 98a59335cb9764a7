#pragma once
// Runs one user turn of a tool-using assistant: sends the system prompt, a
// bounded window of the history and the user's message with the host's tools
// to the provider of a VeskAIConfig, lets the host run each tool call the
// model asks for, sends the results back, and repeats until the model
// answers, a tool asks for a person, or the step limit is reached. Models
// without native tool calls may write {"tool":…,"arguments":…} into their
// reply; such a call runs only when it names an offered tool.
//
// A copyable value without mutable state: turns may run at once on any
// worker threads. runAgentLoop blocks; never call it on the GUI thread, since
// the gateway's balance echo is applied there and the turn waits for it. The
// callbacks run on the turn's thread, one at a time, in call order.
//
// Only offered tools reach the executor, native or written into the text, and
// at most maxToolCallsPerReply of one reply and maxToolCallsPerTurn of a turn
// run; calls past a cap are dropped as if the model had not made them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/CurlHTTPClient.hpp"
#include "Platform/JSON.hpp"
#include "VeskKit/AI/Agent/VeskAgentCancellation.hpp"
#include "VeskKit/AI/Agent/VeskAgentChatMessage.hpp"
#include "VeskKit/AI/Agent/VeskAgentToolCall.hpp"
#include "VeskKit/AI/Agent/VeskAgentToolDefinition.hpp"
#include "VeskKit/AI/VeskAIConfig.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class VeskCreditsAccountService;

class VeskAgentChatEngine {
public:
    using StepCallback = std::function<void(const VeskAgentStepRecord&)>;
    // A tool's failure is told by the result, never thrown.
    using ToolExecutor = std::function<VeskAgentToolResult(const VeskAgentToolCall&)>;

    static constexpr int maxStepsLimit = 14;
    static constexpr std::size_t historyWindow = 10;
    static constexpr std::size_t historyMessageCharacters = 2400;
    static constexpr std::size_t toolOutputCharacters = 6000;
    static constexpr int requestTimeoutSeconds = 90;
    static constexpr std::size_t maxToolCallsPerReply = 16;
    static constexpr std::size_t maxToolCallsPerTurn = 64;

    // `accountManager` gives the saved gateway token and must outlive the engine.
    VeskAgentChatEngine(platform::CurlHTTPClient session, VeskCreditsAccountService& accountManager);

    // The turn's final answer. Throws VeskAIClientError, platform::HTTPError
    // (transport, unchanged), platform::JSONError (a body that cannot be
    // written) and VeskAgentCancelled (also for a request stopped in flight).
    // `executeTool` is required; `onToolStep` may be empty.
    std::string runAgentLoop(const std::string& systemPrompt, const std::vector<VeskAgentChatMessage>& history,
                             const std::string& userMessage, const std::vector<VeskAgentToolDefinition>& tools,
                             const VeskAIConfig& config, const std::optional<std::string>& apiKey, int maxSteps,
                             const StepCallback& onToolStep, const ToolExecutor& executeTool,
                             std::shared_ptr<const VeskAgentCancellation> cancellation = nullptr) const;

    // The text to show the user for an error of a turn.
    static std::string friendlyErrorMessage(const std::exception& error, VeskLanguage language);

    struct NativeToolCalls {
        std::vector<VeskAgentToolCall> calls;
        // The reply's "tool_calls" as received, elements without a call included.
        std::vector<platform::JSON> raw;
        // The elements that yielded a call, in order, each carrying its call's
        // id (a generated id is written in): what the assistant message echoes.
        std::vector<platform::JSON> echo;
    };
    // From a reply message's "tool_calls" (OpenAI-compatible or Ollama).
    static NativeToolCalls parseNativeToolCalls(const platform::JSON& message);
    // One {"tool","arguments"} object: the whole trimmed reply, or the first
    // block fenced with ```json. Names are not checked here.
    static std::optional<VeskAgentToolCall> parseFallbackJSONToolCall(std::string_view text);
    // "name(key=value, key=value)": the first two arguments in key order,
    // secret-looking values masked, long values cut.
    static std::string summarizeCall(const VeskAgentToolCall& call);

private:
    struct SingleTurnResult {
        std::string text;
        std::vector<VeskAgentToolCall> toolCalls;
        std::vector<platform::JSON> rawToolCalls;
    };
    SingleTurnResult sendSingleTurn(const platform::JSON& messages, const platform::JSON& tools,
                                    const VeskAIConfig& config, const std::optional<std::string>& apiKey,
                                    bool allowTools, const VeskAgentCancellation* cancellation) const;

    platform::CurlHTTPClient session_;
    VeskCreditsAccountService* accountManager_;
};
