// Decoding the gateway's account bodies and applying live balances.

#include "VeskKit/Credits/VeskCreditAccountProfile.hpp"
#include "VeskKit/Credits/VeskCreditsError.hpp"
#include "VeskKit/Credits/VeskDeviceSignIn.hpp"
#include "VeskKit/Credits/VeskGatewayAIModelsResponse.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using platform::JSON;

// Parsing and decoding happen in one expression, so an exception from either stage reaches the
// caller. The failing bodies used further down are all well-formed JSON, which means their
// JSONError comes from fromJSON and not from the parser.
VeskCreditAccountProfile profileFrom(const char* text) {
    return VeskCreditAccountProfile::fromJSON(platform::json::parse(text));
}

TEST(VeskCreditAccountProfile, EmptyBodyTakesEveryDefault) {
    const auto profile = profileFrom("{}");
    EXPECT_EQ(profile.userId, std::nullopt);
    EXPECT_EQ(profile.balanceMicros, 0);
    EXPECT_EQ(profile.availableMicros, 0);
    EXPECT_EQ(profile.creditUnitMicros, 1000);
    EXPECT_FALSE(profile.lowBalance);
    EXPECT_EQ(profile.portalUrl, "https://tavrel.com");
    EXPECT_EQ(profile.appBudgets, std::nullopt);
    EXPECT_EQ(profile.budgetWarnings, std::nullopt);
}

TEST(VeskCreditAccountProfile, DecodesAmountsAndUnits) {
    struct Row {
        const char* body;
        std::int64_t balance;
        std::int64_t unit;
    };
    // Without balance_micros the balance is available plus held, 5000 + 1500 = 6500; a balance
    // that was sent wins, so the second row keeps 9000. A null amount counts as absent and gives
    // 0. The unit falls back to 1000 only when its key is missing: a sent 0 or -5 is raised to 1,
    // and 250 passes unchanged.
    const Row rows[] = {
        {R"({"available_micros":5000,"held_micros":1500})", 6500, 1000},
        {R"({"available_micros":5000,"held_micros":1500,"balance_micros":9000})", 9000, 1000},
        {R"({"available_micros":null,"credit_unit_micros":0})", 0, 1},
        {R"({"credit_unit_micros":-5})", 0, 1},
        {R"({"credit_unit_micros":250})", 0, 250},
    };
    for (const auto& row : rows) {
        const auto profile = profileFrom(row.body);
        EXPECT_EQ(profile.balanceMicros, row.balance) << row.body;
        EXPECT_EQ(profile.creditUnitMicros, row.unit) << row.body;
    }
}

TEST(VeskCreditAccountProfile, WrongTypesAndOverflowFailTheWholeBody) {
    // Decoding is all or nothing. A numeric string is not converted, 1.5 is not truncated and 1 is
    // not taken for a boolean. The nested entries fail for a missing key, app in the budget and
    // message in the warning. The largest 64-bit amount plus 1 held has no representable sum, so
    // deriving the balance throws instead of wrapping round.
    const char* bodies[] = {
        R"({"available_micros":"12"})",
        R"({"available_micros":1.5})",
        R"({"low_balance":1})",
        R"({"current_app_budget":{"daily_limit_credits":5}})",
        R"({"budget_warnings":[{"kind":"k","severity":"warning"}]})",
        R"({"available_micros":9223372036854775807,"held_micros":1})",
        R"([])",
    };
    for (const char* body : bodies) EXPECT_THROW(profileFrom(body), platform::JSONError) << body;
}

TEST(VeskCreditAccountProfile, EncodesBackToTheSameRecord) {
    const auto profile = profileFrom(R"({"user_id":"u","available_micros":7,"held_micros":2,"portal_url":"https://p",
        "app_budgets":[{"app":"Glimra","daily_limit_credits":5}],"current_app_budget":{"app":"Glimra"},
        "budget_warnings":[{"kind":"k","severity":"warning","message":"m"}]})");
    // The first decode derives a balance of 9 from 7 + 2, and the encoded form has to bring that
    // back together with the nested budget and warning entries.
    EXPECT_EQ(VeskCreditAccountProfile::fromJSON(profile.toJSON()), profile);
}

