#pragma once
// What the spending-cap editor remembers while it lives: open or closed, the
// two field texts and the one feedback line. Opening fills the fields from
// the application's current caps; saving validates both fields before
// anything is sent. GUI thread only.

#include <optional>
#include <string>

#include "VeskKit/Credits/VeskCreditAccountProfile.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

struct VeskBudgetCaps {
    std::optional<double> daily;
    std::optional<double> monthly;
    bool operator==(const VeskBudgetCaps&) const = default;
};

class VeskBudgetEditorUIState {
public:
    enum class Notice { saved, removed };

    bool isExpanded = false;
    std::string dailyLimitText;
    std::string monthlyLimitText;
    bool hasValidationError = false;
    std::optional<Notice> savedNotice;

    // Fields from the budget's caps (empty without one); clears the validation message.
    void hydrate(const std::optional<VeskAppBudgetStatus>& budget);
    // Clears both messages; the caps to send, or nothing (and the validation
    // message) when either field does not parse.
    std::optional<VeskBudgetCaps> validatedCaps();

    static std::string validationText(VeskLanguage language);
    static std::string noticeText(Notice notice, VeskLanguage language);
};
