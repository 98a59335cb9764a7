// The canvas widget on a fixed size with the real renderer: pointer events
// become annotations, a lost grab cancels, the picture is scaled once.

#include <QApplication>

#include "EditorTestInput.hpp"
#include "Glimra/Editor/EditorCanvas.hpp"
#include "GlimraViewModel/StudioFixture.hpp"
#include "support/EventLoopWait.hpp"

namespace {

// Shows the canvas in a window of its own over a real view model. The picture and the canvas have
// fixed sizes, so each test can work out widget coordinates by hand.
class EditorCanvasTest : public testsupport::StudioFixture {
protected:
    void SetUp() override {
        makeViewModel();
        // With beautify off the preview keeps the 800×400 of the source, which the fitted
        // rectangle and the pixel probes below count on.
        viewModel->setShowBeautifyInEditor(false);
        viewModel->setSourceImage(picture(800, 400));
        viewModel->rebuildEditorPreview(false);
        canvas = std::make_unique<EditorCanvas>(*viewModel);
        canvas->setFixedSize(400, 300);
        canvas->show();
        QApplication::processEvents();
    }

    std::unique_ptr<EditorCanvas> canvas;
};

TEST_F(EditorCanvasTest, FitsTheImageAndTurnsADragIntoAnAnnotation) {
    // 800×400 in 400×300: 400×200, centred vertically.
    EXPECT_EQ(canvas->geometry().imageRect, QRectF(0, 50, 400, 200));
    viewModel->setSelectedTool(AnnotationTool::rectangle);
    editortest::press(canvas.get(), QPoint(100, 100));
    editortest::move(canvas.get(), QPoint(200, 150));
    // The 50 points above the picture come off first: x is 200 / 400 = 0.5 and y is (150 − 50) /
    // 200 = 0.5.
    EXPECT_EQ(viewModel->activeDragCurrent(), (GlimraPoint{0.5, 0.5}));
    editortest::move(canvas.get(), QPoint(300, 200));
    editortest::release(canvas.get(), QPoint(300, 200));
    ASSERT_EQ(viewModel->annotations().size(), 1u);
    EXPECT_EQ(viewModel->annotations()[0].startPoint, (GlimraPoint{0.25, 0.25}));
    EXPECT_EQ(viewModel->annotations()[0].endPoint, (GlimraPoint{0.75, 0.75}));
    EXPECT_FALSE(viewModel->activeDragStart());
}

TEST_F(EditorCanvasTest, ALostGrabOrAHiddenCanvasCancelsTheDrag) {
    viewModel->setSelectedTool(AnnotationTool::arrow);
    editortest::press(canvas.get(), QPoint(50, 60));
    editortest::move(canvas.get(), QPoint(300, 200));
    QEvent ungrab(QEvent::UngrabMouse);
    QApplication::sendEvent(canvas.get(), &ungrab);
    EXPECT_FALSE(viewModel->activeDragStart());
    // The late release finds no drag to finish, so it must not commit the cancelled arrow.
    editortest::release(canvas.get(), QPoint(300, 200));
    EXPECT_TRUE(viewModel->annotations().empty());

    editortest::press(canvas.get(), QPoint(50, 60));
    editortest::move(canvas.get(), QPoint(300, 200));
    canvas->hide();
    EXPECT_FALSE(viewModel->activeDragCurrent());
    EXPECT_TRUE(viewModel->annotations().empty());
}

TEST_F(EditorCanvasTest, ScalesEachRenderedPictureOnce) {
    canvas->repaint();
    canvas->repaint();
    // The second repaint reuses the scaled pixmap; the count rises only once a new picture has
    // been rendered.
    EXPECT_EQ(canvas->pixmapBuilds(), 1);
    viewModel->setSelectedTool(AnnotationTool::solidRedact);
    // This corner lands at x 360 to 400 and y 230 to 250 on the canvas, clear of both pixels
    // probed below.
    viewModel->addAnnotation({0.9, 0.9}, {1, 1}, {});
    canvas->repaint();
    EXPECT_EQ(canvas->pixmapBuilds(), 2);

    // The picture as painted: the image's colours inside, nothing above it.
    const QImage shot = canvas->grab().toImage();
    EXPECT_EQ(shot.pixelColor(200, 150), QColor(240, 200, 40));
    // Canvas point (5, 55) lies 5 points inside the picture's top left corner, which starts at y
    // 50.
    EXPECT_EQ(shot.pixelColor(5, 55), QColor(30, 90, 160));
}

TEST_F(EditorCanvasTest, DragPreviewsRenderAtTheCanvasSizeAndTheReleaseAtFullSize) {
    viewModel->setSelectedTool(AnnotationTool::rectangle);
    viewModel->addAnnotation({0.2, 0.2}, {0.4, 0.4}, {});
    viewModel->setIsSelectMode(true);
    // The press hits (0.3, 0.3), the middle of the box. The move of 40 points is 40 / 400 = 0.1 of
    // the width, so the start goes from 0.2 to 0.3.
    editortest::press(canvas.get(), QPoint(120, 110));
    editortest::move(canvas.get(), QPoint(160, 110));
    ui.scheduler.advance(std::chrono::milliseconds(20));
    // Rendered on the pool and handed back to the GUI thread.
    EXPECT_TRUE(
        testsupport::processEventsUntil([&] { return viewModel->renderedPreviewImage().size() == QSize(400, 200); }));
    editortest::release(canvas.get(), QPoint(160, 110));
    // Checked without waiting: the release has to leave the full-size picture in place by the time
    // it returns.
    EXPECT_EQ(viewModel->renderedPreviewImage().size(), QSize(800, 400));
    EXPECT_NEAR(viewModel->annotations()[0].startPoint.x, 0.3, 1e-9);
}

} // namespace
