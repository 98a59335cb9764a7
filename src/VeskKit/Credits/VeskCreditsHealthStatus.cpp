/*
 * Reduces the sign-in state, profile, app budget and warnings to one status, testing from the most
 * severe condition down so that the first match decides.
 */
#include "VeskKit/Credits/VeskCreditsHealthStatus.hpp"

#include <algorithm>

namespace {

constexpr double kNearLimitRatio = 0.8;

// NaN compares false, so it counts as below the threshold.
bool nearLimit(std::optional<double> ratio) { return ratio && *ratio >= kNearLimitRatio; }

} // namespace

VeskCreditsHealthStatus vesk::creditsHealthStatus(bool isSignedIn,
                                                  const std::optional<VeskCreditAccountProfile>& profile,
                                                  const std::optional<VeskAppBudgetStatus>& budget,
                                                  const std::vector<VeskBudgetWarning>& warnings) {
    using Status = VeskCreditsHealthStatus;
    // Has to stay first, as the tests below dereference the profile.
    if (!isSignedIn || !profile) return Status::disconnected;
    if (profile->availableMicros <= 0) return Status::critical;
    if (budget && budget->exceeded) return Status::critical;
    if (std::any_of(warnings.begin(), warnings.end(), [](const auto& warning) { return warning.isCritical(); }))
        return Status::critical;
    // Without a budget there are no ratios to test, so only the low-balance flag counts. A daily
    // ratio of exactly 0.8 is already a warning.
    if (budget) {
        if (nearLimit(budget->effectiveDailyRatio()) || budget->nearLimit || profile->lowBalance ||
            nearLimit(budget->effectiveMonthlyRatio()))
            return Status::warning;
    } else if (profile->lowBalance) {
        return Status::warning;
    }
    // Critical warnings have returned above, so the ones left here are milder.
    if (!warnings.empty()) return Status::warning;
    return Status::healthy;
}
