/*
 * Checks the zoom maths from the bottom up: the normalised spring step, the envelope that drives
 * one keyframe with it, the camera transform that blends envelopes, and the keyframes made from
 * recorded clicks. Several expected values are computed by calling the lower function, so the
 * envelope tests lean on springStep and the blend test leans on keyframeEnvelope; the literal
 * numbers in the earlier tests anchor them. The tests share no state, just the small builders
 * below.
 */
#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "GlimraCore/Video/SpringEasingEngine.hpp"

namespace se = glimra::video;

namespace {

RecordedClickEvent click(double t, GlimraPoint p = {0.5, 0.5}) { return {QUuid::createUuid(), t, p}; }

// Holds the same duration, spring and eases that the generator test expects, so the envelope
// numbers here apply to generated keyframes too. With a start of 1.0 the ease-in ends at 1.45, the
// ease-out begins at 2.9 and the keyframe ends at 3.4.
ZoomKeyframe generated(double start, GlimraPoint focus = {0.5, 0.5}, double zoom = 2) {
    return {QUuid::createUuid(), start, 2.4, focus, zoom, 180, 0.88, 0.45, 0.5};
}

double peakOf(double stiffness, double damping) {
    double peak = 0;
    // Both ends are sampled, and the step at 1 is exactly 1, so a result above 1 means a real
    // overshoot between them.
    for (int i = 0; i <= 20000; ++i) peak = std::max(peak, se::springStep(i / 20000.0, stiffness, damping));
    return peak;
}

} // namespace

TEST(SpringStep, IsNormalisedAndOvershootsOnlyWhenUnderdamped) {
    EXPECT_EQ(se::springStep(0, 180, 0.88), 0);
    EXPECT_EQ(se::springStep(-1, 180, 0.88), 0);
    EXPECT_EQ(se::springStep(1, 180, 0.88), 1);
    EXPECT_EQ(se::springStep(7, 180, 0.88), 1);
    // The generated keyframes' spring barely overshoots; the softest allowed one by a fifth.
    EXPECT_NEAR(peakOf(180, 0.88), 1.0006, 0.0003);
    EXPECT_NEAR(peakOf(180, 0.45), 1.21, 0.01);
    // Damping outside 0.45...1.5 is clamped, critically and overdamped never overshoot.
    EXPECT_DOUBLE_EQ(peakOf(180, 0.1), peakOf(180, 0.45));
    EXPECT_LE(peakOf(180, 1.0), 1.0);
    EXPECT_LE(peakOf(180, 1.4), 1.0);
    // Monotonic for the critical branch.
    double last = 0;
    // Starting from 0, each of the 100 samples must be at least the one before, so a dip as small
    // as a rounding step fails.
    for (int i = 1; i <= 100; ++i) {
        const double v = se::springStep(i / 100.0, 300, 1.0);
        EXPECT_GE(v, last) << i;
        last = v;
    }
}

TEST(KeyframeEnvelope, FollowsEaseInHoldAndEaseOut) {
    const ZoomKeyframe k = generated(1.0);
    struct Case {
        double t;
        double expected;
        double tolerance;
    };
    // A tolerance of 0 demands the exact value: the envelope has to be 0 at both ends and 1 on the
    // hold, not merely close. At 1.225 the ease-in is at 0.225 / 0.45 = 0.5 of its way.
    const Case cases[] = {
        {1.0, 0, 0},                                      // exactly at the start
        {3.4, 0, 0},                                      // exactly at the end
        {0.5, 0, 0},  {4.0, 0, 0}, {1.225, 0.934, 0.002}, // halfway through the ease-in
        {1.45, 1, 0}, {2.0, 1, 0}, {2.9, 1, 0},           // hold, both bounds included
    };
    for (const auto& c : cases) EXPECT_NEAR(se::keyframeEnvelope(c.t, k), c.expected, c.tolerance) << c.t;
    EXPECT_GT(se::keyframeEnvelope(1.0001, k), 0);
    // Ease-out falls towards 0 without going below it.
    const double mid = se::keyframeEnvelope(3.15, k);
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 1);
    EXPECT_GE(se::keyframeEnvelope(3.3999, k), 0);
}

