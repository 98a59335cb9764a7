/*
 * Composes small synthetic frames through the video pipeline and checks the result by geometry and
 * by single pixels. Each pipeline is built from a source size, a style and maximum output sides;
 * compose then takes a frame, a time and overlay settings, so one pipeline can be sampled at
 * several times. Style effects are tested by changing one setting between two pipelines, overlay
 * effects by comparing against a composed image that lacks the overlay.
 */
#include <cmath>

#include <QPainter>
#include <gtest/gtest.h>

#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Video/BeautifyVideoFramePipeline.hpp"

namespace {

// Shadow and border are on by default, so a test that needs a bare card has to pass 0 and false.
BeautifyStyle style(bool enabled, double padding, BeautifyGradientPreset preset = BeautifyGradientPreset::deepOcean,
                    double shadow = 28, bool border = true) {
    // The values are positional, so their order must follow the field order of BeautifyStyle.
    return {enabled, padding, 18, shadow, preset, BeautifyAspectRatio::automatic, border, false, "", ""};
}

// Four quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
QImage quadrants(QSize size) {
    // A new QImage holds uninitialised pixels; the four rectangles below must cover it fully. For
    // odd sizes the right and bottom ones take the extra pixel.
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    QPainter p(&image);
    const int w = size.width() / 2, h = size.height() / 2;
    p.fillRect(0, 0, w, h, Qt::red);
    p.fillRect(w, 0, size.width() - w, h, Qt::green);
    p.fillRect(0, h, w, size.height() - h, Qt::blue);
    p.fillRect(w, h, size.width() - w, size.height() - h, Qt::white);
    return image;
}

// Walks the area of a, so b must be at least as large. Callers test the count against zero, which
// makes one changed pixel enough.
int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

TEST(BeautifyVideoFramePipeline, SizesTheOutputEvenAndCentresTheCard) {
    struct Case {
        QSizeF source;
        bool enabled;
        int bound;
        QSize output;
        QRect card;
    };
    // In the fourth row, padding 64 on both sides gives 1920 + 128 by 1080 + 128. Scaling by
    // 0.9375 turns 1208 into 1132.5, cut to the even 1132, while the card becomes 1800 by 1012.5,
    // rounded to 1013. In the last row the height decides: 800 / 2048 takes the width 1208 to
    // 471.875, cut to 470.
    const Case cases[] = {
        // Never scales up; odd sides round down, the card is centred half away from zero.
        {{1001, 601}, false, 4000, {1000, 600}, {-1, 0, 1001, 601}},
        {{2560, 1600}, false, 1280, {1280, 800}, {0, 0, 1280, 800}},
        {{1, 1}, false, 4000, {2, 2}, {0, 0, 2, 2}},
        // Canvas 2048 x 1208 scaled by 1920 / 2048.
        {{1920, 1080}, true, 1920, {1920, 1132}, {60, 59, 1800, 1013}},
        // A portrait source is bounded by its height too.
        {{1080, 1920}, true, 800, {470, 800}, {24, 25, 422, 750}},
    };
    for (const auto& c : cases) {
        // The same bound limits width and height.
        const BeautifyVideoFramePipeline pipeline(c.source, style(c.enabled, 64), c.bound, c.bound);
        EXPECT_EQ(pipeline.outputSize(), c.output) << c.source.width();
        EXPECT_EQ(pipeline.cardRect(), c.card) << c.source.width();
    }
    EXPECT_THROW(BeautifyVideoFramePipeline(QSizeF(NAN, 100), style(true, 64), 1000, 1000), GlimraError);
    // The padding alone makes the canvas about 2e12 wide, and the 1e9 bounds would still allow a
    // huge output, so construction has to throw.
    EXPECT_THROW(BeautifyVideoFramePipeline(QSizeF(100, 100), style(true, 1e12), 1e9, 1e9), GlimraError);
}

TEST(BeautifyVideoFramePipeline, ShowsTheCameraCropInsideTheCard) {
    const QImage frame = quadrants(QSize(400, 200));
    const BeautifyVideoFramePipeline plain(frame.size(), style(false, 0), 4000, 4000);
    EXPECT_EQ(plain.compose(frame, 0, {}), frame) << "no keyframes and no scaling keep the frame";

    // Holding zoom 2 on the top-left quadrant's centre fills the output with red.
    VideoOverlaySettings zoom;
    // Zoom 2 shows half the frame each way: around (0.25, 0.25) that is x 0 to 200 and y 0 to 100,
    // exactly the red quadrant.
    zoom.keyframes = {{QUuid::createUuid(), 0, 3, {0.25, 0.25}, 2, 180, 0.88, 0.45, 0.5}};
    const QImage zoomed = plain.compose(frame, 1.5, zoom);
    EXPECT_EQ(zoomed.pixel(5, 5), qRgb(255, 0, 0));
    // This pixel is white in the unzoomed frame, so red here proves the crop was applied.
    EXPECT_EQ(zoomed.pixel(395, 195), qRgb(255, 0, 0));
    // A frame whose extent is a pixel or less is taken as source-sized.
    EXPECT_EQ(plain.compose(QImage(1, 1, QImage::Format_RGBA8888_Premultiplied), 0, {}).size(), QSize(400, 200));
}

TEST(BeautifyVideoFramePipeline, MasksTheCardOnTheBackdropWithShadowAndBorder) {
    const QImage frame = quadrants(QSize(400, 200));
    const BeautifyVideoFramePipeline transparent(
        frame.size(), style(true, 40, BeautifyGradientPreset::transparent, 0, false), 4000, 4000);
    const QImage out = transparent.compose(frame, 0, {});
    const QRect card = transparent.cardRect();
    // The canvas is 480 x 280, below the bound, so the card keeps its source size and sits at the
    // padding.
    EXPECT_EQ(card, QRect(40, 40, 400, 200));
    EXPECT_EQ(qAlpha(out.pixel(5, 5)), 0) << "the transparent preset leaves the margin empty";
    EXPECT_EQ(qAlpha(out.pixel(card.topLeft())), 0) << "the rounded mask cuts the corner";
    EXPECT_EQ(out.pixel(card.left() + 100, card.top() + 50), qRgb(255, 0, 0));
    // QRect::bottom() is the last row inside the card, 239 here, so this samples row 245 in the
    // margin.
    EXPECT_EQ(qAlpha(out.pixel(card.center().x(), card.bottom() + 6)), 0) << "no shadow, no dark base";

    const BeautifyVideoFramePipeline shaded(
        frame.size(), style(true, 40, BeautifyGradientPreset::transparent, 20, false), 4000, 4000);
    EXPECT_GT(qAlpha(shaded.compose(frame, 0, {}).pixel(card.center().x(), card.bottom() + 6)), 0);

    const BeautifyVideoFramePipeline noBorder(frame.size(),
                                              style(true, 40, BeautifyGradientPreset::deepOcean, 0, false), 4000, 4000);
    const BeautifyVideoFramePipeline bordered(frame.size(), style(true, 40, BeautifyGradientPreset::deepOcean, 0, true),
                                              4000, 4000);
    const QImage a = noBorder.compose(frame, 0, {}), b = bordered.compose(frame, 0, {});
    // The card rectangle from the first pipeline still applies, since size and padding are the
    // same. The border may change the card's edge but neither its centre nor the backdrop.
    EXPECT_NE(a.pixel(card.center().x(), card.top()), b.pixel(card.center().x(), card.top()));
    EXPECT_EQ(a.pixel(card.center()), b.pixel(card.center()));
    EXPECT_EQ(a.pixel(3, 3), b.pixel(3, 3));
    EXPECT_EQ(qAlpha(a.pixel(3, 3)), 255);
}

TEST(BeautifyVideoFramePipeline, DrawsRipplesForTheirLifetimeAndOnlyInsideTheView) {
    QImage frame(400, 200, QImage::Format_RGBA8888_Premultiplied);
    frame.fill(Qt::darkGray);
    const BeautifyVideoFramePipeline pipeline(frame.size(), style(false, 0), 4000, 4000);
    VideoOverlaySettings overlays;
    overlays.showClickRipples = true;
    overlays.rippleColor = AnnotationColor(0, 1, 0, 0); // its own alpha is ignored
    overlays.clickEvents = {{QUuid::createUuid(), 1.0, {0.5, 0.5}}};
    // Without overlays or keyframes the time has no effect, so this one image serves as baseline
    // for all the times below.
    const QImage none = pipeline.compose(frame, 0.5, {});

    struct Case {
        double t;
        bool drawn;
    };
    // The click is at 1.0 and its ripple lasts 0.55: it shows from the very first instant and has
    // faded out completely at 1.55.
    const Case cases[] = {{0.99, false}, {1.0, true}, {1.3, true}, {1.55, false /* alpha 0 */}, {1.56, false}};
    for (const auto& c : cases)
        EXPECT_EQ(differingPixels(pipeline.compose(frame, c.t, overlays), none) > 0, c.drawn) << c.t;
    const QImage ring = pipeline.compose(frame, 1.2, overlays);
    // The click at (0.5, 0.5) lands on pixel (200, 100). The grey frame has equal channels, so
    // more green than red must come from the ripple.
    EXPECT_GT(qGreen(ring.pixel(200, 100)), qRed(ring.pixel(200, 100)));

    // Zoomed into the top-left corner, a click at the far right is out of view.
    overlays.keyframes = {{QUuid::createUuid(), 0, 3, {0, 0}, 4, 180, 0.88, 0.45, 0.5}};
    overlays.clickEvents = {{QUuid::createUuid(), 1.0, {0.9, 0.1}}};
    // The baseline needs the same zoom, so that the ripple is the sole possible difference.
    VideoOverlaySettings zoomOnly;
    zoomOnly.keyframes = overlays.keyframes;
    EXPECT_EQ(differingPixels(pipeline.compose(frame, 1.2, overlays), pipeline.compose(frame, 1.2, zoomOnly)), 0);
    // Ripples are off unless asked for.
    overlays.showClickRipples = false;
    // This click lies near the zoomed corner, so the switched-off flag is what has to suppress it,
    // not its position.
    overlays.clickEvents = {{QUuid::createUuid(), 1.0, {0.1, 0.1}}};
    EXPECT_EQ(differingPixels(pipeline.compose(frame, 1.2, overlays), pipeline.compose(frame, 1.2, zoomOnly)), 0);
}

TEST(BeautifyVideoFramePipeline, ShowsTheLatestKeystrokeWithFades) {
    QImage frame(640, 360, QImage::Format_RGBA8888_Premultiplied);
    frame.fill(Qt::gray);
    const BeautifyVideoFramePipeline pipeline(frame.size(), style(false, 0), 4000, 4000);
    VideoOverlaySettings overlays;
    overlays.showKeystrokeHUD = true;
    // The two keystrokes overlap: the first runs from 1.0 to 3.0, the second from 2.0 to 2.5.
    overlays.keystrokeEvents = {{QUuid::createUuid(), 1.0, "Ctrl+Shift+K", 2.0},
                                {QUuid::createUuid(), 2.0, "Ctrl+S", 0.5}};
    const QImage none = pipeline.compose(frame, 0, {});
    // Captures overlays by reference, so later changes to the settings would affect its results.
    const auto shown = [&](double t) { return differingPixels(pipeline.compose(frame, t, overlays), none) > 0; };
    struct Case {
        double t;
        bool visible;
    };
    // At 2.496 the second keystroke has 0.004 left and is almost transparent, yet it still hides
    // the first, so nothing is drawn. At 2.7 the first is shown again until it ends at 3.0.
    const Case cases[] = {
        {0.9, false},   {1.0, false /* opacity 0 */}, {1.5, true}, {2.2, true}, // the later keystroke
        {2.496, false}, // the later one fades below 0.02; the earlier is not considered
        {2.7, true},    // the later one is over, the earlier shows again
        {3.1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(shown(c.t), c.visible) << c.t;
    // The badge sits at the bottom centre, above everything.
    const QImage badge = pipeline.compose(frame, 1.5, overlays);
    // Samples the horizontal centre 35 pixels above the bottom edge; the matching pixel near the
    // top must stay unchanged.
    EXPECT_NE(badge.pixel(320, 360 - 35), none.pixel(320, 360 - 35));
    EXPECT_EQ(badge.pixel(320, 40), none.pixel(320, 40));
}
