/*
 * Checks the arithmetic that places an image on its canvas, without drawing anything. A layout
 * starts from the image plus an optional chrome bar and the padding, grows in one direction to
 * meet the aspect ratio, and is rounded up to even sides. The image and its bar form a card that
 * is centred on the canvas. Further tests cover the bar's height, the rectangles measured from the
 * top and the limit on the corner radius.
 */
#include <gtest/gtest.h>

#include "GlimraCore/Render/BeautifyCanvasLayout.hpp"

namespace {

BeautifyStyle styleWith(double padding, BeautifyAspectRatio ratio, bool chrome = false, bool enabled = true) {
    return BeautifyStyle(enabled, padding, 18, 0, BeautifyGradientPreset::deepOcean, ratio, false, chrome, {}, {});
}

struct LayoutCase {
    const char* name;
    QSizeF image;
    BeautifyStyle style;
    QSizeF canvas;
    // Measured from the bottom-left corner with y running up, so a chrome bar above the image does
    // not change y by itself.
    QRectF imageRect;
};

} // namespace

TEST(BeautifyCanvasLayout, WorkedLayouts) {
    using R = BeautifyAspectRatio;
    // For 16:9 the padded base is 1080 × 680. The width needed is 680 × 16 / 9 = 1208.9, which
    // becomes the even 1210, and the left margin is (1210 - 1000) / 2 = 105. In the last case the
    // card is 600 + 28 = 628 high, so it sits (1000 - 628) / 2 = 186 above the bottom.
    const LayoutCase cases[] = {
        {"disabled keeps the image",
         {1000, 600},
         styleWith(40, R::ratio16x9, true, false),
         {1000, 600},
         {0, 0, 1000, 600}},
        {"disabled 1x1 grows to 2x2", {1, 1}, styleWith(40, R::automatic, false, false), {2, 2}, {0, 0, 2, 2}},
        {"auto padding 40", {1000, 600}, styleWith(40, R::automatic), {1080, 680}, {40, 40, 1000, 600}},
        {"16:9 widens to an even width", {1000, 600}, styleWith(40, R::ratio16x9), {1210, 680}, {105, 40, 1000, 600}},
        {"9:16 grows in height", {1000, 600}, styleWith(40, R::ratio9x16), {1080, 1920}, {40, 660, 1000, 600}},
        {"1:1 on a wide image", {1000, 600}, styleWith(40, R::ratio1x1), {1080, 1080}, {40, 240, 1000, 600}},
        {"4:3 on a tall image", {300, 600}, styleWith(0, R::ratio4x3), {800, 600}, {250, 0, 300, 600}},
        {"odd base rounds up, half margins away from zero",
         {1001, 601},
         styleWith(0, R::automatic),
         {1002, 602},
         {1, 1, 1001, 601}},
        {"chrome bar sits above the image",
         {1000, 600},
         styleWith(40, R::automatic, true),
         {1080, 708},
         {40, 40, 1000, 600}},
        {"chrome bar with a ratio centres the card",
         {1000, 600},
         styleWith(0, R::ratio1x1, true),
         {1000, 1000},
         {0, 186, 1000, 600}},
    };
    for (const auto& c : cases) {
        const BeautifyCanvasLayout layout = glimra::render::computeCanvasLayout(c.image, c.style);
        EXPECT_EQ(layout.canvasSize, c.canvas) << c.name;
        EXPECT_EQ(layout.imageRect, c.imageRect) << c.name;
    }
}

TEST(BeautifyCanvasLayout, ChromeBarHeightFollowsTheLongerSideWithinLimits) {
    BeautifyStyle chrome = styleWith(0, BeautifyAspectRatio::automatic, true);
    // The values fit 0.028 times the longer side, rounded and held between 28 and 52: 1600 gives
    // 44.8 and so 45, 3000 gives 84 and is cut to 52, and 300 gives 8.4 and is raised to 28.
    const std::pair<QSizeF, double> cases[] = {
        {{1000, 600}, 28}, {{3000, 2000}, 52}, {{300, 200}, 28}, {{600, 1500}, 42}, {{1600, 900}, 45},
    };
    for (const auto& [size, expected] : cases)
        EXPECT_EQ(glimra::render::chromeBarHeight(size, chrome), expected) << size.width() << "x" << size.height();
    chrome.enabled = false;
    EXPECT_EQ(glimra::render::chromeBarHeight({1000, 600}, chrome), 0);
    EXPECT_EQ(glimra::render::chromeBarHeight({1000, 600}, styleWith(0, BeautifyAspectRatio::automatic, false)), 0);
}

TEST(BeautifyCanvasLayout, TopLeftRectanglesMirrorTheBottomLeftOnes) {
    // 1000×600 with a 28-pixel bar and 40 padding on a 1080×708 canvas: the
    // card's top edge is 40 from the canvas top, the image starts 28 below it.
    const BeautifyCanvasLayout layout =
        glimra::render::computeCanvasLayout({1000, 600}, styleWith(40, BeautifyAspectRatio::ratio9x16, true));
    // The 9:16 ratio raises the height from 708 to 1080 × 16 / 9 = 1920. The card of 628 then has
    // (1920 - 628) / 2 = 646 above and below it, and the image starts 646 + 28 = 674 from the top.
    EXPECT_EQ(layout.canvasSize, QSizeF(1080, 1920));
    EXPECT_EQ(layout.imageRect, QRectF(40, 646, 1000, 600));
    EXPECT_EQ(layout.imageRectTopLeft(), QRectF(40, 674, 1000, 600));
    EXPECT_EQ(layout.cardRectTopLeft(), QRectF(40, 646, 1000, 628));
    EXPECT_EQ(layout.chromeBarRectTopLeft(), QRectF(40, 646, 1000, 28));
}

TEST(BeautifyCanvasLayout, CornerRadiusIsLimitedByTheCard) {
    BeautifyStyle style = styleWith(0, BeautifyAspectRatio::automatic);
    style.cornerRadius = 48;
    // The short side of 60 holds the requested 48 down to 27, which is less than half of that
    // side, while a side of 200 leaves the 48 alone.
    EXPECT_EQ(glimra::render::cardCornerRadius({200, 60}, style), 27);
    EXPECT_EQ(glimra::render::cardCornerRadius({200, 200}, style), 48);
}
