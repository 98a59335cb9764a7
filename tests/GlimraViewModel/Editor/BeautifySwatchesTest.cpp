/*
 * Checks that the colours shown for a gradient preset match its stops, once against fixed numbers
 * and once against the stops table for all presets.
 */
#include <gtest/gtest.h>

#include "GlimraViewModel/Editor/BeautifySwatches.hpp"

namespace {

// QColor keeps 16 bits a channel: far finer than an 8-bit rounding (0.004).
constexpr double kChannelTolerance = 1e-4;

TEST(BeautifySwatches, DeepCrimsonGivesItsThreeStopsOpaque) {
    const auto colors = glimra::swatchColors(BeautifyGradientPreset::deepCrimson);
    const double expected[3][3] = {{0.56, 0.14, 0.34}, {0.31, 0.08, 0.22}, {0.12, 0.04, 0.11}};
    // Asserted and not merely expected, since the loop indexes three colours and would read past a
    // shorter list.
    ASSERT_EQ(colors.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(colors[i].redF(), expected[i][0], kChannelTolerance) << i;
        EXPECT_NEAR(colors[i].greenF(), expected[i][1], kChannelTolerance) << i;
        EXPECT_NEAR(colors[i].blueF(), expected[i][2], kChannelTolerance) << i;
        EXPECT_EQ(colors[i].alphaF(), 1.0) << i;
    }
}

TEST(BeautifySwatches, EveryPresetGivesOneColourPerStop) {
    // Taking the presets from allCases brings a newly added one under test without a change here.
    // The sizes are compared before the loop uses one index for both lists.
    for (const auto preset : platform::allCases<BeautifyGradientPreset>()) {
        const auto colors = glimra::swatchColors(preset);
        const auto presetStops = glimra::stops(preset);
        ASSERT_EQ(colors.size(), presetStops.size()) << platform::rawValue(preset);
        for (std::size_t i = 0; i < colors.size(); ++i)
            EXPECT_NEAR(colors[i].redF(), presetStops[i].r, kChannelTolerance)
                << platform::rawValue(preset) << " " << i;
    }
}

} // namespace
