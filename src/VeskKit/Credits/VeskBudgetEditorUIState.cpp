/*
 * Fills the cap fields from stored limits and turns the edited text back into caps to save. Edits
 * live only in the two strings until a save parses them. The text functions just pick wording by
 * language.
 */
#include "VeskKit/Credits/VeskBudgetEditorUIState.hpp"

#include "VeskKit/Credits/VeskCreditsUIFormatter.hpp"
#include "VeskKit/Localization/VeskText.hpp"

void VeskBudgetEditorUIState::hydrate(const std::optional<VeskAppBudgetStatus>& budget) {
    dailyLimitText = VeskCreditsUIFormatter::editableNumberText(budget ? budget->dailyLimitCredits : std::nullopt);
    monthlyLimitText = VeskCreditsUIFormatter::editableNumberText(budget ? budget->monthlyLimitCredits : std::nullopt);
    // The saved notice is left alone, so one set after a save survives refilling the fields.
    hasValidationError = false;
}

std::optional<VeskBudgetCaps> VeskBudgetEditorUIState::validatedCaps() {
    hasValidationError = false;
    savedNotice.reset();
    const VeskLimitInput daily = VeskCreditsUIFormatter::parseLimitInput(dailyLimitText);
    const VeskLimitInput monthly = VeskCreditsUIFormatter::parseLimitInput(monthlyLimitText);
    // One bad field blocks both: a daily "50" beside an unparsable monthly text returns no caps.
    if (!daily.valid || !monthly.valid) {
        hasValidationError = true;
        return std::nullopt;
    }
    return VeskBudgetCaps{daily.value, monthly.value};
}

std::string VeskBudgetEditorUIState::validationText(VeskLanguage language) {
    return vesk::veskText("Enter valid non-negative numbers (or leave blank for unlimited).",
                          "Geçerli, negatif olmayan sayılar girin (limitsiz için boş bırakın).", language);
}

std::string VeskBudgetEditorUIState::noticeText(Notice notice, VeskLanguage language) {
    switch (notice) {
    case Notice::saved: return vesk::veskText("App limits updated.", "Uygulama limitleri güncellendi.", language);
    case Notice::removed: return vesk::veskText("Caps removed.", "Limitler kaldırıldı.", language);
    }
    // Reached only by a value outside the enum.
    return {};
}
