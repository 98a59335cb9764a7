/*
 * Drives the region selection model directly with presses, moves, releases and keys, without
 * opening a window, and checks the choice or text it gives back. Pointer positions count y upward
 * from the bottom of the screen, while a chosen region and the window frames count y downward from
 * the top, so many expected numbers come from flipping against the view height. Calls follow the
 * order of a real selection: configure, press or hover, drag, then release. A call that ends the
 * selection returns a choice, and one that doesn't returns nothing.
 */
#include "Glimra/Overlays/RegionSelectionModel.hpp"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using Model = RegionSelectionModel;

// A null still leaves the sampler empty, which is how a test gets a model with no screen picture.
// The scale is pixels per point and is only used together with a still.
Model::Config screen(QSizeF size, qreal scale = 1, QImage still = {}) {
    Model::Config c;
    c.viewSize = size;
    c.displayID = 7;
    c.language = VeskLanguage::en;
    if (!still.isNull()) c.sampler.emplace(still, size.height(), scale);
    return c;
}

// The fill is needed because a new QImage holds uninitialised pixels. Black also differs from the
// #FFFFFF the model reports before it has sampled anything.
QImage blankStill(QSize pixels) {
    QImage image(pixels, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::black);
    return image;
}

// Another kind of choice gives nullopt, so a comparison with an expected rectangle fails cleanly
// where std::get would throw.
std::optional<QRectF> regionOf(const Model::Choice& choice) {
    if (const auto* r = std::get_if<SmartSelectionOutcome::Region>(&choice)) return r->localRect;
    return std::nullopt;
}

// False for an empty optional too: no choice yet is not the same as a cancelled selection.
bool isCancelled(const std::optional<Model::Choice>& choice) {
    return choice && std::holds_alternative<SmartSelectionOutcome::Cancelled>(*choice);
}

CaptureWindowInfo window(std::uint32_t id, QRectF frame) { return {id, "Title", "App", frame}; }

} // namespace

TEST(RegionSelectionModel, DragGivesATopLeftRegionAndItsSizeLabel) {
    Model model(screen({1440, 900}, 2, blankStill({2880, 1800})));
    model.leftPressed({100, 700});
    model.dragged({300, 500}, false);
    // 200 points at scale 2 make 400 pixels; the drag's y runs downward, yet the size stays
    // positive.
    EXPECT_EQ(model.sizeLabel(), "200 × 200 pt  (400 × 400 px)");
    const auto choice = model.leftReleased({300, 500});
    ASSERT_TRUE(choice);
    // The upper edge was pressed at y 700 counted from the bottom, so from the top it is 900 − 700
    // = 200.
    EXPECT_EQ(regionOf(*choice), QRectF(100, 200, 200, 200));
    EXPECT_EQ(std::get<SmartSelectionOutcome::Region>(*choice).displayID, 7u);
}

TEST(RegionSelectionModel, SmallOrOutsideDragsCancelAndEdgesAreCut) {
    struct Case {
        const char* name;
        QPointF from, to;
        std::optional<QRectF> region;
    };
    // The drag is cut to the screen first and measured afterwards: −100 to 3 leaves 3 points of
    // width and cancels, although the drag itself was 103 wide. A side of 5 cancels and 6 is kept.
    // Past the top edge, y 880 to 950 is cut at 900, which leaves a height of 20 starting at 0.
    const Case cases[] = {
        {"click", {50, 50}, {50, 50}, std::nullopt},
        {"5 × 40", {50, 50}, {55, 90}, std::nullopt},
        {"6 × 6", {50, 50}, {56, 56}, QRectF(50, 844, 6, 6)},
        {"past the left edge", {-40, 100}, {60, 200}, QRectF(0, 700, 60, 100)},
        {"past the top edge", {10, 880}, {60, 950}, QRectF(10, 0, 50, 20)},
        {"past right and bottom", {1400, 30}, {1500, -10}, QRectF(1400, 870, 40, 30)},
        {"only a sliver inside", {-100, 10}, {3, 300}, std::nullopt},
    };
    for (const auto& c : cases) {
        Model model(screen({1440, 900}));
        model.leftPressed(c.from);
        // The click case sends no move at all, so release must cope with a press that never became
        // a drag.
        if (c.to != c.from) model.dragged(c.to, false);
        const auto choice = model.leftReleased(c.to);
        ASSERT_TRUE(choice) << c.name;
        if (c.region)
            EXPECT_EQ(regionOf(*choice), c.region) << c.name;
        else
            EXPECT_TRUE(isCancelled(choice)) << c.name;
    }
}

