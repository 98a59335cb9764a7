// The canvas layout and the mappings between view points and image space.

#include <gtest/gtest.h>

#include "Glimra/Editor/EditorCanvasGeometry.hpp"

namespace {

// Checks the canvas geometry against rectangles worked out by hand, with no widget involved. The
// tests go from placing the image in a fitted canvas, through turning view points into 0 to 1
// image coordinates, to carrying points and selections through a crop. Rectangles are mostly
// compared edge by edge within 1e-9, under a name that identifies the failing case.
void expectRect(const QRectF& actual, const QRectF& expected, const char* name) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << name;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << name;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << name;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << name;
}

TEST(EditorCanvasGeometry, MapsTheBottomLeftImageRectIntoTheFittedCanvas) {
    struct Case {
        const char* name;
        BeautifyCanvasLayout layout;
        QRectF fitted;
        QRectF expected;
    };
    // The layout counts y from the bottom and the result from the top. In the first case the scale
    // is 500 / 1000 = 0.5 and 800 - 50 - 600 = 150 lies above the image, giving y = 75. An empty
    // canvas has no scale to divide by.
    const Case cases[] = {
        {"half scale, uneven margins",
         {QSizeF(1000, 800), QRectF(100, 50, 800, 600)},
         QRectF(0, 0, 500, 400),
         QRectF(50, 75, 400, 300)},
        {"offset fitted rectangle",
         {QSizeF(200, 100), QRectF(0, 0, 200, 100)},
         QRectF(30, 40, 400, 200),
         QRectF(30, 40, 400, 200)},
        {"empty canvas keeps the fitted rectangle", {QSizeF(0, 0), QRectF()}, QRectF(1, 2, 3, 4), QRectF(1, 2, 3, 4)},
    };
    for (const auto& c : cases) expectRect(glimra::editor::mapSourceRect(c.layout, c.fitted), c.expected, c.name);
}

TEST(EditorCanvasGeometry, PutsTheImageBelowTheChromeBarInsideTheMargins) {
    BeautifyStyle style;
    style.enabled = true;
    style.padding = 64;
    style.showWindowChrome = true;
    style.aspectRatio = BeautifyAspectRatio::automatic;
    // 800×600 with 64 padding and a 28-pixel bar: canvas 928×756, shown at scale 1 and at scale 0.5.
    const auto full = EditorCanvasGeometry::make(QSizeF(928, 756), QSize(800, 600), std::nullopt, style);
    expectRect(full.fittedCanvas, QRectF(0, 0, 928, 756), "fitted at 1");
    // The top is 64 of padding plus the 28 bar, 92.
    expectRect(full.imageRect, QRectF(64, 92, 800, 600), "image at 1");
    const auto half = EditorCanvasGeometry::make(QSizeF(464 + 100, 378), QSize(800, 600), std::nullopt, style);
    // Height limits the scale to 378 / 756 = 0.5; the 100 spare pixels of width are split evenly.
    expectRect(half.fittedCanvas, QRectF(50, 0, 464, 378), "fitted at 0.5, centred");
    expectRect(half.imageRect, QRectF(50 + 32, 46, 400, 300), "image at 0.5");
}

TEST(EditorCanvasGeometry, LaysOutTheCropsShareOfTheSource) {
    const auto g =
        EditorCanvasGeometry::make(QSizeF(400, 400), QSize(800, 400), QRectF(0, 0, 0.5, 1), BeautifyStyle::none());
    // The left half is 400×400 pixels: it fills the square view.
    expectRect(g.imageRect, QRectF(0, 0, 400, 400), "left half");
    // 0.001 of 100 pixels would be 0.1, so the width is raised to 2.
    EXPECT_EQ(glimra::editor::layoutSize(QSize(100, 100), QRectF(0, 0, 0.001, 0.5)), QSizeF(2, 50));
    EXPECT_TRUE(EditorCanvasGeometry::make(QSizeF(0, 300), QSize(80, 60), std::nullopt, BeautifyStyle::none())
                    .fittedCanvas.isEmpty());
}

TEST(EditorCanvasGeometry, NormalizesClampsAndMapsThroughTheCrop) {
    using glimra::editor::normalize;
    const QRectF image(100, 50, 200, 100);
    EXPECT_EQ(normalize(QPointF(150, 75), image), (GlimraPoint{0.25, 0.25}));
    // Unclamped this would be (-0.4, 3.5).
    EXPECT_EQ(normalize(QPointF(20, 400), image), (GlimraPoint{0, 1}));
    // An image only 1 wide yields the centre on both axes, though y alone would give 0.25.
    EXPECT_EQ(normalize(QPointF(150, 75), QRectF(0, 0, 1, 300)), (GlimraPoint{0.5, 0.5}));

    const QRectF leftHalf(0, 0, 0.5, 1);
    EXPECT_EQ(glimra::editor::mapNormalizedThroughCrop({1, 1}, leftHalf), (GlimraPoint{0.5, 1}));
    EXPECT_EQ(glimra::editor::mapNormalizedThroughCrop({0.3, 0.7}, std::nullopt), (GlimraPoint{0.3, 0.7}));
    // Both crops are in whole-source coordinates and the result is their overlap: 0.5 to 0.8 on
    // each axis, hence 0.3.
    expectRect(glimra::editor::composeCrop(QRectF(0.5, 0.5, 0.5, 0.5), QRectF(0.2, 0.2, 0.6, 0.6)),
               QRectF(0.5, 0.5, 0.3, 0.3), "second crop narrows the first");
}

TEST(EditorCanvasGeometry, OutlinesASelectionInTheCroppedView) {
    const QRectF image(10, 20, 200, 100);
    // The selection starts at the crop's left edge and covers half its width: x = 10, width 100.
    expectRect(glimra::editor::outlineRect({0.5, 0.25, 0.25, 0.5}, QRectF(0.5, 0, 0.5, 1), image),
               QRectF(10, 45, 100, 50), "inside the right-half crop");
    // The crop is ignored here and the selection maps onto the whole image: x = 10 + 0.5 × 200 =
    // 110, width 0.25 × 200 = 50.
    expectRect(glimra::editor::outlineRect({0.5, 0.25, 0.25, 0.5}, QRectF(0.5, 0, 0.0005, 1), image),
               QRectF(110, 45, 50, 50), "a crop too thin to map into");
}

} // namespace
