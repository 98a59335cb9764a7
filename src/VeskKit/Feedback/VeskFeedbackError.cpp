/*
 * Builds the text of a feedback failure from its case, its limit and its detail. The constructor
 * and description() both go through describe(), so what() and the localized text come from the
 * same set of sentences. what() is fixed in English when the error is made, while description()
 * and errorDescription() compose their text afresh at each call.
 */
#include "VeskKit/Feedback/VeskFeedbackError.hpp"

#include "VeskKit/Feedback/VeskFeedbackService.hpp"
#include "VeskKit/Localization/VeskText.hpp"

// The base class is initialized before the members, so describe() still reads the full detail
// before detail_ takes it by move.
VeskFeedbackError::VeskFeedbackError(Case errorCase, int limit, std::string detail)
    : std::runtime_error(describe(errorCase, limit, detail, VeskLanguage::en)), case_(errorCase), limit_(limit),
      detail_(std::move(detail)) {}

std::string VeskFeedbackError::description(VeskLanguage language) const {
    return describe(case_, limit_, detail_, language);
}

std::string VeskFeedbackError::describe(Case errorCase, int limit, const std::string& detail, VeskLanguage language) {
    const std::string number = std::to_string(limit);
    // siteHostName is a string_view, so it is copied into a string to be joined with + below.
    const std::string host(VeskFeedbackService::siteHostName);
    switch (errorCase) {
    case Case::tooManyScreenshots:
        return vesk::veskText("You can attach up to " + number + " screenshots.",
                              "En fazla " + number + " ekran görüntüsü ekleyebilirsiniz.", language);
    case Case::screenshotTooLarge:
        return vesk::veskText("Each screenshot must be smaller than " + number + " MB.",
                              "Her ekran görüntüsü en fazla " + number + " MB olabilir.", language);
    // The server's words are shown as they came, whatever the language.
    case Case::serverRejected: return detail;
    case Case::networkFailure:
        return vesk::veskText(
            "Could not reach " + host + " (" + detail + "). You can open the feedback page in your browser instead.",
            host + " adresine ulaşılamadı (" + detail + "). Dilerseniz tarayıcıdan göndermeyi deneyebilirsiniz.",
            language);
    case Case::invalidEndpoint:
        return vesk::veskText("Feedback server address could not be resolved.",
                              "Geri bildirim sunucu adresi çözümlenemedi.", language);
    case Case::invalidEmail:
        return vesk::veskText("Please enter a valid email address.", "Lütfen geçerli bir e-posta adresi girin.",
                              language);
    case Case::messageTooShort:
        return vesk::veskText("Please write a bit more detail (at least 10 characters).",
                              "Lütfen en az 10 karakterlik kısa bir açıklama yazın.", language);
    }
    // Reached only when errorCase holds a value outside the enumerators, since each of them
    // returns above.
    return detail;
}

std::string VeskFeedbackError::errorDescription() const { return description(VeskLanguage::current()); }
