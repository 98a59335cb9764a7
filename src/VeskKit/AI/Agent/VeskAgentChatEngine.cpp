/*
 * Runs one agent turn against a chat model: it builds a message list from the system prompt,
 * recent history and the user's text, then alternates requests with tool calls until the model
 * answers, a tool needs a person or a cap is reached. runAgentLoop owns the message list and the
 * counters, while sendSingleTurn makes one request and reduces the different reply shapes to text
 * plus parallel lists of parsed and raw calls. Model text and tool output are cut before they go
 * back into the conversation. Failures and cancellation leave as exceptions, which
 * friendlyErrorMessage can turn into text for the user.
 */
#include "VeskKit/AI/Agent/VeskAgentChatEngine.hpp"

#include <algorithm>
#include <set>

#include "Platform/Text.hpp"
#include "VeskKit/AI/VeskAIClient.hpp"
#include "VeskKit/AI/VeskAIClientError.hpp"
#include "VeskKit/Credits/VeskCreditsAccountService.hpp"
#include "VeskKit/Localization/VeskText.hpp"

using platform::JSON;

namespace {

constexpr std::string_view kTruncatedMarker = "\n\u2026[truncated]";
constexpr int kRefusedToolsStatus = 400;
// A cut text keeps at most this many bytes per character it may hold: far
// more than any real character needs, yet one "character" of a million
// combining marks no longer passes whole.
constexpr std::size_t kMaxBytesPerCharacter = 32;
// Longer call ids of a reply are replaced by fresh ones.
constexpr std::size_t kMaxToolCallIdBytes = 256;
constexpr std::size_t kMaxToolTypeBytes = 64;

// A null token means the turn cannot be cancelled.
void throwIfCancelled(const VeskAgentCancellation* cancellation) {
    if (cancellation && cancellation->isCancelled()) throw VeskAgentCancelled();
}

// Gives null both for a missing key and for a value that is not an object, so lookups into a reply
// can be chained without testing types first. The pointer refers into object and must not outlive
// it.
const JSON* member(const JSON& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string messageText(const JSON& message) {
    const JSON* content = member(message, "content");
    if (content && content->is_string()) return content->get<std::string>();
    return {};
}

// The first `bytes` bytes of `text`, ending on a whole UTF-8 sequence.
std::string cutBytes(std::string text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    // text[end] is the first byte to be dropped. While it is a continuation byte the cut lies
    // inside a sequence and moves back to the lead byte: "aé" (61 C3 A9) cut at 2 finds A9, steps
    // back to 1 and keeps "a".
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

// The first `characters` characters of `text`, as history messages are sent.
std::string cutText(std::string_view text, std::size_t characters) {
    // A character takes at least one byte, so a text within the limit in bytes is also within it
    // in characters and needs no counting.
    if (text.size() <= characters) return std::string(text);
    return cutBytes(platform::text::prefix(text, characters), characters * kMaxBytesPerCharacter);
}

std::string cutOutput(const std::string& output) {
    constexpr std::size_t limit = VeskAgentChatEngine::toolOutputCharacters;
    if (output.size() <= limit) return output;
    std::string cut = cutText(output, limit);
    // The test above counts bytes but the limit counts characters, so a text with many multibyte
    // characters can come back whole. The marker is added only when something was really removed.
    if (cut.size() == output.size()) return output;
    return cut + std::string(kTruncatedMarker);
}

// A reply's call as it is sent back: its id, type and function name, and its
// arguments cut as a history message is (an object too long is sent empty).
// Nothing else of what the model wrote is echoed.
JSON cutEcho(const JSON& element, const std::string& id) {
    // The id comes from the caller, not from element, because an overlong one may have been
    // replaced and the tool result must carry the same id.
    JSON echoed{{"id", id}};
    if (const JSON* type = member(element, "type");
        type && type->is_string() && type->get_ref<const std::string&>().size() <= kMaxToolTypeBytes)
        echoed["type"] = *type;
    JSON function = JSON::object();
    if (const JSON* source = member(element, "function")) {
        if (const JSON* name = member(*source, "name")) function["name"] = *name;
        if (const JSON* arguments = member(*source, "arguments")) {
            // Arguments may be a JSON string or a structured value. The limit counts characters
            // for the string, but bytes of the serialised form for the structured value.
            if (arguments->is_string())
                function["arguments"] =
                    cutText(arguments->get_ref<const std::string&>(), VeskAgentChatEngine::historyMessageCharacters);
            else if (platform::json::write(*arguments).size() <= VeskAgentChatEngine::historyMessageCharacters)
                function["arguments"] = *arguments;
            else
                function["arguments"] = JSON::object();
        }
    }
    echoed["function"] = std::move(function);
    return echoed;
}

// "1234" counts only as a port number, not inside other numbers.
bool mentionsPort1234(const std::string& lower) {
    // Each occurrence is tried: in ":12345 and :1234/v1" the first match is followed by a digit
    // and skipped, the second by a slash and accepted. A match at the very end of the text counts
    // too.
    for (const std::string_view lead : {":1234", "port 1234"}) {
        for (auto at = lower.find(lead); at != std::string::npos; at = lower.find(lead, at + 1)) {
            const auto after = at + lead.size();
            if (after >= lower.size() || lower[after] < '0' || lower[after] > '9') return true;
        }
    }
    return false;
}

// The search is case-sensitive, so with text already in lower case the needles must be lower case
// as well.
bool containsAny(const std::string& text, std::initializer_list<std::string_view> needles) {
    return std::any_of(needles.begin(), needles.end(),
                       [&](std::string_view needle) { return text.find(needle) != std::string::npos; });
}

} // namespace

// Only the address of the account service is kept, so the service must outlive the engine.
VeskAgentChatEngine::VeskAgentChatEngine(platform::CurlHTTPClient session, VeskCreditsAccountService& accountManager)
    : session_(session), accountManager_(&accountManager) {}

// Returns the text for the user: the model's answer, the output of a tool that needs a person, or
// a localized notice when a cap is hit. Each pass sends the whole message list, selects the calls
// that may run, then appends the assistant message followed by its results. A tool result with ok
// false goes back to the model like any other.
std::string
VeskAgentChatEngine::runAgentLoop(const std::string& systemPrompt, const std::vector<VeskAgentChatMessage>& history,
                                  const std::string& userMessage, const std::vector<VeskAgentToolDefinition>& tools,
                                  const VeskAIConfig& config, const std::optional<std::string>& apiKey, int maxSteps,
                                  const StepCallback& onToolStep, const ToolExecutor& executeTool,
                                  std::shared_ptr<const VeskAgentCancellation> cancellation) const {
    const VeskAgentCancellation* cancel = cancellation.get();
    JSON messages = JSON::array();
    messages.push_back({{"role", "system"}, {"content", systemPrompt}});
    // The window is counted before errors and blank messages are skipped, so fewer than
    // historyWindow may be sent. The comparison keeps the unsigned subtraction from wrapping when
    // the history is short.
    const std::size_t first = history.size() > historyWindow ? history.size() - historyWindow : 0;
    for (std::size_t i = first; i < history.size(); ++i) {
        const VeskAgentChatMessage& message = history[i];
        if (message.isError || platform::text::trimmed(message.text).empty()) continue;
        messages.push_back({{"role", message.role() == VeskAgentChatMessage::Role::assistant ? "assistant" : "user"},
                            {"content", cutText(message.text, historyMessageCharacters)}});
    }
    messages.push_back({{"role", "user"}, {"content", userMessage}});

    JSON toolArray = JSON::array();
    std::set<std::string> offered;
    for (const auto& tool : tools) {
        toolArray.push_back(tool.toOpenAIDictionary());
        offered.insert(tool.name());
    }

    // Even a maxSteps of zero or less allows one request.
    const int limit = std::clamp(maxSteps, 1, maxStepsLimit);
    std::size_t callsRun = 0;
    for (int step = 0;;) {
        throwIfCancelled(cancel);
        SingleTurnResult reply = sendSingleTurn(messages, toolArray, config, apiKey, true, cancel);

        // What runs: offered tools only, within what is left of both caps. The
        // echo keeps the same elements, so every result answers an echoed call.
        const std::size_t room = std::min(maxToolCallsPerReply, maxToolCallsPerTurn - callsRun);
        // The subtraction in room cannot wrap: no pass runs more calls than room, and the loop
        // returns as soon as callsRun reaches the turn's cap.
        std::vector<VeskAgentToolCall> calls;
        std::vector<JSON> echo;
        for (std::size_t i = 0; i < reply.toolCalls.size() && calls.size() < room; ++i) {
            // Calls to tools that were not offered take up no room: with room for two and the
            // calls a, unknown, b, both a and b run.
            if (!offered.count(reply.toolCalls[i].name)) continue;
            VeskAgentToolCall& call = reply.toolCalls[i];
            // The id must be final before the echo is built, because the echo and the later tool
            // result both use it. The move into calls comes last, as cutEcho still reads call.id.
            if (call.id.size() > kMaxToolCallIdBytes) call.id = vesk::agent::newUUIDText();
            echo.push_back(cutEcho(reply.rawToolCalls[i], call.id));
            calls.push_back(std::move(call));
        }
        // reply.toolCalls is tested too, so that a reply whose native calls were all turned down
        // is not searched for another call in its text.
        if (calls.empty() && reply.toolCalls.empty()) {
            // A call written into the text runs only when it names an offered
            // tool; anything else (a page's text echoed back) is the answer.
            auto fallback = parseFallbackJSONToolCall(reply.text);
            if (fallback && offered.count(fallback->name) && room > 0) calls.push_back(std::move(*fallback));
        }
        // A reply that named only tools that were not offered also ends the turn here, with
        // whatever text came along.
        if (calls.empty()) {
            std::string answer = platform::text::trimmed(reply.text);
            if (answer.empty()) return vesk::veskText("Done.", "Tamamlandı.");
            return answer;
        }

        // Results use the native form only when the assistant message carries
        // the calls they answer, so every tool_call_id matches. The reply goes
        // back cut as history is: each step would otherwise resend it whole.
        const bool native = !echo.empty();
        JSON assistant{{"role", "assistant"}};
        if (native) {
            assistant["tool_calls"] = JSON(std::move(echo));
            if (!reply.text.empty()) assistant["content"] = cutText(reply.text, historyMessageCharacters);
        } else {
            assistant["content"] = cutText(reply.text, historyMessageCharacters);
        }
        messages.push_back(std::move(assistant));

        std::optional<std::string> handOver;
        for (const VeskAgentToolCall& call : calls) {
            // A cancel that arrives while one tool runs keeps the next from starting; the running
            // tool is not interrupted from here.
            throwIfCancelled(cancel);
            const VeskAgentToolResult result = executeTool(call);
            const std::string output = cutOutput(result.output);
            if (onToolStep)
                onToolStep(VeskAgentStepRecord(QUuid::createUuid(), call.name, summarizeCall(call), result.ok,
                                               VeskAgentClock::now()));
            if (native)
                messages.push_back(
                    {{"role", "tool"}, {"tool_call_id", call.id}, {"name", call.name}, {"content", output}});
            else
                messages.push_back({{"role", "user"}, {"content", "[Tool result for " + call.name + "]:\n" + output}});
            // The remaining calls of the same reply still run. If several ask for a person, the
            // last one wins, and its output is returned in full, not in the cut form.
            if (result.requiresHumanAction) handOver = result.output;
        }
        if (handOver) return *handOver;

        callsRun += calls.size();
        // The caps are tested after the tools have run, so the last results are not sent to the
        // model: with a limit of 1, a reply that calls a tool ends in this notice after a single
        // request.
        if (++step == limit || callsRun >= maxToolCallsPerTurn)
            return vesk::veskText("Reached maximum tool steps for this turn. Ask a follow-up to continue.",
                                  "Bu tur için maksimum araç adımına ulaşıldı. Devam etmek için yeni bir talimat "
                                  "verebilirsiniz.");
    }
}

// Tries three reply shapes in turn: the message of the first choice, a top-level message, and a
// plain response string. It throws for a failed status or when none of them fits, and calls itself
// at most once, without tools.
VeskAgentChatEngine::SingleTurnResult
VeskAgentChatEngine::sendSingleTurn(const JSON& messages, const JSON& tools, const VeskAIConfig& config,
                                    const std::optional<std::string>& apiKey, bool allowTools,
                                    const VeskAgentCancellation* cancellation) const {
    // The chat client's request carries the same endpoint, credential and
    // header rules; only the body is the agent's own.
    const VeskAIClient client(session_, *accountManager_, nullptr);
    // Whatever body this sets is replaced below.
    platform::HTTPRequest request = client.buildRequest({}, {}, config, apiKey, false);
    JSON body{{"model", config.model}, {"messages", messages}, {"stream", false}};
    // With nothing to offer, the tools key is left out altogether instead of being sent as an
    // empty array.
    if (allowTools && !tools.empty()) {
        body["tools"] = tools;
        if (config.provider != VeskAIProvider::ollamaLocal) body["tool_choice"] = "auto";
    }
    request.body = platform::json::write(body);
    request.timeout = std::chrono::seconds(requestTimeoutSeconds);
    // This hands over a bare pointer into the token, which must therefore live until send returns;
    // the shared pointer runAgentLoop takes by value sees to that.
    if (cancellation) request.cancelled = cancellation->flag();

    platform::HTTPResponse response;
    try {
        response = session_.send(request);
    } catch (const platform::HTTPCancelled&) {
        // Stopped in flight by the host: the same outcome as before the request.
        throwIfCancelled(cancellation);
        // Reached only when the flag is not set, so the client's own exception goes on unchanged.
        throw;
    }
    if (response.status <= 0) throw VeskAIClientError::emptyResponse();
    if (response.status < 200 || response.status > 299) {
        // allowTools is part of the test so that the retry, which passes false, cannot retry
        // again. The body must also come through sanitizeUtf8 unchanged, otherwise the reply is
        // reported as an ordinary HTTP error.
        const bool refusedTools = config.provider == VeskAIProvider::ollamaLocal && allowTools &&
                                  response.status == kRefusedToolsStatus &&
                                  platform::text::sanitizeUtf8(response.body) == response.body &&
                                  platform::text::toLower(response.body).find("tool") != std::string::npos;
        if (refusedTools) {
            // The retry is a new request, so a cancel that came in during the first one must stop
            // it here.
            throwIfCancelled(cancellation);
            return sendSingleTurn(messages, JSON::array(), config, apiKey, false, cancellation);
        }
        throw VeskAIClient::parseHTTPError(static_cast<int>(response.status), response.body);
    }

    const auto object = platform::json::tryParse(response.body);
    if (!object || !object->is_object()) throw VeskAIClientError::emptyResponse();
    // The balance is reported before the message is read, so it still gets through when the body
    // holds no usable reply and this function throws.
    if (config.provider == VeskAIProvider::tavrelCredits) {
        const VeskAIBillingBalance balance = VeskAIClient::extractBillingBalance(&response.headers, &*object);
        if (balance.any()) client.notifyBillingUpdate(balance);
    }

    // calls and echo must have matching positions, because runAgentLoop reads both lists with one
    // index.
    const auto fromMessage = [](const JSON& message, std::string text) {
        NativeToolCalls native = parseNativeToolCalls(message);
        return SingleTurnResult{std::move(text), std::move(native.calls), std::move(native.echo)};
    };
    // A single entry that is not an object rules out the whole list, and the shapes below are
    // tried instead. The test for emptiness has to come before front().
    if (const JSON* choices = member(*object, "choices");
        choices && choices->is_array() && !choices->empty() &&
        std::all_of(choices->begin(), choices->end(), [](const JSON& c) { return c.is_object(); })) {
        if (const JSON* message = member(choices->front(), "message"); message && message->is_object()) {
            std::string text;
            const JSON* content = member(*message, "content");
            if (content && content->is_string()) {
                text = content->get<std::string>();
            } else if (content && content->is_array() &&
                       std::all_of(content->begin(), content->end(), [](const JSON& p) { return p.is_object(); })) {
                // A flag, not text.empty(), decides on the newline, so an empty first part is
                // still set apart from the next. Parts without a text string add nothing: "a", an
                // image and "b" give "a\nb".
                bool firstPart = true;
                for (const JSON& part : *content) {
                    const JSON* partText = member(part, "text");
                    if (!partText || !partText->is_string()) continue;
                    if (!firstPart) text += '\n';
                    text += partText->get<std::string>();
                    firstPart = false;
                }
            }
            // Missing content leaves the text empty without failing the reply, since a message may
            // consist of tool calls alone.
            return fromMessage(*message, std::move(text));
        }
    }
    if (const JSON* message = member(*object, "message"); message && message->is_object())
        return fromMessage(*message, messageText(*message));
    // This shape has no native calls, but runAgentLoop may still find one written into the text.
    if (const JSON* response = member(*object, "response"); response && response->is_string())
        return SingleTurnResult{response->get<std::string>(), {}, {}};
    throw VeskAIClientError::emptyResponse();
}

// A client error supplies its own localized text; other exceptions are matched by words in their
// message. The connection test comes first, so "401 from localhost:1234" is reported as an
// unreachable local server, not as a sign-in problem.
std::string VeskAgentChatEngine::friendlyErrorMessage(const std::exception& error, VeskLanguage language) {
    if (const auto* clientError = dynamic_cast<const VeskAIClientError*>(&error))
        return clientError->localizedDescription(language);
    const std::string description = error.what();
    const std::string lower = platform::text::toLower(description);
    if (containsAny(lower, {"11434", "could not connect", "couldn't connect", "connection refused"}) ||
        mentionsPort1234(lower))
        return vesk::veskText("Could not reach your local AI server (Ollama / LM Studio). Start it or switch to Tavrel "
                              "Credits in AI Settings.",
                              "Yerel AI motoruna (Ollama / LM Studio) ulaşılamadı. Uygulamanın açık olduğundan emin "
                              "olun veya AI Ayarları'ndan Tavrel Kredisi seçin.",
                              language);
    if (containsAny(lower, {"401", "unauthorized", "invalid_api_key"}))
        return vesk::veskText("Authentication failed. Check your Tavrel sign-in or API key in Settings → AI Assistant.",
                              "Kimlik doğrulama başarısız. Ayarlar → AI Asistan bölümünden Tavrel oturumunuzu veya "
                              "API anahtarınızı kontrol edin.",
                              language);
    // Text that matches nothing is returned untranslated and in its original case.
    return description;
}
