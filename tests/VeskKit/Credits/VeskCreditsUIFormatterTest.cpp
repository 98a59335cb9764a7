// Credit amounts, sizes and spending-cap texts of the credits views, and the
// language-change counter their state objects share.

#include "VeskKit/Credits/VeskCreditsUIFormatter.hpp"

#include <cmath>
#include <limits>
#include <memory>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "Platform/NotificationCenter.hpp"
#include "VeskKit/Credits/VeskLanguageAwareUIState.hpp"

namespace {

// NaN fails every ordered comparison, so a plain "less than or equal to zero" guard lets it
// through; the formatters need a check of their own for it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Below 100 an amount keeps up to two decimals without trailing zeros, so 12.004 becomes "12".
// From 100 on it is rounded to a whole number, as 250.75 is to "251". Negative and non-finite
// amounts read "0".
TEST(VeskCreditsUIFormatter, FormatsCreditsInTheLanguagesNumberFormat) {
    struct Case {
        double value;
        VeskLanguage language;
        const char* expected;
    };
    // The 2.675 and 2.665 rows guard against rounding the binary value. The double nearest 2.675
    // lies slightly below it and would give 2.67; the one nearest 2.665 lies slightly above and
    // would also give 2.67.
    const Case cases[] = {
        {-5, VeskLanguage::en, "0"},
        {kNaN, VeskLanguage::tr, "0"},
        {kInf, VeskLanguage::en, "0"},
        {12.5, VeskLanguage::en, "12.5"},
        {12.04, VeskLanguage::en, "12.04"},
        {12.004, VeskLanguage::en, "12"},
        {7, VeskLanguage::en, "7"},
        {99.999, VeskLanguage::en, "100"},
        {250.75, VeskLanguage::en, "251"},
        {1234.4, VeskLanguage::en, "1,234"},
        {12.5, VeskLanguage::tr, "12,5"},
        {1234.4, VeskLanguage::tr, "1.234"},
        // Spanish groups only from five digits on.
        {1234, VeskLanguage::es, "1234"},
        {12345, VeskLanguage::es, "12.345"},
        {1234.4, VeskLanguage::de, "1.234"},
        {12.5, VeskLanguage::ar, "١٢٫٥"},
        // Halves go to the even digit, on the decimal value.
        {2.675, VeskLanguage::en, "2.68"},
        {2.665, VeskLanguage::en, "2.66"},
        {100.5, VeskLanguage::en, "100"},
        {101.5, VeskLanguage::en, "102"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VeskCreditsUIFormatter::formatCredits(c.value, c.language), c.expected)
            << c.value << " " << c.language.code();
}

// The unit is chosen from the byte count before rounding. One byte short of 2^30 therefore stays
// in megabytes and rounds up to "1024 MB", and the next byte switches to "1.0 GB". Zero and
// negative sizes give empty text.
TEST(VeskCreditsUIFormatter, FormatsSizesWithBinaryDivisorsAndDecimalPoint) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, ""}, {-1, ""}, {1, "0 MB"}, {1073741823, "1024 MB"}, {1073741824, "1.0 GB"}, {4500000000, "4.2 GB"},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(VeskCreditsUIFormatter::formatBytes(bytes), expected) << bytes;
}

// A comma is read as a decimal point, so "1,000" is one and not a thousand, and "1.000,5" fails
// with two points. Plain spaces between digits are dropped, but a tab or no-break space there
// makes the text invalid.
TEST(VeskCreditsUIFormatter, ParsesSpendingCapFields) {
    // The first member says whether the text was acceptable, the second holds the cap. Blank text
    // and zero are valid and mean no cap, so callers must check the first member before treating
    // an empty second one as "no cap".
    const VeskLimitInput noCap{true, std::nullopt}, invalid{false, std::nullopt};
    const std::pair<const char*, VeskLimitInput> cases[] = {
        {"", noCap},          {"   ", noCap},         {"\n\t ", noCap},          {"0", noCap},
        {"-0", noCap},        {"12,5", {true, 12.5}}, {" 1 000 ", {true, 1000}}, {"1,000", {true, 1.0}},
        {"+7", {true, 7}},    {"2e3", {true, 2000}},  {"-3", invalid},           {"abc", invalid},
        {"1.000,5", invalid}, {"inf", invalid},       {"nan", invalid},          {"1\u00a0000", invalid},
        {"1\t000", invalid},  {"1e400", invalid},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(VeskCreditsUIFormatter::parseLimitInput(text), expected) << '"' << text << '"';
}

// The choice between whole and two-decimal text follows rounding: 249.996 becomes 250.00 and so
// prints as "250". Digits are never grouped, because the cap parser would read a comma as a
// decimal point. The 1e30 row rules out going through a 64-bit integer, which could not hold it.
TEST(VeskCreditsUIFormatter, PrefillsCapFieldsWithWholeOrTwoDecimalText) {
    const std::pair<std::optional<double>, const char*> cases[] = {
        {std::nullopt, ""},
        {0.0, ""},
        {-1.0, ""},
        {kNaN, ""},
        {kInf, ""},
        {250.0, "250"},
        {249.996, "250"},
        {12.5, "12.50"},
        {0.333, "0.33"},
        {1234.5, "1234.50"},
        {1e30, "1000000000000000019884624838656"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(VeskCreditsUIFormatter::editableNumberText(value), expected) << value.value_or(-99);
}

// On a 200-wide track, 0.001 would fill 0.2 and is raised to 4, while 1.7 would fill 340 and is
// cut to the track width. Zero, negative and NaN ratios get no sliver.
TEST(VeskCreditsUIFormatter, BarFillKeepsASliverForAnyPositiveRatio) {
    const std::pair<double, double> cases[] = {{0, 0}, {-1, 0}, {kNaN, 0}, {0.001, 4}, {0.5, 100}, {1.7, 200}};
    for (const auto& [ratio, expected] : cases)
        EXPECT_DOUBLE_EQ(vesk::compactBarFillWidth(ratio, 200), expected) << ratio;
}

void postLanguageChange() {
    platform::NotificationCenter::defaultCenter().post(std::string(VeskLanguage::kDidChangeNotification),
                                                       VeskLanguage(VeskLanguage::tr));
}

// Two posts before the loop runs must give two increments and two signals, so queued changes are
// not merged into one.
TEST(VeskLanguageAwareUIState, CountsEachChangeOnTheEventLoop) {
    VeskLanguageAwareUIState state;
    int notices = 0;
    QObject::connect(&state, &VeskLanguageAwareUIState::languageRevisionChanged, [&] { ++notices; });
    postLanguageChange();
    postLanguageChange();
    EXPECT_EQ(state.languageRevision(), 0) << "queued, not counted in the poster's call";
    QCoreApplication::processEvents();
    EXPECT_EQ(state.languageRevision(), 2);
    EXPECT_EQ(notices, 2);
}

// The reset has to sit between the post and processEvents, so that a change is already queued for
// the object when it dies. The survivor reaching 1 shows that the queue really ran and that losing
// one receiver does not cost the other its change.
TEST(VeskLanguageAwareUIState, DropsAChangeForAnObjectDestroyedBeforeItRuns) {
    auto doomed = std::make_unique<VeskLanguageAwareUIState>();
    VeskLanguageAwareUIState survivor;
    postLanguageChange();
    doomed.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(survivor.languageRevision(), 1);
}

} // namespace
