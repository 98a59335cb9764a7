// The stitch preview's shown and held sizes: at most 760 points wide, held in
// no more pixels than the screen shows nor than the result has.

#include <gtest/gtest.h>

#include "Glimra/Stitch/StitchPreviewSize.hpp"

namespace {

TEST(StitchPreviewSize, HoldsNoMorePixelsThanTheScreenShowsOrTheResultHas) {
    struct Case {
        QSize result;
        double ratio;
        QSize points;
        QSize pixels;
    };
    const Case cases[] = {
        // A tall result at ratio 2: shown 760 points wide, held as it is (1520 would scale it up).
        {{1440, 50000}, 2.0, {760, 26389}, {1440, 50000}},
        {{1440, 50000}, 1.0, {760, 26389}, {760, 26389}},
        {{3000, 1000}, 2.0, {760, 253}, {1520, 507}},
        {{3000, 1000}, 1.5, {760, 253}, {1140, 380}},
        // Narrower than the pane: shown at its width, never held larger.
        {{500, 300}, 2.0, {500, 300}, {500, 300}},
        {{500, 300}, 1.0, {500, 300}, {500, 300}},
        {{760, 40}, 1.0, {760, 40}, {760, 40}},
        // A sliver keeps a pixel.
        {{76000, 10}, 1.0, {760, 1}, {760, 1}},
        {{}, 2.0, {}, {}},
    };
    for (const Case& c : cases) {
        const auto size = glimra::stitch::previewSize(c.result, c.ratio);
        EXPECT_EQ(size.points, c.points) << c.result.width() << "x" << c.result.height() << " at " << c.ratio;
        EXPECT_EQ(size.pixels, c.pixels) << c.result.width() << "x" << c.result.height() << " at " << c.ratio;
    }
}

} // namespace
