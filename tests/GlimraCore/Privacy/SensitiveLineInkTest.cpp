// Fitting a cover's rows to the ink of its line, on small drawn pages whose
// line boxes are as loose as the recogniser's.

#include <vector>

#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include "GlimraCore/Privacy/SensitiveLineRereading.hpp"

namespace {

using glimra::privacy::fitToLineInk;

QImage page(const std::vector<QRect>& ink) {
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(QColor(30, 30, 30));
    for (const QRect& r : ink)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) image.setPixel(x, y, qRgb(212, 212, 212));
    return image;
}

TEST(SensitiveLineInk, CoversTheLinesOwnInkAndStaysOffItsNeighbours) {
    // Line A: letters at rows 10-19 and a "_" at row 22, below its box.
    // Line B: letters at rows 26-35; its box starts at row 22, on A's "_".
    const QImage image = page({{0, 10, 60, 10}, {30, 22, 10, 1}, {0, 26, 60, 10}});
    const QRect boxA(0, 9, 61, 12), boxB(0, 22, 61, 15);

    const QRect a = fitToLineInk(image, QRect(0, 8, 80, 14), boxA, {boxB});
    EXPECT_LE(a.top(), 10);
    EXPECT_GE(a.bottom(), 22) << "the \"_\" below the box stays outside";
    EXPECT_LE(a.bottom(), 24) << "no clear row before the next line's ink";
    EXPECT_EQ(a.left(), 0);
    EXPECT_EQ(a.right(), 79);

    const QRect b = fitToLineInk(image, QRect(0, 21, 80, 17), boxB, {boxA});
    EXPECT_EQ(b.top(), 24) << "one clear row below the \"_\" of the line above";
    EXPECT_GE(b.bottom(), 35);

    // Ink of the line above outside the cover's columns doesn't hold it back.
    const QRect right = fitToLineInk(image, QRect(70, 21, 40, 17), QRect(70, 22, 40, 15), {boxA});
    EXPECT_EQ(right.top(), 21);
}

TEST(SensitiveLineInk, CutsInkThatRunsIntoTheNextLineHalfway) {
    // A tall sign joins the two lines' ink: the cover stops between their middles.
    const QImage image = page({{0, 10, 60, 10}, {20, 10, 2, 26}, {0, 26, 60, 10}});
    const QRect boxA(0, 10, 61, 10), boxB(0, 26, 61, 10);
    const QRect a = fitToLineInk(image, QRect(0, 7, 80, 16), boxA, {boxB});
    EXPECT_LE(a.top(), 10);
    EXPECT_GE(a.bottom(), 19);
    EXPECT_LE(a.bottom(), 23) << "past the middle between the lines";
}

} // namespace
