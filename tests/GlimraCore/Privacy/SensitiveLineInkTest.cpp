// Fitting a cover's rows to the ink of its line, on small drawn pages whose
// line boxes are as loose as the recogniser's.

#include <vector>

#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include "GlimraCore/Privacy/SensitiveLineInk.hpp"

namespace {

using glimra::privacy::fitToLineInk;
using glimra::privacy::PageInk;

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

    const QRect a = fitToLineInk(PageInk(image), QRect(0, 8, 80, 14), boxA, {boxB});
    EXPECT_LE(a.top(), 10);
    EXPECT_GE(a.bottom(), 22) << "the \"_\" below the box stays outside";
    EXPECT_LE(a.bottom(), 24) << "no clear row before the next line's ink";
    EXPECT_EQ(a.left(), 0);
    EXPECT_EQ(a.right(), 79);

    const QRect b = fitToLineInk(PageInk(image), QRect(0, 21, 80, 17), boxB, {boxA});
    EXPECT_EQ(b.top(), 24) << "one clear row below the \"_\" of the line above";
    EXPECT_GE(b.bottom(), 35);

    // Ink of the line above outside the cover's columns doesn't hold it back.
    const QRect right = fitToLineInk(PageInk(image), QRect(70, 21, 40, 17), QRect(70, 22, 40, 15), {boxA});
    EXPECT_EQ(right.top(), 21);
}

TEST(SensitiveLineInk, LeavesAStrokeBelowALineToThatLine) {
    // As an xterm draws them at 14 px and the recogniser boxes them: line A's
    // letters at rows 13-22 and its "_" at row 26, the last row of its cell;
    // line B's letters at rows 30-39 and its own "_" at row 43. B's box
    // starts at row 25, so the middle between the boxes lies above A's "_".
    const QImage image = page({{0, 13, 60, 10}, {70, 26, 8, 1}, {0, 30, 100, 10}, {40, 43, 8, 1}});
    const QRect boxA(0, 8, 61, 19), boxB(0, 25, 101, 19);

    const QRect b = fitToLineInk(PageInk(image), QRect(0, 26, 110, 19), boxB, {boxA});
    EXPECT_EQ(b.top(), 28) << "one clear row below the \"_\" of the line above";
    EXPECT_GE(b.bottom(), 43) << "B's own \"_\" stays outside";

    const QRect a = fitToLineInk(PageInk(image), QRect(0, 9, 110, 18), boxA, {boxB});
    EXPECT_LE(a.top(), 13);
    EXPECT_GE(a.bottom(), 26) << "A's \"_\" stays outside";
    EXPECT_LE(a.bottom(), 28) << "no clear row before B's ink";

    // A row of dashes under B (a table's rule) is a line of its own, however
    // near B's descenders come.
    const QImage rule = page({{0, 30, 100, 10}, {20, 40, 4, 3}, {0, 52, 100, 1}});
    const QRect underB = fitToLineInk(PageInk(rule), QRect(0, 26, 110, 19), boxB, {QRect(0, 44, 101, 19)});
    EXPECT_GE(underB.bottom(), 42);
    EXPECT_LE(underB.bottom(), 50) << "the dashes go under B's cover";

    // A wide "=" in B's letters stays B's, with letters on either side.
    const QImage equals = page({{0, 13, 60, 10}, {0, 30, 40, 10}, {42, 33, 8, 1}, {42, 36, 8, 1}, {52, 30, 40, 10}});
    const QRect c = fitToLineInk(PageInk(equals), QRect(36, 26, 20, 19), QRect(36, 25, 20, 19), {boxA});
    EXPECT_LE(c.top(), 33);
    EXPECT_GE(c.bottom(), 36);
}

TEST(SensitiveLineInk, CutsInkThatRunsIntoTheNextLineHalfway) {
    // A tall sign joins the two lines' ink: the cover stops between their middles.
    const QImage image = page({{0, 10, 60, 10}, {20, 10, 2, 26}, {0, 26, 60, 10}});
    const QRect boxA(0, 10, 61, 10), boxB(0, 26, 61, 10);
    const QRect a = fitToLineInk(PageInk(image), QRect(0, 7, 80, 16), boxA, {boxB});
    EXPECT_LE(a.top(), 10);
    EXPECT_GE(a.bottom(), 19);
    EXPECT_LE(a.bottom(), 23) << "past the middle between the lines";
}

} // namespace