TEST(KeyframeEnvelope, ScalesEasesOfAShortKeyframeAndNeverDampsTheZoomOutBelowNearCritical) {
    // Duration 0.5 with eases 0.45 + 0.5: both scaled by 0.5 / 0.95, no hold.
    const ZoomKeyframe shortOne{QUuid::createUuid(), 0, 0.5, {0.5, 0.5}, 2, 180, 0.88, 0.45, 0.5};
    // About 0.237, which leaves about 0.263 for the ease-out; together they fill the 0.5 exactly.
    const double easeIn = 0.45 * 0.5 / 0.95;
    EXPECT_DOUBLE_EQ(se::keyframeEnvelope(easeIn / 2, shortOne), se::springStep(0.5, 180, 0.88));
    EXPECT_EQ(se::keyframeEnvelope(easeIn, shortOne), 1);
    // With no hold, the fall starts straight after the peak.
    EXPECT_LT(se::keyframeEnvelope(easeIn + 0.01, shortOne), 1);

    const ZoomKeyframe bouncy{QUuid::createUuid(), 0, 3, {0.5, 0.5}, 2, 180, 0.45, 0.5, 0.5};
    // The ease-out runs from 2.5 to 3, so 2.75 is its middle. The keyframe's damping of 0.45 gives
    // way to 0.98 there, which keeps the way back from swinging below zoom 1.
    EXPECT_DOUBLE_EQ(se::keyframeEnvelope(2.75, bouncy), 1 - se::springStep(0.5, 180, 0.98));
}

TEST(CameraTransform, WorkedNumbersAndDegenerateInputs) {
    // Hold of zoom 2 on (0.9, 0.1) over 1920x1080: the viewport is pushed back inside the frame.
    const ZoomKeyframe corner{QUuid::createUuid(), 0, 3, {0.9, 0.1}, 2, 180, 0.88, 0.45, 0.5};
    // At zoom 2 the viewport is 960x540. Centred on (1728, 108) it would start at (1248, -162), so
    // it is moved to (960, 0). The focus point keeps its unclamped value, and the crop rectangle
    // counts y from the bottom: 1080 - 540 = 540.
    const CameraTransform held = se::evaluateCameraTransform(1.5, {corner}, 1920, 1080);
    EXPECT_EQ(held.zoomFactor, 2);
    EXPECT_NEAR(held.focusPoint.x, 0.9, 1e-12);
    EXPECT_NEAR(held.focusPoint.y, 0.1, 1e-12);
    EXPECT_EQ(held.viewportRect, (GlimraRect{960, 0, 960, 540}));
    EXPECT_EQ(held.ciCropRect, (GlimraRect{960, 540, 960, 540}));

    // Halfway through the ease-in the envelope is about 0.934, so the zoom is 1 + (2 - 1) * 0.934.
    const CameraTransform easing = se::evaluateCameraTransform(0.225, {generated(0)}, 1920, 1080);
    EXPECT_NEAR(easing.zoomFactor, 1.934, 0.002);

    // Time 1 lies in the hold, yet a frame without size gives zoom 1 and empty rectangles.
    EXPECT_EQ(se::evaluateCameraTransform(1, {corner}, 0, 0), CameraTransform(1, {0.5, 0.5}, {}, {}));
    EXPECT_EQ(se::evaluateCameraTransform(1, {}, 640, 480), CameraTransform::identity(640, 480));
    EXPECT_EQ(se::evaluateCameraTransform(9, {corner}, 640, 480), CameraTransform::identity(640, 480));
}

