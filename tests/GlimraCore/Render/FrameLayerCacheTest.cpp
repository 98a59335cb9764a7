// Beautify canvases built on a kept frame layer are the canvases built from
// scratch, byte for byte; layers are kept only for keys that come again.

#include <QPainter>
#include <gtest/gtest.h>

#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "GlimraCore/Render/FrameLayerCache.hpp"
#include "RenderTestSupport.hpp"

namespace {

using glimra::render::FrameLayerCache;

// Gradient, aspect ratio and title stay fixed, so two styles differ only by what the caller
// passes.
BeautifyStyle style(double padding, double radius, double shadow, bool border, bool chrome, std::string watermark) {
    return BeautifyStyle(true, padding, radius, shadow, BeautifyGradientPreset::deepCrimson,
                         BeautifyAspectRatio::automatic, border, chrome, "Title", std::move(watermark));
}

// Source mode replaces the pixels, alpha included. The default mode would blend the colour over
// the opaque ramp and leave the left third opaque, and the translucent case would be lost.
QImage translucent(int width, int height) {
    QImage image = rendertest::rampImage(width, height);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(0, 0, width / 3, height), QColor(20, 200, 90, 120));
    return image;
}

TEST(FrameLayerCache, ACanvasOnAKeptLayerIsTheCanvasBuiltFromScratch) {
    const auto& renderer = AnnotationAndBeautifyRenderer::shared();
    const QImage pictures[] = {rendertest::rampImage(320, 200), translucent(320, 200)};
    const BeautifyStyle styles[] = {
        style(48, 18, 28, true, false, ""),
        style(30, 10, 0, false, false, ""),
        style(64, 24, 40, true, true, "glimra"),
    };
    for (const QImage& picture : pictures) {
        for (const BeautifyStyle& s : styles) {
            // The cache is shared by the whole process, so layers of the previous style would
            // otherwise be counted below and could serve this one.
            FrameLayerCache::shared().clear();
            const QImage fresh = renderer.applyBeautify(picture, s);
            const QImage kept = renderer.applyBeautify(picture, s); // the second miss keeps the layer
            ASSERT_EQ(FrameLayerCache::shared().size(), 1u);
            const QImage reused = renderer.applyBeautify(picture, s);
            EXPECT_EQ(kept, fresh);
            // Only the third render can draw on the kept layer; the first two both missed.
            EXPECT_EQ(reused, fresh) << "padding " << s.padding
                                     << (&picture == &pictures[0] ? " opaque" : " translucent");
            // The same style on another size or opacity builds its own.
            const QImage other = rendertest::rampImage(300, 200);
            // Emptied again so that otherFresh is built from scratch. The two renders of the
            // picture then keep a 320 × 200 layer, and the last render, 300 × 200 in the same
            // style, must not pick it up.
            FrameLayerCache::shared().clear();
            const QImage otherFresh = renderer.applyBeautify(other, s);
            renderer.applyBeautify(picture, s);
            renderer.applyBeautify(picture, s);
            EXPECT_EQ(renderer.applyBeautify(other, s), otherFresh);
        }
    }
}

TEST(FrameLayerCache, AStyleThatChangesWithEveryRenderKeepsNothing) {
    const auto& renderer = AnnotationAndBeautifyRenderer::shared();
    FrameLayerCache::shared().clear();
    const QImage picture = rendertest::rampImage(200, 120);
    // Ten paddings, 10 to 55, are rendered once each. No key comes a second time, so no layer may
    // be kept.
    for (int padding = 10; padding < 60; padding += 5)
        renderer.applyBeautify(picture, style(padding, 12, 20, true, false, ""));
    EXPECT_EQ(FrameLayerCache::shared().size(), 0u);
}

} // namespace
