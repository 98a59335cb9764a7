/*
 * Checks the badge's text, its size and the pixels it paints. The size is derived from the font's
 * metrics plus fixed padding. For the pixels, the badge is rendered onto black, where a white
 * layer of a given opacity becomes a predictable grey that the tests compute and compare within a
 * small tolerance.
 */
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "VeskKitUI/Foundation/VeskVersionBadge.hpp"

namespace {

// The badge rendered over opaque black, so translucent tokens show as greys.
QImage renderOverBlack(VeskVersionBadge& badge) {
    badge.resize(badge.sizeHint());
    QImage image(badge.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    // DrawChildren alone leaves out the window background, which would otherwise cover the black.
    badge.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

int grey(double whiteOpacity) { return qRound(255 * whiteOpacity); }

} // namespace

TEST(VeskVersionBadgeTest, ShowsTagOrDetailedDisplay) {
    const VeskAppVersion version{"1.1.8", "110"};
    VeskVersionBadge plain(version, false);
    VeskVersionBadge detailed(version, true);
    EXPECT_EQ(plain.text(), QStringLiteral("v1.1.8"));
    EXPECT_EQ(detailed.text(), QStringLiteral("v1.1.8 (110)"));

    const QFontMetricsF metrics(plain.font());
    EXPECT_EQ(plain.font().pixelSize(), 10);
    EXPECT_TRUE(QFontInfo(plain.font()).fixedPitch()) << QFontInfo(plain.font()).family().toStdString();
    // The padding adds 14 across, 7 on each side, and 5 down.
    EXPECT_EQ(plain.sizeHint().width(), qCeil(metrics.horizontalAdvance(QStringLiteral("v1.1.8")) + 14));
    EXPECT_EQ(plain.sizeHint().height(), qCeil(metrics.height() + 5));
    EXPECT_GT(detailed.sizeHint().width(), plain.sizeHint().width());
}

TEST(VeskVersionBadgeTest, DrawsACapsuleWithFillBorderAndText) {
    VeskVersionBadge badge(VeskAppVersion{"1.1.8", "110"}, true);
    const QImage image = renderOverBlack(badge);
    const int w = image.width();
    const int h = image.height();
    const int mid = h / 2;

    EXPECT_EQ(qRed(image.pixel(0, 0)), 0) << "corners lie outside the capsule";
    EXPECT_EQ(qRed(image.pixel(w - 1, h - 1)), 0);
    // The border lies over the fill: 0.10 + 0.14 * 0.90 = 0.226, a grey of about 58.
    EXPECT_NEAR(qRed(image.pixel(w / 2, 0)), grey(0.10 + 0.14 * 0.90), 3) << "border over the fill at the top edge";
    EXPECT_NEAR(qRed(image.pixel(3, mid)), grey(0.10), 3) << "fill inside the inset, left of the text";

    // Glyph edges are blended and darker, so the brightest pixel between the side paddings stands
    // for the text colour, about 191.
    int brightest = 0;
    for (int x = 7; x < w - 7; ++x)
        for (int y = 2; y < h - 2; ++y) brightest = std::max(brightest, qRed(image.pixel(x, y)));
    EXPECT_NEAR(brightest, grey(0.10 + 0.72 * 0.90), 6) << "text in the secondary colour";
}
