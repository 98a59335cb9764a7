/*
 * Checks how a tone turns requested strengths and its two colours into paints. The glass tone
 * answers a cut-out request with a real cut-out, while the flat tone answers with a light ink of
 * the same strength. Ink alphas are compared with a tolerance because QColor rounds them to
 * integer steps.
 */
#include <gtest/gtest.h>

#include "EmblemPixels.hpp"
#include "VeskKit/Emblems/VeskEmblemTone.hpp"

namespace {

const VeskEmblemTone kFlat = VeskEmblemTone::flatLight(QColor(40, 60, 140), QColor(240, 120, 40));

TEST(VeskEmblemToneTest, CutoutStrengthOnWhiteGlassIsRaisedAndCapped) {
    // The strength is scaled by 1.15 and held between 0.55 and 1: 0.7 gives 0.805, 0.42 gives
    // 0.483 and is raised to 0.55, 0.9 gives 1.035 and is capped at 1.
    const struct {
        qreal asked, applied;
    } cases[] = {{1, 1}, {0.42, 0.55}, {0.7, 0.805}, {0.9, 1}, {0.5, 0.575}, {0, 0.55}};
    for (const auto& c : cases) {
        const VeskFlatPaint paint = VeskEmblemTone::whiteGlass().cutout(c.asked);
        ASSERT_TRUE(paint.isCutout()) << c.asked;
        EXPECT_NEAR(paint.cutoutAlpha(), c.applied, 1e-9) << c.asked;
    }
}

TEST(VeskEmblemToneTest, FlatToneDrawsCutoutsInTheLightColour) {
    const VeskFlatPaint paint = kFlat.cutout(0.5);
    ASSERT_FALSE(paint.isCutout());
    EXPECT_EQ(paint.ink().rgb(), QColor(238, 241, 247).rgb());
    EXPECT_NEAR(paint.ink().alphaF(), 0.5, 1e-3);
}

TEST(VeskEmblemToneTest, DerivedPaintsFollowTheTone) {
    const VeskEmblemTone& glass = VeskEmblemTone::whiteGlass();
    EXPECT_EQ(kFlat.onPrimaryAccent(), kFlat.accent());
    EXPECT_EQ(glass.onPrimaryAccent(), VeskFlatPaint::cutout(0.86));

    // Equal colours with the last argument false, so a paint that differs below depends on that
    // argument and not on the colours.
    const VeskEmblemTone sameColours(glass.primaryColor(), glass.accentColor(), false);
    EXPECT_EQ(glass.mid(), sameColours.mid());
    EXPECT_NE(glass.soft(), sameColours.soft());
    EXPECT_NE(glass.stroke(), sameColours.stroke());
    EXPECT_NEAR(glass.soft().ink().alphaF(), 0.16, 1e-3);
    EXPECT_NEAR(sameColours.stroke().ink().alphaF(), 0.28, 1e-3);
    EXPECT_NEAR(glass.primary().ink().alphaF(), 0.98, 1e-3);
    EXPECT_NEAR(glass.accent().ink().alphaF(), 0.72, 1e-3);
    // Alpha is replaced, not multiplied.
    EXPECT_NEAR(glass.primaryAlpha(0.5).ink().alphaF(), 0.5, 1e-3);
    EXPECT_EQ(kFlat.accentAlpha(0.3).ink().rgb(), kFlat.accentColor().rgb());
}

} // namespace