TEST(RegionSelectionModel, ShiftSquaresAndSpaceMovesTheDrag) {
    Model square(screen({800, 600}));
    square.leftPressed({0, 0});
    square.dragged({10, -30}, true);
    // With Shift the longer side wins and each direction keeps its sign: 10 across and 30 down
    // become 30 across and 30 down.
    EXPECT_EQ(square.dragCurrent(), QPointF(30, -30));

    Model moving(screen({800, 600}));
    moving.leftPressed({100, 100});
    moving.dragged({200, 150}, false);
    moving.keyPressed(Model::Key::space);
    moving.dragged({215, 155}, false);
    // The pointer went 15 right and 5 up while Space was held, so the start moves by the same
    // amount and the drag stays 100 × 50.
    EXPECT_EQ(moving.dragStart(), QPointF(115, 105));
    EXPECT_EQ(moving.dragCurrent(), QPointF(215, 155));
    moving.spaceReleased();
    moving.dragged({230, 160}, false);
    EXPECT_EQ(moving.dragStart(), QPointF(115, 105)) << "resizing again after Space";
    EXPECT_EQ(moving.dragCurrent(), QPointF(230, 160));
}

TEST(RegionSelectionModel, WindowModeHoversTheFirstListedWindowInTheScreensOwnSpace) {
    // The second screen sits right of a taller first one; windows come in the global top-left space.
    auto config = screen({1000, 800});
    // This offset separates global from view coordinates: window 1 at global x 2000 lands at 2000
    // − 1920 = 80, and its bottom edge at 800 − 100 − 200 = 500.
    config.screenOrigin = QPointF(1920, 0);
    config.mode = OverlayInitialMode::window;
    config.windows = {window(1, QRectF(2000, 100, 300, 200)), window(2, QRectF(1950, 50, 600, 400)),
                      window(3, QRectF(2900, 10, 15, 15))};
    Model model(config);
    EXPECT_EQ(model.windowRectInView(config.windows[0]), QRectF(80, 500, 300, 200));

    // In global terms this is (2070, 200), which lies inside both window 1 and window 2.
    model.pointerMoved({150, 600});
    EXPECT_EQ(model.hoveredWindow(), 0u) << "the first of two overlapping windows wins";
    EXPECT_EQ(model.windowLabel(), "App — Title  (300×200)");
    EXPECT_TRUE(model.highlightRect());

    model.pointerMoved({985, 780});
    // The hover is an index into the configured list, while the choice below carries the window's
    // id, so index 2 goes with id 3.
    EXPECT_EQ(model.hoveredWindow(), 2u);
    EXPECT_FALSE(model.highlightRect()) << "under 20 points is not highlighted";
    const auto clicked = model.leftPressed({985, 780});
    ASSERT_TRUE(clicked);
    EXPECT_EQ(std::get<SmartSelectionOutcome::Window>(*clicked).window.id, 3u) << "but still clickable";

    model.pointerMoved({900, 100});
    EXPECT_FALSE(model.leftPressed({900, 100})) << "a click on nothing does nothing";
    // No move reaches the overlay while the toolkit still counts the last
    // overlay's click as held; the click alone picks what is under it.
    const auto unhovered = model.leftPressed({150, 600});
    ASSERT_TRUE(unhovered) << "a click with no move before it";
    EXPECT_EQ(std::get<SmartSelectionOutcome::Window>(*unhovered).window.id, 1u);
    // Outside a drag, Space switches the mode, and leaving window mode must drop the hover.
    model.keyPressed(Model::Key::space);
    EXPECT_EQ(model.mode(), OverlayInitialMode::area);
    EXPECT_FALSE(model.hoveredWindow());
}

