// The bridge's three recipes run on the real image engines.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "GlimraCore/Bridge/GlimraImageCoreBridge.hpp"

namespace {

// A reddish disc on a grainy blue ground: something a cut-out can find.
QImage discImage() {
    constexpr int size = 240, radius = 70;
    QImage image(size, size, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool inside = (x - 120) * (x - 120) + (y - 110) * (y - 110) <= radius * radius;
            const int grain = (x * 37 + y * 91) % 23;
            image.setPixelColor(
                x, y, inside ? QColor(210 + grain / 2, 60 + grain, 40) : QColor(70 + grain, 110 + grain, 150));
        }
    return image;
}

TEST(GlimraImageCoreBridge, RunsTheFixedRecipes) {
    const QImage image = discImage();

    const QImage cutout = GlimraImageCoreBridge::removeBackground(image);
    ASSERT_EQ(cutout.size(), image.size());
    EXPECT_EQ(cutout.pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(cutout.pixelColor(120, 110).alpha(), 255);

    const QImage small = image.scaled(60, 40);
    const QImage upscaled = GlimraImageCoreBridge::upscale2x(small);
    EXPECT_EQ(upscaled.size(), QSize(120, 80));

    // The "original" canvas keeps the picture's size; the padding shows the backdrop
    // in the corner and the subject stays in the middle.
    const QImage framed = GlimraImageCoreBridge::applyDeepSeaGlassBeautify(image, 0.12, 18);
    ASSERT_EQ(framed.size(), image.size());
    EXPECT_NE(framed.pixelColor(2, 2), image.pixelColor(2, 2));
    const QColor middle = framed.pixelColor(120, 115);
    EXPECT_GT(middle.red(), 180);
    EXPECT_LT(middle.blue(), 80);
}

TEST(GlimraImageCoreBridge, RecipesCarryTheProductSettings) {
    const QImage image = discImage();
    // The settings as the product defines them, written out independently.
    const VeskStudioBackdropOptions glass(VeskBackdropKind::deepSeaGlass, VeskRGBAColor(1, 1, 1, 1),
                                          VeskRGBAColor(230 / 255.0, 238 / 255.0, 248 / 255.0, 1), "original", 0.1,
                                          true, 0.38, 34, 12, "");
    EXPECT_EQ(GlimraImageCoreBridge::applyDeepSeaGlassBeautify(image, 0.1, 12),
              VeskStudioBackdropEngine().composite(image, glass, false));

    const VeskSegmentationSettings cut(VeskSegmentationMode::autoAI, 0.6, VeskRGBAColor(1, 1, 1, 1), 0.16, true);
    EXPECT_EQ(GlimraImageCoreBridge::removeBackground(image),
              VeskSubjectSegmentationEngine().extractForegroundCutout(image, cut));

    const VeskUpscaleOptions twice{VeskUpscaleScale::x2, VeskUpscalePreset::productCrisp, 0.15, 0.6, 0.4, false,
                                   std::nullopt};
    const QImage small = image.scaled(50, 50);
    EXPECT_EQ(GlimraImageCoreBridge::upscale2x(small), VeskSuperResolutionEngine().process(small, twice));
}

} // namespace
