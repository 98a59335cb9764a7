/*
 * Checks the arithmetic between screen points and pixels on plain rectangles, without a display or
 * window system. Points times a display's scale give pixels, which are then rounded, held to a
 * minimum and, for regions, made even. The displays share one space with the origin at the top
 * left: a point frame keeps the display's pixel origin and has only its size divided by the scale.
 * Where a display cannot be found, the lookups fall back to the first one, or to a scale of 2 when
 * there are none.
 */
#include "GlimraCore/Capture/CaptureGeometry.hpp"

#include <cmath>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

namespace cg = glimra::capture;

namespace {

// Makes failure messages readable as "x,y WxH", with the six decimals std::to_string prints.
std::string describe(const QRectF& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

} // namespace

TEST(CaptureGeometry, RoundsPixelSizesAndEvensRegions) {
    struct Case {
        double points, scale;
        int pixels, evenPixels;
    };
    // 100.25 points at scale 2 are 200.5 pixels, rounded to 201 and then evened down to 200.
    // Not-a-number has no defined conversion to an integer, so it has to end at the minimum of 2.
    const Case cases[] = {
        {5, 1, 5, 4},                         // a 5-point window stays 5 pixels; a region becomes 4
        {4, 1, 4, 4},         {2.5, 1, 3, 2}, // halves round away from zero
        {1.2, 1, 2, 2},                       // never under 2
        {0, 2, 2, 2},         {100.25, 2, 201, 200},
        {400, 1.5, 600, 600}, {std::numeric_limits<double>::quiet_NaN(), 1, 2, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cg::pixelLength(c.points, c.scale), c.pixels) << c.points << " at " << c.scale;
        EXPECT_EQ(cg::evenPixelLength(c.points, c.scale), c.evenPixels) << c.points << " at " << c.scale;
    }
}

TEST(CaptureGeometry, ClipsRegionsToTheDisplayWithAFourPointMinimum) {
    const QSizeF display(960, 540);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        QRectF local;
        std::optional<QRectF> clip;
    };
    // From 900 a display 960 wide leaves 60 points, and from 500 a height of 540 leaves 40.
    // Starting at 956 leaves exactly 4, which is kept; 956.1 leaves 3.9, which gives no region. A
    // start of (110, 70) with size -100 by -50 has its other corner at (10, 20).
    const Case cases[] = {
        {"inside", QRectF(10, 20, 100, 50), QRectF(10, 20, 100, 50)},
        {"past the right and bottom edges", QRectF(900, 500, 100, 100), QRectF(900, 500, 60, 40)},
        {"negative size is standardised", QRectF(110, 70, -100, -50), QRectF(10, 20, 100, 50)},
        {"before the origin", QRectF(-20, -10, 30, 30), QRectF(0, 0, 10, 20)},
        {"exactly four points", QRectF(956, 536, 10, 10), QRectF(956, 536, 4, 4)},
        {"3.9 points wide", QRectF(956.1, 0, 10, 10), std::nullopt},
        {"3.9 points high", QRectF(0, 536.1, 10, 10), std::nullopt},
        {"wholly outside", QRectF(1000, 10, 50, 50), std::nullopt},
        {"not a number", QRectF(nan, 0, 50, 50), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto clip = cg::clipRegion(c.local, display);
        // Stops the test on a mismatch, so that c.clip is dereferenced below only when it holds a
        // value.
        ASSERT_EQ(clip.has_value(), c.clip.has_value()) << c.name;
        if (clip) {
            EXPECT_EQ(*clip, *c.clip) << c.name << ": " << describe(*clip);
        }
    }
}

TEST(CaptureGeometry, PlacesRegionPixelsOnTheirDisplay) {
    const CaptureDisplayGeometry right{2, QRect(960, 0, 960, 1080), 2.0};
    // (10, 20) at scale 2 is (20, 40) within the display, and the display's origin at 960 moves x
    // to 980. The width of 100.5 points is 201 pixels, evened to 200.
    EXPECT_EQ(cg::regionPixelRect(right, QRectF(10, 20, 100.5, 50)), QRect(980, 40, 200, 100));
    // Rounding never reaches past the display's last pixel.
    const CaptureDisplayGeometry odd{3, QRect(0, 0, 1366, 768), 1.25};
    // 1092.8 by 614.4 points at 1.25 are exactly the 1366 by 768 pixels of the display.
    const QRect full = cg::regionPixelRect(odd, QRectF(0, 0, 1092.8, 614.4));
    EXPECT_EQ(full, QRect(0, 0, 1366, 768));
    // The corner falls between pixels, at 1360.625 and 762.875, so origin and size both need
    // rounding. Only staying inside the display is asked for, not an exact rectangle.
    const QRect corner = cg::regionPixelRect(odd, QRectF(1088.5, 610.3, 4.3, 4.1));
    EXPECT_TRUE(odd.pixelFrame.contains(corner)) << describe(QRectF(corner));
}

TEST(CaptureGeometry, SelectsTheDisplayByIDOrFallsBackToTheFirst) {
    const std::vector<CaptureDisplayGeometry> displays{{7, QRect(0, 0, 100, 100), 1}, {9, QRect(100, 0, 100, 100), 1}};
    EXPECT_EQ(cg::selectDisplay(displays, 9)->id, 9u);
    EXPECT_EQ(cg::selectDisplay(displays, 12345)->id, 7u);
    EXPECT_EQ(cg::selectDisplay(displays, std::nullopt)->id, 7u);
    // With no displays there is no first one to fall back to, so the result is empty even though
    // an ID was given.
    EXPECT_FALSE(cg::selectDisplay({}, 7).has_value());
    EXPECT_DOUBLE_EQ(cg::scaleForDisplay(7, {}), 2.0);
}

// A display of scale 1 above one of scale 2. A frame on the lower display,
// read in a space flipped to the bottom left, would land on neither display;
// in the one top-left space it finds the right one.
TEST(CaptureGeometry, FindsTheScaleOfMixedDisplaysInOneTopLeftSpace) {
    const std::vector<CaptureDisplayGeometry> displays{
        {1, QRect(0, 0, 1920, 1080), 1.0},
        {2, QRect(0, 1080, 3840, 2160), 2.0},
    };
    // The size is halved but the origin stays at 1080. Halving it to 540 would make this frame
    // overlap the upper display.
    EXPECT_EQ(displays[1].pointFrame(), QRectF(0, 1080, 1920, 1080));

    struct Case {
        const char* name;
        QRect pixels;
        QRectF points;
        double scale;
    };
    // For the lower display, y 1280 is 200 pixels below its origin, so 100 points, which gives
    // 1180. The last frame has 80 rows on the upper display and 320 on the lower, so the lower
    // one's scale applies and y becomes 1080 - 80 / 2 = 1040.
    const Case cases[] = {
        {"upper display", QRect(100, 100, 400, 300), QRectF(100, 100, 400, 300), 1.0},
        {"lower display", QRect(200, 1280, 800, 600), QRectF(100, 1180, 400, 300), 2.0},
        {"mostly on the lower display", QRect(0, 1000, 400, 400), QRectF(0, 1040, 200, 200), 2.0},
    };
    for (const auto& c : cases) {
        const QRectF points = cg::pointFrameOfPixels(c.pixels, displays);
        EXPECT_EQ(points, c.points) << c.name << ": " << describe(points);
        // Uses the points just computed, so the two functions have to agree on the display. The
        // last frame still overlaps the lower one most, by 160 points against 40.
        EXPECT_DOUBLE_EQ(cg::scaleForFrame(points, displays), c.scale) << c.name;
    }
    // Off every display: the first display's scale; no displays at all: 2.
    EXPECT_DOUBLE_EQ(cg::scaleForFrame(QRectF(5000, 5000, 10, 10), displays), 1.0);
    EXPECT_DOUBLE_EQ(cg::scaleForFrame(QRectF(0, 0, 10, 10), {}), 2.0);
}
