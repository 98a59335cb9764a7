/*
 * Draws annotations on small synthetic images through the shared renderer and checks the result by
 * probing single pixels or counting them. Marks are placed in fractions of the image, with y
 * running down, so each probe position follows from the image size: 0.2 of 300 pixels is column
 * 60. Colours on drawn edges are compared with a tolerance, while areas that must stay untouched
 * are compared exactly or by counting changed pixels. Several tests also pin the drawing order,
 * which depends on the kind of mark and not only on its place in the list.
 */
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "RenderTestSupport.hpp"

using namespace rendertest;

namespace {

AnnotationAndBeautifyRenderer& renderer() { return AnnotationAndBeautifyRenderer::shared(); }

const QColor kCrimson(255, 87, 143);

// The tolerance leaves room for antialiasing and for shadows mixing into a mark's colour.
bool near(QColor a, QColor b, int tolerance) { return colorDistance(a, b) <= tolerance; }

} // namespace

TEST(AnnotationRender, AnEmptyListReturnsTheSameImage) {
    const QImage source = rampImage(40, 30);
    // Equal cache keys mean that both QImages share the same pixel data, so this would fail even
    // for an identical copy.
    EXPECT_EQ(renderer().renderAnnotations(source, {}).cacheKey(), source.cacheKey());
}

TEST(AnnotationRender, LinesThickenOnlyPast720PixelsOnTheShortSide) {
    struct Case {
        int width, height, expectedLine;
    };
    // The scale is the short side divided by 720, but at least 1: 1800 / 720 gives 2.5 and a line
    // of 4 × 2.5 = 10 pixels, while 200 / 720 stays at 1 and 4 pixels.
    const Case cases[] = {{300, 200, 4}, {2880, 1800, 10}}; // scale 1 and scale 2.5 for stroke width 4
    for (const auto& c : cases) {
        const QImage out = renderer().renderAnnotations(solidImage(c.width, c.height),
                                                        {item(AnnotationTool::rectangle, {0.25, 0.25}, {0.75, 0.75})});
        // The scan goes down the middle column through the upper half only. It crosses the top
        // edge at a quarter of the height and never reaches the bottom edge, so the count is the
        // thickness of one line.
        int colored = 0;
        for (int y = 0; y < c.height / 2; ++y)
            if (near(at(out, c.width / 2, y), kCrimson, 40)) ++colored;
        EXPECT_NEAR(colored, c.expectedLine, 1) << c.width;
    }
}

TEST(AnnotationRender, ShadowsFallTowardTheBottomOfTheImage) {
    const QImage out =
        renderer().renderAnnotations(solidImage(300, 200), {item(AnnotationTool::rectangle, {0.2, 0.2}, {0.8, 0.8})});
    // Stroke centred on y = 40 and y = 160, 4 pixels wide; probe 4 pixels past each.
    const double above = luma(at(out, 150, 36));
    // The rectangle is symmetric about y = 100, so a shadow without an offset would darken both
    // probes equally. The difference between them shows its direction.
    const double below = luma(at(out, 150, 164));
    EXPECT_LT(below, above - 5);
    // The background is white, so this also requires a visible shadow below the line, not merely a
    // darker one than above it.
    EXPECT_LT(below, 250);
}

TEST(AnnotationRender, FreehandFallsBackToTheTwoPointsAndSkipsASinglePoint) {
    const QImage source = solidImage(200, 100);
    // With no freehand points set, the stroke runs straight from the start to the end point, here
    // along y = 50 from x = 20 to x = 180.
    AnnotationItem stroke = item(AnnotationTool::freehand, {0.1, 0.5}, {0.9, 0.5});
    const QImage straight = renderer().renderAnnotations(source, {stroke});
    EXPECT_TRUE(near(at(straight, 100, 50), kCrimson, 40));
    // A single stored point replaces the fallback instead of triggering it, so nothing is drawn
    // even though the start and end points are still set.
    stroke.freehandPoints = {{0.5, 0.5}};
    EXPECT_EQ(changedPixels(renderer().renderAnnotations(source, {stroke}), source), 0);

    // Three points: a curve towards the middle point that passes through the
    // midpoint of the last two and only approaches the middle one.
    stroke.freehandPoints = {{0.1, 0.9}, {0.5, 0.1}, {0.9, 0.9}};
    const QImage curved = renderer().renderAnnotations(source, {stroke});
    EXPECT_TRUE(near(at(curved, 140, 50), kCrimson, 40)); // midpoint (0.7, 0.5)
    EXPECT_TRUE(near(at(curved, 180, 90), kCrimson, 40)); // the straight end
    EXPECT_GT(luma(at(curved, 100, 10)), 200);            // the middle point itself stays clear
}

