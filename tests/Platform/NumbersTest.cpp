/*
 * Pins down the edge cases of number formatting, parsing, rounding and clamping. Input that can't
 * be represented or isn't wholly a number gives an empty optional instead of a nearby value.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Platform/Numbers.hpp"

namespace numbers = platform::numbers;

TEST(Numbers, FixedFormatting) {
    EXPECT_EQ(numbers::fixed(1.5, 1), "1.5");
    EXPECT_EQ(numbers::fixed(2.0 / 3.0, 2), "0.67");
    EXPECT_EQ(numbers::fixed(-0.001, 1), "0.0") << "no negative zero";
    // -1.25 is exact in binary, so this is a true tie and goes to the even digit, not to -1.3.
    EXPECT_EQ(numbers::fixed(-1.25, 1), "-1.2");
    EXPECT_EQ(numbers::fixed(12, 0), "12");
    EXPECT_EQ(numbers::shortest(0.1), "0.1");
}

TEST(Numbers, ParsesWholeTextOnly) {
    EXPECT_EQ(numbers::parseDouble("1.25"), 1.25);
    EXPECT_EQ(numbers::parseDouble("+1.25"), std::nullopt);
    // The flag allows one leading plus sign; without it the same text is refused.
    EXPECT_EQ(numbers::parseDouble("+1.25", true), 1.25);
    EXPECT_EQ(numbers::parseDouble("+-1", true), std::nullopt);
    EXPECT_EQ(numbers::parseDouble("1.25x"), std::nullopt);
    EXPECT_EQ(numbers::parseDouble(" 1"), std::nullopt);
    EXPECT_EQ(numbers::parseDouble("nan"), std::nullopt);
    EXPECT_EQ(numbers::parseInt("42"), 42);
    EXPECT_EQ(numbers::parseInt("+42", true), 42);
    EXPECT_EQ(numbers::parseInt("4.2"), std::nullopt);
    EXPECT_EQ(numbers::parseInt("99999999999999999999"), std::nullopt);
}

TEST(Numbers, RoundsHalvesAwayFromZeroAndRefusesTheUnrepresentable) {
    const std::pair<double, std::optional<std::int64_t>> cases[] = {
        {0.5, 1},
        {-0.5, -1},
        {2.5, 3},
        {-2.5, -3},
        {1.49, 1},
        {std::nan(""), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {1e300, std::nullopt},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(numbers::roundToInt64(value), expected) << value;
    // Fits 64 bits but is above 2147483647, the largest 32-bit int.
    EXPECT_EQ(numbers::roundToInt(3e9), std::nullopt);
    // NaN compares false with both bounds, so the result for it has to be chosen: the lower bound.
    EXPECT_EQ(numbers::clamp(std::nan(""), 0, 1), 0);
}
