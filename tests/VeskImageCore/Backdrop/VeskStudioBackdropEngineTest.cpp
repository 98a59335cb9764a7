/*
 * Renders small synthetic subjects through the backdrop engine and reads the resulting pixels
 * back, so no reference images are needed. The engine tests start from plain(), whose options add
 * nothing to the subject, and then switch on the effect under test, so that a changed pixel can be
 * traced to it. Geometry is judged by reducing the output to the bounding box of its ink, colours
 * by sampling single pixels or comparing whole images. The expected positions are worked out by
 * hand from canvas size, padding and corner radius, so a change in the layout arithmetic shifts
 * them.
 */
#include <QPainter>
#include <gtest/gtest.h>

#include "Platform/JSON.hpp"
#include "VeskImageCore/Backdrop/VeskStudioBackdropEngine.hpp"
#include "VeskImageCore/ImageFixture.hpp"

using imagefixture::at;
using imagefixture::RGBA;

namespace {

// Shadow, rounding and watermark are all off, so only the subject and the chosen background can
// leave ink. The values are positional: a reordered field in VeskStudioBackdropOptions has to be
// followed here.
VeskStudioBackdropOptions plain(std::string preset, double padding,
                                VeskBackdropKind kind = VeskBackdropKind::transparent) {
    return {kind, VeskRGBAColor::white, VeskRGBAColor::black, std::move(preset), padding, false, 0, 0, 0, ""};
}

// Bounds of the pixels that differ from `background`, in top-left pixel coordinates.
QRect boundsOfInk(const QImage& image, RGBA background) {
    // A default QRect is null, and uniting it with a pixel gives just that pixel, so the first ink
    // found sets the bounds. An image without ink returns the null rectangle.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!(at(image, x, y) == background)) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

TEST(VeskStudioBackdropOptions, RoundTripsAndListsPresets) {
    const VeskStudioBackdropOptions options(VeskBackdropKind::deepSeaGlass, VeskRGBAColor::white,
                                            VeskRGBAColor(230 / 255.0, 238 / 255.0, 248 / 255.0, 1), "original", 0.08,
                                            true, 0.38, 34, 18, "Glimra");
    const platform::JSON json = options;
    EXPECT_EQ(json.at("kind"), "deepSeaGlass");
    EXPECT_EQ(json.get<VeskStudioBackdropOptions>(), options);
    // Leaving out a key is an error even for text that may be empty; it does not fall back to a
    // default.
    platform::JSON partial = json;
    partial.erase("watermarkText");
    EXPECT_THROW(partial.get<VeskStudioBackdropOptions>(), std::exception);

    const auto& presets = VeskCanvasPreset::allPresets();
    // Stops the test on a wrong count, before the entries 1 and 6 are indexed.
    ASSERT_EQ(presets.size(), 8u);
    EXPECT_EQ(presets[1].name, "Amazon / Square (2000\u00D72000)");
    EXPECT_EQ(platform::JSON(presets[6]).get<VeskCanvasPreset>(), presets[6]);
}

TEST(VeskStudioBackdropEngine, SizesTheCanvasFromThePreset) {
    const VeskStudioBackdropEngine engine;
    const QImage subject = imagefixture::solid(1200, 800, Qt::red);
    struct Row {
        const char* preset;
        QSize canvas;
    };
    // Named presets fix the canvas whatever the subject's size, while "original" and an unknown
    // name both take the subject's own 1200 × 800. The padding of 0.1 shrinks the subject and does
    // not enlarge the canvas.
    const Row rows[] = {{"original", {1200, 800}},
                        {"amazon", {2000, 2000}},
                        {"ig-portrait", {1080, 1350}},
                        {"social-x", {1600, 900}},
                        {"no-such-preset", {1200, 800}}};
    for (const Row& row : rows)
        EXPECT_EQ(engine.composite(subject, plain(row.preset, 0.1), false).size(), row.canvas) << row.preset;
}

TEST(VeskStudioBackdropEngine, FitsTheSubjectInsideThePadding) {
    const VeskStudioBackdropEngine engine;
    const QImage subject = imagefixture::solid(1000, 500, Qt::red);
    struct Row {
        double padding;
        QRect rect;
    };
    // Padding is taken off both sides: 0.1 leaves 1 - 2 × 0.1 = 0.8 of 2000, a box of 1600, and
    // the smaller of 1600 / 1000 and 1600 / 500 gives scale 1.6. The 1600 × 800 result is centred
    // at (200, 600). Clamped to 0.35, the box is 600 and the scale 0.6.
    const Row rows[] = {
        {0.1, {200, 600, 1600, 800}}, // f 0.8, scale 1.6
        {0.5, {700, 850, 600, 300}},  // behaves as 0.35
        {-0.2, {0, 500, 2000, 1000}}, // behaves as 0: touches both sides
    };
    for (const Row& row : rows) {
        const QImage out = engine.composite(subject, plain("amazon", row.padding), false);
        EXPECT_EQ(boundsOfInk(out, {0, 0, 0, 0}), row.rect) << row.padding;
    }

    // Auto-trim enlarges the visible centre; the canvas still follows the untrimmed subject.
    QImage sparse = imagefixture::solid(400, 300, Qt::transparent);
    // The temporary painter is destroyed at the end of this statement, so painting has finished
    // before the image is read.
    QPainter(&sparse).fillRect(150, 100, 100, 100, Qt::blue);
    const QImage trimmed = engine.composite(sparse, plain("original", 0), true);
    EXPECT_EQ(trimmed.size(), QSize(400, 300));
    // Trimming leaves the 100 × 100 square, which the 300 px height limits to scale 3; centred in
    // 400 px, it starts at x = 50.
    EXPECT_EQ(boundsOfInk(trimmed, {0, 0, 0, 0}), QRect(50, 0, 300, 300));
}

TEST(VeskStudioBackdropEngine, PaintsTheBackgroundKinds) {
    const VeskStudioBackdropEngine engine;
    // A fully transparent subject, so every sampled pixel shows the background alone.
    const QImage subject = imagefixture::solid(10, 10, Qt::transparent);
    auto options = plain("ig-square", 0.1, VeskBackdropKind::deepSeaGlass);
    const QImage sea = engine.composite(subject, options, false);
    options.primaryColor = VeskRGBAColor(1, 0, 0, 1);
    options.secondaryColor = VeskRGBAColor(0, 1, 0, 1);
    // This kind has fixed colours: changing primary and secondary must not move a single channel.
    EXPECT_EQ(imagefixture::maxChannelDifference(engine.composite(subject, options, false), sea), 0);
    const RGBA topLeft = at(sea, 0, 0), bottomRight = at(sea, 1079, 1079);
    EXPECT_NEAR(topLeft.r, 70, 2);
    EXPECT_NEAR(topLeft.b, 125, 2);
    EXPECT_NEAR(bottomRight.g, 33, 2);
    EXPECT_NEAR(bottomRight.b, 36, 2);

    options.kind = VeskBackdropKind::studioGradient;
    const QImage gradient = engine.composite(subject, options, false);
    EXPECT_GT(at(gradient, 0, 0).r, 250);                             // primary at the top-left
    EXPECT_GT(at(gradient, 1079, 1079).g, 250);                       // secondary at the bottom-right
    EXPECT_NEAR(at(gradient, 1079, 0).r, at(gradient, 0, 1079).r, 2); // the other diagonal is the midpoint

    options.kind = VeskBackdropKind::solidColor;
    // A solid background takes the primary colour, here red, and ignores the secondary green.
    EXPECT_EQ(at(engine.composite(subject, options, false), 3, 500), (RGBA{255, 0, 0, 255}));
    options.kind = VeskBackdropKind::transparent;
    EXPECT_EQ(at(engine.composite(subject, options, false), 3, 500), (RGBA{0, 0, 0, 0}));
}

TEST(VeskStudioBackdropEngine, CastsShadowsAroundRoundedCorners) {
    const VeskStudioBackdropEngine engine;
    const QImage subject = imagefixture::solid(1000, 500, QColor(0, 0, 255));
    // Subject rectangle (200, 600, 1600, 800) on the 2000 × 2000 canvas; bottom edge at row 1400.
    auto options = plain("amazon", 0.1);
    // The rounded top-left corner has its centre at (320, 720), so pixel (204, 604) lies about 164
    // px away, well outside the radius of 120.
    options.cornerRadius = 120;
    const QImage bare = engine.composite(subject, options, false);
    EXPECT_EQ(at(bare, 204, 604).a, 0) << "corner rounded away";
    EXPECT_EQ(at(bare, 1000, 1000), (RGBA{0, 0, 255, 255}));

    options.enableStudioShadow = true;
    options.shadowOpacity = 0.5;
    options.shadowBlur = 30;
    const QImage shadowed = engine.composite(subject, options, false);
    // (232, 1368) lies 124 px from the bottom-left corner's centre (320, 1280): just
    // outside the rounded subject, inside its shadow moved 7.5 px down.
    EXPECT_EQ(at(bare, 232, 1368).a, 0);
    // Moving the shadow down by 7.5 puts its corner centre at (320, 1287.5), about 119.3 px from
    // this pixel and so just within the radius of 120.
    EXPECT_GT(at(shadowed, 232, 1368).a, 20) << "drop shadow visible outside the rounded corner";
    // The subject is pure blue and the shadow black, so any blue here would be subject leaking
    // past its clip.
    EXPECT_EQ(at(shadowed, 232, 1368).b, 0) << "the subject itself stays clipped";
    EXPECT_GT(at(shadowed, 1000, 1410).a, 40) << "shadow below the subject";
    EXPECT_EQ(at(shadowed, 1000, 1480).a, 0) << "transparent kind: no contact shadow far below";

    // On a solid background the contact shadow reaches further down than a sharp drop shadow.
    auto solid = plain("amazon", 0.1, VeskBackdropKind::solidColor);
    solid.enableStudioShadow = true;
    solid.shadowOpacity = 1;
    solid.shadowBlur = 0;
    const QImage contact = engine.composite(subject, solid, false);
    EXPECT_LT(at(contact, 1000, 1410).r, 200);
    // The contact shadow is confined: white again 40 px below the subject's edge, and white to the
    // left of its side at x = 200.
    EXPECT_EQ(at(contact, 1000, 1440), (RGBA{255, 255, 255, 255}));
    EXPECT_EQ(at(contact, 100, 1410), (RGBA{255, 255, 255, 255}));
}

TEST(VeskStudioBackdropEngine, RoundsOnlyAboveHalfAPixel) {
    const VeskStudioBackdropEngine engine;
    const QImage subject = imagefixture::solid(100, 100, Qt::red);
    // With no padding on the original canvas, pixel (0, 0) is the subject's own corner, and its
    // alpha shows whether clipping took place.
    auto options = plain("original", 0);
    options.cornerRadius = 0.5;
    EXPECT_EQ(at(engine.composite(subject, options, false), 0, 0).a, 255);
    options.cornerRadius = 0.6;
    EXPECT_LT(at(engine.composite(subject, options, false), 0, 0).a, 250);
}

TEST(VeskStudioBackdropEngine, WritesTheWatermarkBottomRight) {
    const VeskStudioBackdropEngine engine;
    const QImage subject = imagefixture::solid(10, 10, Qt::transparent);
    auto options = plain("ig-square", 0.1);
    const QImage empty = engine.composite(subject, options, false);
    options.watermarkText = " \n\t \n";
    // Text of nothing but white space counts as no watermark.
    EXPECT_EQ(imagefixture::maxChannelDifference(engine.composite(subject, options, false), empty), 0);

    // Capital letters have no descenders: their ink ends on the baseline, 20 pixels
    // above the bottom; Inter's cap height is about 0.73 of the font size.
    struct Row {
        const char* preset;
        QSize canvas;
        double size;
    };
    // 25.92 is 0.024 × 1080. The same factor would give at most 9.6 on the 400 × 300 canvas, where
    // 14 is expected instead, so small canvases keep a readable size.
    const Row rows[] = {{"ig-square", {1080, 1080}, 25.92}, {"original", {400, 300}, 14}};
    for (const Row& row : rows) {
        options.presetID = row.preset;
        // The surrounding white space must be stripped: a trailing line break kept as a second
        // line could lift the letters off the expected baseline.
        options.watermarkText = "  HHH\n";
        const QImage blank = imagefixture::solid(row.canvas.width(), row.canvas.height(), Qt::transparent);
        const QRect ink = boundsOfInk(engine.composite(blank, options, false), {0, 0, 0, 0});
        // QRect::bottom() is the last row inside the rectangle: with the baseline at 1080 - 20 =
        // 1060, the last inked row is 1059, or height - 21.
        EXPECT_NEAR(ink.bottom(), row.canvas.height() - 21, 1) << row.preset;
        EXPECT_NEAR(ink.right(), row.canvas.width() - 25, 3) << row.preset;
        EXPECT_NEAR(ink.height(), 0.73 * row.size, 1.5) << row.preset;
    }
}
