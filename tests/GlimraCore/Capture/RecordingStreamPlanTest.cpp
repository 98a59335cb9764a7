/*
 * Checks how a recording target, a resolution scale and lists of displays and windows become a
 * plan: which pixels to grab and what size to record them at. Regions come in as points local to
 * their display, and the grab comes out as pixels in the space shared by the displays. Targets
 * that cannot be recorded end in a GlimraError whose kind tells the reason. Displays and windows
 * are passed in as values, so no real screen is read.
 */
#include "GlimraCore/Capture/RecordingStreamPlan.hpp"

#include <gtest/gtest.h>

#include "GlimraCore/Model/GlimraError.hpp"

namespace {

// A 1512x982-point display of density 2 beside a 1920x1080 one of density 1.
const std::vector<CaptureDisplayGeometry> kDisplays{
    {7, QRect(0, 0, 3024, 1964), 2.0},
    {9, QRect(3024, 0, 1920, 1080), 1.0},
};

// Leaves the other settings at their defaults, so that only the resolution scale differs between
// cases.
RecordingConfig scaled(double r) {
    RecordingConfig config;
    config.resolutionScale = r;
    return config;
}

TEST(RecordingStreamPlan, SizesByTargetAndScale) {
    struct Case {
        const char* name;
        RecordingTarget target;
        double r;
        QRect grab;
        QSize size;
    };
    // For a display the scale counts from points: 3024 pixels at density 2 are 1512 points, so 1
    // gives 1512 and 2 gives 3024. For a region it counts from the grabbed pixels: 400 points grab
    // 800, 1 keeps 800, 0.5 gives 400, and 2 stays at 800. On the second display x is offset by
    // 3024, so a region at 1800 starts at 4824 and has 120 pixels left.
    const Case cases[] = {
        {"display at its point size", RecordingTarget::display(7), 1, {0, 0, 3024, 1964}, {1512, 982}},
        {"display at twice", RecordingTarget::display(7), 2, {0, 0, 3024, 1964}, {3024, 1964}},
        {"unknown display: the first", RecordingTarget::display(42), 1, {0, 0, 3024, 1964}, {1512, 982}},
        {"region at the display's density",
         RecordingTarget::region({0, 0, 400, 300}, 7),
         1,
         {0, 0, 800, 600},
         {800, 600}},
        {"region never below a pixel per point",
         RecordingTarget::region({0, 0, 400, 300}, 7),
         0.5,
         {0, 0, 800, 600},
         {400, 300}},
        {"region never above the display",
         RecordingTarget::region({0, 0, 400, 300}, 7),
         2,
         {0, 0, 800, 600},
         {800, 600}},
        {"odd width rounded down", RecordingTarget::region({10, 20, 201, 100}, 9), 1, {3034, 20, 200, 100}, {200, 100}},
        {"clipped to the display",
         RecordingTarget::region({1800, 1000, 400, 300}, 9),
         1,
         {4824, 1000, 120, 80},
         {120, 80}},
        {"negative size standardised",
         RecordingTarget::region({100, 100, -50, -40}, 9),
         1,
         {3074, 60, 50, 40},
         {50, 40}},
    };
    for (const auto& c : cases) {
        const auto plan = RecordingStreamPlan::make(c.target, scaled(c.r), kDisplays, {});
        EXPECT_EQ(plan.source.pixelRect, c.grab) << c.name;
        EXPECT_EQ(plan.pixelSize, c.size) << c.name;
        // The recorded area stays the full grab even when the output is smaller, as with the
        // region at 0.5.
        EXPECT_EQ(plan.recordedArea, c.grab) << c.name;
        EXPECT_FALSE(plan.source.windowID) << c.name;
    }
}

TEST(RecordingStreamPlan, FollowsAWindowAtItsDisplaysDensity) {
    platform::CaptureWindow window;
    window.id = 77;
    // The odd width shows that the grab keeps the window's 801 pixels while the output is evened
    // to 800. At scale 1 the size is not halved, although the window lies on the display of
    // density 2.
    window.pixelFrame = QRect(100, 100, 801, 600);
    window.viewable = true;
    const auto plan = RecordingStreamPlan::make(RecordingTarget::window(77), scaled(1), kDisplays, {window});
    EXPECT_EQ(plan.source.windowID, 77u);
    EXPECT_EQ(plan.source.pixelRect, window.pixelFrame);
    EXPECT_EQ(plan.pixelSize, QSize(800, 600));
}

TEST(RecordingStreamPlan, Refusals) {
    // Returns the kind of the error thrown. If the target is accepted the test is marked as
    // failed, and the kind returned after that is one that no check here expects.
    const auto kindOf = [](const RecordingTarget& target, const std::vector<CaptureDisplayGeometry>& displays,
                           std::string* detail = nullptr) {
        try {
            RecordingStreamPlan::make(target, scaled(1), displays, {});
        } catch (const GlimraError& error) {
            if (detail) *detail = error.detail();
            return error.kind();
        }
        ADD_FAILURE() << "accepted";
        return GlimraError::Kind::invalidImage;
    };
    std::string detail;
    // 31 points at density 1 are one short of the minimum; the 32 by 32 region further down is
    // accepted.
    EXPECT_EQ(kindOf(RecordingTarget::region({0, 0, 31, 200}, 9), kDisplays, &detail),
              GlimraError::Kind::captureFailed);
    EXPECT_EQ(detail, "Selected recording region is too small (minimum 32×32).");
    // The region asks for 100 points, but only 20 are left before the edge at 1920, so the minimum
    // has to be checked after clipping.
    EXPECT_EQ(kindOf(RecordingTarget::region({1900, 0, 100, 100}, 9), kDisplays), GlimraError::Kind::captureFailed);
    EXPECT_EQ(kindOf(RecordingTarget::region({5000, 5000, 100, 100}, 9), kDisplays), GlimraError::Kind::captureFailed);
    EXPECT_NO_THROW(RecordingStreamPlan::make(RecordingTarget::region({0, 0, 32, 32}, 9), scaled(1), kDisplays, {}));
    // An unknown display ID falls back to the first display; an empty list has none to offer and
    // is refused.
    EXPECT_EQ(kindOf(RecordingTarget::display(), {}), GlimraError::Kind::noDisplayAvailable);
    EXPECT_EQ(kindOf(RecordingTarget::window(5), kDisplays), GlimraError::Kind::noWindowAvailable);
}

} // namespace
