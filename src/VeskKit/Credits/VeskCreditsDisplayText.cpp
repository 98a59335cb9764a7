/*
 * Turns a credit profile, budget warnings and spending figures into the strings, percentages and
 * tint roles that the credits views draw. The pill's label and tooltip share creditsWithUnit for
 * the balance, and accountHost supplies the site name where there is no account to name. spendRow
 * gets its percentage from budgetPercent but picks its tint from the unrounded ratio. Nothing is
 * kept between calls, so the functions can be called in any order.
 */
#include "VeskKit/Credits/VeskCreditsDisplayText.hpp"

#include <cmath>

#include <QUrl>

#include "Platform/Numbers.hpp"
#include "VeskKit/Credits/VeskCreditsUIFormatter.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

constexpr double kMicrosPerDollar = 1'000'000;
constexpr int kMaxPercent = 999;
// Equal to the near-limit ratio of creditsHealthStatus but defined separately; if only one
// changes, a row's tint and the account's health turn to warning at different points.
constexpr double kWarningRatio = 0.8;

} // namespace

namespace vesk::credits {

std::string accountHost() {
    // The length is passed along with the pointer, so the conversion does not depend on a
    // terminating zero.
    const QUrl portal(QString::fromUtf8(VeskCreditAccountProfile::defaultPortalURL.data(),
                                        static_cast<int>(VeskCreditAccountProfile::defaultPortalURL.size())));
    return portal.host().toStdString();
}

std::string creditsWithUnit(double credits, VeskLanguage language) {
    return VeskCreditsUIFormatter::formatCredits(credits, language) + " " + vesk::veskText("cr", "kr", language);
}

std::string dollarText(const VeskCreditAccountProfile& profile) {
    // For example, 12,340,000 micros give 12.34 and the text "≈ $12.34".
    double dollars = static_cast<double>(profile.availableMicros) / kMicrosPerDollar;
    if (!std::isfinite(dollars) || dollars < 0) dollars = 0;
    return "≈ $" + platform::numbers::fixed(dollars, 2);
}

std::string pillLabel(const std::optional<VeskCreditAccountProfile>& profile, VeskLanguage language) {
    if (profile) return creditsWithUnit(profile->creditsAvailable(), language);
    return vesk::veskText("Credits", "Kredi", language);
}

std::string pillTooltip(const std::optional<VeskCreditAccountProfile>& profile,
                        const std::vector<VeskBudgetWarning>& warnings, VeskLanguage language) {
    const std::string host = accountHost();
    if (!profile)
        return vesk::veskText("Connect your " + host + " shared credits wallet",
                              host + " ortak kredi cüzdanınızı bağlayın", language);
    // An account without an email shows the host in its place.
    std::string text = creditsWithUnit(profile->creditsAvailable(), language) + " · " + profile->email.value_or(host);
    // Only the first warning fits in the tooltip, so the order of the list decides which one is
    // shown.
    if (!warnings.empty()) text += " — " + warnings.front().message;
    return text;
}

bool pillShowsAlert(bool isSignedIn, const std::optional<VeskCreditAccountProfile>& profile,
                    const std::vector<VeskBudgetWarning>& warnings, VeskCreditsHealthStatus health) {
    // Tested first, so that a profile or warnings still held after signing out raise no alert.
    if (!isSignedIn) return false;
    return (profile && profile->lowBalance) || !warnings.empty() || health == VeskCreditsHealthStatus::warning ||
           health == VeskCreditsHealthStatus::critical;
}

int budgetPercent(double ratio) {
    // Must come before the cast below, as converting NaN or infinity to int is undefined. Negative
    // infinity also ends here, not at 0.
    if (!std::isfinite(ratio)) return kMaxPercent;
    if (ratio <= 0) return 0;
    const double percent = std::round(ratio * 100);
    // The cap is compared while the value is still a double, so a huge ratio never reaches the
    // cast: 0.456 gives 46, while 12.5 gives 1250 and is cut to 999.
    return percent >= kMaxPercent ? kMaxPercent : static_cast<int>(percent);
}

VeskSpendRowText spendRow(double spent, std::optional<double> limit, std::optional<double> ratio, bool exceeded,
                          VeskLanguage language) {
    // A missing ratio counts as 0, which leaves the row at 0% and success unless the budget is
    // marked exceeded.
    const double r = ratio.value_or(0);
    VeskSpendRowText row;
    row.isCapped = limit && *limit > 0;
    row.percent = budgetPercent(r);
    const std::string unit = vesk::veskText("cr", "kr", language);
    if (row.isCapped) {
        row.valueText = VeskCreditsUIFormatter::formatCredits(spent, language) + " / " +
                        VeskCreditsUIFormatter::formatCredits(*limit, language) + " " + unit + " (" +
                        std::to_string(row.percent) + "%)";
    } else {
        row.valueText = VeskCreditsUIFormatter::formatCredits(spent, language) + " " + unit + " · " +
                        vesk::veskText("No cap", "Limitsiz", language);
    }
    // Uses the raw ratio, so 0.996 shows as 100% but is still tinted warning; danger needs a full
    // 1.0 or the exceeded flag.
    if (exceeded || r >= 1.0)
        row.barTint = VeskLabelTint::danger;
    else if (r >= kWarningRatio)
        row.barTint = VeskLabelTint::warning;
    else
        row.barTint = VeskLabelTint::success;
    return row;
}

} // namespace vesk::credits
