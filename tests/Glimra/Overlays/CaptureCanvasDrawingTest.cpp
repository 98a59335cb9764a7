/*
 * Paints capture canvas models into off-screen images and checks single pixels, and checks the
 * label, loupe, ruler and pill geometry by exact numbers. A model is built from a Config, may be
 * told of pointer moves, and then goes to paintCaptureCanvas together with a backdrop, so no
 * window is needed. Selections, pointers and the geometry results have y pointing up, while image
 * rows count from the top. In the 300 high view used here a y becomes row 300 − y.
 */
#include "Glimra/Overlays/CaptureCanvasLayout.hpp"
#include "Glimra/Overlays/CaptureCanvasPainter.hpp"

#include <gtest/gtest.h>

namespace {

using namespace glimra::overlays;

constexpr QSize kView(400, 300);
// Alpha of the dim layer as a byte: 0.42 × 255 = 107.1, so 107. The pixel checks allow 1 either
// way.
const int kDimAlpha = qRound(0.42 * 255);

// A null still leaves the sampler empty, which is the state of a model that has no picture to read
// colours from.
CaptureCanvasModel model(QuickCaptureTool tool, QRectF selection, QImage still = {}) {
    CaptureCanvasModel::Config c;
    c.viewSize = kView;
    c.tool = tool;
    c.selection = selection;
    c.language = VeskLanguage::en;
    if (!still.isNull()) c.sampler.emplace(still, kView.height(), 1);
    return CaptureCanvasModel(std::move(c));
}

// Starts from full transparency, so the alpha of a pixel is just what the canvas has put there: 0
// in a hole, about 107 in the dim.
QImage paintComposited(const CaptureCanvasModel& m) {
    QImage canvas(kView, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    paintCaptureCanvas(p, m, CaptureCanvasBackdrop{});
    return canvas;
}

QImage solidStill(QColor color) {
    QImage still(kView, QImage::Format_RGB32);
    still.fill(color);
    return still;
}

} // namespace

TEST(CaptureCanvasDrawing, CompositedCanvasDimsAndPunchesTheSelection) {
    // Selection (100, 100, 120, 80) y up is widget rows 120…200.
    const QImage canvas = paintComposited(model(QuickCaptureTool::captureArea, {100, 100, 120, 80}));
    // Column 160 lies in 100…220 and row 160 in 120…200, so this is the hole. Column 20 is left of
    // it and column 300 right of it.
    EXPECT_EQ(canvas.pixelColor(160, 160).alpha(), 0);
    EXPECT_NEAR(canvas.pixelColor(20, 280).alpha(), kDimAlpha, 1);
    EXPECT_NEAR(canvas.pixelColor(300, 160).alpha(), kDimAlpha, 1);
    // The outer line in the accent just outside the frame.
    const QColor edge = canvas.pixelColor(98, 135);
    EXPECT_GT(edge.alpha(), 200);
    EXPECT_GT(edge.red(), 200);
}

TEST(CaptureCanvasDrawing, WithoutACompositorTheStillIsDimmedOutsideAndClearInside) {
    const QImage still = solidStill(QColor(200, 40, 40));
    const auto m = model(QuickCaptureTool::captureArea, {100, 100, 120, 80}, still);
    CaptureCanvasBackdrop backdrop{still, CaptureCanvasBackdrop::dimmedStill(still), false};
    QImage canvas(kView, QImage::Format_ARGB32_Premultiplied);
    // Green would shine through wherever the canvas leaves a gap or stays translucent, so exact
    // colours below prove that the still covers it.
    canvas.fill(Qt::green);
    QPainter p(&canvas);
    paintCaptureCanvas(p, m, backdrop);
    p.end();
    EXPECT_EQ(canvas.pixelColor(160, 160), QColor(200, 40, 40));
    const QColor outside = canvas.pixelColor(20, 280);
    // The still's red of 200 under the dim: 116 + 3.4 is about 119.
    EXPECT_NEAR(outside.red(), 200 * 0.58 + 8 * 0.42, 2);
    EXPECT_EQ(outside.alpha(), 255);
}

TEST(CaptureCanvasDrawing, EachToolPunchesItsOwnShape) {
    const QImage full = paintComposited(model(QuickCaptureTool::recordFullScreen, {}));
    EXPECT_EQ(full.pixelColor(20, 150).alpha(), 0);
    EXPECT_NEAR(full.pixelColor(0, 150).alpha(), kDimAlpha, 1); // outside the frame stays dim
    EXPECT_GT(full.pixelColor(4, 150).red(), 200);              // the red frame of a recording

    // A just-pressed (empty) selection draws only the dim and the pill.
    const QImage empty = paintComposited(model(QuickCaptureTool::captureArea, {150, 150, 0, 0}));
    EXPECT_NEAR(empty.pixelColor(150, 150).alpha(), kDimAlpha, 1);
    // This selection covers rows 146…150, so the pixel at (150, 148) is the middle of its left
    // edge.
    const QImage tiny = paintComposited(model(QuickCaptureTool::captureArea, {150, 150, 4, 4}));
    EXPECT_GT(tiny.pixelColor(150, 148).alpha(), kDimAlpha + 40); // a handle

    CaptureCanvasModel::Config c;
    c.viewSize = kView;
    c.tool = QuickCaptureTool::captureWindow;
    c.language = VeskLanguage::en;
    // Window frames count from the top left, unlike the pointer. Pointer (20, 200) is row 100,
    // inside the first window; (210, 140) is row 160, inside the second.
    c.windows = {{1, "Small", "App", {10, 10, 23, 200}}, {2, "Big", "App", {200, 150, 150, 100}}};
    CaptureCanvasModel window(std::move(c));
    window.pointerMoved({20, 200}, false);
    ASSERT_TRUE(window.hoveredWindow());
    const QImage small = paintComposited(window);
    // The 23 wide window is hovered but gets no hole, so its inside stays as dim as the rest.
    EXPECT_NEAR(small.pixelColor(20, 100).alpha(), kDimAlpha, 1);
    window.pointerMoved({210, 140}, false);
    ASSERT_EQ(window.hoveredWindow()->id, 2u);
    const QImage big = paintComposited(window);
    // Punched, then tinted at 0.14: far lighter than the dim.
    EXPECT_LT(big.pixelColor(205, 240).alpha(), 60);
}

TEST(CaptureCanvasDrawing, SizeLabelTextAndPlace) {
    EXPECT_EQ(captureSizeLabel({360, 240}, 2), "360 × 240  (720×480 px)");
    // Points are cut off and pixels rounded: 100.9 shows as 100, while 100.9 × 1.5 = 151.35 gives
    // 151 and 50.5 × 1.5 = 75.75 gives 76.
    EXPECT_EQ(captureSizeLabel({100.9, 50.5}, 1.5), "100 × 50  (151×76 px)");
    const QSizeF view(1440, 900), text(150, 14);
    struct Case {
        const char* name;
        QRectF selection;
        QPointF origin;
    };
    // The pill sits 8 above the selection: 100 + 200 + 8 = 308. For the second case that sum is
    // 888, over the limit of 832, so the limit holds. The left edge is kept between 10 and 1270.
    const Case cases[] = {
        {"above the top edge", {200, 100, 300, 200}, {200, 308}},
        {"held below the top", {200, 700, 300, 180}, {200, 900 - 14 - 54}},
        {"not left of 10", {2, 100, 300, 200}, {10, 308}},
        {"not past the right", {1400, 100, 40, 40}, {1440 - 150 - 20, 148}},
    };
    for (const auto& c : cases) EXPECT_EQ(captureSizeLabelPill(c.selection, text, view).topLeft(), c.origin) << c.name;
}

TEST(CaptureCanvasDrawing, LoupeFlipsAtTheEdges) {
    const QSizeF view(1440, 900);
    struct Case {
        QPointF pointer;
        QPointF origin;
    };
    // The square has side 112 and a gap of 24, so it starts 24 right of the pointer and 136 below
    // it: 500 gives 524 and 364. Flipping swaps the two, as in 1293 − 136 = 1157 and 245 + 24 =
    // 269.
    const Case cases[] = {
        {{500, 500}, {524, 364}},   {{1293, 500}, {1157, 364}}, // 1293 + 148 > 1440
        {{1292, 500}, {1316, 364}}, {{500, 245}, {524, 269}},   // 245 − 136 < 110
        {{500, 246}, {524, 110}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(captureLoupeSquare(c.pointer, view).topLeft(), c.origin) << c.pointer.x() << "," << c.pointer.y();
    // Text of 60 plus 28 is 88 wide, centred under the square at 100 + 56 − 44 = 112. Its upper
    // edge at 174 + 22 = 196 leaves a gap of 4.
    EXPECT_EQ(captureLoupeLabelPill(QRectF(100, 200, 112, 112), 60), QRectF(112, 174, 88, 22));
}

TEST(CaptureCanvasDrawing, LoupeShowsTheStillAroundThePointer) {
    QImage still(kView, QImage::Format_RGB32);
    still.fill(Qt::black);
    still.setPixelColor(100, 150, QColor(0, 255, 0)); // the pixel under (100, 150) y up
    auto m = model(QuickCaptureTool::colorPicker, {}, still);
    m.pointerMoved({100, 150}, false);
    EXPECT_EQ(m.sampledHex(), "#00FF00");
    const QImage canvas = paintComposited(m);
    const QRectF square = captureLoupeSquare({100, 150}, QSizeF(kView));
    // Below the pointer the square would start at 150 − 136 = 14, under the limit of 110, so it
    // flips to y 174. Its centre (180, 230) is row 70 of the image.
    const QPointF centre(square.center().x(), kView.height() - square.center().y());
    EXPECT_EQ(canvas.pixelColor(centre.toPoint()), QColor(0, 255, 0));
    EXPECT_EQ(canvas.pixelColor((centre + QPointF(20, 0)).toPoint()), QColor(0, 0, 0));
}

TEST(CaptureCanvasDrawing, RulerMeasuresToTheSelectionOrTheScreen) {
    const QSizeF view(1440, 900);
    const auto inside = captureRuler({150, 130}, {100, 100, 200, 100}, view);
    ASSERT_TRUE(inside);
    // The marks run left, right, up, down. From (150, 130) the distances to the edges at 100, 300,
    // 200 and 100 are 50, 150, 70 and 30.
    EXPECT_EQ(inside->marks[0].text, "50pt");
    EXPECT_EQ(inside->marks[1].text, "150pt");
    EXPECT_EQ(inside->marks[2].text, "70pt");
    EXPECT_EQ(inside->marks[3].text, "30pt");
    // Each label stands beside the middle of its line: halfway from 100 to 150 and 12 above it, or
    // halfway from 130 to 200 and 28 to its right.
    EXPECT_EQ(inside->marks[0].centre, QPointF(125, 142));
    EXPECT_EQ(inside->marks[2].centre, QPointF(178, 165));

    // A pointer outside the selection is measured to the screen edges, with rounding: 1440 −
    // 1000.4 = 439.6 reads 440.
    const auto outside = captureRuler({1000.4, 600}, {100, 100, 200, 100}, view);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->minX, 0);
    EXPECT_EQ(outside->maxY, 900);
    EXPECT_EQ(outside->marks[0].text, "1000pt");
    EXPECT_EQ(outside->marks[1].text, "440pt");
    // A selection this narrow gives no ruler at all, although the pointer lies outside it and the
    // screen could have been measured.
    EXPECT_EQ(captureRuler({150, 130}, {100, 100, 9.9, 100}, view), std::nullopt);
}

TEST(CaptureCanvasDrawing, InstructionTexts) {
    EXPECT_EQ(captureInstructionText(QuickCaptureTool::quickOCR, VeskLanguage::en),
              "Position frame over text  •  Enter to copy text via on-device OCR (Ctrl+V)  •  Esc: Close");
    EXPECT_EQ(captureInstructionText(QuickCaptureTool::quickOCR, VeskLanguage::tr),
              "Çerçeveyi metnin üzerine getirin  •  Cihaz içi OCR (Ctrl+V) için Enter'a basın  •  Esc: Kapat");
    // The text grows by 32 and 14 to 332 × 30, is centred at (1440 − 332) / 2 = 554 and ends 24
    // below the top.
    EXPECT_EQ(captureInstructionPill({300, 16}, {1440, 900}), QRectF(554, 846, 332, 30));
}
