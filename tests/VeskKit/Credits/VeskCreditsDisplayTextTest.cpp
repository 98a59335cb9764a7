// The credits pill's label, tooltip and alert, balances from a profile and
// the rows of the budget summary.

#include "VeskKit/Credits/VeskCreditsDisplayText.hpp"

#include <limits>

#include <gtest/gtest.h>

namespace {

using namespace vesk::credits;
using Health = VeskCreditsHealthStatus;

// Only the balance, unit and e-mail are set. Passing std::nullopt means no e-mail at all, which
// the tooltip treats differently from an empty string.
VeskCreditAccountProfile profile(std::int64_t availableMicros, std::int64_t unitMicros,
                                 std::optional<std::string> email = "ada@example.com") {
    VeskCreditAccountProfile p;
    p.availableMicros = availableMicros;
    p.creditUnitMicros = unitMicros;
    p.email = std::move(email);
    return p;
}

// Just the message varies between the tests, because that is the part that ends up in the tooltip.
VeskBudgetWarning warning(std::string message) { return {"k", "warning", std::nullopt, std::move(message)}; }

// Label and dollars use different divisors. With 250 micros, units of 0, 1 and -5 all give "250
// cr", since a unit below one counts as one. The dollar text ignores the unit and divides by
// 1,000,000, so the same 250 micros show as $0.00. A negative balance shows as zero in both. At
// 1,234.4 credits the label drops the fraction and groups thousands, while the dollars keep two
// decimals and no separator.
TEST(VeskCreditsDisplayText, BalancesDivideByTheUnitOfAtLeastOne) {
    const struct {
        std::int64_t micros, unit;
        const char* label;
        const char* dollars;
    } cases[] = {
        {12'500'000, 1'000'000, "12.5 cr", "≈ $12.50"},
        {250, 0, "250 cr", "≈ $0.00"},
        {250, 1, "250 cr", "≈ $0.00"},
        {250, -5, "250 cr", "≈ $0.00"},
        {-3'000'000, 1000, "0 cr", "≈ $0.00"},
        {1'234'400'000, 1'000'000, "1,234 cr", "≈ $1234.40"},
    };
    for (const auto& c : cases) {
        const auto p = profile(c.micros, c.unit);
        EXPECT_EQ(pillLabel(p, VeskLanguage::en), c.label) << c.micros << "/" << c.unit;
        EXPECT_EQ(dollarText(p), c.dollars) << c.micros;
    }
    EXPECT_EQ(pillLabel(profile(12'500'000, 1'000'000), VeskLanguage::tr), "12,5 kr");
    // Without a profile the label is a bare word, so a missing account can't be mistaken for a
    // zero balance.
    EXPECT_EQ(pillLabel(std::nullopt, VeskLanguage::en), "Credits");
    EXPECT_EQ(pillLabel(std::nullopt, VeskLanguage::tr), "Kredi");
}

TEST(VeskCreditsDisplayText, TooltipNamesAccountAndFirstWarning) {
    EXPECT_EQ(accountHost(), "tavrel.com");
    // The connect prompt wins over a pending warning: "x" must not appear while there is no
    // profile.
    EXPECT_EQ(pillTooltip(std::nullopt, {warning("x")}, VeskLanguage::en),
              "Connect your tavrel.com shared credits wallet");
    EXPECT_EQ(pillTooltip(std::nullopt, {}, VeskLanguage::tr), "tavrel.com ortak kredi cüzdanınızı bağlayın");
    EXPECT_EQ(pillTooltip(profile(5'000'000, 1'000'000), {}, VeskLanguage::en), "5 cr · ada@example.com");
    // With no e-mail the account host takes its place, and the second warning is dropped.
    EXPECT_EQ(
        pillTooltip(profile(5'000'000, 1'000'000, std::nullopt), {warning("Low"), warning("Second")}, VeskLanguage::en),
        "5 cr · tavrel.com — Low");
    EXPECT_EQ(pillTooltip(profile(5'000'000, 1'000'000, ""), {}, VeskLanguage::en), "5 cr · ")
        << "an empty e-mail is still the e-mail";
}

// Signing in is required first; the signed-out row has every cause at once and still shows
// nothing. After that, one cause is enough: the low-balance flag, a warning in the list, or a
// health of warning or critical. Disconnected health is not a cause.
TEST(VeskCreditsDisplayText, AlertNeedsSignInAndACause) {
    // Both profiles hold the same one-micro balance, so what separates them is the flag and not
    // the amount.
    auto low = profile(1, 1);
    low.lowBalance = true;
    const auto fine = profile(1, 1);
    const struct {
        bool signedIn;
        std::optional<VeskCreditAccountProfile> p;
        std::vector<VeskBudgetWarning> warnings;
        Health health;
        bool expected;
    } cases[] = {
        {false, low, {warning("w")}, Health::critical, false},
        {true, fine, {}, Health::healthy, false},
        {true, low, {}, Health::healthy, true},
        {true, fine, {warning("w")}, Health::healthy, true},
        {true, fine, {}, Health::warning, true},
        {true, std::nullopt, {}, Health::critical, true},
        {true, std::nullopt, {}, Health::disconnected, false},
    };
    int index = 0;
    for (const auto& c : cases)
        EXPECT_EQ(pillShowsAlert(c.signedIn, c.p, c.warnings, c.health), c.expected) << "case " << index++;
}

// 0.125 is 12.5 percent and rounds up to 13. Finite results are held between 0 and 999. Non-finite
// ratios give 999, even negative infinity, so they have to be caught before the lower clamp, which
// would turn that one into 0. The cap must also come before the conversion to int, because 1e300
// does not fit and such a conversion is undefined.
TEST(VeskCreditsDisplayText, PercentagesClampAndSaturate) {
    const std::pair<double, int> cases[] = {
        {0.125, 13},
        {0.5, 50},
        {12.5, 999},
        {-0.4, 0},
        {std::numeric_limits<double>::quiet_NaN(), 999},
        {std::numeric_limits<double>::infinity(), 999},
        {-std::numeric_limits<double>::infinity(), 999},
        {1e300, 999},
    };
    for (const auto& [ratio, expected] : cases) EXPECT_EQ(budgetPercent(ratio), expected) << ratio;
}

// Percentage and tint come from the ratio passed in, not from spent over limit: 90 of 100 with a
// ratio of 0.5 reads 50% and stays green. A missing ratio counts as 0, even for 3 of 10. The tint
// turns to warning by 0.8, and the exceeded flag forces danger at just 5%.
TEST(VeskCreditsDisplayText, SpendRowsShowCapsAndTintTheBar) {
    const struct {
        double spent;
        // A limit that is absent, zero or negative means no cap. The ratio still sets the
        // percentage and tint then, as in the row with limit 0 and ratio 0.9.
        std::optional<double> limit, ratio;
        bool exceeded;
        VeskSpendRowText expected;
    } cases[] = {
        {90, 100, 0.5, false, {true, "90 / 100 cr (50%)", 50, VeskLabelTint::success}},
        {80, 100, 0.8, false, {true, "80 / 100 cr (80%)", 80, VeskLabelTint::warning}},
        {5, 100, 0.05, true, {true, "5 / 100 cr (5%)", 5, VeskLabelTint::danger}},
        {1250, 100, 12.5, false, {true, "1,250 / 100 cr (999%)", 999, VeskLabelTint::danger}},
        {3, 10, std::nullopt, false, {true, "3 / 10 cr (0%)", 0, VeskLabelTint::success}},
        {12.5, 0, 0.9, false, {false, "12.5 cr · No cap", 90, VeskLabelTint::warning}},
        {12.5, -4, std::nullopt, false, {false, "12.5 cr · No cap", 0, VeskLabelTint::success}},
        {7, std::nullopt, std::nullopt, false, {false, "7 cr · No cap", 0, VeskLabelTint::success}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spendRow(c.spent, c.limit, c.ratio, c.exceeded, VeskLanguage::en), c.expected)
            << c.expected.valueText;
    EXPECT_EQ(spendRow(7, std::nullopt, std::nullopt, false, VeskLanguage::tr).valueText, "7 kr · Limitsiz");
}

} // namespace
