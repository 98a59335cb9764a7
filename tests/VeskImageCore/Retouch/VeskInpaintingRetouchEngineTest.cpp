/*
 * Paints brush strokes over small generated pictures and checks which pixels the engine refills
 * and with what colours. The engine tests pass a picture, stroke points and a pass count to
 * eraseMaskedRegions and judge the result by its pixels, its size or its cacheKey(). Stroke points
 * are relative to the image, so the expected pixel positions follow from the size of each picture.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Platform/JSON.hpp"
#include "VeskImageCore/ImageFixture.hpp"
#include "VeskImageCore/Retouch/VeskInpaintingRetouchEngine.hpp"

using imagefixture::at;
using imagefixture::put;
using imagefixture::RGBA;

namespace {

// White, with a black 5 × 5 square centred on (50, 50).
QImage blackSquare() {
    QImage image = imagefixture::solid(100, 100, Qt::white);
    for (int y = 48; y <= 52; ++y)
        for (int x = 48; x <= 52; ++x) put(image, x, y, {0, 0, 0, 255});
    return image;
}

// Red rises from 0 to 255 across the width, green follows at half of it and blue falls. Integer
// division rounds down: at width 101, x = 41 gives 41 * 255 / 100 = 104. A width of 1 would divide
// by zero.
QImage horizontalRamp(int width, int height) {
    QImage image = imagefixture::solid(width, height, Qt::black);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int v = x * 255 / (width - 1);
            put(image, x, y, {v, v / 2, 255 - v, 255});
        }
    return image;
}

// Both images must have the same size, since only the bounds of `before` are walked.
std::vector<QPoint> changedPixels(const QImage& before, const QImage& after) {
    std::vector<QPoint> changed;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (!(at(before, x, y) == at(after, x, y))) changed.emplace_back(x, y);
    return changed;
}

} // namespace

TEST(VeskBrushStrokePoint, ClampsWhenConstructedOnly) {
    const VeskBrushStrokePoint point(-1, 2, 0.5);
    // The constructor pulls coordinates into 0..1 and the radius into 0.004..0.25, while
    // unclamped() and JSON decoding keep the numbers as given.
    EXPECT_EQ(point, VeskBrushStrokePoint::unclamped(0, 1, 0.25));
    EXPECT_EQ(VeskBrushStrokePoint(0.3, 0.4, 0.001).normalizedRadius, 0.004);
    const auto decoded = platform::json::parse(R"({"x":-1,"y":2,"normalizedRadius":0.5})").get<VeskBrushStrokePoint>();
    EXPECT_EQ(decoded, VeskBrushStrokePoint::unclamped(-1, 2, 0.5));
    EXPECT_THROW(platform::json::parse(R"({"x":0,"y":0})").get<VeskBrushStrokePoint>(), std::exception);
}

TEST(VeskInpaintingRetouchEngine, MasksADiscOfAtLeastTwoPixels) {
    const VeskInpaintingRetouchEngine engine;
    const QImage board = blackSquare();
    // An equal cacheKey() shows that the very same image data came back, not just equal pixels.
    EXPECT_EQ(engine.eraseMaskedRegions(board, {}, 36).cacheKey(), board.cacheKey());

    const QImage erased = engine.eraseMaskedRegions(board, {VeskBrushStrokePoint(0.5, 0.5, 0.004)}, 36);
    const auto changed = changedPixels(board, erased);
    // A radius of 0.004 on 100 pixels is only 0.4, so the two-pixel minimum applies: 1 centre, 4
    // pixels at squared distance 1, 4 at 2 and 4 at 4 make 13.
    EXPECT_EQ(changed.size(), 13u);
    for (const QPoint& p : changed) {
        EXPECT_LE((p.x() - 50) * (p.x() - 50) + (p.y() - 50) * (p.y() - 50), 4) << p.x() << "," << p.y();
        EXPECT_GT(at(erased, p.x(), p.y()).r, 10) << "the hole lightens from its white surroundings";
    }
}

TEST(VeskInpaintingRetouchEngine, NeverTouchesTheOutermostRing) {
    const VeskInpaintingRetouchEngine engine;
    const QImage ramp = horizontalRamp(40, 30);
    const std::vector<VeskBrushStrokePoint> corners{{0, 0, 0.25}, {1, 1, 0.25}, {1, 0, 0.1}, {0, 1, 0.1}};
    const QImage erased = engine.eraseMaskedRegions(ramp, corners, 36);
    const auto changed = changedPixels(ramp, erased);
    EXPECT_FALSE(changed.empty());
    for (const QPoint& p : changed) {
        EXPECT_GE(p.x(), 1);
        EXPECT_GE(p.y(), 1);
        // In a 40 × 30 image the last column is 39 and the last row 29, so a fill may reach 38 and
        // 28 at most.
        EXPECT_LE(p.x(), 38);
        EXPECT_LE(p.y(), 28);
    }
}

TEST(VeskInpaintingRetouchEngine, FillsFromTheBorderOfTheHole) {
    const VeskInpaintingRetouchEngine engine;
    const std::vector<VeskBrushStrokePoint> spot{{0.5, 0.5, 0.08}};

    const QImage flat = imagefixture::solid(60, 60, QColor(90, 140, 30));
    EXPECT_EQ(imagefixture::maxChannelDifference(engine.eraseMaskedRegions(flat, spot, 36), flat), 0);

    // Inside the hole the ramp's red stays between its values on the hole's left
    // and right borders, and rises from left to right.
    const QImage ramp = horizontalRamp(101, 41);
    const QImage erased = engine.eraseMaskedRegions(ramp, spot, 96);
    // 0.08 of the 101-pixel width is about 8 pixels, so 41 and 59 lie just outside a hole centred
    // on 50. The ramp's red is 104 and 150 there.
    const int left = at(ramp, 41, 20).r, right = at(ramp, 59, 20).r;
    int previous = -1;
    for (int x = 43; x <= 57; ++x) {
        const int r = at(erased, x, 20).r;
        EXPECT_GE(r, left) << x;
        EXPECT_LE(r, right) << x;
        EXPECT_GE(r, previous) << x;
        previous = r;
    }
}

TEST(VeskInpaintingRetouchEngine, LimitsThePassCount) {
    const VeskInpaintingRetouchEngine engine;
    const QImage ramp = horizontalRamp(120, 120);
    const std::vector<VeskBrushStrokePoint> spot{{0.5, 0.5, 0.2}};
    const auto run = [&](int iterations) { return engine.eraseMaskedRegions(ramp, spot, iterations); };
    // Together the four comparisons pin the effective pass count to 12..96. The hole must be large
    // enough that the 96th pass still changes a byte.
    EXPECT_EQ(imagefixture::maxChannelDifference(run(0), run(12)), 0);
    EXPECT_GT(imagefixture::maxChannelDifference(run(12), run(13)), 0);
    EXPECT_EQ(imagefixture::maxChannelDifference(run(500), run(96)), 0);
    EXPECT_GT(imagefixture::maxChannelDifference(run(95), run(96)), 0);
}

TEST(VeskInpaintingRetouchEngine, SurvivesPointsOutsideTheImage) {
    const VeskInpaintingRetouchEngine engine;
    const QImage image = horizontalRamp(20, 20);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<VeskBrushStrokePoint> wild{
        VeskBrushStrokePoint::unclamped(nan, 0.5, 0.1), VeskBrushStrokePoint::unclamped(0.5, inf, 0.1),
        VeskBrushStrokePoint::unclamped(-50, 80, 0.1), VeskBrushStrokePoint::unclamped(0.5, 0.5, 1e300)};
    const QImage out = engine.eraseMaskedRegions(image, {wild[0], wild[1], wild[2]}, 36);
    EXPECT_EQ(out.cacheKey(), image.cacheKey());
    EXPECT_EQ(engine.eraseMaskedRegions(image, {wild[3]}, 36).size(), image.size());
    const QImage tiny = imagefixture::solid(2, 2, Qt::red);
    // In a 2 × 2 image every pixel belongs to the outermost ring, so there is nothing to fill.
    EXPECT_EQ(engine.eraseMaskedRegions(tiny, {{0.5, 0.5, 0.25}}, 36).cacheKey(), tiny.cacheKey());
}
