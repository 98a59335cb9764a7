/*
 * Builds chat requests for the three providers, sends the one-shot ones and reads replies, errors
 * and balance values out of JSON and headers. completeBlocking goes from buildRequest through the
 * session to the reply text, and complete runs the same on a pool thread; the streaming side
 * reuses buildRequest, the delta readers, parseHTTPError and the billing methods. JSON is read
 * through small helpers that give nothing for a missing or wrongly typed member, so an unexpected
 * shape falls through to the next place to look. The methods change no members, so a client can be
 * shared or copied between threads.
 */
#include "VeskKit/AI/VeskAIClient.hpp"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPromise>
#include <QThread>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include "Platform/Numbers.hpp"
#include "Platform/Text.hpp"
#include "VeskKit/AI/VeskAIChatStream.hpp"
#include "VeskKit/AI/VeskAIChatWire.hpp"
#include "VeskKit/Credits/VeskCreditsAccountManager.hpp"
#include "VeskKit/Credits/VeskCreditsAccountService.hpp"
#include "VeskKit/Credits/VeskCreditsAccountStore.hpp"

using platform::JSON;

namespace {

constexpr std::size_t kErrorMessageCharacters = 300;
constexpr double kMicrosPerUSD = 1'000'000.0;
constexpr std::string_view kBudgetExceededCode = "app_budget_exceeded";

// Gives nothing unless the text is a strictly valid URL with a host and an http or https scheme;
// "localhost:11434" without a scheme is refused.
std::optional<QUrl> parseEndpoint(const std::string& text) {
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return std::nullopt;
    return url;
}

std::string origin(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    return (scheme + QLatin1String("://") + url.host().toLower() + QLatin1Char(':') + QString::number(port))
        .toStdString();
}

// Null when `object` is no object or lacks the key. The pointer leads into `object` and is valid
// only as long as that lives unchanged.
const JSON* member(const JSON& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> textMember(const JSON& object, std::string_view key) {
    const JSON* value = member(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// Drops NaN and infinities, so a balance is either a real number or absent.
std::optional<double> finite(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::optional<double> parseFiniteText(std::string_view text) {
    return finite(platform::numbers::parseDouble(platform::text::trimmed(text), true));
}

// Takes a JSON number or a number written as a string, such as 2.5 or " 2.5 ". A null pointer, as
// member returns for a missing key, gives nothing.
std::optional<double> parseFiniteDouble(const JSON* value) {
    if (!value) return std::nullopt;
    if (value->is_number()) return finite(value->get<double>());
    if (value->is_string()) return parseFiniteText(value->get_ref<const std::string&>());
    return std::nullopt;
}

// The names are compared as they are, so this relies on the header list holding lower-case names.
// The first match decides, even if its value is not a number.
std::optional<double> headerNumber(const platform::HTTPHeaders& headers, std::string_view lowerName) {
    for (const auto& [name, value] : headers)
        if (name == lowerName) return parseFiniteText(value);
    return std::nullopt;
}

// The reply text of a one-shot reply, in the order the dialects are tried.
std::optional<std::string> extractNonStreamingContent(const JSON& object) {
    using platform::text::trimmed;
    const JSON* choices = member(object, "choices");
    if (choices && choices->is_array() && !choices->empty()) {
        const JSON* message = member(choices->front(), "message");
        if (message && message->is_object()) {
            const JSON* content = member(*message, "content");
            // A string ends the search even when it is empty; the caller then gets an empty reply,
            // not an error.
            if (content && content->is_string()) return trimmed(content->get_ref<const std::string&>());
            if (content && content->is_array()) {
                std::string joined;
                bool first = true;
                for (const JSON& part : *content) {
                    // Parts without a "text" string are skipped and leave no blank line: "a", an
                    // image part and "b" give "a\nb".
                    const auto text = textMember(part, "text");
                    if (!text) continue;
                    if (!first) joined += '\n';
                    joined += *text;
                    first = false;
                }
                // When no part held text, the search goes on with the shapes below.
                if (!joined.empty()) return trimmed(joined);
            }
        }
    }
    if (const JSON* message = member(object, "message"); message && message->is_object())
        if (const auto content = textMember(*message, "content")) return trimmed(*content);
    if (const auto response = textMember(object, "response")) return trimmed(*response);
    return std::nullopt;
}

std::string chatBody(const std::string& systemPrompt, const std::string& userPrompt, const VeskAIConfig& config,
                     bool stream) {
    JSON body{{"model", config.model},
              {"messages", JSON::array({JSON{{"role", "system"}, {"content", systemPrompt}},
                                        JSON{{"role", "user"}, {"content", userPrompt}}})}};
    // Ollama streams unless told otherwise, so a one-shot call must send false. For the other
    // providers leaving the field out already means one whole reply.
    if (stream)
        body["stream"] = true;
    else if (config.provider == VeskAIProvider::ollamaLocal)
        body["stream"] = false;
    return platform::json::write(body);
}

} // namespace

// Looks only at the first choice. Text is returned with its spaces, since a piece may begin or end
// in the middle of a sentence, and trimming would glue words together.
std::optional<std::string> vesk::ai::detail::openAIStreamDelta(const JSON& object) {
    const JSON* choices = member(object, "choices");
    if (!choices || !choices->is_array() || choices->empty() || !choices->front().is_object()) return std::nullopt;
    const JSON& first = choices->front();
    if (const JSON* delta = member(first, "delta"); delta && delta->is_object()) {
        const JSON* content = member(*delta, "content");
        if (content && content->is_string()) return content->get<std::string>();
        if (content && content->is_array()) {
            std::string joined;
            // Joined without a separator, unlike the parts of a one-shot reply: these are
            // fragments of running text.
            for (const JSON& part : *content)
                if (const auto text = textMember(part, "text")) joined += *text;
            if (joined.empty()) return std::nullopt;
            return joined;
        }
    }
    // Also reached when "delta" is there but its content is null or missing.
    if (const JSON* message = member(first, "message"); message && message->is_object())
        if (const auto content = textMember(*message, "content")) return content;
    if (member(first, "text")) return textMember(first, "text");
    return std::nullopt;
}

std::optional<std::string> vesk::ai::detail::ollamaStreamDelta(const JSON& object) {
    if (const JSON* message = member(object, "message"); message && message->is_object())
        if (const auto content = textMember(*message, "content")) return content;
    return textMember(object, "response");
}

// The account service is kept as a pointer and not owned; copies of the client share it.
VeskAIClient::VeskAIClient(platform::CurlHTTPClient session, VeskCreditsAccountService& accountManager,
                           BillingUpdate onBillingUpdate)
    : session_(session), accountManager_(&accountManager), onBillingUpdate_(std::move(onBillingUpdate)) {}

// Checks the endpoint first, then picks the credential by provider, and only then fills in the
// request. Any refusal is thrown before something is sent, for one-shot and streamed calls alike.
platform::HTTPRequest VeskAIClient::buildRequest(const std::string& systemPrompt, const std::string& userPrompt,
                                                 const VeskAIConfig& config, const std::optional<std::string>& apiKey,
                                                 bool stream) const {
    const auto url = parseEndpoint(config.endpointURL);
    if (!url) throw VeskAIClientError::invalidEndpoint();

    std::optional<std::string> credential;
    // A key of blanks only counts as no key.
    const std::string givenKey = apiKey ? platform::text::trimmed(*apiKey) : std::string();
    switch (config.provider) {
    // No credential is set here, so a key passed in for this provider is not sent.
    case VeskAIProvider::ollamaLocal: break;
    case VeskAIProvider::openAI:
        if (givenKey.empty()) throw VeskAIClientError::missingAPIKey();
        credential = givenKey;
        break;
    case VeskAIProvider::tavrelCredits:
        // A key given by the caller goes to the configured endpoint as it is; the origin
        // comparison below applies only to the saved token.
        if (!givenKey.empty()) {
            credential = givenKey;
            break;
        }
        {
            // The account token goes only to the gateway in force now, never
            // to an endpoint saved while another gateway was configured.
            const auto gateway = parseEndpoint(VeskCreditsAccountManager::resolvedGatewayURL(std::nullopt));
            // Scheme, host and port must all match; the path may differ. A mismatch is reported
            // like a missing key, and the saved token is not even read.
            if (!gateway || origin(*gateway) != origin(*url)) throw VeskAIClientError::missingAPIKey();
            auto saved = accountManager_->savedToken();
            if (!saved || saved->empty()) throw VeskAIClientError::missingAPIKey();
            credential = std::move(saved);
        }
        break;
    }
    // Keys and tokens travel only over https, or plain http to this machine.
    if (credential && !platform::CurlHTTPClient::isAllowedURL(config.endpointURL))
        throw VeskAIClientError::invalidEndpoint();

    platform::HTTPRequest request;
    request.method = "POST";
    // The configured text is sent as written; the parsed URL served only for the checks above.
    request.url = config.endpointURL;
    request.timeout = std::chrono::seconds(stream ? streamingTimeoutSeconds : oneShotTimeoutSeconds);
    request.headers.emplace_back("Content-Type", "application/json");
    // Asks for server-sent events. Ollama streams plain lines of JSON instead, so it gets no such
    // header.
    if (stream && config.provider != VeskAIProvider::ollamaLocal)
        request.headers.emplace_back("Accept", "text/event-stream");
    if (credential) request.headers.emplace_back("Authorization", "Bearer " + *credential);
    if (config.provider == VeskAIProvider::tavrelCredits)
        request.headers.emplace_back(std::string(VeskCreditsAccountManager::appHeaderName),
                                     VeskCreditsAccountManager::currentAppHeader());
    request.body = chatBody(systemPrompt, userPrompt, config, stream);
    return request;
}

std::string VeskAIClient::completeBlocking(const std::string& systemPrompt, const std::string& userPrompt,
                                           const VeskAIConfig& config, const std::optional<std::string>& apiKey) const {
    const platform::HTTPRequest request = buildRequest(systemPrompt, userPrompt, config, apiKey, false);
    const platform::HTTPResponse response = session_.send(request);
    if (response.status <= 0) throw VeskAIClientError::emptyResponse();
    // Only 2xx counts as success, so a redirect status that arrives here is an error too.
    if (response.status < 200 || response.status > 299)
        throw parseHTTPError(static_cast<int>(response.status), response.body);

    std::optional<JSON> object = platform::json::tryParse(response.body);
    if (object && !object->is_object()) object.reset();
    if (config.provider == VeskAIProvider::tavrelCredits) {
        const VeskAIBillingBalance balance = extractBillingBalance(&response.headers, object ? &*object : nullptr);
        // Done before the reply text is looked for, so the balance is passed on even when the call
        // then fails for lack of text.
        if (balance.any()) notifyBillingUpdate(balance);
    }
    if (object)
        if (auto reply = extractNonStreamingContent(*object)) return std::move(*reply);
    throw VeskAIClientError::emptyResponse();
}

// The lambda holds a copy of the client, so this object may go away while the call runs; the
// account service behind its pointer may not.
QFuture<std::string> VeskAIClient::complete(std::string systemPrompt, std::string userPrompt, VeskAIConfig config,
                                            std::optional<std::string> apiKey) const {
    // Through a promise, so the future rethrows the call's own exception.
    return QtConcurrent::run([client = *this, systemPrompt = std::move(systemPrompt),
                              userPrompt = std::move(userPrompt), config = std::move(config),
                              apiKey = std::move(apiKey)](QPromise<std::string>& promise) {
        try {
            promise.addResult(client.completeBlocking(systemPrompt, userPrompt, config, apiKey));
        } catch (...) {
            promise.setException(std::current_exception());
        }
    });
}

VeskAIClientError VeskAIClient::parseHTTPError(int statusCode, std::string_view body) {
    // Cut on a whole UTF-8 sequence, so a long text body still reads as text.
    std::size_t kept = std::min(body.size(), maxErrorBodyBytes);
    // body[kept] is the first byte cut off. While it is a continuation byte (10xxxxxx), the cut
    // moves back to the start of that character: with a three-byte character at 8190 to 8192, kept
    // goes from 8192 to 8190 and the whole character is left out.
    if (kept < body.size())
        while (kept > 0 && (static_cast<unsigned char>(body[kept]) & 0xC0) == 0x80) --kept;
    const std::string_view data = body.substr(0, kept);
    // Bytes that are not valid UTF-8 make raw empty, so binary data does not end up in a message.
    const std::string raw = platform::text::sanitizeUtf8(data) == data ? platform::text::trimmed(data) : std::string();
    std::optional<std::string> code;
    std::optional<std::string> message;
    std::optional<std::string> app;
    // A JSON body that was cut above no longer parses; code and message then stay unset and raw is
    // what remains.
    if (const auto parsed = platform::json::tryParse(data); parsed && parsed->is_object()) {
        const JSON* error = member(*parsed, "error");
        const JSON* errorObject = error && error->is_object() ? error : nullptr;
        // Returns the first candidate that is present, even if it is an empty string; empty ones
        // are passed over only when the text is chosen at the end.
        const auto first = [](std::initializer_list<std::optional<std::string>> candidates) {
            for (const auto& candidate : candidates)
                if (candidate) return candidate;
            return std::optional<std::string>();
        };
        const std::optional<std::string> none;
        // "error" may be the code itself, as in {"error": "some_code"}, or an object with "code"
        // or "type" inside. A top-level "code" comes last.
        code = first({error && error->is_string() ? std::optional(error->get<std::string>()) : none,
                      errorObject ? textMember(*errorObject, "code") : none,
                      errorObject ? textMember(*errorObject, "type") : none, textMember(*parsed, "code")});
        message = first({textMember(*parsed, "message"), errorObject ? textMember(*errorObject, "message") : none});
        app = first({textMember(*parsed, "app"), errorObject ? textMember(*errorObject, "app") : none});
    }
    if (statusCode == 402) {
        // The raw text is searched as well, so the code is found in a body that is not JSON or
        // holds it in another field. Other 402 replies mean the account lacks credit.
        const bool budget = (code && platform::text::toLower(*code) == kBudgetExceededCode) ||
                            platform::text::toLower(raw).find(kBudgetExceededCode) != std::string::npos;
        if (budget) return VeskAIClientError::appBudgetExceeded(app, message);
        return VeskAIClientError::insufficientCredits(message);
    }
    // Message before code before raw body, then cut to 300 characters; with none of them the text
    // is empty and the status code has to speak for itself.
    std::string text = message && !message->empty() ? *message : code && !code->empty() ? *code : raw;
    return VeskAIClientError::httpError(statusCode, platform::text::prefix(text, kErrorMessageCharacters));
}

// Either argument may be null. The stream uses this to read the headers once and then each event
// on its own.
VeskAIBillingBalance VeskAIClient::extractBillingBalance(const platform::HTTPHeaders* http, const JSON* jsonObject) {
    VeskAIBillingBalance balance;
    if (jsonObject) {
        if (const JSON* billing = member(*jsonObject, "tavrel_billing"); billing && billing->is_object()) {
            balance.availableUSD = parseFiniteDouble(member(*billing, "available_usd"));
            // Used only when the dollar value is missing or unreadable: 2,500,000 micros become
            // 2.5.
            if (!balance.availableUSD)
                if (const auto micros = parseFiniteDouble(member(*billing, "available_micros")))
                    balance.availableUSD = *micros / kMicrosPerUSD;
            balance.creditsAvailable = parseFiniteDouble(member(*billing, "credits_available"));
        }
    }
    if (http) {
        if (!balance.availableUSD) balance.availableUSD = headerNumber(*http, "x-sorvik-available-usd");
        if (!balance.creditsAvailable) balance.creditsAvailable = headerNumber(*http, "x-sorvik-credits-available");
    }
    return balance;
}

// With a callback set, the store is not touched. Without one the store is changed on the GUI
// thread, and without an application object the balance is dropped.
void VeskAIClient::notifyBillingUpdate(const VeskAIBillingBalance& balance) const {
    if (onBillingUpdate_) {
        onBillingUpdate_(balance.availableUSD, balance.creditsAvailable);
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    const auto apply = [balance] {
        VeskCreditsAccountStore::shared().applyLiveBillingBalance(balance.availableUSD, balance.creditsAvailable);
    };
    // On the GUI thread the call is made directly: a blocking queued call to one's own thread
    // would wait for itself forever. From other threads the caller waits until the store has been
    // updated, so the GUI event loop must be running.
    if (QThread::currentThread() == app->thread())
        apply();
    else
        QMetaObject::invokeMethod(app, apply, Qt::BlockingQueuedConnection);
}
