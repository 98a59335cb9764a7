#pragma once
// The gateway's account records: the profile with its balance in micros, the
// per-application budgets and the budget warnings. Values; any thread.
// Decoded strictly from the gateway's snake_case bodies: a missing required
// key or a value of the wrong type fails the whole body with
// platform::JSONError, an absent or null optional key takes its default.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/JSON.hpp"

struct VeskAppBudgetStatus {
    std::string app;
    std::optional<double> dailyLimitCredits;
    std::optional<double> monthlyLimitCredits;
    double spentTodayCredits = 0;
    double spentMonthCredits = 0;
    std::optional<double> dailyRatio;
    std::optional<double> monthlyRatio;
    bool nearLimit = false;
    bool exceeded = false;
    std::optional<double> lowBalanceThresholdCredits;

    const std::string& id() const { return app; }
    // The ratio the gateway sent, else spending over a positive limit.
    std::optional<double> effectiveDailyRatio() const;
    std::optional<double> effectiveMonthlyRatio() const;
    // A limit of 0 or below counts as none.
    bool hasAnyLimit() const;

    static VeskAppBudgetStatus fromJSON(const platform::JSON& object);
    platform::JSON toJSON() const;
    bool operator==(const VeskAppBudgetStatus&) const = default;
};

struct VeskBudgetWarning {
    std::string kind;
    std::string severity;
    std::optional<std::string> app;
    std::string message;

    // kind|severity|app|message, an absent app written as empty.
    std::string id() const;
    // Severity "critical" in any letter case.
    bool isCritical() const;

    static VeskBudgetWarning fromJSON(const platform::JSON& object);
    platform::JSON toJSON() const;
    bool operator==(const VeskBudgetWarning&) const = default;
};

struct VeskCreditAccountProfile {
    // The account web site, used when the gateway names none.
    static constexpr std::string_view defaultPortalURL = "https://tavrel.com";
    // Below this many credits the balance counts as low when no threshold is set.
    static constexpr double defaultLowBalanceCredits = 2000;

    std::optional<std::string> userId;
    std::optional<std::string> email;
    std::optional<std::string> name;
    std::int64_t balanceMicros = 0;
    std::int64_t heldMicros = 0;
    std::int64_t availableMicros = 0;
    std::int64_t creditUnitMicros = 1000;
    bool lowBalance = false;
    std::string portalUrl{defaultPortalURL};
    std::optional<double> lowBalanceThresholdCredits;
    std::optional<std::vector<VeskAppBudgetStatus>> appBudgets;
    std::optional<VeskAppBudgetStatus> currentAppBudget;
    std::optional<std::vector<VeskBudgetWarning>> budgetWarnings;

    double creditsAvailable() const;
    double creditsHeld() const;
    double availableUSD() const;

    // A copy with the available balance an AI reply reported: the dollar
    // figure wins over the credits; non-finite values count as absent; a value
    // outside the 64-bit micro range leaves the profile unchanged.
    VeskCreditAccountProfile updatingBalance(std::optional<double> availableUSD,
                                             std::optional<double> creditsAvailable) const;

    static VeskCreditAccountProfile fromJSON(const platform::JSON& object);
    platform::JSON toJSON() const;
    bool operator==(const VeskCreditAccountProfile&) const = default;
};

namespace vesk {
// Micros for an amount of `unitMicros` units, halves away from zero, negative
// results as 0; nothing when the amount is not finite or does not fit.
std::optional<std::int64_t> creditsMicros(double amount, std::int64_t unitMicros);
} // namespace vesk
