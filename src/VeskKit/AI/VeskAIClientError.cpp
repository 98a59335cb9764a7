/*
 * Builds the user-facing text of a failed chat call from a case and its data. Everything goes
 * through describe(): the constructor calls it once in English for the std::runtime_error text,
 * and localizedDescription() calls it again from the stored fields for whatever language is asked.
 * Trimming and blank handling happen only while text is built, so the accessors still return the
 * raw app, detail and message.
 */
#include "VeskKit/AI/VeskAIClientError.hpp"

#include "Platform/Text.hpp"
#include "VeskKit/Feedback/VeskFeedbackService.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

// Absent, or empty once trimmed, counts as absent.
std::optional<std::string> present(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string trimmed = platform::text::trimmed(*text);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

// Appends the detail in parentheses, or nothing when it is absent or blank, so a detail of spaces
// never yields an empty "()". "Limit." with " daily " becomes "Limit. (daily)".
std::string withDetail(std::string text, const std::optional<std::string>& detail) {
    if (const auto shown = present(detail)) text += " (" + *shown + ")";
    return text;
}

std::string describe(VeskAIClientError::Case errorCase, const std::optional<std::string>& app,
                     const std::optional<std::string>& detail, int statusCode, const std::string& message,
                     VeskLanguage language) {
    using Case = VeskAIClientError::Case;
    const std::string host(VeskFeedbackService::siteHostName);
    switch (errorCase) {
    case Case::appBudgetExceeded: {
        // Both tails start with a space because the app's name, or a generic subject when the name
        // is absent or blank, goes in front of them.
        const std::string enTail = " reached its Tavrel credit spending limit. Increase or remove the limit from the "
                                   "Credits menu or " +
                                   host + "/en/usage, or switch to your own API key / local Ollama.";
        const std::string trTail = " için belirlediğiniz Tavrel kredi harcama limitine ulaşıldı. Üst çubuktaki Kredi "
                                   "menüsünden veya " +
                                   host +
                                   "/kullanim sayfasından limiti artırabilir ya da kendi API anahtarınıza / yerel "
                                   "Ollama'ya geçebilirsiniz.";
        const auto name = present(app);
        const std::string text = name ? vesk::veskText(*name + enTail, *name + trTail, language)
                                      : vesk::veskText("This app" + enTail, "Bu uygulama" + trTail, language);
        return withDetail(text, detail);
    }
    case Case::insufficientCredits:
        return withDetail(vesk::veskText("Insufficient Tavrel Credits. Top up at " + host +
                                             "/en/credits or switch to your own API key / local Ollama.",
                                         "Tavrel Krediniz yetersiz. " + host +
                                             "/kredi üzerinden kredi yükleyebilir veya kendi API anahtarınıza / yerel "
                                             "Ollama'ya geçebilirsiniz.",
                                         language),
                          detail);
    // Same text in either language, and detail plays no part: status 503 with message "busy" gives
    // "HTTP 503: busy".
    case Case::httpError: return "HTTP " + std::to_string(statusCode) + ": " + message;
    case Case::invalidEndpoint:
        return vesk::veskText("Invalid AI endpoint URL.", "Geçersiz AI uç noktası adresi.", language);
    case Case::missingAPIKey:
        return vesk::veskText("API key or Tavrel credit token is required for this provider.",
                              "Bu sağlayıcı için API anahtarı veya Tavrel kredi jetonu gereklidir.", language);
    case Case::emptyResponse:
        return vesk::veskText("Provider returned an empty response.", "Sağlayıcı boş yanıt döndürdü.", language);
    }
    // Reached only for a value outside the enumerators, as every named case returns above; without
    // it the function would end with no return value.
    return message;
}

} // namespace

// The base class is initialised before the members, so describe() reads the arguments by reference
// before they are moved into the fields.
VeskAIClientError::VeskAIClientError(Case errorCase, std::optional<std::string> app, std::optional<std::string> detail,
                                     int statusCode, std::string message)
    : std::runtime_error(describe(errorCase, app, detail, statusCode, message, VeskLanguage::en)), case_(errorCase),
      app_(std::move(app)), detail_(std::move(detail)), statusCode_(statusCode), message_(std::move(message)) {}

std::string VeskAIClientError::localizedDescription(VeskLanguage language) const {
    return describe(case_, app_, detail_, statusCode_, message_, language);
}

// The language is read at each call, so the result can differ from what(), which stays in English.
std::string VeskAIClientError::errorDescription() const { return localizedDescription(VeskLanguage::current()); }