TEST(VeskAppBudgetStatus, EffectiveRatiosAndLimits) {
    struct Row {
        const char* body;
        std::optional<double> daily;
        bool hasLimit;
    };
    // The ratio is spent over limit, 50 / 200 = 0.25, unless the body carries its own, as with
    // 0.9. A limit of 0 counts as no limit, so nothing is divided by it. A ratio sent alone is
    // still reported, but it does not make hasAnyLimit true.
    const Row rows[] = {
        {R"({"app":"a"})", std::nullopt, false},
        {R"({"app":"a","daily_limit_credits":200,"spent_today_credits":50})", 0.25, true},
        {R"({"app":"a","daily_limit_credits":200,"spent_today_credits":50,"daily_ratio":0.9})", 0.9, true},
        {R"({"app":"a","daily_limit_credits":0,"spent_today_credits":50})", std::nullopt, false},
        {R"({"app":"a","daily_ratio":0.4})", 0.4, false},
    };
    for (const auto& row : rows) {
        const auto budget = VeskAppBudgetStatus::fromJSON(platform::json::parse(row.body));
        EXPECT_EQ(budget.effectiveDailyRatio(), row.daily) << row.body;
        EXPECT_EQ(budget.hasAnyLimit(), row.hasLimit) << row.body;
    }
    const auto plain = VeskAppBudgetStatus::fromJSON(platform::json::parse(R"({"app":"a"})"));
    EXPECT_FALSE(plain.nearLimit);
    EXPECT_FALSE(plain.exceeded);
    EXPECT_EQ(plain.effectiveMonthlyRatio(), std::nullopt);
}

TEST(VeskBudgetWarning, IdentityAndSeverity) {
    const auto warning = VeskBudgetWarning::fromJSON(
        platform::json::parse(R"({"kind":"low_balance","severity":"warning","message":"m"})"));
    // The parts are joined with bars, and an absent optional part leaves an empty slot, hence the
    // two bars in a row. Each part keeps its position that way.
    EXPECT_EQ(warning.id(), "low_balance|warning||m");
    EXPECT_FALSE(warning.isCritical());
    // Severity is compared without regard to case. The extra parentheses are needed because the
    // preprocessor would split the braced list at its commas into several macro arguments.
    EXPECT_TRUE((VeskBudgetWarning{"k", "CRITICAL", std::nullopt, "m"}.isCritical()));
}

