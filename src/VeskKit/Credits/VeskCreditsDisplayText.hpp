#pragma once
// The texts and figures of the credits views that need no widget: balances
// from a profile, the header pill's label, tooltip and alert, and the rows of
// the budget summary. Colours are named by role. Pure; any thread.

#include <optional>
#include <string>
#include <vector>

#include "VeskKit/AI/VeskAIModelRowLabels.hpp"
#include "VeskKit/Credits/VeskCreditAccountProfile.hpp"
#include "VeskKit/Credits/VeskCreditsHealthStatus.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

struct VeskSpendRowText {
    // Spent against a cap above 0: shows the percentage and the bar.
    bool isCapped = false;
    std::string valueText;
    int percent = 0;
    VeskLabelTint barTint = VeskLabelTint::success;
    bool operator==(const VeskSpendRowText&) const = default;
};

namespace vesk::credits {

// The host of the account web site ("tavrel.com").
std::string accountHost();
// "12.5 cr" / "12,5 kr".
std::string creditsWithUnit(double credits, VeskLanguage language);
// "≈ $12.34"; a negative or non-finite amount shows 0.00.
std::string dollarText(const VeskCreditAccountProfile& profile);

// `profile` is the store's profile while signed in, else absent.
std::string pillLabel(const std::optional<VeskCreditAccountProfile>& profile, VeskLanguage language);
std::string pillTooltip(const std::optional<VeskCreditAccountProfile>& profile,
                        const std::vector<VeskBudgetWarning>& warnings, VeskLanguage language);
bool pillShowsAlert(bool isSignedIn, const std::optional<VeskCreditAccountProfile>& profile,
                    const std::vector<VeskBudgetWarning>& warnings, VeskCreditsHealthStatus health);

// min(round(ratio × 100), 999); negative counts as 0, non-finite as 999.
int budgetPercent(double ratio);
VeskSpendRowText spendRow(double spent, std::optional<double> limit, std::optional<double> ratio, bool exceeded,
                          VeskLanguage language);

} // namespace vesk::credits
