/*
 * Composes the text of a credits failure from its case, status and message. The constructor fixes
 * the English text as what(), while the stored parts let description() compose it again in the
 * language asked for. creditsErrorText takes the localized route for this error type and falls
 * back to what() for all others.
 */
#include "VeskKit/Credits/VeskCreditsError.hpp"

#include "VeskKit/Feedback/VeskFeedbackService.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

std::string describe(VeskCreditsError::Case errorCase, int status, const std::string& message, VeskLanguage language) {
    using Case = VeskCreditsError::Case;
    const std::string host(VeskFeedbackService::siteHostName);
    switch (errorCase) {
    case Case::insufficientCredits:
        return vesk::veskText("Insufficient Tavrel Credits. Top up at " + host +
                                  " or switch to your own API key / local Ollama.",
                              "Tavrel Krediniz yetersiz. " + host +
                                  " üzerinden kredi yükleyebilir veya kendi API anahtarınıza / yerel Ollama'ya "
                                  "geçebilirsiniz.",
                              language);
    // The server's message is passed through untranslated, as is the one of signInFailed below.
    case Case::serverError: return "HTTP " + std::to_string(status) + ": " + message;
    case Case::signInFailed: return message;
    case Case::invalidGatewayURL:
        return vesk::veskText("Invalid Tavrel API gateway URL.", "Geçersiz Tavrel API geçit adresi.", language);
    case Case::notSignedIn:
        return vesk::veskText("Connect your " + host + " account first to use Tavrel Credits.",
                              "Tavrel Kredisi kullanmak için önce " + host + " hesabınızı bağlayın.", language);
    case Case::unauthorized:
        return vesk::veskText("Your Tavrel session expired. Please reconnect your " + host + " account.",
                              "Tavrel oturumunuzun süresi doldu. Lütfen " + host + " hesabınızı yeniden bağlayın.",
                              language);
    case Case::signInTimedOut:
        return vesk::veskText("Browser sign-in timed out. Please try connecting again.",
                              "Tarayıcı bağlantısı zaman aşımına uğradı. Lütfen yeniden bağlanmayı deneyin.", language);
    case Case::signInCancelled:
        return vesk::veskText("Sign-in was cancelled.", "Hesap bağlantısı iptal edildi.", language);
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new case lacks its text.
    return message;
}

} // namespace

// The base class is initialized before the members, so describe reads the message before it is
// moved into message_.
VeskCreditsError::VeskCreditsError(Case errorCase, int status, std::string message,
                                   std::optional<std::int64_t> availableMicros)
    : std::runtime_error(describe(errorCase, status, message, VeskLanguage::en)), case_(errorCase), status_(status),
      message_(std::move(message)), availableMicros_(availableMicros) {}

std::string VeskCreditsError::description(VeskLanguage language) const {
    return describe(case_, status_, message_, language);
}

// The language is read at each call, so one stored error follows a later change of the interface
// language, unlike what().
std::string VeskCreditsError::errorDescription() const { return description(VeskLanguage::current()); }

std::string vesk::creditsErrorText(const std::exception& error) {
    // The pointer form of the cast yields null for other types instead of throwing. It needs the
    // original object: a copy sliced to std::exception would lose the case.
    if (const auto* credits = dynamic_cast<const VeskCreditsError*>(&error)) return credits->errorDescription();
    return error.what();
}
