/*
 * Renders framed images and checks the layers that make them up: backdrop, shadow, card, chrome
 * bar, image and watermark. Most probes follow from the padding, since an image of 100 × 60 with
 * padding 20 fills x 20 to 119 and y 20 to 79 of a 140 × 100 canvas. Where a layer is hard to
 * probe directly, the same image is rendered with and without it and the two results are compared.
 * The last tests cover the crop and the full chain, in which annotations are drawn first, then the
 * crop is cut, then the frame is added.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "GlimraCore/Render/PaintFormat.hpp"
#include "RenderTestSupport.hpp"

using namespace rendertest;

namespace {

AnnotationAndBeautifyRenderer& renderer() { return AnnotationAndBeautifyRenderer::shared(); }

BeautifyStyle plainStyle(double padding) {
    return BeautifyStyle(true, padding, 0, 0, BeautifyGradientPreset::deepOcean, BeautifyAspectRatio::automatic, false,
                         false, {}, {});
}

bool near(QColor a, QColor b, int tolerance) { return colorDistance(a, b) <= tolerance; }

// Runs the call and accepts only a GlimraError of the invalidImage kind. An exception of another
// type passes through and fails the whole test, while a missing error is recorded so that the next
// call still runs.
void expectInvalidImage(const std::function<void()>& call, const char* label) {
    try {
        call();
        ADD_FAILURE() << label << ": no error";
    } catch (const GlimraError& error) {
        EXPECT_EQ(error.kind(), GlimraError::Kind::invalidImage) << label;
    }
}

} // namespace

TEST(BeautifyRender, PlacesTheImageOnTheBackdropAtTheLayoutsRectangle) {
    const QColor green(30, 200, 80);
    const QImage out = renderer().applyBeautify(solidImage(100, 60, green), plainStyle(20));
    ASSERT_EQ(out.size(), QSize(140, 100));
    EXPECT_EQ(out.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(at(out, 70, 50), green);
    // The first and last pixels of the image must be exactly green, so a placement off by a
    // fraction of a pixel, which would blend the edge with the backdrop, fails here.
    EXPECT_EQ(at(out, 20, 20), green);
    EXPECT_EQ(at(out, 119, 79), green);
    EXPECT_FALSE(near(at(out, 19, 50), green, 60));
    // The gradient runs from the first stop at the top-left to the last at
    // the bottom-right (no highlight reaches that far).
    EXPECT_TRUE(near(at(out, 139, 99), QColor(10, 26, 54), 12)) << at(out, 139, 99).name().toStdString();
    EXPECT_GT(luma(at(out, 0, 0)), luma(at(out, 139, 99)) + 30);
}

TEST(BeautifyRender, TheChromeBarSitsOnTopOfTheImageWithItsLights) {
    BeautifyStyle style = plainStyle(20);
    style.showWindowChrome = true;
    style.windowChromeTitle = "Notes";
    const QImage out = renderer().applyBeautify(solidImage(100, 60, QColor(250, 250, 250)), style);
    // The bar adds 28 to the height: 60 + 2 × 20 + 28 = 128. It covers y 20 to 47 and the image
    // starts at y = 48.
    ASSERT_EQ(out.size(), QSize(140, 128));
    EXPECT_EQ(at(out, 70, 80), QColor(250, 250, 250));           // image below the bar
    EXPECT_TRUE(near(at(out, 110, 30), QColor(32, 32, 40), 30)); // bar fill, clear of title and lights
    // The lights are centred in the bar at y = 20 + 28 / 2 = 34, and the two probes are 16 pixels
    // apart.
    EXPECT_TRUE(near(at(out, 37, 34), QColor(255, 94, 87), 60)) << at(out, 37, 34).name().toStdString(); // red light
    EXPECT_TRUE(near(at(out, 53, 34), QColor(255, 189, 46), 60))
        << at(out, 53, 34).name().toStdString(); // yellow light
}

TEST(BeautifyRender, TheCardShadowFallsBelowTheCard) {
    const QImage image = solidImage(100, 60, QColor(250, 250, 250));
    BeautifyStyle style = plainStyle(40);
    const QImage flat = renderer().applyBeautify(image, style);
    style.shadowRadius = 20; // offset 7 down, blur 20
    const QImage shadowed = renderer().applyBeautify(image, style);
    // The card covers y 40 to 99, so the probes lie about 8 pixels below and above it. Subtracting
    // from the render without a shadow removes the gradient, which already differs between the two
    // places.
    const double darkerBelow = luma(at(flat, 90, 108)) - luma(at(shadowed, 90, 108));
    const double darkerAbove = luma(at(flat, 90, 32)) - luma(at(shadowed, 90, 32));
    EXPECT_GT(darkerBelow, 10);
    EXPECT_GT(darkerBelow, darkerAbove + 5);
    // The shadow lies behind the image and must not tint it.
    EXPECT_EQ(at(shadowed, 90, 70), QColor(250, 250, 250));
}

TEST(BeautifyRender, TranslucentImagesShowTheDarkCardThrough) {
    QImage image = solidImage(60, 40, QColor(0, 0, 0, 0));
    BeautifyStyle style = plainStyle(10);
    style.gradientPreset = BeautifyGradientPreset::transparent;
    const QImage bare = renderer().applyBeautify(image, style);
    EXPECT_EQ(at(bare, 0, 0).alpha(), 0);
    EXPECT_EQ(at(bare, 40, 30).alpha(), 0); // no shadow: no card fill
    // A shadow brings a dark card fill with it, and the fully transparent image lets that fill
    // show at the centre.
    style.shadowRadius = 8;
    const QImage carded = renderer().applyBeautify(image, style);
    EXPECT_TRUE(near(at(carded, 40, 30), QColor(15, 15, 20), 6)) << at(carded, 40, 30).name().toStdString();
}

TEST(BeautifyRender, WatermarksGoBottomRightAndBlankOnesDrawNothing) {
    const QImage image = solidImage(300, 200, QColor(240, 240, 240));
    BeautifyStyle style = plainStyle(30);
    // This render without a watermark is the baseline for both the blank text and the real one.
    const QImage none = renderer().applyBeautify(image, style);
    style.watermarkText = "   \n ";
    EXPECT_EQ(changedPixels(renderer().applyBeautify(image, style), none), 0);
    style.watermarkText = "Glimra";
    const QImage marked = renderer().applyBeautify(image, style);
    int changed = 0, outside = 0;
    for (int y = 0; y < none.height(); ++y)
        for (int x = 0; x < none.width(); ++x)
            if (marked.pixel(x, y) != none.pixel(x, y)) {
                ++changed;
                // Counts changes in the left half or the upper three quarters. On the 360 × 260
                // canvas the mark must therefore stay at x 180 or more and y 195 or more.
                outside += x < none.width() / 2 || y < none.height() * 3 / 4;
            }
    EXPECT_GT(changed, 50);
    EXPECT_EQ(outside, 0);
}

TEST(BeautifyRender, BackdropsAloneHaveTheRoundedSize) {
    // Each side is rounded to the nearest whole pixel, so 100.5 becomes 101 and 49.4 becomes 49.
    // Below, 1 × 0 is raised to the smallest size of 2 × 2.
    const QImage clear = renderer().renderBeautifyBackdrop(QSizeF(100.5, 49.4), BeautifyGradientPreset::transparent);
    ASSERT_EQ(clear.size(), QSize(101, 49));
    EXPECT_EQ(changedPixels(clear, solidImage(101, 49, QColor(0, 0, 0, 0))), 0);
    EXPECT_EQ(renderer().renderBeautifyBackdrop(QSizeF(1, 0), BeautifyGradientPreset::pureLight).size(), QSize(2, 2));
    const QImage light = renderer().renderBeautifyBackdrop(QSizeF(64, 64), BeautifyGradientPreset::pureLight);
    EXPECT_EQ(at(light, 32, 32).alpha(), 255);
    EXPECT_GT(luma(at(light, 63, 63)), 220);
}

TEST(BeautifyRender, ACanvasOnReusedMemoryIsClearedWhereTheImageDoesNotCoverIt) {
    // Large canvases reuse the buffers of images that are gone; leave one
    // full of garbage behind, the size the next canvas needs.
    const BeautifyStyle clear(true, 40, 0, 0, BeautifyGradientPreset::transparent, BeautifyAspectRatio::automatic,
                              false, false, {}, {});
    // This must equal the image plus its padding, 1600 + 2 × 40 by 1200 + 2 × 40, or the canvas
    // would not ask for a buffer of the same size.
    const QSize canvasSize(1680, 1280);
    const uchar* poisoned = nullptr;
    {
        QImage garbage = glimra::render::newImage(canvasSize, glimra::render::kPaintFormat);
        ASSERT_FALSE(garbage.isNull());
        std::memset(garbage.bits(), 0xAB, static_cast<std::size_t>(garbage.sizeInBytes()));
        // Only the address is kept. The image gives up its buffer at the end of this block, so the
        // pointer may be compared later but not read through.
        poisoned = garbage.constBits();
    }
    const QImage framed = renderer().applyBeautify(solidImage(1600, 1200), clear);
    ASSERT_EQ(framed.size(), canvasSize);
    // Without this check the test could pass on fresh memory that happens to be zero and would
    // prove nothing about clearing.
    ASSERT_EQ(framed.constBits(), poisoned) << "the canvas should be on the reused buffer";
    const QRect image(40, 40, 1600, 1200);
    int wrong = 0;
    // Every pixel is checked: opaque white within the image and fully transparent in the padding,
    // where leftover 0xAB bytes would show.
    for (int y = 0; y < framed.height(); ++y)
        for (int x = 0; x < framed.width(); ++x)
            if (at(framed, x, y) != (image.contains(x, y) ? QColor(255, 255, 255) : QColor(0, 0, 0, 0))) ++wrong;
    EXPECT_EQ(wrong, 0);
}

TEST(BeautifyRender, RefusesCanvasesItCannotHold) {
    // Padding of 1e9 on both sides makes each side 2,000,000,010 pixels. That still fits a 32-bit
    // int, so the refusal cannot rest on the range of a single side alone.
    BeautifyStyle huge = plainStyle(1e9);
    expectInvalidImage([&] { renderer().applyBeautify(solidImage(10, 10), huge); }, "huge padding");
    expectInvalidImage([&] { renderer().applyBeautify(QImage(), plainStyle(10)); }, "null image");
    expectInvalidImage(
        [&] { renderer().renderBeautifyBackdrop(QSizeF(1e12, 10), BeautifyGradientPreset::deepCrimson); },
        "huge backdrop");
    // Sizes without an upper limit in the style stay drawable.
    BeautifyStyle wild = plainStyle(10);
    wild.shadowRadius = 1e7;
    wild.cornerRadius = 1e9;
    // Shadow and corner radius do not enlarge the canvas: 40 + 20 by 30 + 20 is still 60 × 50.
    EXPECT_EQ(renderer().applyBeautify(solidImage(40, 30), wild).size(), QSize(60, 50));
}

TEST(NormalizedCrop, KeepsTheImageForTinyOrWholeCropsAndCutsTheRest) {
    const QImage source = rampImage(200, 100);
    struct Case {
        const char* name;
        std::optional<QRectF> crop;
        // An empty value means that the source itself must come back, which is checked by its
        // cache key.
        std::optional<QRect> pixels;
    };
    // The negative size is turned round first: from 0.75 back by 0.5 and 0.25 gives a corner at
    // (0.25, 0.5), the same crop as the quarter. For the halves, 0.0125 × 200 and 0.025 × 100 are
    // both 2.5 and become 3.
    const Case cases[] = {
        {"none", std::nullopt, std::nullopt},
        {"whole", QRectF(0, 0, 1, 1), std::nullopt},
        {"practically whole", QRectF(0.001, 0.001, 0.998, 0.998), std::nullopt},
        {"too narrow", QRectF(0.1, 0.1, 0.01, 0.5), std::nullopt},
        {"quarter", QRectF(0.25, 0.5, 0.5, 0.25), QRect(50, 50, 100, 25)},
        {"negative size", QRectF(0.75, 0.75, -0.5, -0.25), QRect(50, 50, 100, 25)},
        {"past the edge", QRectF(0.9, 0.9, 0.5, 0.5), QRect(180, 90, 20, 10)},
        {"halves round away from zero", QRectF(0.0125, 0.025, 0.5, 0.5), QRect(3, 3, 100, 50)},
    };
    for (const auto& c : cases) {
        const QImage out = renderer().applyNormalizedCrop(c.crop, source);
        if (!c.pixels) {
            EXPECT_EQ(out.cacheKey(), source.cacheKey()) << c.name;
            continue;
        }
        ASSERT_EQ(out.size(), c.pixels->size()) << c.name;
        EXPECT_EQ(at(out, 0, 0), at(source, c.pixels->x(), c.pixels->y())) << c.name;
        // QRect's right and bottom name the last pixel inside the rectangle, so they match width -
        // 1 and height - 1 of the cropped image.
        EXPECT_EQ(at(out, out.width() - 1, out.height() - 1), at(source, c.pixels->right(), c.pixels->bottom()))
            << c.name;
    }
}

TEST(RenderChain, AnnotatesThenCropsThenFrames) {
    const QImage source = solidImage(200, 100, QColor(250, 250, 250));
    const std::vector<AnnotationItem> marks = {item(AnnotationTool::solidRedact, {0.5, 0.5}, {1, 1})};
    const QRectF crop(0.5, 0, 0.5, 1); // the right half, redaction at its bottom-left
    const QImage cropped = renderer().render(source, marks, BeautifyStyle::none(), crop);
    ASSERT_EQ(cropped.size(), QSize(100, 100));
    EXPECT_EQ(cropped.format(), QImage::Format_RGBA8888_Premultiplied);
    // The redaction covers x 100 to 200 and y 50 to 100 of the source, and the crop removes the
    // left 100 columns. This probe is therefore source pixel (150, 75).
    EXPECT_LT(luma(at(cropped, 50, 75)), 30);
    EXPECT_EQ(at(cropped, 50, 25), QColor(250, 250, 250));

    const QImage framed = renderer().render(source, marks, plainStyle(10), crop);
    ASSERT_EQ(framed.size(), QSize(120, 120));
    EXPECT_EQ(framed.format(), QImage::Format_RGBA8888_Premultiplied);
    // The frame moves everything by its padding of 10, so these are the two probes from above at
    // (50, 75) and (50, 25).
    EXPECT_LT(luma(at(framed, 60, 85)), 30);
    EXPECT_EQ(at(framed, 60, 35), QColor(250, 250, 250));
}
