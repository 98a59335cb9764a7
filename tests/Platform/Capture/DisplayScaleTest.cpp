/*
 * Checks how the dots per inch are read from X resource text, and how that value combines with
 * per-screen and global factors into one scale. Everything is passed in as plain values, so no
 * display is needed.
 */
#include "Platform/Capture/DisplayScale.hpp"

#include <optional>

#include <gtest/gtest.h>

using platform::displayScale;
using platform::DisplayScaleSettings;
using platform::parseXftDPI;

TEST(DisplayScale, ReadsXftDPIFromTheResourceString) {
    EXPECT_EQ(parseXftDPI("Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n"), 144.0);
    EXPECT_EQ(parseXftDPI("Xft.dpi: 120.5"), 120.5);
    // The name must match up to the colon; a longer name that merely starts the same does not
    // count.
    EXPECT_EQ(parseXftDPI("Xft.dpiX:\t144\n"), std::nullopt);
    EXPECT_EQ(parseXftDPI("Xft.dpi:\tlarge\n"), std::nullopt);
    EXPECT_EQ(parseXftDPI("Xft.dpi:\t0\n"), std::nullopt);
    EXPECT_EQ(parseXftDPI(""), std::nullopt);
}

TEST(DisplayScale, FollowsTheToolkitsScalingRules) {
    struct Case {
        const char* name;
        std::optional<double> dpi;
        // Entries are separated by semicolons, either name=factor or a bare factor picked by the
        // monitor's position.
        const char* screens;
        const char* global;
        bool dpiScaling;
        const char* monitor;
        // Counts from 0, so position 1 in "1;2" picks 2.
        std::size_t position;
        double expected;
    };
    // The base is 96 dpi: 144 / 96 = 1.5, and 192 / 96 = 2 times a global 1.5 gives 3. A result
    // under 1, such as 0.5, is raised to 1.
    const Case cases[] = {
        {"nothing set", std::nullopt, "", "", true, "DP-1", 0, 1.0},
        {"dpi", 192.0, "", "", true, "DP-1", 0, 2.0},
        {"fractional dpi", 144.0, "", "", true, "DP-1", 0, 1.5},
        {"dpi scaling off", 192.0, "", "", false, "DP-1", 0, 1.0},
        {"named factor wins over dpi", 192.0, "HDMI-1=1;DP-1=1.25", "", true, "DP-1", 1, 1.25},
        {"named factor of another monitor", 192.0, "HDMI-1=1", "", true, "DP-1", 0, 2.0},
        {"positional factor", std::nullopt, "1;2", "", true, "any", 1, 2.0},
        {"global factor multiplies", 192.0, "", "1.5", true, "DP-1", 0, 3.0},
        {"never below one", std::nullopt, "DP-1=0.5", "", true, "DP-1", 0, 1.0},
        {"bad entries are ignored", 96.0, "DP-1=x;;", "zero", true, "DP-1", 0, 1.0},
    };
    for (const auto& c : cases) {
        DisplayScaleSettings settings;
        settings.xftDPI = c.dpi;
        settings.screenFactors = c.screens;
        settings.globalFactor = c.global;
        settings.dpiScalingEnabled = c.dpiScaling;
        EXPECT_DOUBLE_EQ(displayScale(c.monitor, c.position, settings), c.expected) << c.name;
    }
}
