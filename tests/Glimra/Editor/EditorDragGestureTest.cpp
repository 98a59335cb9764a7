// The canvas's drag gesture over a real view model: what a drag adds,
// selects, moves or crops, in view points over a 400×200 image rectangle.

#include "Glimra/Editor/EditorDragGesture.hpp"
#include <QCoreApplication>
#include <QThreadPool>

#include "GlimraViewModel/StudioFixture.hpp"
#include "support/EventLoopWait.hpp"

namespace {

// Twice as wide as high, so a normalized step of 0.01 is 4 points across but only 2 down.
const QRectF kImage(0, 0, 400, 200);

// Turns a normalized position into view points: at(0.5, 0.5) is (200, 100). No offset is added,
// which holds only while kImage starts at the origin.
QPointF at(double x, double y) { return {x * kImage.width(), y * kImage.height()}; }

// Drives the gesture without any widget: the image rectangle goes in with each call, and the
// results are read back from the view model.
class EditorDragGestureTest : public testsupport::StudioFixture {
protected:
    void SetUp() override {
        makeViewModel();
        viewModel->setSourceImage(picture(400, 200));
        viewModel->rebuildEditorPreview(false);
        gesture = std::make_unique<EditorDragGesture>(*viewModel);
    }

    // Press, move through `via`, release at the last point; normalized positions.
    void drag(std::initializer_list<QPointF> path) {
        // The path needs at least one point, since the first is read unchecked. A single point
        // gives a press and a release with no move between them, which is a plain click.
        auto it = path.begin();
        gesture->press(at(it->x(), it->y()), kImage);
        QPointF last = *it;
        for (++it; it != path.end(); ++it) {
            gesture->move(at(it->x(), it->y()), kImage);
            last = *it;
        }
        // Releases where the last move ended, so the release itself adds no distance.
        gesture->release(at(last.x(), last.y()), kImage);
    }

    // Leaves select and crop mode before choosing the tool, so a test can return to drawing from
    // whatever mode an earlier step left on.
    void draw(AnnotationTool tool) {
        viewModel->setIsSelectMode(false);
        viewModel->setIsCropMode(false);
        viewModel->setSelectedTool(tool);
    }

