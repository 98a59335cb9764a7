/*
 * Checks the product palettes, the hex colour helper and the glass tokens against tables of
 * expected values. Each palette has its colours in two forms, as QColor ground stops and as
 * fractions rounded to three decimals, and the test holds both to the same 8-bit numbers, so
 * changing one form alone fails. The last test also ties two of the glass accents to the palettes
 * they share a colour with.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Platform/JSON.hpp"
#include "VeskKit/UI/VeskColor.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"

namespace {

// Channels from 0 to 255, as the tables write them; expectColor and round3 divide by 255.
struct RGB {
    int r, g, b;
};

// QColor keeps each channel in 16 bits, so a value read back can be slightly off. One step is
// 1/65535, about 1.5e-5, and the tolerance is just above that. An opacity of 0.06, for example, is
// held as 3932/65535, about 0.0599985. A neighbouring 8-bit value is about 0.0039 away and still
// fails.
void expectColor(const QColor& color, RGB rgb, double alpha, const std::string& what) {
    EXPECT_NEAR(color.redF(), rgb.r / 255.0, 2e-5) << what;
    EXPECT_NEAR(color.greenF(), rgb.g / 255.0, 2e-5) << what;
    EXPECT_NEAR(color.blueF(), rgb.b / 255.0, 2e-5) << what;
    EXPECT_NEAR(color.alphaF(), alpha, 2e-5) << what;
    // The channel reads would also work on a colour held as HSV or another form, but comparing
    // colours with == takes the form into account.
    EXPECT_EQ(color.spec(), QColor::Rgb) << what;
}

// Gives the fraction to three decimals: 70 becomes 70 / 255 = 0.27451, then 274.51, rounded to
// 275, and so 0.275.
double round3(int component) { return std::round(component / 255.0 * 1000.0) / 1000.0; }

} // namespace

TEST(VeskProductPaletteTest, HoldsTheGroundStopsAccentsAndRoundedStops) {
    // One row for each palette, in the order allCases gives them. The nine rounded numbers are
    // red, green and blue of the top-left, middle and bottom-right stops in turn.
    const struct {
        VeskProductPalette palette;
        const char* name;
        RGB topLeft, middle, bottomRight;
        std::uint32_t accent;
        double rounded[9];
    } table[] = {
        {VeskProductPalette::deepViolet,
         "deepViolet",
         {70, 42, 125},
         {49, 31, 89},
         {29, 19, 59},
         0xA98BFF,
         {0.275, 0.165, 0.49, 0.192, 0.122, 0.349, 0.114, 0.075, 0.231}},
        {VeskProductPalette::deepCrimson,
         "deepCrimson",
         {122, 34, 72},
         {74, 22, 52},
         {36, 13, 29},
         0xFF6B9D,
         {0.478, 0.133, 0.282, 0.29, 0.086, 0.204, 0.141, 0.051, 0.114}},
        {VeskProductPalette::deepAmber,
         "deepAmber",
         {120, 60, 30},
         {74, 37, 21},
         {36, 19, 12},
         0xFFA95C,
         {0.471, 0.235, 0.118, 0.29, 0.145, 0.082, 0.141, 0.075, 0.047}},
        {VeskProductPalette::deepEmerald,
         "deepEmerald",
         {21, 98, 86},
         {16, 63, 61},
         {11, 33, 36},
         0x47E6C1,
         {0.082, 0.384, 0.337, 0.063, 0.247, 0.239, 0.043, 0.129, 0.141}},
        {VeskProductPalette::deepCobalt,
         "deepCobalt",
         {29, 78, 137},
         {22, 51, 94},
         {13, 28, 56},
         0x5CC4FF,
         {0.114, 0.306, 0.537, 0.086, 0.2, 0.369, 0.051, 0.11, 0.22}},
        {VeskProductPalette::deepIndigo,
         "deepIndigo",
         {36, 52, 122},
         {24, 35, 86},
         {13, 20, 51},
         0x7CA4FF,
         {0.141, 0.204, 0.478, 0.094, 0.137, 0.337, 0.051, 0.078, 0.2}},
        {VeskProductPalette::deepAbyss,
         "deepAbyss",
         {31, 74, 92},
         {21, 52, 69},
         {12, 31, 43},
         0x66D9EF,
         {0.122, 0.29, 0.361, 0.082, 0.204, 0.271, 0.047, 0.122, 0.169}},
        {VeskProductPalette::deepCoral,
         "deepCoral",
         {110, 31, 99},
         {71, 22, 69},
         {36, 11, 38},
         0xF472D0,
         {0.431, 0.122, 0.388, 0.278, 0.086, 0.271, 0.141, 0.043, 0.149}},
        {VeskProductPalette::deepCyan,
         "deepCyan",
         {13, 86, 104},
         {11, 58, 74},
         {7, 32, 43},
         0x38E8FF,
         {0.051, 0.337, 0.408, 0.043, 0.227, 0.29, 0.027, 0.125, 0.169}},
    };
    // The loop indexes allCases by table row, so a differing count must stop the test before it.
    ASSERT_EQ(VeskProductPalette::allCases().size(), std::size(table));
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const auto& row = table[i];
        const std::string name = row.name;
        EXPECT_EQ(VeskProductPalette::allCases()[i], row.palette) << name << " is out of order";
        EXPECT_EQ(row.palette.rawValue(), name);
        const auto stops = row.palette.groundStops();
        expectColor(stops.topLeft, row.topLeft, 1.0, name + " top-left");
        expectColor(stops.middle, row.middle, 1.0, name + " middle");
        expectColor(stops.bottomRight, row.bottomRight, 1.0, name + " bottom-right");
        // The accent is written as 0xRRGGBB and taken apart by shifts: 0xA98BFF gives 169, 139 and
        // 255.
        expectColor(row.palette.accentColor(),
                    {int(row.accent >> 16), int((row.accent >> 8) & 0xFF), int(row.accent & 0xFF)}, 1.0,
                    name + " accent");

        const auto& rounded = row.palette.rgbStops();
        const RGB ground[3] = {row.topLeft, row.middle, row.bottomRight};
        for (int s = 0; s < 3; ++s) {
            // Stop s starts at index 3 * s of the flat list. For deepViolet the middle stop reads
            // entries 3 to 5, which are 0.192, 0.122 and 0.349, from 49, 31 and 89.
            const VeskProductPalette::RGBStop expected{row.rounded[3 * s], row.rounded[3 * s + 1],
                                                       row.rounded[3 * s + 2]};
            // Compared exactly, as both sides are written as three-decimal literals, while the
            // checks below allow for the arithmetic in round3.
            EXPECT_EQ(rounded[s], expected) << name << " stop " << s;
            // The rounded stops are the ground stops to three decimals.
            EXPECT_DOUBLE_EQ(rounded[s].r, round3(ground[s].r)) << name << " stop " << s;
            EXPECT_DOUBLE_EQ(rounded[s].g, round3(ground[s].g)) << name << " stop " << s;
            EXPECT_DOUBLE_EQ(rounded[s].b, round3(ground[s].b)) << name << " stop " << s;
        }
    }
}

TEST(VeskProductPaletteTest, MatchesRawValuesExactlyAndCodesJSON) {
    EXPECT_EQ(VeskProductPalette::fromRawValue("deepCrimson"), VeskProductPalette(VeskProductPalette::deepCrimson));
    // Neither another letter case nor the name without its prefix is accepted.
    EXPECT_FALSE(VeskProductPalette::fromRawValue("DeepCrimson").has_value());
    EXPECT_FALSE(VeskProductPalette::fromRawValue("crimson").has_value());
    EXPECT_EQ(platform::json::write(platform::JSON(VeskProductPalette(VeskProductPalette::deepCyan))), "\"deepCyan\"");
    EXPECT_EQ(platform::json::parse("\"deepAbyss\"").get<VeskProductPalette>(), VeskProductPalette::deepAbyss);
    // An unknown name in JSON throws and does not fall back to some default palette.
    EXPECT_THROW(platform::json::parse("\"deepNothing\"").get<VeskProductPalette>(), std::exception);
}

TEST(VeskColorTest, SplitsHexIgnoringHighBitsAndKeepsOpacity) {
    const QColor crimson = VeskProductPalette(VeskProductPalette::deepCrimson).accentColor();
    EXPECT_EQ(vesk::veskColor(0xFF6B9D, 1.0), crimson);
    // The top byte 0xAA is dropped and not read as opacity, which comes from the second argument
    // alone.
    EXPECT_EQ(vesk::veskColor(0xAAFF6B9D, 1.0), crimson);
    const QColor half = vesk::veskColor(0xFF6B9D, 0.5);
    expectColor(half, {255, 107, 157}, 0.5, "half");
}

TEST(VeskGlassTokensTest, HoldsTheTokenColours) {
    const struct {
        // Refers to the token object itself, with no copy made for the table.
        const QColor& color;
        RGB rgb;
        double alpha;
        const char* name;
    } table[] = {
        {VeskGlassTokens::surface1(), {255, 255, 255}, 0.06, "surface1"},
        {VeskGlassTokens::surface2(), {255, 255, 255}, 0.10, "surface2"},
        {VeskGlassTokens::surface3(), {255, 255, 255}, 0.16, "surface3"},
        {VeskGlassTokens::borderSubtle(), {255, 255, 255}, 0.14, "borderSubtle"},
        {VeskGlassTokens::borderStrong(), {255, 255, 255}, 0.28, "borderStrong"},
        {VeskGlassTokens::textPrimary(), {255, 255, 255}, 0.96, "textPrimary"},
        {VeskGlassTokens::textSecondary(), {255, 255, 255}, 0.72, "textSecondary"},
        {VeskGlassTokens::textMuted(), {255, 255, 255}, 0.50, "textMuted"},
        {VeskGlassTokens::success(), {62, 230, 168}, 1.0, "success"},
        {VeskGlassTokens::warning(), {255, 184, 77}, 1.0, "warning"},
        {VeskGlassTokens::danger(), {255, 100, 124}, 1.0, "danger"},
        {VeskGlassTokens::accentViolet(), {169, 139, 255}, 1.0, "accentViolet"},
        {VeskGlassTokens::accentCyan(), {56, 232, 255}, 1.0, "accentCyan"},
    };
    for (const auto& row : table) expectColor(row.color, row.rgb, row.alpha, row.name);
    // The same colours as the table's last two rows, compared here with the palettes so that the
    // two sources cannot drift apart.
    EXPECT_EQ(VeskGlassTokens::accentViolet(), VeskProductPalette(VeskProductPalette::deepViolet).accentColor());
    EXPECT_EQ(VeskGlassTokens::accentCyan(), VeskProductPalette(VeskProductPalette::deepCyan).accentColor());
    // Comparing addresses, not colours, shows that two calls hand out one object; equal copies
    // would fail.
    EXPECT_EQ(&VeskGlassTokens::surface2(), &VeskGlassTokens::surface2()) << "made once and shared";
}
