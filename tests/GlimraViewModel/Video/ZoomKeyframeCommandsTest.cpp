// Editing the auto-zoom keyframes: where an added one starts and how long it
// lasts, aiming, moving inside the video, deleting and regenerating.

#include "../Capture/CaptureFixture.hpp"

using testsupport::CaptureFixture;

namespace {

class ZoomKeyframeCommandsTest : public CaptureFixture {
protected:
    GlimraStudioViewModel& studioAt(double duration, double playhead) {
        // Settled: the start-up's pool work is done before the test ends.
        auto& vm = studio();
        // The duration is set directly and no file is loaded; the keyframe commands work from the
        // duration and the playhead alone.
        vm.setVideoDuration(duration);
        vm.setPlayheadTime(playhead);
        return vm;
    }
    static RecordedClickEvent click(double seconds) { return {QUuid::createUuid(), seconds, {0.3, 0.6}}; }
};

TEST_F(ZoomKeyframeCommandsTest, AnAddedKeyframeStartsAtThePlayheadWithinTheVideo) {
    struct Case {
        double duration, playhead, start, length;
    };
    // At 10.2 s with the playhead at 10, the start moves back to 9.7, half a second before the
    // end, and the length is the minimum of 0.8. In the second case the playhead is kept and the
    // length is the usual 2.4. Without a duration the start is 0 and the length 0.8, and a
    // playhead of -2 becomes 0.
    const Case cases[] = {{10.2, 10, 9.7, 0.8}, {60, 3, 3, 2.4}, {0, 5, 0, 0.8}, {10, -2, 0, 2.4}};
    for (const auto& c : cases) {
        auto& vm = studioAt(c.duration, c.playhead);
        vm.addZoomKeyframe({0.5, 0.5});
        ASSERT_EQ(vm.zoomKeyframes().size(), 1u);
        const ZoomKeyframe& added = vm.zoomKeyframes().front();
        EXPECT_NEAR(added.startTime, c.start, 1e-9) << c.duration << " " << c.playhead;
        EXPECT_NEAR(added.duration, c.length, 1e-9) << c.duration << " " << c.playhead;
        EXPECT_EQ(added.zoomFactor, 2.0);
        EXPECT_EQ(vm.selectedKeyframeID(), added.id);
    }
}

TEST_F(ZoomKeyframeCommandsTest, AKeyframeAddedAtAnExistingStartComesAfterIt) {
    auto& vm = studioAt(30, 4);
    vm.addZoomKeyframe({0.1, 0.1});
    vm.setPlayheadTime(1);
    vm.addZoomKeyframe({0.2, 0.2});
    vm.setPlayheadTime(4);
    vm.addZoomKeyframe({0.9, 0.9});
    const auto& keyframes = vm.zoomKeyframes();
    ASSERT_EQ(keyframes.size(), 3u);
    // The focus points serve as labels here. The list is ordered by start, so the keyframe at 1 s
    // comes first. The two at 4 s keep the order in which they were added, and the newest is the
    // selected one.
    EXPECT_EQ(keyframes[0].focusPoint, (GlimraPoint{0.2, 0.2}));
    EXPECT_EQ(keyframes[1].focusPoint, (GlimraPoint{0.1, 0.1}));
    EXPECT_EQ(keyframes[2].focusPoint, (GlimraPoint{0.9, 0.9}));
    EXPECT_EQ(vm.selectedKeyframeID(), keyframes[2].id);
}

TEST_F(ZoomKeyframeCommandsTest, AimingMovesTheSelectedFocusOrAddsOne) {
    auto& vm = studioAt(10, 2);
    // Nothing is selected yet, so the click adds a keyframe. Adding selects it, which is why the
    // next click moves its focus instead of adding another.
    vm.setFocusPointFromPreviewClick({0.4, 0.4});
    ASSERT_EQ(vm.zoomKeyframes().size(), 1u);
    EXPECT_EQ(vm.toastMessage(), "Added zoom keyframe at clicked focus");

    vm.setFocusPointFromPreviewClick({0.257, 0.5});
    ASSERT_EQ(vm.zoomKeyframes().size(), 1u);
    EXPECT_EQ(vm.zoomKeyframes().front().focusPoint, (GlimraPoint{0.257, 0.5}));
    // Percentages are cut off, not rounded: 0.257 shows as 25% and 0.999 below as 99%. The stored
    // point keeps its full value.
    EXPECT_EQ(vm.toastMessage(), "Updated zoom focus (25%, 50%)");
    vm.setLanguage(VeskLanguage::tr);
    vm.setFocusPointFromPreviewClick({0.999, 0});
    EXPECT_EQ(vm.toastMessage(), "Yakınlaştırma odağı güncellendi (%99, %0)");

    // A preview of no size: nothing to aim at.
    vm.setFocusPointFromPreviewClick({std::nan(""), 0.5});
    // The NaN click is ignored: the last valid focus stays and no keyframe is added.
    EXPECT_EQ(vm.zoomKeyframes().front().focusPoint, (GlimraPoint{0.999, 0}));
    EXPECT_EQ(vm.zoomKeyframes().size(), 1u);
}

TEST_F(ZoomKeyframeCommandsTest, AMovedKeyframeStaysInsideTheVideo) {
    auto& vm = studioAt(10, 0);
    vm.addZoomKeyframe({0.5, 0.5});
    const QUuid id = vm.zoomKeyframes().front().id;
    vm.moveZoomKeyframe(id, 100);
    // The default length is 2.4 s, so the latest start in a 10 s video is 10 - 2.4 = 7.6. A
    // negative target becomes 0.
    EXPECT_NEAR(vm.zoomKeyframes().front().startTime, 7.6, 1e-9);
    vm.moveZoomKeyframe(id, -3);
    EXPECT_EQ(vm.zoomKeyframes().front().startTime, 0);
    // An id that no keyframe has leaves the list as it was.
    vm.moveZoomKeyframe(QUuid::createUuid(), 5);
    EXPECT_EQ(vm.zoomKeyframes().front().startTime, 0);
}

TEST_F(ZoomKeyframeCommandsTest, DeletingSelectsTheFirstOfWhatRemains) {
    auto& vm = studioAt(30, 1);
    vm.addZoomKeyframe({0.5, 0.5});
    vm.setPlayheadTime(8);
    vm.addZoomKeyframe({0.5, 0.5});
    const QUuid first = vm.zoomKeyframes().front().id;
    // The keyframe added last, at 8 s, is the selected one and goes first. The selection then
    // passes to the one left, so a second delete works without selecting anything.
    vm.deleteSelectedKeyframe();
    ASSERT_EQ(vm.zoomKeyframes().size(), 1u);
    EXPECT_EQ(vm.selectedKeyframeID(), first);
    vm.deleteSelectedKeyframe();
    EXPECT_TRUE(vm.zoomKeyframes().empty());
    EXPECT_FALSE(vm.selectedKeyframeID());
    // With nothing selected, a delete does nothing.
    vm.deleteSelectedKeyframe();
    EXPECT_TRUE(vm.zoomKeyframes().empty());
}

TEST_F(ZoomKeyframeCommandsTest, RegeneratingTakesClicksAtTheMinimumSpacing) {
    auto& vm = studioAt(10, 0);
    // Without recorded clicks there is nothing to build from: an error is shown and the list stays
    // empty.
    vm.generateKeyframesFromRecordedClicks();
    EXPECT_TRUE(vm.toastIsError());
    EXPECT_TRUE(vm.zoomKeyframes().empty());

    vm.setRecordedClicks({click(1), click(2), click(3)});
    vm.generateKeyframesFromRecordedClicks();
    // The click at 2 s is too close to the one at 1 s and is skipped, while the one at 3 s is far
    // enough from the last click taken. Each keyframe starts 0.25 s before its click, hence 0.75
    // and 2.75.
    ASSERT_EQ(vm.zoomKeyframes().size(), 2u);
    EXPECT_NEAR(vm.zoomKeyframes()[0].startTime, 0.75, 1e-9);
    EXPECT_NEAR(vm.zoomKeyframes()[1].startTime, 2.75, 1e-9);
    EXPECT_EQ(vm.selectedKeyframeID(), vm.zoomKeyframes()[0].id);
    EXPECT_EQ(vm.toastMessage(), "Generated 2 Auto-Zoom keyframes");
    EXPECT_FALSE(vm.toastIsError());

    vm.setRecordedClicks({click(1)});
    vm.generateKeyframesFromRecordedClicks();
    // One keyframe takes the singular form of the message.
    EXPECT_EQ(vm.toastMessage(), "Generated 1 Auto-Zoom keyframe");
    vm.setLanguage(VeskLanguage::tr);
    vm.generateKeyframesFromRecordedClicks();
    EXPECT_EQ(vm.toastMessage(), "1 Oto-Yakınlaştırma anahtar karesi oluşturuldu");
}

} // namespace
