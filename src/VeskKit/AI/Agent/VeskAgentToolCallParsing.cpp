// The engine's pure helpers: native and fallback tool-call parsing and the
// one-line call summaries of step records.

#include <algorithm>
#include <array>

#include "Platform/Text.hpp"
#include "VeskKit/AI/Agent/VeskAgentChatEngine.hpp"

using platform::JSON;

namespace {

constexpr std::size_t kSummaryArguments = 2;
constexpr std::size_t kSummaryValueCharacters = 36;
constexpr std::string_view kMask = "\u2022\u2022\u2022\u2022";
constexpr std::string_view kEllipsis = "\u2026";
constexpr std::string_view kQuotedTool = "\"tool\"";
constexpr std::string_view kJSONFence = "```json";
constexpr std::string_view kFence = "```";

// Lower-cased key fragments and whole keys whose values are never shown.
constexpr std::array<std::string_view, 11> kSecretKeyParts = {"password",   "secret",  "token",   "passwd",
                                                              "apikey",     "api_key", "api-key", "authorization",
                                                              "credential", "cookie",  "private"};
// Compared with the complete key, since as fragments they would also mask harmless ones: "pin" is
// in "shipping" and "key" is in "keyboard".
constexpr std::array<std::string_view, 5> kSecretKeys = {"key", "pin", "cvv", "cvc", "otp"};

// Both tables are in lower case, so the key is lowered first: "X-Api-Key" becomes "x-api-key" and
// matches the fragment "api-key".
bool isSecretKey(const std::string& key) {
    const std::string lower = platform::text::toLower(key);
    for (const auto part : kSecretKeyParts)
        if (lower.find(part) != std::string::npos) return true;
    return std::find(kSecretKeys.begin(), kSecretKeys.end(), lower) != kSecretKeys.end();
}

// The key is judged before the value is looked at, so a secret without a string form is masked
// too. A text of 36 characters is shown whole; one of 37 is cut to 36 and gets an ellipsis.
std::string shownValue(const std::string& key, const AnySendableValue& value) {
    if (isSecretKey(key)) return std::string(kMask);
    const auto text = value.stringValue();
    if (!text) return std::string(kEllipsis);
    if (platform::text::characterCount(*text) <= kSummaryValueCharacters) return *text;
    return platform::text::prefix(*text, kSummaryValueCharacters) + std::string(kEllipsis);
}

// Lookup without exceptions: null for a missing key and also when `object` is no object. A member
// that holds JSON null still gives a pointer. The pointer leads into `object` and must not outlive
// it.
const JSON* member(const JSON& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

} // namespace

// One element that is not an object voids the whole list, while an object without a usable
// function name is only skipped. So `raw` may be longer than `calls`, but `calls` and `echo` keep
// matching indexes.
VeskAgentChatEngine::NativeToolCalls VeskAgentChatEngine::parseNativeToolCalls(const JSON& message) {
    NativeToolCalls result;
    const JSON* toolCalls = member(message, "tool_calls");
    if (!toolCalls || !toolCalls->is_array()) return result;
    if (!std::all_of(toolCalls->begin(), toolCalls->end(), [](const JSON& e) { return e.is_object(); })) return result;
    result.raw.assign(toolCalls->begin(), toolCalls->end());

    for (const JSON& element : result.raw) {
        const JSON* function = member(element, "function");
        if (!function || !function->is_object()) continue;
        const JSON* name = member(*function, "name");
        if (!name || !name->is_string()) continue;

        VeskAgentToolCall call;
        call.name = name->get<std::string>();
        const JSON* id = member(element, "id");
        // A numeric id counts as missing and is replaced; an empty string is kept.
        call.id = id && id->is_string() ? id->get<std::string>() : vesk::agent::newUUIDText();
        if (const JSON* arguments = member(*function, "arguments")) {
            // Arguments come either as JSON text, as OpenAI sends them, or as an object, as Ollama
            // does. Text that does not parse to an object leaves them unset, and the call is still
            // returned.
            if (arguments->is_string()) {
                const auto parsed = platform::json::tryParse(arguments->get_ref<const std::string&>());
                if (parsed && parsed->is_object()) call.arguments = vesk::agent::objectFromFoundation(*parsed);
            } else if (arguments->is_object()) {
                call.arguments = vesk::agent::objectFromFoundation(*arguments);
            }
        }
        JSON echoed = element;
        echoed["id"] = call.id;
        result.echo.push_back(std::move(echoed));
        result.calls.push_back(std::move(call));
    }
    return result;
}

std::optional<VeskAgentToolCall> VeskAgentChatEngine::parseFallbackJSONToolCall(std::string_view text) {
    using platform::text::trimmed;
    const std::string t = trimmed(text);
    // Turns ordinary prose away before any JSON is parsed.
    if (t.find(kQuotedTool) == std::string::npos) return std::nullopt;

    std::optional<std::string> candidate;
    // The first closed block decides alone: if it holds no call, neither a later block nor the
    // whole reply is tried. A fence that is never closed leaves `candidate` unset, so the reply
    // must pass the brace test below.
    if (const auto open = t.find(kJSONFence); open != std::string::npos) {
        const auto start = open + kJSONFence.size();
        if (const auto close = t.find(kFence, start); close != std::string::npos)
            candidate = trimmed(std::string_view(t).substr(start, close - start));
    }
    if (!candidate) {
        if (t.empty() || t.front() != '{' || t.back() != '}') return std::nullopt;
        candidate = t;
    }

    const auto object = platform::json::tryParse(*candidate);
    if (!object || !object->is_object()) return std::nullopt;
    const JSON* tool = member(*object, "tool");
    if (!tool || !tool->is_string()) return std::nullopt;
    std::string name = trimmed(tool->get_ref<const std::string&>());
    if (name.empty()) return std::nullopt;

    VeskAgentToolCall call;
    // This form carries no id, so one is made here.
    call.id = vesk::agent::newUUIDText();
    call.name = std::move(name);
    if (const JSON* arguments = member(*object, "arguments"); arguments && arguments->is_object())
        call.arguments = vesk::agent::objectFromFoundation(*arguments);
    return call;
}

// A call without arguments gives the bare name, without parentheses. Arguments b="2", c="3", a="1"
// of a tool "open" give "open(a=1, b=2)"; c is left out without a sign.
std::string VeskAgentChatEngine::summarizeCall(const VeskAgentToolCall& call) {
    if (call.arguments.empty()) return call.name;
    // Unicode scalar order of the canonical forms: byte order of NFC UTF-8.
    std::vector<std::pair<std::string, const AnySendableObject::value_type*>> keyed;
    keyed.reserve(call.arguments.size());
    // The normalized key serves only for sorting; the pointer keeps the original entry for display
    // and stays valid because `call` is not changed here.
    for (const auto& entry : call.arguments) keyed.emplace_back(platform::text::nfc(entry.first), &entry);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::string summary = call.name + "(";
    for (std::size_t i = 0; i < std::min(kSummaryArguments, keyed.size()); ++i) {
        const auto& [key, value] = *keyed[i].second;
        if (i > 0) summary += ", ";
        summary += key + "=" + shownValue(key, value);
    }
    return summary + ")";
}
