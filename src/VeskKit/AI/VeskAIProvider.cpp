/*
 * Answers each question about a provider with a switch over the enumeration. Titles and the
 * gateway endpoint are built on each call, while the other endpoints and the default models are
 * fixed texts.
 */
#include "VeskKit/AI/VeskAIProvider.hpp"

#include "VeskKit/Credits/VeskCreditsAccountManager.hpp"
#include "VeskKit/Feedback/VeskFeedbackService.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

constexpr std::string_view kOllamaEndpoint = "http://127.0.0.1:11434/api/chat";
constexpr std::string_view kOpenAIEndpoint = "https://api.openai.com/v1/chat/completions";
// Only a path: it is appended as plain text to the gateway address, so its leading slash is the
// separator between the two.
constexpr std::string_view kGatewayChatPath = "/v1/ai/chat/completions";

} // namespace

std::string vesk::displayName(VeskAIProvider provider) {
    const std::string host(VeskFeedbackService::siteHostName);
    switch (provider) {
    case VeskAIProvider::ollamaLocal: return veskText("Local Ollama (100% Offline)", "Yerel Ollama (%100 Çevrimdışı)");
    case VeskAIProvider::openAI: return veskText("OpenAI-Compatible (BYO Key)", "OpenAI Uyumlu (Kendi Anahtarın)");
    case VeskAIProvider::tavrelCredits:
        return veskText("Tavrel Credits (" + host + ")", "Tavrel Kredisi (" + host + ")");
    }
    // Reached only by a value outside the three enumerators, such as one made by a cast; the
    // caller then gets an empty text.
    return {};
}

std::string vesk::defaultEndpoint(VeskAIProvider provider) {
    switch (provider) {
    case VeskAIProvider::ollamaLocal: return std::string(kOllamaEndpoint);
    case VeskAIProvider::openAI: return std::string(kOpenAIEndpoint);
    case VeskAIProvider::tavrelCredits:
        return VeskCreditsAccountManager::resolvedGatewayURL(std::nullopt) + std::string(kGatewayChatPath);
    }
    return {};
}

std::string vesk::defaultModel(VeskAIProvider provider) {
    switch (provider) {
    case VeskAIProvider::ollamaLocal: return "llama3.2";
    case VeskAIProvider::openAI: return "gpt-4o-mini";
    case VeskAIProvider::tavrelCredits: return "tavrel-auto";
    }
    return {};
}
