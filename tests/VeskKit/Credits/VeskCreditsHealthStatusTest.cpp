// The account's health classification.

#include "VeskKit/Credits/VeskCreditsHealthStatus.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using Status = VeskCreditsHealthStatus;

// The balance is positive so that the empty-balance rule stays out of the way and the other inputs
// decide the result.
VeskCreditAccountProfile funded(bool lowBalance = false) {
    VeskCreditAccountProfile profile;
    profile.availableMicros = 5'000'000;
    profile.lowBalance = lowBalance;
    return profile;
}

// Limits, ratios and flags keep their defaults; each test budget then sets just the fields its
// rule reads.
VeskAppBudgetStatus budgetFor() {
    VeskAppBudgetStatus budget;
    budget.app = "Glimra";
    return budget;
}

// Leaving the ratio out makes the classification work it out from spent over limit, so 80 of 100
// becomes 0.8.
VeskAppBudgetStatus daily(double limit, double spent, std::optional<double> ratio = std::nullopt) {
    VeskAppBudgetStatus budget = budgetFor();
    budget.dailyLimitCredits = limit;
    budget.spentTodayCredits = spent;
    budget.dailyRatio = ratio;
    return budget;
}

// Disconnected needs only one half missing, either the sign-in or the profile. Most other rows
// trigger a single rule, so a failing row name points to the rule that broke.
TEST(VeskCreditsHealthStatus, FirstRuleThatAppliesDecides) {
    VeskCreditAccountProfile empty = funded();
    empty.availableMicros = 0;
    VeskCreditAccountProfile negative = funded();
    negative.availableMicros = -4;
    VeskAppBudgetStatus exceeded = budgetFor();
    exceeded.exceeded = true;
    // 9 of 10 is 0.9, over the 0.8 threshold, with the daily fields untouched, so the monthly pair
    // must be checked on its own.
    VeskAppBudgetStatus monthly = budgetFor();
    monthly.monthlyLimitCredits = 10;
    monthly.spentMonthCredits = 9;
    // No amounts are set here, so the flag alone has to raise the warning.
    VeskAppBudgetStatus near = budgetFor();
    near.nearLimit = true;
    // The capital C checks that severity is matched without regard to case; an exact match on
    // "critical" would miss it.
    const VeskBudgetWarning critical{"k", "Critical", std::string("Other"), "m"};
    const VeskBudgetWarning notice{"k", "warning", std::nullopt, "m"};

    struct Row {
        const char* name;
        bool signedIn;
        std::optional<VeskCreditAccountProfile> profile;
        std::optional<VeskAppBudgetStatus> budget;
        std::vector<VeskBudgetWarning> warnings;
        Status expected;
    };
    // The threshold includes 0.8: 80 of 100 warns and 79 does not. A ratio that was sent replaces
    // the computed one, so 0.5 beats 90 of 100. A NaN ratio is not swapped for the computed 0.9
    // either, and the result stays healthy. A zero limit counts as no limit; dividing 90 by it
    // would give infinity and a false warning.
    const Row rows[] = {
        {"signed in, no profile", true, std::nullopt, std::nullopt, {}, Status::disconnected},
        {"profile, signed out", false, funded(), std::nullopt, {}, Status::disconnected},
        {"no balance", true, empty, std::nullopt, {}, Status::critical},
        {"negative balance", true, negative, std::nullopt, {}, Status::critical},
        {"exceeded", true, funded(), exceeded, {}, Status::critical},
        {"critical warning elsewhere", true, funded(), std::nullopt, {critical}, Status::critical},
        {"other warning", true, funded(), std::nullopt, {notice}, Status::warning},
        {"80 of 100", true, funded(), daily(100, 80), {}, Status::warning},
        {"79 of 100", true, funded(), daily(100, 79), {}, Status::healthy},
        {"sent ratio wins", true, funded(), daily(100, 90, 0.5), {}, Status::healthy},
        {"NaN ratio", true, funded(), daily(100, 90, std::nan("")), {}, Status::healthy},
        {"zero limit", true, funded(), daily(0, 90), {}, Status::healthy},
        {"monthly near", true, funded(), monthly, {}, Status::warning},
        {"near-limit flag", true, funded(), near, {}, Status::warning},
        {"low balance, no budget", true, funded(true), std::nullopt, {}, Status::warning},
        {"low balance with budget", true, funded(true), daily(100, 1), {}, Status::warning},
        {"all fine", true, funded(), std::nullopt, {}, Status::healthy},
    };
    for (const auto& row : rows)
        EXPECT_EQ(vesk::creditsHealthStatus(row.signedIn, row.profile, row.budget, row.warnings), row.expected)
            << row.name;
}

} // namespace
