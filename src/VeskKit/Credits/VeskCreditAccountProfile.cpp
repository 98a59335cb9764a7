/*
 * Decodes account profiles, app budgets and warnings from JSON, writes them back, and derives
 * credits, dollars and ratios from the stored numbers. A profile decodes its nested budgets and
 * warnings through their own decoders, so an error in one of them fails the whole profile.
 * Balances stay integer micros and become doubles only when read out. A new balance yields a
 * changed copy, with total and low flag recomputed together.
 */
#include "VeskKit/Credits/VeskCreditAccountProfile.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Platform/Numbers.hpp"

namespace json = platform::json;
using platform::JSON;

namespace {

// The dollar scale is fixed, while the credit scale comes from each profile's creditUnitMicros.
constexpr double kMicrosPerUSD = 1'000'000.0;

// An absent or null key gives nullopt, whereas [] gives an empty vector; toJSON keeps that
// difference. One item that fails to decode throws and discards the whole list.
template <typename T> std::optional<std::vector<T>> optionalList(const JSON& object, std::string_view key) {
    if (json::isNullOrMissing(object, key)) return std::nullopt;
    const JSON& value = json::require(object, key);
    if (!value.is_array()) throw platform::JSONError(std::string(key) + " is not a list");
    std::vector<T> items;
    for (const JSON& item : value) items.push_back(T::fromJSON(item));
    return items;
}

void requireObject(const JSON& value, std::string_view what) {
    if (!value.is_object()) throw platform::JSONError(std::string(what) + " is not an object");
}

std::optional<double> ratio(std::optional<double> sent, double spent, std::optional<double> limit) {
    if (sent) return sent;
    // Spending 30 of a limit of 120 gives 0.25. The positive check also prevents a division by
    // zero.
    if (limit && *limit > 0) return spent / *limit;
    return std::nullopt;
}

// An absent value leaves the key out instead of writing null; the decoders read both the same way.
template <typename T> void put(JSON& object, const char* key, const std::optional<T>& value) {
    if (value) object[key] = *value;
}

} // namespace

std::optional<std::int64_t> vesk::creditsMicros(double amount, std::int64_t unitMicros) {
    if (!std::isfinite(amount)) return std::nullopt;
    // With a unit of 1000, an amount of 1.5 becomes 1500 micros. The range is checked before the
    // clamp to 0, so an amount too negative for 64 bits gives nothing, while -3 gives 0.
    const auto micros = platform::numbers::roundToInt64(amount * static_cast<double>(unitMicros));
    if (!micros) return std::nullopt;
    return std::max<std::int64_t>(0, *micros);
}

std::optional<double> VeskAppBudgetStatus::effectiveDailyRatio() const {
    return ratio(dailyRatio, spentTodayCredits, dailyLimitCredits);
}

std::optional<double> VeskAppBudgetStatus::effectiveMonthlyRatio() const {
    return ratio(monthlyRatio, spentMonthCredits, monthlyLimitCredits);
}

bool VeskAppBudgetStatus::hasAnyLimit() const {
    return (dailyLimitCredits && *dailyLimitCredits > 0) || (monthlyLimitCredits && *monthlyLimitCredits > 0);
}

VeskAppBudgetStatus VeskAppBudgetStatus::fromJSON(const JSON& object) {
    requireObject(object, "budget");
    VeskAppBudgetStatus budget;
    budget.app = json::required<std::string>(object, "app");
    // Limits and ratios stay optional, so "no limit" remains distinct from a number; missing
    // spending simply counts as 0.
    budget.dailyLimitCredits = json::optional<double>(object, "daily_limit_credits");
    budget.monthlyLimitCredits = json::optional<double>(object, "monthly_limit_credits");
    budget.spentTodayCredits = json::optional<double>(object, "spent_today_credits").value_or(0);
    budget.spentMonthCredits = json::optional<double>(object, "spent_month_credits").value_or(0);
    budget.dailyRatio = json::optional<double>(object, "daily_ratio");
    budget.monthlyRatio = json::optional<double>(object, "monthly_ratio");
    budget.nearLimit = json::optional<bool>(object, "near_limit").value_or(false);
    budget.exceeded = json::optional<bool>(object, "exceeded").value_or(false);
    budget.lowBalanceThresholdCredits = json::optional<double>(object, "low_balance_threshold_credits");
    return budget;
}