TEST(RegionSelectionModel, SamplesThePixelUnderThePointerWithEdgesClamped) {
    QImage still = blankStill({200, 100}); // a 2× screen of 100 × 50 points
    // Pointer (10, 20) reads this pixel: x is 10 × 2 = 20 and y is (50 − 20) × 2 = 60.
    still.setPixelColor(20, 60, Qt::red);
    still.setPixelColor(199, 99, QColor(1, 2, 254));
    still.setPixelColor(0, 0, QColor(0x12, 0xAB, 0xEF));
    auto config = screen({100, 50}, 2, still);
    config.mode = OverlayInitialMode::colorPicker;
    Model model(config);
    EXPECT_EQ(model.sampledHex(), "#FFFFFF") << "before the first sample";

    struct Case {
        QPointF at;
        const char* hex;
    };
    // (100, 0) scales to pixel (200, 100), one past the end on both axes, and is clamped to (199,
    // 99). The value #0102FE also checks that single digits are padded with a zero.
    const Case cases[] = {{{10, 20}, "#FF0000"}, {{100, 0}, "#0102FE"}, {{120, -5}, "#0102FE"}, {{0, 50}, "#12ABEF"}};
    for (const auto& c : cases) {
        model.pointerMoved(c.at);
        EXPECT_EQ(model.sampledHex(), c.hex) << c.at.x() << "," << c.at.y();
    }
    // The last move sampled #12ABEF, so a red result shows that the press samples at its own
    // position.
    const auto picked = model.leftPressed({10, 20});
    ASSERT_TRUE(picked);
    EXPECT_EQ(std::get<SmartSelectionOutcome::PickedColor>(*picked).hex, "#FF0000");
}

TEST(RegionSelectionModel, WithoutAStillCPicksTheLastValueAndNoLoupeShows) {
    Model model(screen({800, 600}));
    model.pointerMoved({10, 10});
    EXPECT_FALSE(model.loupeCircle());
    model.leftPressed({10, 10});
    const auto picked = model.keyPressed(Model::Key::c);
    ASSERT_TRUE(picked) << "C ends the selection also during a drag";
    EXPECT_EQ(std::get<SmartSelectionOutcome::PickedColor>(*picked).hex, "#FFFFFF");
    EXPECT_TRUE(isCancelled(model.keyPressed(Model::Key::escape)));
}

TEST(RegionSelectionModel, LoupeFlipsNearTheRightAndBottomEdges) {
    struct Case {
        QPointF pointer;
        QPointF origin;
    };
    // The loupe is 112 wide and sits 24 from the pointer. Since y counts upward, topLeft() holds
    // its lowest y: 400 − 24 − 112 = 264 below the pointer, or 150 + 24 = 174 above it.
    const Case cases[] = {
        {{400, 400}, {424, 264}}, // right of and below the pointer
        {{700, 400}, {564, 264}}, // 700 + 24 + 112 + 12 > 800: to the left
        {{400, 150}, {424, 174}}, // 150 − 136 < 46: above
    };
    for (const auto& c : cases) {
        Model model(screen({800, 600}, 1, blankStill({800, 600})));
        model.pointerMoved(c.pointer);
        ASSERT_TRUE(model.loupeCircle());
        EXPECT_EQ(model.loupeCircle()->topLeft(), c.origin) << c.pointer.x() << "," << c.pointer.y();
    }
    Model corner(screen({800, 600}, 1, blankStill({800, 600})));
    corner.pointerMoved({799, 1});
    // The pointer is over pixel (799, 599). A 19-pixel patch centred there would leave the still,
    // so it is pushed back to start at 800 − 19 = 781 and 600 − 19 = 581.
    EXPECT_EQ(corner.loupePatch(), QRect(781, 581, 19, 19)) << "the patch stays inside the still";
    EXPECT_EQ(corner.loupeLabel(), "#000000  •  799, 599");
}

TEST(RegionSelectionModel, HintFollowsTheModeUnlessOverridden) {
    auto config = screen({800, 600});
    config.language = VeskLanguage::tr;
    Model model(config);
    // The hint names the mode that Space would switch to, not the current one.
    EXPECT_NE(model.hintText().find("Boşluk: Pencere modu"), std::string::npos);
    model.keyPressed(Model::Key::space);
    EXPECT_NE(model.hintText().find("Boşluk: Alan modu"), std::string::npos);

    config.hintOverride = "Select the text to read";
    Model overridden(config);
    // Space comes first so that the override is checked after a mode change, when the usual hint
    // would have been replaced.
    overridden.keyPressed(Model::Key::space);
    EXPECT_EQ(overridden.hintText(), "Select the text to read");
}
