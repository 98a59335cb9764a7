/*
 * Checks how a beautify style is read, written and clamped, and what its presets and aspect ratios
 * yield. The expected styles start from studioLook(), which spells the default values out, so a
 * change of the defaults shows up here. Decoding is lenient about missing, null and unknown keys
 * but strict about wrong types and unknown preset names. Sizes have a floor of 0 and no ceiling at
 * the values tried.
 */
#include "GlimraCore/Model/BeautifyStyle.hpp"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "ModelTestSupport.hpp"

using modeltest::decode;
using modeltest::roundTrip;

namespace {

// Builds the expected style from literal numbers and then lets the caller alter single fields. A
// default-constructed style would make the comparison with BeautifyStyle() below check the
// defaults against themselves.
BeautifyStyle studioLook(const std::function<void(BeautifyStyle&)>& change = {}) {
    BeautifyStyle s(true, 64, 18, 28, BeautifyGradientPreset::deepCrimson, BeautifyAspectRatio::automatic, true, false,
                    "", "");
    // An empty std::function converts to false; calling it would throw std::bad_function_call.
    if (change) change(s);
    return s;
}

TEST(BeautifyStyle, DecodingFillsDefaultsAndRaisesNegativeSizes) {
    struct Row {
        const char* json;
        BeautifyStyle expected;
    };
    // A key that is missing or null takes its default, and an unknown key is ignored. Negative
    // sizes become 0 and not the default: a padding of -5 gives 0, not 64.
    const Row rows[] = {
        {"{}", studioLook()},
        {R"({"padding": -5})", studioLook([](auto& s) { s.padding = 0; })},
        {R"({"padding": 500, "cornerRadius": -1, "shadowRadius": -0.5})", studioLook([](auto& s) {
             // 500 stays as it is; only the two negative values in the same document are raised.
             s.padding = 500;
             s.cornerRadius = 0;
             s.shadowRadius = 0;
         })},
        {R"({"enabled": null, "gradientPreset": null, "watermarkText": null})", studioLook()},
        {R"({"gradientPreset": "macOSSonoma", "aspectRatio": "auto", "showWindowChrome": true, "windowChromeTitle": "Notes"})",
         studioLook([](auto& s) {
             s.gradientPreset = BeautifyGradientPreset::macOSSonoma;
             s.showWindowChrome = true;
             s.windowChromeTitle = "Notes";
         })},
        {R"({"aspectRatio": "ratio9x16", "enabled": false, "unknown": 1})", studioLook([](auto& s) {
             s.aspectRatio = BeautifyAspectRatio::ratio9x16;
             s.enabled = false;
         })},
    };
    for (const auto& r : rows) EXPECT_EQ(decode<BeautifyStyle>(r.json), r.expected) << r.json;
    EXPECT_EQ(BeautifyStyle(), studioLook()) << "a new style starts with the studio look";

    // Null is accepted, but a value of the wrong kind isn't replaced by a default: the number 1 is
    // no boolean and "64" no number. An aspect ratio is stored by raw value, so the label-like
    // "16:9" is refused as well.
    for (const char* bad : {R"({"gradientPreset": "ocean"})", R"({"aspectRatio": "16:9"})", R"({"padding": "64"})",
                            R"({"enabled": 1})", R"({"watermarkText": 5})", "[]"})
        EXPECT_THROW(decode<BeautifyStyle>(bad), platform::JSONError) << bad;
}

TEST(BeautifyStyle, NoneRoundTripsAndTheConstructorClamps) {
    const BeautifyStyle& none = BeautifyStyle::none();
    EXPECT_FALSE(none.enabled);
    EXPECT_EQ(none.padding, 0);
    EXPECT_FALSE(none.showWindowBorder);
    EXPECT_EQ(roundTrip(none), none);
    // All ten fields are written, even when they are zero, false or empty.
    EXPECT_EQ(platform::JSON(none).size(), 10u);

    // A fractional size and text outside ASCII must come back unchanged too.
    const BeautifyStyle custom(true, 12.5, 3, 40, BeautifyGradientPreset::transparent, BeautifyAspectRatio::ratio4x3,
                               false, true, "Terminal — ş", "© me");
    EXPECT_EQ(roundTrip(custom), custom);

    // NaN ends at 0 like the negative sizes, so a later layout never has to deal with it.
    const BeautifyStyle clamped(true, -1, -2, std::nan(""), BeautifyGradientPreset::deepOcean,
                                BeautifyAspectRatio::automatic, true, false, "", "");
    EXPECT_EQ(clamped.padding, 0);
    EXPECT_EQ(clamped.cornerRadius, 0);
    EXPECT_EQ(clamped.shadowRadius, 0);
    EXPECT_EQ(BeautifyStyle(true, 9000, 0, 0, BeautifyGradientPreset::deepOcean, BeautifyAspectRatio::automatic, true,
                            false, "", "")
                  .padding,
              9000);
}

TEST(BeautifyPresets, StopsTitlesAndRatios) {
    for (auto preset : platform::allCases<BeautifyGradientPreset>()) {
        for (const auto& stop : glimra::stops(preset)) {
            EXPECT_GE(stop.r, 0);
            EXPECT_LE(stop.b, 1);
        }
    }
    const auto transparent = glimra::stops(BeautifyGradientPreset::transparent);
    // The preset has three equal stops, so its gradient shows no change of colour.
    EXPECT_EQ(transparent[0], transparent[1]);
    EXPECT_EQ(transparent[1], transparent[2]);
    EXPECT_EQ(glimra::stops(BeautifyGradientPreset::deepCrimson)[0], (GradientStop{0.56, 0.14, 0.34}));
    EXPECT_EQ(glimra::stops(BeautifyGradientPreset::cyberNeon)[2], (GradientStop{0.86, 0.18, 0.52}));

    EXPECT_EQ(glimra::title(BeautifyGradientPreset::auroraEmerald, VeskLanguage::en), "Aurora Teal");
    EXPECT_EQ(glimra::title(BeautifyGradientPreset::pureLight, VeskLanguage::tr), "Stüdyo Beyazı");

    // The automatic ratio has no number, so callers must test the optional before they use it.
    EXPECT_EQ(glimra::numericRatio(BeautifyAspectRatio::automatic), std::nullopt);
    // 9/16 is exact in binary and can be compared for equality; 16/9 isn't, so the next check
    // allows a few units in the last place.
    EXPECT_EQ(glimra::numericRatio(BeautifyAspectRatio::ratio9x16), 0.5625);
    EXPECT_DOUBLE_EQ(*glimra::numericRatio(BeautifyAspectRatio::ratio16x9), 16.0 / 9.0);
    // The stored name is shorter than the enumerator's; documents on disk hold "auto".
    EXPECT_EQ(platform::rawValue(BeautifyAspectRatio::automatic), "auto");
    EXPECT_EQ(glimra::shortLabel(BeautifyAspectRatio::ratio4x3), "4:3");
}

} // namespace