TEST(CameraTransform, BlendsOverlapsIndependentlyOfOrderAndStaysInsideTheFrame) {
    const ZoomKeyframe a = generated(0, {0.2, 0.3}, 2);
    const ZoomKeyframe b = generated(1.8, {0.8, 0.6}, 3);
    const double t = 2.1; // a eases out while b eases in
    const CameraTransform ab = se::evaluateCameraTransform(t, {a, b}, 1280, 720);
    const CameraTransform ba = se::evaluateCameraTransform(t, {b, a}, 1280, 720);
    // A tolerance is needed because adding the weights in another order may round differently.
    EXPECT_NEAR(ab.zoomFactor, ba.zoomFactor, 1e-12);
    EXPECT_NEAR(ab.focusPoint.x, ba.focusPoint.x, 1e-12);
    const double wa = se::keyframeEnvelope(t, a), wb = se::keyframeEnvelope(t, b);
    // The formula below divides by the sum of the weights, and the test means nothing unless both
    // keyframes are active.
    ASSERT_GT(wa, 0);
    ASSERT_GT(wb, 0);
    // Zoom and focus are weighted averages, then mixed with the resting camera by the capped sum.
    // Weights of 0.25 each give an average zoom of 2.5 and s = 0.5, hence 1.75; weights of 0.5
    // each give the full 2.5.
    const double s = std::min(wa + wb, 1.0);
    EXPECT_NEAR(ab.zoomFactor, 1 + ((2 * wa + 3 * wb) / (wa + wb) - 1) * s, 1e-12);
    EXPECT_NEAR(ab.focusPoint.x, 0.5 + ((0.2 * wa + 0.8 * wb) / (wa + wb) - 0.5) * s, 1e-12);

    // Bouncy, strong zooms on every corner: zoom capped, viewport always inside.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> when(0, 4);
    const GlimraPoint corners[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& c : corners) {
        // The damping of 0.45 overshoots, and the keyframe is passed twice so that its weights add
        // up. The zoom may rise past the keyframe's 4, but not past 4.25.
        const ZoomKeyframe k{QUuid::createUuid(), 0, 4, c, 4, 600, 0.45, 0.6, 0.6};
        for (int i = 0; i < 200; ++i) {
            const CameraTransform r = se::evaluateCameraTransform(when(random), {k, k}, 1000, 500);
            EXPECT_LE(r.zoomFactor, 4.25);
            EXPECT_GE(r.viewportRect.x, 0);
            EXPECT_GE(r.viewportRect.y, 0);
            EXPECT_LE(r.viewportRect.maxX(), 1000 + 1e-9);
            EXPECT_LE(r.viewportRect.maxY(), 500 + 1e-9);
            EXPECT_NEAR(r.ciCropRect.y, 500 - r.viewportRect.maxY(), 1e-9);
        }
    }
}

TEST(GenerateKeyframes, AcceptsClicksByDistanceFromTheLastAcceptedOne) {
    struct Case {
        std::vector<double> times;
        std::vector<double> starts;
    };
    // A start is the click time less 0.25, but not below 0: 2.0 gives 1.75 and 0.1 gives 0. With
    // 1.8 as the distance, 1.0 after an accepted click is too close, while 1.9 is far enough.
    const Case cases[] = {
        {{}, {}},
        {{0.1}, {0}},
        {{0, 1.0, 2.0}, {0, 1.75}}, // 2.0 counts from the click at 0, not the dropped one
        {{1.0, 2.9}, {0.75, 2.65}},
        {{2.0, 0, 1.0}, {0, 1.75}}, // input order does not matter
    };
    for (const auto& c : cases) {
        std::vector<RecordedClickEvent> clicks;
        for (double t : c.times) clicks.push_back(click(t));
        const auto keyframes = se::generateKeyframes(clicks, 2, 2.4, 1.8);
        // Stops the test on a wrong count, since the loop below indexes both lists.
        ASSERT_EQ(keyframes.size(), c.starts.size()) << c.times.size();
        for (std::size_t i = 0; i < keyframes.size(); ++i) {
            EXPECT_NEAR(keyframes[i].startTime, c.starts[i], 1e-12);
            EXPECT_EQ(keyframes[i].duration, 2.4);
            EXPECT_EQ(keyframes[i].zoomFactor, 2);
            EXPECT_EQ(keyframes[i].springStiffness, 180);
            EXPECT_EQ(keyframes[i].dampingRatio, 0.88);
            EXPECT_EQ(keyframes[i].easeInDuration, 0.45);
            EXPECT_EQ(keyframes[i].easeOutDuration, 0.5);
        }
    }
}

TEST(GenerateKeyframes, KeepsTheFirstOfEqualTimesAndClampsDefaults) {
    // Equal times are at distance 0, so one click goes; the focus point shows that input order
    // decides which.
    const auto same = se::generateKeyframes({click(1, {0.1, 0.2}), click(1, {0.7, 0.8})}, 2, 2.4, 1.8);
    ASSERT_EQ(same.size(), 1u);
    EXPECT_EQ(same[0].focusPoint, (GlimraPoint{0.1, 0.2}));

    // The clicks are 6 apart, so both stay. Zoom 5 comes down to 4 and duration 0.1 goes up to
    // 0.2.
    const auto clamped = se::generateKeyframes({click(3), click(9)}, 5, 0.1, 1.8);
    ASSERT_EQ(clamped.size(), 2u);
    EXPECT_EQ(clamped[0].zoomFactor, 4);
    EXPECT_EQ(clamped[0].duration, 0.2);
    EXPECT_NE(clamped[0].id, clamped[1].id);
}