TEST(AnnotationRender, SpotlightsClearHolesAndDimTheirOverlapAgain) {
    const QImage source = solidImage(200, 100);
    // The holes span x 20 to 100 and x 80 to 160, so they share the columns 80 to 100. A pixel in
    // both holes is dimmed like one in neither, which is why x = 90 must come out dark.
    const QImage out = renderer().renderAnnotations(source, {item(AnnotationTool::spotlight, {0.1, 0.1}, {0.5, 0.9}),
                                                             item(AnnotationTool::spotlight, {0.4, 0.1}, {0.8, 0.9})});
    EXPECT_EQ(at(out, 40, 50), at(source, 40, 50));   // inside one spotlight
    EXPECT_EQ(at(out, 140, 50), at(source, 140, 50)); // inside the other
    EXPECT_LT(luma(at(out, 90, 50)), 130);            // the overlap
    EXPECT_LT(luma(at(out, 190, 50)), 130);           // outside both

    // Under 4 pixels wide: no hole, no ring, and alone it dims nothing.
    const QImage thin =
        renderer().renderAnnotations(source, {item(AnnotationTool::spotlight, {0.3, 0.1}, {0.315, 0.9})});
    // The width is 0.015 × 200 = 3 pixels. A zero count also shows that the dimming layer is left
    // out when no usable hole remains.
    EXPECT_EQ(changedPixels(thin, source), 0);
}

TEST(AnnotationRender, ALoupeNearTheEdgeSlidesItsSampleInside) {
    // Click at x = 392 of 400: radius 48, magnification 1.5, so the sampled
    // square is 64 wide and slides to 336...400, centred on column 368.
    const QImage source = rampImage(400, 300);
    // The sample is 2 × 48 / 1.5 = 64 pixels wide. Centred on the click it would cover 360 to 424,
    // which is 24 pixels past the edge, so it moves left by 24.
    AnnotationItem loupe = item(AnnotationTool::loupe, {0.98, 0.5}, {0.98, 0.5});
    loupe.loupeMagnification = 1.5;
    const QImage out = renderer().renderAnnotations(source, {loupe});
    // The lens stays at the click while its sample moves, so its centre shows column 368. The
    // ramp's colours tell that column apart from column 392.
    const QColor centre = at(out, 392, 150);
    EXPECT_NEAR(centre.red(), at(source, 368, 150).red(), 3);
    EXPECT_NEAR(centre.green(), at(source, 368, 150).green(), 3);
}

TEST(AnnotationRender, ALoupeMagnifiesRedactionsNotWhatTheyHide) {
    const QImage source = checkerImage(200, 200, 4);
    AnnotationItem loupe = item(AnnotationTool::loupe, {0.3, 0.3}, {0.7, 0.7});
    loupe.loupeMagnification = 2;
    // Counts nearly black and nearly white pixels in the 30 × 30 square around the lens centre at
    // (100, 100). A sharp checker pattern yields many of both, and a blurred one only mid tones.
    auto extremes = [](const QImage& image) {
        int dark = 0, light = 0;
        for (int y = 85; y < 115; ++y)
            for (int x = 85; x < 115; ++x) {
                const double l = luma(at(image, x, y));
                dark += l < 40;
                light += l > 215;
            }
        return std::pair{dark, light};
    };
    // Without a redaction the lens shows the sharp checker pattern.
    const auto [plainDark, plainLight] = extremes(renderer().renderAnnotations(source, {loupe}));
    EXPECT_GT(plainDark, 200);
    EXPECT_GT(plainLight, 200);

    // Of the 900 probed pixels: none extreme under a blur, all dark under a solid cover.
    struct Case {
        AnnotationTool tool;
        int minDark, maxDark, maxLight;
    };
    // The blur must leave neither extreme, so its limits are all 0. The solid cover must turn all
    // 30 × 30 = 900 pixels dark, so its lower and upper limits are both 900.
    const Case cases[] = {{AnnotationTool::blurRedact, 0, 0, 0}, {AnnotationTool::solidRedact, 900, 900, 0}};
    for (const auto& c : cases) {
        // The redaction covers 40 to 160 in both directions and so encloses the loupe's own 60 to
        // 140. Any sharp pattern in the lens would have to come from the unredacted source.
        const AnnotationItem redaction = item(c.tool, {0.2, 0.2}, {0.8, 0.8});
        // The loupe listed before the redaction still draws over it and samples it.
        const auto [dark, light] = extremes(renderer().renderAnnotations(source, {loupe, redaction}));
        EXPECT_GE(dark, c.minDark) << static_cast<int>(c.tool);
        EXPECT_LE(dark, c.maxDark) << static_cast<int>(c.tool);
        EXPECT_LE(light, c.maxLight) << static_cast<int>(c.tool);
    }
}