TEST(VeskCreditAccountProfile, UpdatingBalanceRoundsAndRecomputesLowBalance) {
    VeskCreditAccountProfile base;
    base.heldMicros = 1500;
    base.availableMicros = 42;
    base.balanceMicros = 1542;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        std::optional<double> usd, credits;
        std::int64_t available;
        bool low;
    };
    // Dollars are scaled by 1,000,000 and halves round up: 2.5 micros become 3, where rounding to
    // even would give 2. Credits are multiplied by the unit, 2500 x 1000 = 2,500,000. A finite
    // dollar amount wins over credits, an infinite one is passed over for them (10 x 1000 =
    // 10,000), and a negative one is clamped to 0.
    const Row rows[] = {
        {1.2345685, std::nullopt, 1'234'569, true},
        {0.0000025, std::nullopt, 3, true},
        {std::nullopt, 2500, 2'500'000, false},
        {-3, std::nullopt, 0, true},
        {inf, 10, 10'000, true},
        {2.5, 1, 2'500'000, false},
    };
    for (const auto& row : rows) {
        const auto updated = base.updatingBalance(row.usd, row.credits);
        EXPECT_EQ(updated.availableMicros, row.available) << row.usd.value_or(-1) << " " << row.credits.value_or(-1);
        // The held amount is carried over and added to the new available one, so the old balance
        // of 1542 has no influence on the result.
        EXPECT_EQ(updated.balanceMicros, row.available + 1500);
        EXPECT_EQ(updated.heldMicros, 1500);
        EXPECT_EQ(updated.lowBalance, row.low) << row.available;
    }
    EXPECT_EQ(base.updatingBalance(std::nullopt, std::nullopt), base);
    EXPECT_EQ(base.updatingBalance(nan, nan), base);
    // Out of the 64-bit range: nothing changes instead of a wrong balance.
    EXPECT_EQ(base.updatingBalance(1e300, std::nullopt), base);
    // One dollar fits by itself, but adding 1,000,000 micros to the largest possible held amount
    // does not. The whole update is dropped, so available and balance cannot disagree.
    VeskCreditAccountProfile full = base;
    full.heldMicros = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(full.updatingBalance(1.0, std::nullopt), full);

    VeskCreditAccountProfile thresholded = base;
    // Comparisons with NaN are false, so this threshold never marks a balance as low, although
    // 1,234,569 micros counted as low under the default one.
    thresholded.lowBalanceThresholdCredits = nan;
    EXPECT_FALSE(thresholded.updatingBalance(1.0, std::nullopt).lowBalance);
}

TEST(VeskDeviceSignInStart, EveryKeyIsRequired) {
    const auto start = VeskDeviceSignInStart::fromJSON(platform::json::parse(
        R"({"device_code":"d","user_code":"U-1","verification_uri":"https://v","verification_uri_complete":"https://v?c",
            "expires_in":600,"interval":5})"));
    EXPECT_EQ(start.userCode, "U-1");
    EXPECT_EQ(start.interval, 5);
    // Only verification_uri_complete is missing here, so the exception can be traced to that one
    // key.
    EXPECT_THROW(
        VeskDeviceSignInStart::fromJSON(platform::json::parse(
            R"({"device_code":"d","user_code":"U","verification_uri":"https://v","expires_in":1,"interval":1})")),
        platform::JSONError);
}

TEST(VeskGatewayAIModelsResponse, KeepsTheUnitAsSentAndRequiresEveryKey) {
    // This decoder hands on a unit of 0 as it came, while the account profile raises it to 1. Code
    // that divides by this value has to deal with zero itself.
    const auto models = VeskGatewayAIModelsResponse::fromJSON(platform::json::parse(
        R"({"credit_unit_micros":0,"aliases":["fast"],"providers":[{"id":"p","name":"P","description":"d",
            "status":"up","price_multiplier":1.5,"hold_usd":0.2,"models":["m1","m2"]}]})"));
    EXPECT_EQ(models.creditUnitMicros, 0);
    ASSERT_EQ(models.providers.size(), 1u);
    EXPECT_EQ(models.providers[0].models, (std::vector<std::string>{"m1", "m2"}));
    EXPECT_THROW(
        VeskGatewayAIModelsResponse::fromJSON(platform::json::parse(R"({"credit_unit_micros":1,"providers":[]})")),
        platform::JSONError);
}

TEST(VeskCreditsError, Descriptions) {
    EXPECT_EQ(VeskCreditsError::serverError(503, "Busy").description(VeskLanguage::en), "HTTP 503: Busy");
    EXPECT_EQ(VeskCreditsError::serverError(503, "Busy").description(VeskLanguage::tr), "HTTP 503: Busy");
    EXPECT_EQ(VeskCreditsError::notSignedIn().description(VeskLanguage::en),
              "Connect your tavrel.com account first to use Tavrel Credits.");
    EXPECT_EQ(VeskCreditsError::signInCancelled().description(VeskLanguage::tr), "Hesap bağlantısı iptal edildi.");
    EXPECT_EQ(VeskCreditsError::signInFailed("x").description(VeskLanguage::tr), "x");
}

} // namespace
