/*
 * Checks how the emblem renderer turns point sizes into pixels, caches the finished images and
 * writes PNG data. A request's points and scale become a pixel edge, which together with the
 * identity and the template flag makes the cache key; a miss is drawn, a hit returns the stored
 * image. The cache outlives a single test, so the tests that call image() each use identities of
 * their own. They compare QImage::cacheKey() to tell a shared image from one that merely has equal
 * pixels.
 */
#include <limits>
#include <thread>

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

#include "VeskKit/Emblems/VeskEmblemRenderer.hpp"

namespace {

constexpr qreal kNaN = std::numeric_limits<qreal>::quiet_NaN();

TEST(VeskEmblemRendererTest, SizeRulesGiveThePixelEdge) {
    // The rows show the limits: points are at least 10, the scale stays between 1 and 3, and the
    // pixel edge is at least 16. NaN points count as 10 and a NaN scale as 3, so two NaNs give 30.
    // Halves round up: 16.25 at 2 is 32.5 and gives 33.
    const struct {
        qreal points, scale;
        int pixels;
        qreal pointEdge;
    } cases[] = {
        {10, 2, 20, 10},       {4, 1, 16, 10},    {20, 0.5, 20, 20},     {20, 5, 60, 20},
        {16.25, 2, 33, 16.25}, {kNaN, 2, 20, 10}, {20, kNaN, 60, 20},    {kNaN, kNaN, 30, 10},
        {7, 1.5, 16, 10},      {24, 2, 48, 24},   {16.25, 1, 16, 16.25}, {16.5, 1, 17, 16.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VeskEmblemRenderer::pixelSize(c.points, c.scale), c.pixels) << c.points << " pt at " << c.scale;
        EXPECT_EQ(VeskEmblemRenderer::pointEdge(c.points), c.pointEdge) << c.points;
    }
    const qreal huge = std::numeric_limits<qreal>::infinity();
    EXPECT_EQ(VeskEmblemRenderer::pixelSize(huge, 2), 2048) << "an unbounded size is capped, not overflowed";
}

TEST(VeskEmblemRendererTest, CacheKeyNamesSlugPixelsAndKind) {
    // The key holds the pixel edge, not points and scale, so requests that end at the same edge
    // meet in one entry.
    EXPECT_EQ(VeskEmblemRenderer::cacheKey(VeskAppIdentity::umbervale, 64, false), "umbervale_64_glass");
    EXPECT_EQ(VeskEmblemRenderer::cacheKey(VeskAppIdentity::glimra, 16, true), "glimra_16_tpl");
}

TEST(VeskEmblemRendererTest, ImagesAreCachedByPixelEdgeNotPointSize) {
    const VeskEmblemImage first = VeskEmblemRenderer::image(VeskAppIdentity::caskfen, 32, 2, false);
    // 32 points at 2 and 64 points at 1 are both 64 pixels. The second request gets the stored
    // image with the pixel ratio of the first, which is why its device-independent size is still
    // 32.
    const VeskEmblemImage second = VeskEmblemRenderer::image(VeskAppIdentity::caskfen, 64, 1, false);
    EXPECT_EQ(second.image.cacheKey(), first.image.cacheKey()) << "the first image object comes back";
    EXPECT_EQ(second.image.size(), QSize(64, 64));
    EXPECT_EQ(second.image.deviceIndependentSize(), QSizeF(32, 32));

    // Both lower limits apply: 16 pixels stand for 10 points, a pixel ratio of 1.6.
    const VeskEmblemImage small = VeskEmblemRenderer::image(VeskAppIdentity::caskfen, 4, 1, false);
    EXPECT_EQ(small.image.size(), QSize(16, 16));
    EXPECT_EQ(small.image.deviceIndependentSize(), QSizeF(10, 10));
}

TEST(VeskEmblemRendererTest, CacheHoldsAtMost256Images) {
    const VeskEmblemImage first = VeskEmblemRenderer::image(VeskAppIdentity::orrindal, 10, 1, false);
    // Shows that the entry is really cached beforehand; otherwise the new key at the end would
    // prove nothing about eviction.
    EXPECT_EQ(VeskEmblemRenderer::image(VeskAppIdentity::orrindal, 10, 1, false).image.cacheKey(),
              first.image.cacheKey());
    // 130 sizes in two kinds add 260 new entries, more than the 256 allowed. That pushes the first
    // entry out whether or not the repeated lookup above counts as a use.
    for (int points = 11; points < 11 + 130; ++points)
        for (bool asTemplate : {false, true})
            VeskEmblemRenderer::image(VeskAppIdentity::vellicor, points, 2, asTemplate);
    const VeskEmblemImage again = VeskEmblemRenderer::image(VeskAppIdentity::orrindal, 10, 1, false);
    EXPECT_NE(again.image.cacheKey(), first.image.cacheKey()) << "the oldest entry was evicted and drawn anew";
    EXPECT_EQ(again.image, first.image);
}

TEST(VeskEmblemRendererTest, TemplateAndPlainAreTwoEntriesWithTheSamePixels) {
    const VeskEmblemImage plain = VeskEmblemRenderer::image(VeskAppIdentity::tresmor, 24, 2, false);
    const VeskEmblemImage tpl = VeskEmblemRenderer::image(VeskAppIdentity::tresmor, 24, 2, true);
    EXPECT_FALSE(plain.isTemplate);
    EXPECT_TRUE(tpl.isTemplate);
    // Different image objects with equal pixels: the template flag changes the entry, not the
    // drawing.
    EXPECT_NE(plain.image.cacheKey(), tpl.image.cacheKey());
    EXPECT_EQ(plain.image, tpl.image);
    EXPECT_EQ(plain.image, VeskEmblemRenderer::render(VeskAppIdentity::tresmor, 48));
}

TEST(VeskEmblemRendererTest, ConcurrentRequestsForOneKeyShareOneImage) {
    for (int round = 0; round < 4; ++round) {
        // A new size in each round means that both threads start without a cached image, so the
        // race is run four times and not just once.
        const qreal points = 70 + round;
        VeskEmblemImage a, b;
        std::thread first([&] { a = VeskEmblemRenderer::image(VeskAppIdentity::rimbaldor, points, 1, false); });
        std::thread second([&] { b = VeskEmblemRenderer::image(VeskAppIdentity::rimbaldor, points, 1, false); });
        first.join();
        second.join();
        // If each thread kept the image it drew itself, the keys would differ although the pixels
        // match.
        EXPECT_EQ(a.image.cacheKey(), b.image.cacheKey()) << points;
        EXPECT_EQ(a.image, VeskEmblemRenderer::render(VeskAppIdentity::rimbaldor, static_cast<int>(points)));
    }
}

TEST(VeskEmblemRendererTest, PNGDataIsTheSameBytesEveryTimeAtTheAskedEdge) {
    const QByteArray once = VeskEmblemRenderer::pngData(VeskAppIdentity::glimra, 64);
    const QByteArray twice = VeskEmblemRenderer::pngData(VeskAppIdentity::glimra, 64);
    ASSERT_FALSE(once.isEmpty());
    EXPECT_EQ(once, twice);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(once, "PNG"));
    EXPECT_EQ(decoded.size(), QSize(64, 64));
    EXPECT_TRUE(decoded.hasAlphaChannel());
    // PNG stores colours without premultiplied alpha, so the decoded image is converted back
    // before it is compared. The equality shows that the round trip loses nothing.
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              VeskEmblemRenderer::render(VeskAppIdentity::glimra, 64));

    // The edge is taken literally here, whereas pixelSize() would raise it to 16.
    EXPECT_EQ(QImage::fromData(VeskEmblemRenderer::pngData(VeskAppIdentity::glimra, 5), "PNG").size(), QSize(5, 5))
        << "no floor for PNG data";
    // Zero and negative edges give empty data, so a caller has to check for that before using the
    // bytes.
    EXPECT_TRUE(VeskEmblemRenderer::pngData(VeskAppIdentity::glimra, 0).isEmpty());
    EXPECT_TRUE(VeskEmblemRenderer::pngData(VeskAppIdentity::glimra, -3).isEmpty());
}

} // namespace