JSON VeskAppBudgetStatus::toJSON() const {
    JSON object = JSON::object();
    object["app"] = app;
    put(object, "daily_limit_credits", dailyLimitCredits);
    put(object, "monthly_limit_credits", monthlyLimitCredits);
    object["spent_today_credits"] = spentTodayCredits;
    object["spent_month_credits"] = spentMonthCredits;
    // The ratios are written as received, not as the effective ones, so a computed ratio never
    // comes back from stored JSON looking like one the gateway sent.
    put(object, "daily_ratio", dailyRatio);
    put(object, "monthly_ratio", monthlyRatio);
    object["near_limit"] = nearLimit;
    object["exceeded"] = exceeded;
    put(object, "low_balance_threshold_credits", lowBalanceThresholdCredits);
    return object;
}

// Built from content alone, so two warnings with equal fields share an id, and an absent app
// matches an empty one.
std::string VeskBudgetWarning::id() const { return kind + "|" + severity + "|" + app.value_or("") + "|" + message; }

bool VeskBudgetWarning::isCritical() const {
    std::string lowered = severity;
    // The parameter is unsigned char because tolower is undefined for negative char values, which
    // bytes outside ASCII can produce.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    return lowered == "critical";
}

VeskBudgetWarning VeskBudgetWarning::fromJSON(const JSON& object) {
    requireObject(object, "warning");
    VeskBudgetWarning warning;
    warning.kind = json::required<std::string>(object, "kind");
    warning.severity = json::required<std::string>(object, "severity");
    warning.app = json::optional<std::string>(object, "app");
    warning.message = json::required<std::string>(object, "message");
    return warning;
}

JSON VeskBudgetWarning::toJSON() const {
    JSON object = JSON::object();
    object["kind"] = kind;
    object["severity"] = severity;
    put(object, "app", app);
    object["message"] = message;
    return object;
}

double VeskCreditAccountProfile::creditsAvailable() const {
    // The floor of 1 guards the division, since creditUnitMicros is a public field that can be set
    // to 0. At the default unit of 1000, 2,500,000 micros are 2500 credits.
    return static_cast<double>(availableMicros) / static_cast<double>(std::max<std::int64_t>(creditUnitMicros, 1));
}

double VeskCreditAccountProfile::creditsHeld() const {
    return static_cast<double>(heldMicros) / static_cast<double>(std::max<std::int64_t>(creditUnitMicros, 1));
}

double VeskCreditAccountProfile::availableUSD() const { return static_cast<double>(availableMicros) / kMicrosPerUSD; }

// The copy's held amount stays as it was; available is replaced and the total rebuilt from both.
// For 1.25 dollars with 50,000 micros held, available becomes 1,250,000 and the balance 1,300,000.
// At a unit of 1000 that is 1250 credits, below the default threshold of 2000, so the low flag is
// set.
VeskCreditAccountProfile VeskCreditAccountProfile::updatingBalance(std::optional<double> usd,
                                                                   std::optional<double> credits) const {
    const std::int64_t unit = std::max<std::int64_t>(creditUnitMicros, 1);
    std::optional<std::int64_t> available;
    if (usd && std::isfinite(*usd)) {
        available = vesk::creditsMicros(*usd, 1'000'000);
        // A finite dollar figure that does not fit ends the update here; the credits are tried
        // only when the dollars are absent or not finite.
        if (!available) return *this;
    } else if (credits && std::isfinite(*credits)) {
        available = vesk::creditsMicros(*credits, unit);
        if (!available) return *this;
    } else {
        return *this;
    }
    std::int64_t balance = 0;
    // Checked before the copy is made, because signed overflow is undefined and a half-updated
    // profile must not escape.
    if (__builtin_add_overflow(*available, heldMicros, &balance)) return *this;

    VeskCreditAccountProfile copy = *this;
    copy.availableMicros = *available;
    copy.balanceMicros = balance;
    copy.creditUnitMicros = unit;
    const double threshold = lowBalanceThresholdCredits.value_or(defaultLowBalanceCredits);
    // The test for 0 marks an empty balance as low even under a threshold of 0, where the
    // comparison alone would be false.
    copy.lowBalance = *available == 0 || static_cast<double>(*available) / static_cast<double>(unit) < threshold;
    return copy;
}

