#pragma once
// The chat client of the AI layer: one system and one user prompt to the
// endpoint of a VeskAIConfig (Ollama's chat API, or OpenAI chat completions
// for OpenAI-compatible endpoints and the metered gateway), one-shot or
// streamed. Gateway replies may echo the account's balance; it goes to
// `onBillingUpdate` or, without one, to the shared credits account store on
// the GUI thread. A copyable value holding no mutable state: calls may run at
// once on any threads. The blocking calls must not run on the GUI thread (the
// store echo waits for it); `complete` runs on Qt's global pool. Keys and
// tokens are never logged.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QFuture>

#include "Platform/CurlHTTPClient.hpp"
#include "Platform/JSON.hpp"
#include "VeskKit/AI/VeskAIClientError.hpp"
#include "VeskKit/AI/VeskAIConfig.hpp"

class VeskCreditsAccountService;
class VeskAIChatStream;

struct VeskAIBillingBalance {
    std::optional<double> availableUSD;
    std::optional<double> creditsAvailable;

    bool any() const { return availableUSD || creditsAvailable; }
    bool operator==(const VeskAIBillingBalance&) const = default;
};

class VeskAIClient {
public:
    // Called on the calling (worker) thread; the call waits for it.
    using BillingUpdate =
        std::function<void(std::optional<double> availableUSD, std::optional<double> creditsAvailable)>;

    static constexpr int oneShotTimeoutSeconds = 90;
    static constexpr int streamingTimeoutSeconds = 180;

    // `accountManager` gives the saved gateway token and must outlive the client.
    VeskAIClient(platform::CurlHTTPClient session, VeskCreditsAccountService& accountManager,
                 BillingUpdate onBillingUpdate);

    // The reply text. Throws VeskAIClientError, platform::HTTPError.
    std::string completeBlocking(const std::string& systemPrompt, const std::string& userPrompt,
                                 const VeskAIConfig& config, const std::optional<std::string>& apiKey) const;
    // The same on Qt's global thread pool.
    QFuture<std::string> complete(std::string systemPrompt, std::string userPrompt, VeskAIConfig config,
                                  std::optional<std::string> apiKey) const;

    // Starts the request at once; all failures arrive through the stream.
    std::unique_ptr<VeskAIChatStream> completeStreaming(std::string systemPrompt, std::string userPrompt,
                                                        VeskAIConfig config, std::optional<std::string> apiKey) const;

    // Only the first maxErrorBodyBytes of `data` are looked at: an error
    // body is a short message, and a huge one must cost no more than that.
    static constexpr std::size_t maxErrorBodyBytes = 8192;
    static VeskAIClientError parseHTTPError(int statusCode, std::string_view data);
    // Body values win over header values, each part on its own.
    static VeskAIBillingBalance extractBillingBalance(const platform::HTTPHeaders* http,
                                                      const platform::JSON* jsonObject);

    // Request building, shared with the stream. Throws invalidEndpoint or missingAPIKey.
    platform::HTTPRequest buildRequest(const std::string& systemPrompt, const std::string& userPrompt,
                                       const VeskAIConfig& config, const std::optional<std::string>& apiKey,
                                       bool stream) const;
    void notifyBillingUpdate(const VeskAIBillingBalance& balance) const;
    const platform::CurlHTTPClient& session() const { return session_; }

private:
    platform::CurlHTTPClient session_;
    VeskCreditsAccountService* accountManager_;
    BillingUpdate onBillingUpdate_;
};
