/*
 * Checks pixel by pixel that the emblem widget shows what the emblem renderer draws, that its
 * template form changes colour but not shape, and that the brand mark can be made to use the
 * emblems. Widgets are painted into transparent images without being shown, and those images are
 * compared with the renderer's output or with each other. The brand mark keeps its emblem renderer
 * in shared state, so the test that installs one clears it both before and after.
 */
#include <cstdlib>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "VeskKit/Emblems/VeskEmblemRenderer.hpp"
#include "VeskKitUI/Brand/VeskBrandMark.hpp"
#include "VeskKitUI/Emblems/VeskAppEmblem.hpp"

namespace {

// The image holds the widget's size times the ratio in pixels, so a 24-point widget at ratio 2
// gives 48 by 48. Passing only DrawChildren leaves out the window background, which would
// otherwise fill the transparent areas and spoil the alpha checks.
QImage renderWidget(QWidget& widget, qreal deviceRatio) {
    widget.resize(widget.sizeHint());
    QImage image(widget.size() * deviceRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(deviceRatio);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Returns the largest gap in any single channel, alpha included. Both images must have the same
// size, since only the bounds of the first are used.
int largestDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

} // namespace

TEST(VeskAppEmblemTest, ShowsTheImageOfTwicePointSize) {
    VeskAppEmblem emblem(VeskAppIdentity::quessary, 24, false);
    EXPECT_EQ(emblem.sizeHint(), QSize(24, 24));
    const QImage shown = renderWidget(emblem, 2).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage expected = VeskEmblemRenderer::render(VeskAppIdentity::quessary, 48);
    ASSERT_EQ(shown.size(), expected.size());
    EXPECT_LE(largestDifference(shown, expected), 2) << "the view draws the 48-pixel emblem one to one";
}

TEST(VeskAppEmblemTest, TemplateTakesTheTextColourAndKeepsTheShape) {
    const QColor ink(200, 30, 60);
    VeskAppEmblem plain(VeskAppIdentity::glimra, 64, false);
    VeskAppEmblem tinted(VeskAppIdentity::glimra, 64, true);
    QPalette palette = tinted.palette();
    // The template takes its colour from the palette's WindowText role.
    palette.setColor(QPalette::WindowText, ink);
    tinted.setPalette(palette);
    const QImage white = renderWidget(plain, 1);
    const QImage red = renderWidget(tinted, 1);
    // The pupil at the centre: white glass in its own colours, the ink as a template.
    EXPECT_EQ(white.pixelColor(32, 32).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(red.pixelColor(32, 32).rgb(), ink.rgb());
    // Equal alpha at every pixel means that tinting replaces colour only and leaves the soft edges
    // as they were.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(red.pixelColor(x, y).alpha(), white.pixelColor(x, y).alpha()) << x << "," << y;
}

TEST(VeskAppEmblemTest, BrandMarkShowsTheApplicationsEmblemOnceInstalled) {
    auto paint = [](auto&& draw) {
        QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        draw(painter, QRectF(8, 8, 80, 80));
        return image;
    };
    const VeskBrandMarkStyle glimra = VeskBrandMarkStyle::app(VeskAppIdentity::glimra);
    // Starts without an emblem renderer, so the first picture is the fallback mark even if
    // something installed one earlier.
    VeskBrandMark::setEmblemRenderer({});
    const QImage suite = paint([&](QPainter& p, const QRectF& r) { VeskBrandMark::paintMark(p, r, glimra); });

    VeskAppEmblem::installInBrandMark();
    const QImage mark = paint([&](QPainter& p, const QRectF& r) { VeskBrandMark::paintMark(p, r, glimra); });
    const QImage emblem = paint([](QPainter& p, const QRectF& r) {
        VeskAppEmblem::paintEmblem(p, r, VeskAppIdentity::glimra, false, QColor());
    });
    const QImage suiteStyle =
        paint([](QPainter& p, const QRectF& r) { VeskBrandMark::paintMark(p, r, VeskBrandMarkStyle::sorvikSuite()); });
    // Removes the renderer before the comparisons, so later tests find the brand mark as it was
    // without one.
    VeskBrandMark::setEmblemRenderer({});

    EXPECT_EQ(mark, emblem);
    EXPECT_NE(mark, suite);
    EXPECT_EQ(suiteStyle, suite) << "the suite style keeps the suite mark";
}
