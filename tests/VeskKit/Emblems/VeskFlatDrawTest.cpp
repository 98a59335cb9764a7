/*
 * Draws shapes onto a canvas and reads single pixels back to check coverage, and also checks arc
 * geometry and the painter's state after drawing. Pixels are sampled from the image that finish()
 * returns. Expected alphas are the paint's alpha times 255, and a cut-out of strength s leaves 1 -
 * s of what was drawn beneath it.
 */
#include <gtest/gtest.h>

#include "EmblemPixels.hpp"
#include "VeskKit/Emblems/VeskEmblemTone.hpp"
#include "VeskKit/Emblems/VeskFlatDraw.hpp"

namespace {

using emblemtest::alphaAt;
using emblemtest::DesignCanvas;

const VeskEmblemTone kFlat = VeskEmblemTone::flatLight(QColor(40, 60, 140), QColor(240, 120, 40));

TEST(VeskFlatDrawTest, CutoutRemovesOnlyCoverageDrawnBefore) {
    DesignCanvas canvas(120);
    VeskFlatDraw::fill(canvas.painter, VeskFlatDraw::roundedRect(QRectF(20, 20, 30, 60), 0),
                       VeskFlatPaint::color(Qt::white));
    // The rectangles overlap only for x and y from 30 to 50, so the three samples below hit the
    // overlap, the cut-out alone and the fill alone.
    VeskFlatDraw::fill(canvas.painter, VeskFlatDraw::roundedRect(QRectF(30, 30, 40, 20), 0),
                       VeskFlatPaint::cutout(0.55));
    const QImage image = canvas.finish();
    EXPECT_NEAR(alphaAt(image, 40, 40), 0.45 * 255, 2) << "a cut-out at 0.55 keeps 45 % of the coverage";
    EXPECT_EQ(alphaAt(image, 60, 40), 0) << "over transparent pixels a cut-out changes nothing";
    EXPECT_EQ(alphaAt(image, 40, 60), 255);
}

TEST(VeskFlatDrawTest, ElementsLeaveThePainterAsTheyFoundIt) {
    DesignCanvas canvas(64);
    QPainter& p = canvas.painter;
    // None of these settings are QPainter's defaults, so an element that resets the state instead
    // of restoring it fails too.
    const QPen pen(Qt::red, 7, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::green);
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    VeskFlatDraw::stroke(p, VeskFlatDraw::arc(QPointF(50, 50), 20, 0, 90), VeskFlatPaint::cutout(1), 3);
    VeskFlatDraw::fillEllipse(p, QRectF(30, 30, 10, 10), VeskFlatPaint::color(Qt::blue));
    VeskFlatDraw::foldedSheet(p, VeskEmblemTone::whiteGlass());
    EXPECT_EQ(p.pen(), pen);
    EXPECT_EQ(p.brush(), QBrush(Qt::green));
    EXPECT_EQ(p.compositionMode(), QPainter::CompositionMode_Plus);
    canvas.finish();
}

TEST(VeskFlatDrawTest, ArcsRunClockwiseOnScreenFromStartToEnd) {
    // With y growing downwards, 0 degrees is (70, 50) and 90 degrees is (50, 70). The midpoint
    // check rules out an arc that takes the long way round, whose middle would lie up and to the
    // left of the centre.
    const QPainterPath quarter = VeskFlatDraw::arc(QPointF(50, 50), 20, 0, 90);
    EXPECT_NEAR(quarter.pointAtPercent(0).x(), 70, 1e-6);
    EXPECT_NEAR(quarter.pointAtPercent(0).y(), 50, 1e-6);
    EXPECT_NEAR(quarter.pointAtPercent(1).x(), 50, 1e-6);
    EXPECT_NEAR(quarter.pointAtPercent(1).y(), 70, 1e-6) << "90 degrees lies below the centre";
    const QPointF middle = quarter.pointAtPercent(0.5);
    EXPECT_GT(middle.x(), 50);
    EXPECT_GT(middle.y(), 50);

    // Halfway between the two angles is -90 degrees, the point (50, 30).
    const QPainterPath top = VeskFlatDraw::arc(QPointF(50, 50), 20, -135, -45);
    EXPECT_LT(top.pointAtPercent(0.5).y(), 31) << "negative angles lie above the centre";
    const QPointF at = VeskFlatDraw::onCircle(QPointF(50, 50), 20, -90);
    EXPECT_NEAR(at.y(), 30, 1e-9);
}

TEST(VeskFlatDrawTest, SharedShapesDrawAsTheToneAsks) {
    const VeskEmblemTone& glass = VeskEmblemTone::whiteGlass();
    const VeskEmblemTone flatSame(glass.primaryColor(), glass.accentColor(), false);
    // Each call paints on a fresh canvas of the same size, so whole images can be compared.
    auto draw = [](void (*shape)(QPainter&, const VeskEmblemTone&), const VeskEmblemTone& tone) {
        DesignCanvas canvas(96);
        shape(canvas.painter, tone);
        return canvas.finish();
    };
    EXPECT_EQ(draw(&VeskFlatDraw::splitShield, glass), draw(&VeskFlatDraw::splitShield, flatSame));

    const QImage sheet = draw(&VeskFlatDraw::foldedSheet, glass);
    EXPECT_NEAR(alphaAt(sheet, 40, 60), 0.98 * 255, 2);
    // A cut-out of 0.55 in a sheet of alpha 0.98 leaves 0.98 * 0.45 * 255, about 112.
    EXPECT_NEAR(alphaAt(sheet, 60, 32), 0.98 * 0.45 * 255, 3) << "the fold keeps 45 % of the sheet";
    const QImage flatSheet = draw(&VeskFlatDraw::foldedSheet, kFlat);
    EXPECT_EQ(emblemtest::colorAt(flatSheet, 60, 32).rgb(), kFlat.accentColor().rgb());

    const QImage frame = draw(&VeskFlatDraw::displayFrame, glass);
    EXPECT_NEAR(alphaAt(frame, 50, 45), 0.16 * 255, 2) << "soft screen";
    EXPECT_GT(alphaAt(frame, 21, 45), 200) << "outline";
    EXPECT_NEAR(alphaAt(frame, 50, 72), 0.82 * 255, 2) << "foot";
    // The gap between the screen and the foot stays fully transparent.
    EXPECT_EQ(alphaAt(frame, 50, 67), 0);
}

} // namespace