TEST(AnnotationRender, ABlurPastTheEdgeIsCutToTheImageAndStaysOpaque) {
    const QImage source = checkerImage(120, 80, 3);
    AnnotationItem blur = item(AnnotationTool::blurRedact, {0.5, 0.5}, {1, 1});
    // The end lies at 1.4 × 120 = 168 and 1.3 × 80 = 104, outside the 120 × 80 image, which leaves
    // x 60 to 120 and y 40 to 80 to be blurred.
    blur.endPoint = {1.4, 1.3}; // decoded items keep their values unclamped
    const QImage out = renderer().renderAnnotations(source, {blur});
    ASSERT_EQ(out.size(), source.size());
    EXPECT_EQ(at(out, 20, 20), at(source, 20, 20));
    // The rounded corners leave the very corner alone; the edges are blurred.
    for (QPoint p : {QPoint(119, 60), QPoint(90, 79), QPoint(100, 70)}) {
        // If empty pixels from beyond the border were mixed into the blur, they would show up here
        // as an alpha below 255.
        EXPECT_EQ(at(out, p.x(), p.y()).alpha(), 255) << p.x() << "," << p.y();
        // The source holds only dark and light squares, so a mid tone proves that neighbouring
        // squares were mixed.
        const double l = luma(at(out, p.x(), p.y()));
        EXPECT_TRUE(l > 40 && l < 215) << p.x() << "," << p.y() << " luma " << l;
    }
}

TEST(AnnotationRender, BadgeLabelsAreDarkOnLightColoursAndWhiteOnDarkOnes) {
    struct Case {
        AnnotationColor color;
        bool darkLabel;
        const char* name;
    };
    const Case cases[] = {{AnnotationColor::amber, true, "amber"}, {AnnotationColor::crimson, false, "crimson"}};
    for (const auto& c : cases) {
        AnnotationItem badge = item(AnnotationTool::stepBadge, {0.5, 0.5}, {0.5, 0.5}, c.color, 20);
        badge.stepNumber = 8;
        // The mid grey background matches neither label colour, so it adds nothing to the two
        // counts.
        const QImage out = renderer().renderAnnotations(solidImage(200, 200, QColor(128, 128, 128)), {badge});
        int dark = 0, white = 0;
        for (int y = 60; y < 140; ++y)
            for (int x = 60; x < 140; ++x) {
                // Only the disc of radius 40 around the badge centre at (100, 100) is counted. The
                // corners of the scanned square are left out.
                if ((x - 100) * (x - 100) + (y - 100) * (y - 100) > 40 * 40) continue;
                dark += near(at(out, x, y), QColor(20, 20, 31), 40);
                white += near(at(out, x, y), QColor(255, 255, 255), 40);
            }
        EXPECT_EQ(dark > 100, c.darkLabel) << c.name << " dark " << dark;
        EXPECT_EQ(white > 100, !c.darkLabel) << c.name << " white " << white;
    }
}

TEST(AnnotationRender, ShortArrowsAndBlankTextDrawNothing) {
    const QImage source = solidImage(300, 200);
    // The braces build a std::initializer_list of items. The lambda is called on the spot because
    // the text has to be set after the item is made.
    const auto nothing = {
        item(AnnotationTool::arrow, {0.5, 0.5}, {0.51, 0.5}), // 3 pixels
        [] {
            AnnotationItem t = item(AnnotationTool::text, {0.2, 0.2}, {0.2, 0.2});
            t.text = " \n\t ";
            return t;
        }(),
        item(AnnotationTool::rectangle, {0.5, 0.5}, {0.505, 0.9}), // 1.5 pixels wide
    };
    for (const AnnotationItem& i : nothing)
        EXPECT_EQ(changedPixels(renderer().renderAnnotations(source, {i}), source), 0) << platform::rawValue(i.tool);
    // This arrow is 0.1 × 300 = 30 pixels long, from x = 150 to x = 180, so the probe lies 10
    // pixels behind the tip. It shows that the short arrow above is skipped for its length.
    const QImage arrow = renderer().renderAnnotations(source, {item(AnnotationTool::arrow, {0.5, 0.5}, {0.6, 0.5})});
    EXPECT_TRUE(near(at(arrow, 170, 100), kCrimson, 40)); // inside the head
}