    std::unique_ptr<EditorDragGesture> gesture;
};

TEST_F(EditorDragGestureTest, AClickWithABoxLikeToolAddsNothing) {
    for (const AnnotationTool tool :
         {AnnotationTool::arrow, AnnotationTool::rectangle, AnnotationTool::filledBox, AnnotationTool::ellipse,
          AnnotationTool::spotlight, AnnotationTool::blurRedact, AnnotationTool::solidRedact}) {
        draw(tool);
        // 0.005 of the width is 2 points: the pointer did move, but too little to count as a drag.
        drag({{0.5, 0.5}, {0.5 + 0.005, 0.5}});
        EXPECT_TRUE(viewModel->annotations().empty()) << platform::rawValue(tool);
    }
    draw(AnnotationTool::rectangle);
    drag({{0.2, 0.2}, {0.4, 0.3}, {0.6, 0.6}});
    ASSERT_EQ(viewModel->annotations().size(), 1u);
    // Only the press and the release points shape the box; the middle point at (0.4, 0.3) leaves
    // no trace.
    EXPECT_EQ(viewModel->annotations().front().startPoint, (GlimraPoint{0.2, 0.2}));
    EXPECT_EQ(viewModel->annotations().front().endPoint, (GlimraPoint{0.6, 0.6}));
}

TEST_F(EditorDragGestureTest, AStepClickPlacesABadgeAndALongerDragSetsItsEnd) {
    draw(AnnotationTool::stepBadge);
    drag({{0.3, 0.4}});
    ASSERT_EQ(viewModel->annotations().size(), 1u);
    EXPECT_EQ(viewModel->annotations()[0].startPoint, (GlimraPoint{0.3, 0.4}));
    EXPECT_EQ(viewModel->annotations()[0].endPoint, (GlimraPoint{0.3, 0.4}));
    drag({{0.3, 0.4}, {0.31, 0.4}}); // 0.01: still a click
    drag({{0.3, 0.4}, {0.35, 0.4}});
    ASSERT_EQ(viewModel->annotations().size(), 3u);
    // The end is pulled back to the start and not left at 0.31, so a slightly shaky click gives
    // the same badge as a still one.
    EXPECT_EQ(viewModel->annotations()[1].endPoint, (GlimraPoint{0.3, 0.4}));
    EXPECT_EQ(viewModel->annotations()[2].endPoint, (GlimraPoint{0.35, 0.4}));
    // Numbered after the two badges already placed.
    EXPECT_EQ(viewModel->annotations()[2].stepNumber, 3);
}

TEST_F(EditorDragGestureTest, APenStrokeBackToItsStartIsKeptAndAPenClickIsNot) {
    draw(AnnotationTool::freehand);
    drag({{0.5, 0.5}});
    EXPECT_TRUE(viewModel->annotations().empty());
    // A move that stays on the press point does not turn the click into a stroke.
    drag({{0.5, 0.5}, {0.5, 0.5}});
    EXPECT_TRUE(viewModel->annotations().empty());

    // Start and end coincide here, so the distance between them cannot tell this stroke from a
    // click; the samples along the way have to.
    drag({{0.5, 0.5}, {0.52, 0.5}, {0.52, 0.53}, {0.5, 0.5}});
    ASSERT_EQ(viewModel->annotations().size(), 1u);
    const auto& stroke = viewModel->annotations()[0];
    EXPECT_EQ(stroke.startPoint, stroke.endPoint);
    // The press and the three moves make four samples. The release repeats the last point and adds
    // no fifth.
    EXPECT_EQ(stroke.freehandPoints.size(), 4u);
    EXPECT_TRUE(viewModel->activeFreehandPoints().empty());
    EXPECT_FALSE(viewModel->activeDragStart());
}

TEST_F(EditorDragGestureTest, PenSamplesOnlyPointsFartherThanTheStep) {
    draw(AnnotationTool::highlighter);
    gesture->press(at(0.5, 0.5), kImage);
    gesture->move(at(0.501, 0.5), kImage); // 0.001 from the start
    gesture->move(at(0.51, 0.5), kImage);
    // The press point and 0.51 are kept; the move to 0.501 lies too close to the sample before it.
    EXPECT_EQ(viewModel->activeFreehandPoints().size(), 2u);
    EXPECT_EQ(viewModel->activeDragStart(), (GlimraPoint{0.5, 0.5}));
    EXPECT_EQ(viewModel->activeDragCurrent(), (GlimraPoint{0.51, 0.5}));
}

TEST_F(EditorDragGestureTest, AnEmptySelectPressClearsTheSelectionWithoutARebuild) {
    draw(AnnotationTool::rectangle);
    drag({{0.1, 0.1}, {0.3, 0.3}});
    ASSERT_TRUE(viewModel->selectedAnnotationID());
    viewModel->setIsSelectMode(true);
    // Connected after the box is drawn, so only renders caused by the select clicks are counted.
    testsupport::SignalCounter renders(viewModel.get(), &GlimraStudioViewModel::renderedPreviewImageChanged);
    // The box spans 0.1 to 0.3, so this click hits nothing.
    drag({{0.8, 0.8}});
    EXPECT_FALSE(viewModel->selectedAnnotationID());
    EXPECT_EQ(renders.count(), 0);

    // Clicking the box selects it; a click that moves nothing does not rebuild either.
    drag({{0.2, 0.2}});
    EXPECT_EQ(viewModel->selectedAnnotationID(), viewModel->annotations()[0].id);
    EXPECT_EQ(renders.count(), 0);
}

TEST_F(EditorDragGestureTest, ASelectDragMovesTheSelectionAndCommitsOnce) {
    draw(AnnotationTool::rectangle);
    drag({{0.7, 0.4}, {0.9, 0.6}});
    viewModel->setIsSelectMode(true);
    // The box has only 0.1 of room to its right. The first move uses it up, and the second asks
    // for 0.1 more and must neither shift nor squeeze the box.
    drag({{0.8, 0.5}, {0.9, 0.5}, {1.0, 0.5}});
    const auto& box = viewModel->annotations()[0];
    // Pushed against the right edge it stops there with its size kept.
    EXPECT_NEAR(box.endPoint.x, 1.0, 1e-12);
    EXPECT_NEAR(box.startPoint.x, 0.8, 1e-12);
    EXPECT_NEAR(box.endPoint.y - box.startPoint.y, 0.2, 1e-12);
    EXPECT_FALSE(viewModel->activeDragCurrent());
}

TEST_F(EditorDragGestureTest, SelectingNeverOverwritesTheClipboardButAMoveIsCopiedOnce) {
    using namespace std::chrono_literals;
    // Ends the quiet time and waits for a copy beyond `seen` (briefly when none is due).
    const auto copiesAfterQuietTime = [this](int seen, std::chrono::milliseconds wait) {
        // The order matters: due timers fire first and may start work on the pool, then the pool
        // is drained, and the event loop runs last to deliver what the workers posted.
        ui.scheduler.advance(300ms);
        QThreadPool::globalInstance()->waitForDone();
        // The outcome is not checked. When no copy comes, the wait runs out and the count goes
        // back unchanged, which is what the selection steps below expect.
        testsupport::processEventsUntil([&] { return engines.clipboard.writes > seen; }, wait);
        return engines.clipboard.writes;
    };
    draw(AnnotationTool::rectangle);
    drag({{0.1, 0.1}, {0.3, 0.3}});
    // The 10 s are only an upper bound; the wait ends as soon as the write is seen.
    const int afterDrawing = copiesAfterQuietTime(0, 10s);
    ASSERT_EQ(afterDrawing, 1);

    viewModel->setIsSelectMode(true);
    drag({{0.2, 0.2}});
    drag({{0.9, 0.9}});
    drag({{0.2, 0.2}, {0.2002, 0.2}}); // below the move step
    // Nothing is expected here, so the whole 300 ms pass before the unchanged count is accepted.
    EXPECT_EQ(copiesAfterQuietTime(afterDrawing, 300ms), afterDrawing);

    drag({{0.2, 0.2}, {0.25, 0.2}, {0.3, 0.25}});
    // Two moves and a release still give a single write.
    EXPECT_EQ(copiesAfterQuietTime(afterDrawing, 10s), afterDrawing + 1);
}

TEST_F(EditorDragGestureTest, WithALeftHalfCropDragsStayInsideThatHalf) {
    viewModel->setCropRect(QRectF(0, 0, 0.5, 1));
    viewModel->setIsCropMode(true);
    // Positions are relative to the cropped view, so dragging across all of it covers x 0 to 0.5
    // of the image and gives the same crop again.
    drag({{0, 0}, {1, 1}});
    ASSERT_TRUE(viewModel->cropRect());
    EXPECT_EQ(*viewModel->cropRect(), QRectF(0, 0, 0.5, 1));
    EXPECT_FALSE(viewModel->isCropMode());

    draw(AnnotationTool::text);
    drag({{1, 0.5}});
    ASSERT_EQ(viewModel->annotations().size(), 1u);
    // The right edge of the view is x 0.5 of the image: 1 × 0.5.
    EXPECT_EQ(viewModel->annotations()[0].startPoint, (GlimraPoint{0.5, 0.5}));

    draw(AnnotationTool::rectangle);
    // On the image this box spans x 0.1 to 0.3 and y 0.2 to 0.6. It is the second annotation,
    // after the text.
    drag({{0.2, 0.2}, {0.6, 0.6}});
    viewModel->setIsSelectMode(true);
    const double before = viewModel->annotations()[1].startPoint.x;
    drag({{0.3, 0.3}, {0.55, 0.3}}); // a quarter of the view
    // 0.25 of the view times the crop width of 0.5 is 0.125 of the image.
    EXPECT_NEAR(viewModel->annotations()[1].startPoint.x - before, 0.125, 1e-12);
}

TEST_F(EditorDragGestureTest, ASecondCropNarrowsTheFirstAndATinyOneIsIgnored) {
    viewModel->setCropRect(QRectF(0.2, 0.2, 0.6, 0.6));
    viewModel->setIsCropMode(true);
    drag({{0.5, 0.5}, {1, 1}});
    ASSERT_TRUE(viewModel->cropRect());
    // The old crop starts at 0.2 and is 0.6 wide, so the middle of the view is 0.2 + 0.5 × 0.6 =
    // 0.5, and the remaining half is 0.3 wide.
    EXPECT_NEAR(viewModel->cropRect()->x(), 0.5, 1e-12);
    EXPECT_NEAR(viewModel->cropRect()->width(), 0.3, 1e-12);
    const QRectF kept = *viewModel->cropRect();

    // Clears any message left by the first crop, so the check at the end sees only what the tiny
    // one causes.
    viewModel->setToastMessage(std::nullopt);
    viewModel->setIsCropMode(true);
    drag({{0.1, 0.1}, {0.2, 0.9}}); // 0.1 of a 0.3 crop: 0.03 of the image
    EXPECT_EQ(*viewModel->cropRect(), kept);
    // Unlike an accepted crop, the ignored one stays in crop mode.
    EXPECT_TRUE(viewModel->isCropMode());
    EXPECT_FALSE(viewModel->toastMessage());
}

TEST_F(EditorDragGestureTest, EachEventReadsTheModeAfresh) {
    draw(AnnotationTool::rectangle);
    gesture->press(at(0.1, 0.1), kImage);
    gesture->move(at(0.5, 0.5), kImage);
    viewModel->setIsCropMode(true);
    // The drag began as a rectangle but ends as a crop from 0.1 to 0.6, because the mode at the
    // release decides what is committed.
    gesture->release(at(0.6, 0.6), kImage);
    EXPECT_TRUE(viewModel->annotations().empty());
    ASSERT_TRUE(viewModel->cropRect());
    EXPECT_NEAR(viewModel->cropRect()->width(), 0.5, 1e-12);
}

TEST_F(EditorDragGestureTest, ACancelledDragClearsTheMembersAndCommitsNothing) {
    draw(AnnotationTool::rectangle);
    gesture->press(at(0.1, 0.1), kImage);
    gesture->move(at(0.6, 0.6), kImage);
    gesture->cancel();
    EXPECT_FALSE(viewModel->activeDragStart());
    EXPECT_FALSE(viewModel->activeDragCurrent());
    // Cancelling forgot the start point, so the release that still arrives has nothing to commit.
    gesture->release(at(0.6, 0.6), kImage);
    EXPECT_TRUE(viewModel->annotations().empty());

    viewModel->setIsCropMode(true);
    gesture->press(at(0.1, 0.1), kImage);
    gesture->move(at(0.9, 0.9), kImage);
    gesture->cancel();
    EXPECT_FALSE(viewModel->cropRect());
    // Cancelling drops the drag but leaves the mode as it was.
    EXPECT_TRUE(viewModel->isCropMode());
}

TEST_F(EditorDragGestureTest, ADegenerateImageRectanglePlacesClicksAtTheCentre) {
    draw(AnnotationTool::loupe);
    // A rectangle of 1×1 is too small to place points in. Both positions fall back to the centre
    // although they lie 87 points apart, and the loupe is added as for a click.
    gesture->press(QPointF(3, 3), QRectF(0, 0, 1, 1));
    gesture->release(QPointF(90, 90), QRectF(0, 0, 1, 1));
    ASSERT_EQ(viewModel->annotations().size(), 1u);
    EXPECT_EQ(viewModel->annotations()[0].startPoint, (GlimraPoint{0.5, 0.5}));
}

} // namespace
