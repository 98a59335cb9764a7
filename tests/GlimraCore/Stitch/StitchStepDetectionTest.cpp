#include <functional>

#include <gtest/gtest.h>

#include "GlimraCore/Stitch/StitchStepDetection.hpp"

using namespace glimra::stitch;

namespace {

// A grid whose every row is one grey level.
LumaGrid rowGrid(int height, const std::function<int(int)>& level) {
    LumaGrid grid{16, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < grid.width; ++x) grid.pixels.push_back(static_cast<std::uint8_t>(level(y)));
    return grid;
}

} // namespace

TEST(StitchStepDetection, StepRangeFollowsTheShorterFrame) {
    const struct {
        int prev, curr, minStep, maxStep;
    } cases[] = {
        {1000, 1000, 40, 900},
        {100, 100, 8, 90},
        {1000, 100, 8, 90},
        {10, 10, 8, 9},
    };
    for (const auto& c : cases) {
        const StepRange range = stepRange(c.prev, c.curr);
        EXPECT_EQ(range.minStep, c.minStep) << c.prev << "/" << c.curr;
        EXPECT_EQ(range.maxStep, c.maxStep) << c.prev << "/" << c.curr;
    }
}

TEST(StitchStepDetection, HintIsTheOffsetsRoundedSizeWithinTheRange) {
    const StepRange range{40, 900};
    EXPECT_EQ(hintFromOffset(-300.4, range), 300);
    EXPECT_EQ(hintFromOffset(299.5, range), 300);
    EXPECT_EQ(hintFromOffset(0.0, range), std::nullopt);
    EXPECT_EQ(hintFromOffset(900.6, range), std::nullopt);
    EXPECT_EQ(hintFromOffset(std::nullopt, range), std::nullopt);
}

// The previous frame's rows are a ramp of half a level per row; the current
// frame is that ramp from row 60 on, `bias` levels darker. So step s scores
// |(s - 60) / 2 + bias|: the hint 60 scores `bias`, its best neighbour 56
// scores bias - 2, and the whole range holds a perfect match at 60 - 2 × bias.
// A bias of -1 stands for a white frame that matches nowhere.
TEST(StitchStepDetection, HintIsRefinedKeptOrOverruledByItsScores) {
    const LumaGrid prev = rowGrid(240, [](int y) { return y / 2; });
    const StepRange range = stepRange(240, 240);
    const struct {
        const char* name;
        int bias;
        std::optional<int> hint;
        int expected;
    } cases[] = {
        {"refined step scores 17: it wins", 19, 60, 56},
        {"refined 19, hint 21: the hint stays", 21, 60, 60},
        {"refined 21, hint 23: the search finds the match", 23, 60, 14},
        {"no hint: the search finds the match", 21, std::nullopt, 18},
        {"nothing matches: the hint", -1, 60, 60},
        {"nothing matches and no hint: 65 % of the height", -1, std::nullopt, 156},
    };
    for (const auto& c : cases) {
        const LumaGrid curr = rowGrid(240, [&](int y) { return c.bias < 0 ? 255 : (60 + y) / 2 - c.bias; });
        EXPECT_EQ(chooseVerticalStep(prev, curr, c.hint, range), c.expected) << c.name;
    }
}

TEST(StitchStepDetection, TooLittleOverlapNeverScores) {
    const LumaGrid grid = rowGrid(100, [](int) { return 50; });
    EXPECT_EQ(overlapError(grid, grid, 93), invalidScore()); // 7 rows overlap
    EXPECT_EQ(overlapError(grid, grid, 92), 0.0);
    EXPECT_EQ(searchBestVerticalStep(grid, grid, 20, 20), std::nullopt);
}