TEST(AnnotationRender, TextLabelsGrowRightAndDownFromTheirAnchor) {
    AnnotationItem label = item(AnnotationTool::text, {0.2, 0.5}, {0.2, 0.5});
    label.text = "  Check  ";
    const QImage out = renderer().renderAnnotations(solidImage(300, 200), {label});
    EXPECT_LT(luma(at(out, 64, 104)), 120); // inside the dark box, right of and below (60, 100)
    EXPECT_GT(luma(at(out, 50, 104)), 200); // left of the anchor stays light
}

TEST(AnnotationRender, RedactionsLieUnderMarksListedBeforeThem) {
    // The outline's top edge runs along y = 40 and the redaction covers x 30 to 150 and y 20 to
    // 100. Both probes at x = 105 lie inside the redaction, one on the outline and one clear of
    // it.
    const QImage out =
        renderer().renderAnnotations(solidImage(300, 200), {item(AnnotationTool::rectangle, {0.2, 0.2}, {0.8, 0.8}),
                                                            item(AnnotationTool::solidRedact, {0.1, 0.1}, {0.5, 0.5})});
    EXPECT_TRUE(near(at(out, 105, 40), kCrimson, 40)); // the outline across the redaction
    EXPECT_LT(luma(at(out, 105, 70)), 30);             // the redaction itself
}

TEST(AnnotationRender, ANullImageCannotBeAnnotated) {
    try {
        renderer().renderAnnotations(QImage(), {item(AnnotationTool::arrow, {0, 0}, {1, 1})});
        FAIL() << "no error";
    } catch (const GlimraError& error) {
        EXPECT_EQ(error.kind(), GlimraError::Kind::invalidImage);
    }
}

TEST(AnnotationRender, AnIntensityOutsideTheModelsRangeStillRedacts) {
    const QImage source = checkerImage(100, 60, 2);
    // NaN is the awkward value here: every ordered comparison with it is false, so a limit written
    // as plain comparisons can let it through.
    for (double intensity : {std::numeric_limits<double>::quiet_NaN(), -5.0, 1e12}) {
        AnnotationItem blur = item(AnnotationTool::blurRedact, {0.1, 0.1}, {0.9, 0.9});
        blur.blurIntensity = intensity; // assignment skips the constructor's clamp
        const QImage out = renderer().renderAnnotations(source, {blur});
        const double l = luma(at(out, 50, 30));
        EXPECT_TRUE(l > 40 && l < 215) << intensity << " luma " << l;
    }
}

TEST(AnnotationRender, ConcurrentRendersMatchASingleOne) {
    const QImage source = rampImage(320, 200);
    AnnotationItem label = item(AnnotationTool::text, {0.1, 0.8}, {0.1, 0.8});
    label.text = "Parallel";
    const std::vector<AnnotationItem> marks = {item(AnnotationTool::blurRedact, {0.1, 0.1}, {0.4, 0.3}),
                                               item(AnnotationTool::spotlight, {0.5, 0.1}, {0.9, 0.6}),
                                               item(AnnotationTool::arrow, {0.2, 0.6}, {0.7, 0.4}),
                                               item(AnnotationTool::stepBadge, {0.8, 0.8}, {0.8, 0.8}), label};
    const QImage expected = renderer().render(source, marks, BeautifyStyle(), std::nullopt);
    // The vector gets its full size before the threads start. Each thread writes its own element,
    // and nothing may resize the vector while they hold references into it.
    std::vector<QImage> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&] { result = renderer().render(source, marks, BeautifyStyle(), std::nullopt); });
    // The results may be read only after every join, since the threads write them without a lock.
    for (auto& thread : threads) thread.join();
    for (const QImage& result : results) EXPECT_EQ(changedPixels(result, expected), 0);
}