VeskCreditAccountProfile VeskCreditAccountProfile::fromJSON(const JSON& object) {
    requireObject(object, "profile");
    VeskCreditAccountProfile profile;
    profile.userId = json::optional<std::string>(object, "user_id");
    profile.email = json::optional<std::string>(object, "email");
    profile.name = json::optional<std::string>(object, "name");
    profile.availableMicros = json::optional<std::int64_t>(object, "available_micros").value_or(0);
    profile.heldMicros = json::optional<std::int64_t>(object, "held_micros").value_or(0);
    // A balance that was sent is taken as it stands, without comparing it to available plus held.
    // Only a missing one is summed, and a sum that overflows rejects the body.
    if (const auto balance = json::optional<std::int64_t>(object, "balance_micros")) {
        profile.balanceMicros = *balance;
    } else if (__builtin_add_overflow(profile.availableMicros, profile.heldMicros, &profile.balanceMicros)) {
        throw platform::JSONError("available_micros + held_micros is out of range");
    }
    // A unit of 0 or below becomes 1, and an absent one keeps the default of 1000.
    if (const auto unit = json::optional<std::int64_t>(object, "credit_unit_micros"))
        profile.creditUnitMicros = std::max<std::int64_t>(*unit, 1);
    profile.lowBalance = json::optional<bool>(object, "low_balance").value_or(false);
    // Assigned only when present, so a null or missing key keeps the default portal address.
    if (const auto portal = json::optional<std::string>(object, "portal_url")) profile.portalUrl = *portal;
    profile.lowBalanceThresholdCredits = json::optional<double>(object, "low_balance_threshold_credits");
    profile.appBudgets = optionalList<VeskAppBudgetStatus>(object, "app_budgets");
    if (!json::isNullOrMissing(object, "current_app_budget"))
        profile.currentAppBudget = VeskAppBudgetStatus::fromJSON(json::require(object, "current_app_budget"));
    profile.budgetWarnings = optionalList<VeskBudgetWarning>(object, "budget_warnings");
    return profile;
}

JSON VeskCreditAccountProfile::toJSON() const {
    JSON object = JSON::object();
    put(object, "user_id", userId);
    put(object, "email", email);
    put(object, "name", name);
    object["balance_micros"] = balanceMicros;
    object["held_micros"] = heldMicros;
    object["available_micros"] = availableMicros;
    object["credit_unit_micros"] = creditUnitMicros;
    object["low_balance"] = lowBalance;
    object["portal_url"] = portalUrl;
    put(object, "low_balance_threshold_credits", lowBalanceThresholdCredits);
    // An empty list is still written as [], so decoding gives back an empty list and not an absent
    // one.
    if (appBudgets) {
        JSON list = JSON::array();
        for (const auto& budget : *appBudgets) list.push_back(budget.toJSON());
        object["app_budgets"] = list;
    }
    if (currentAppBudget) object["current_app_budget"] = currentAppBudget->toJSON();
    if (budgetWarnings) {
        JSON list = JSON::array();
        for (const auto& warning : *budgetWarnings) list.push_back(warning.toJSON());
        object["budget_warnings"] = list;
    }
    return object;
}
