/*
 * Drives CaptureCanvasModel with keys, presses and pointer moves, without a window or a painter.
 * Keys and presses may hand back a Request, which the model leaves to its caller to carry out;
 * moves, drags and releases answer with a bool. A drag runs in a fixed order: leftPressed chooses
 * the action from the point hit, dragged changes the selection by it, and leftReleased ends it.
 * Selection and pointer have y pointing up, while window frames are global and count from the top
 * left.
 */
#include "Glimra/Overlays/CaptureCanvasModel.hpp"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using Model = CaptureCanvasModel;
using Kind = Model::DragAction::Kind;

// The expected numbers below rest on this 1440 × 900 view. Tests that need a lock, a still or
// windows change the Config before it is moved into a model.
Model::Config screen(QuickCaptureTool tool, QRectF selection, QSizeF size = {1440, 900}) {
    Model::Config c;
    c.viewSize = size;
    c.tool = tool;
    c.selection = selection;
    c.language = VeskLanguage::en;
    return c;
}

// False both for no request and for a request of another kind, so one check covers the two.
template <typename R> bool is(const std::optional<Model::Request>& request) {
    return request && std::holds_alternative<R>(*request);
}

std::optional<QuickCaptureTool> switchedTo(const std::optional<Model::Request>& request) {
    if (!is<Model::SwitchTool>(request)) return std::nullopt;
    return std::get<Model::SwitchTool>(*request).tool;
}

} // namespace

TEST(CaptureCanvasModel, KeyTable) {
    Model area(screen(QuickCaptureTool::captureArea, {100, 100, 200, 100}));
    EXPECT_TRUE(is<Model::TriggerPrimary>(area.keyPressed(Qt::Key_Return, {})));
    EXPECT_TRUE(is<Model::TriggerPrimary>(area.keyPressed(Qt::Key_Enter, Qt::KeypadModifier)));
    EXPECT_TRUE(is<Model::ToggleOutput>(area.keyPressed(Qt::Key_Tab, {})));
    // Shift does not keep Escape from cancelling.
    EXPECT_TRUE(is<Model::Cancel>(area.keyPressed(Qt::Key_Escape, Qt::ShiftModifier)));
    EXPECT_EQ(switchedTo(area.keyPressed(Qt::Key_Space, {})), QuickCaptureTool::captureWindow);
    // The digits 1 to 8 stand for tools, and 1 asks for a switch even though that tool is already
    // in use. 0 and 9 lie outside the range and give no request.
    EXPECT_EQ(switchedTo(area.keyPressed(Qt::Key_1, {})), QuickCaptureTool::captureArea);
    EXPECT_EQ(switchedTo(area.keyPressed(Qt::Key_6, {})), QuickCaptureTool::quickOCR);
    EXPECT_EQ(switchedTo(area.keyPressed(Qt::Key_8, {})), QuickCaptureTool::colorPicker);
    for (const int ignored : {int(Qt::Key_0), int(Qt::Key_9), int(Qt::Key_X)})
        EXPECT_EQ(area.keyPressed(ignored, {}), std::nullopt) << ignored;

    Model window(screen(QuickCaptureTool::captureWindow, {}));
    // Space goes back and forth: from area to window above, from window to area here.
    EXPECT_EQ(switchedTo(window.keyPressed(Qt::Key_Space, {})), QuickCaptureTool::captureArea);
}

TEST(CaptureCanvasModel, ArrowsNudgeInsideTheScreen) {
    Model model(screen(QuickCaptureTool::captureArea, {5, 100, 200, 100}));
    // An arrow moves by 1, with Shift by 10. From x 5 that would be −5, so the selection stops at
    // 0 and keeps its size.
    model.keyPressed(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(model.selection(), QRectF(0, 100, 200, 100));
    model.keyPressed(Qt::Key_Up, Qt::ShiftModifier);
    model.keyPressed(Qt::Key_Right, {});
    EXPECT_EQ(model.selection(), QRectF(1, 110, 200, 100));
    // The origin can reach 1440 − 200 = 1240 and 900 − 100 = 800, so a nudge too far ends in the
    // corner.
    model.nudgeSelection(5000, 5000);
    EXPECT_EQ(model.selection(), QRectF(1240, 800, 200, 100));

    // With the window tool the arrows leave the selection alone.
    Model window(screen(QuickCaptureTool::captureWindow, {5, 100, 200, 100}));
    window.keyPressed(Qt::Key_Left, {});
    EXPECT_EQ(window.selection(), QRectF(5, 100, 200, 100));
}

TEST(CaptureCanvasModel, PickingByKeySamplesUnderThePointerOnlyWhenKnown) {
    QImage still(1440, 900, QImage::Format_RGB32);
    still.fill(QColor(0x12, 0x34, 0x56));
    auto config = screen(QuickCaptureTool::captureArea, {100, 100, 200, 100});
    config.sampler.emplace(still, 900, 1);
    Model model(std::move(config));
    // The pointer has not moved yet, so there is no place to sample and the pick answers white
    // instead of the still's colour.
    const auto before = model.keyPressed(Qt::Key_C, {});
    ASSERT_TRUE(is<Model::PickColor>(before));
    EXPECT_EQ(std::get<Model::PickColor>(*before).hex, "#FFFFFF");
    model.pointerMoved({10, 10}, false);
    const auto after = model.keyPressed(Qt::Key_C, Qt::ShiftModifier);
    EXPECT_EQ(std::get<Model::PickColor>(*after).hex, "#123456");

    // Without a still a click also yields white, so the caller gets a PickColor request in either
    // case.
    Model noStill(screen(QuickCaptureTool::colorPicker, {}));
    const auto click = noStill.leftPressed({10, 10}, 1);
    ASSERT_TRUE(is<Model::PickColor>(click));
    EXPECT_EQ(std::get<Model::PickColor>(*click).hex, "#FFFFFF");
}

TEST(CaptureCanvasModel, HitZonesReachElevenPointsBothWays) {
    // The selection spans x 100…400 and y 100…300, so the top edge is at 300.
    Model model(screen(QuickCaptureTool::captureArea, {100, 100, 300, 200}));
    struct Case {
        QPointF press;
        Kind kind;
    };
    // An edge is caught from 11 outside to 11 inside: 89 and 111 hit the left edge, 88.5 misses
    // it. Near two edges at once the corner wins. (89, 320) is close enough to the left edge but
    // 20 above the top, so it starts a new rectangle.
    const Case cases[] = {
        {{89, 200}, Kind::resizeLeft},        {{88.5, 200}, Kind::drawNew},       {{111, 200}, Kind::resizeLeft},
        {{411, 200}, Kind::resizeRight},      {{250, 311}, Kind::resizeTop},      {{250, 89}, Kind::resizeBottom},
        {{95, 305}, Kind::resizeTopLeft},     {{405, 305}, Kind::resizeTopRight}, {{95, 95}, Kind::resizeBottomLeft},
        {{405, 95}, Kind::resizeBottomRight}, {{250, 200}, Kind::move},           {{89, 320}, Kind::drawNew},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model.hitTestSelection(c.press).kind, c.kind) << c.press.x() << "," << c.press.y();
    // For a move, the point is the press relative to the selection's origin: 250 − 100 and 200 −
    // 100. It keeps the grabbed spot under the pointer.
    EXPECT_EQ(model.hitTestSelection({250, 200}).point, QPointF(150, 100));
    EXPECT_EQ(model.cursorFor({250, 200}), Qt::OpenHandCursor);
    EXPECT_EQ(model.cursorFor({250, 311}), Qt::SizeVerCursor);
    EXPECT_EQ(model.cursorFor({95, 95}), Qt::CrossCursor);
}

TEST(CaptureCanvasModel, DragsResizeMoveAndDraw) {
    struct Case {
        const char* name;
        CaptureAspectPreset lock;
        QPointF press, to;
        // Shift asks for a square and overrides the lock: with 16:9 set, a drag of 100 by 100
        // stays 100 × 100. The square is cut at the screen edge, so 300 wide from y 800 leaves a
        // height of 100.
        bool shift;
        QRectF result;
    };
    // Resizing keeps the opposite edge still and at least 24 of size: the left edge stops at 400 −
    // 24 = 376, the bottom edge at 300 − 24 = 276. The move is limited to x 1440 − 300 = 1140 and
    // y 0.
    const QRectF start(100, 100, 300, 200);
    // With a lock, the width of the drag sets the height: 300 × 9 / 16 = 168.75, whatever the
    // pointer's y. Drawing downwards keeps the pressed corner on top, so y is 800 − 168.75 =
    // 631.25.
    const Case cases[] = {
        {"left edge past the right stops 24 short",
         CaptureAspectPreset::free,
         {100, 200},
         {600, 200},
         false,
         {376, 100, 24, 200}},
        {"bottom edge past the top", CaptureAspectPreset::free, {250, 100}, {250, 700}, false, {100, 276, 300, 24}},
        {"top-right corner grows", CaptureAspectPreset::free, {400, 300}, {500, 350}, false, {100, 100, 400, 250}},
        {"bottom-right corner inward", CaptureAspectPreset::free, {400, 100}, {300, 50}, false, {100, 50, 200, 250}},
        {"move against the edge stays inside",
         CaptureAspectPreset::free,
         {250, 200},
         {5000, -40},
         false,
         {1140, 0, 300, 200}},
        {"free new rectangle", CaptureAspectPreset::free, {600, 600}, {500, 650}, false, {500, 600, 100, 50}},
        {"16:9", CaptureAspectPreset::ratio16x9, {600, 600}, {900, 650}, false, {600, 600, 300, 168.75}},
        {"16:9 up-left", CaptureAspectPreset::ratio16x9, {900, 800}, {600, 750}, false, {600, 631.25, 300, 168.75}},
        {"Shift squares, clipped",
         CaptureAspectPreset::ratio16x9,
         {1300, 800},
         {1400, 700},
         true,
         {1300, 700, 100, 100}},
        {"Shift clipped by the top", CaptureAspectPreset::free, {1000, 800}, {1300, 850}, true, {1000, 800, 300, 100}},
        {"pointer clamped into the screen",
         CaptureAspectPreset::free,
         {600, 600},
         {-50, 1000},
         false,
         {0, 600, 600, 300}},
    };
    for (const auto& c : cases) {
        auto config = screen(QuickCaptureTool::captureArea, start);
        config.aspectLock = c.lock;
        Model model(std::move(config));
        // The press has to come first: its position and the starting selection decide whether the
        // drag resizes, moves or draws.
        model.leftPressed(c.press, 1);
        EXPECT_TRUE(model.dragged(c.to, c.shift)) << c.name;
        EXPECT_EQ(model.selection(), c.result) << c.name;
    }
}

TEST(CaptureCanvasModel, PresetDrawingFromTheSpecifiedCorner) {
    // (100,100) to (400,150): 300 × 168.75 with 16:9, a clipped square with Shift.
    for (const bool shift : {false, true}) {
        // The view is 350 high, so a 300 square from y 100 is cut to 250, while the 16:9 height of
        // 168.75 fits. The old selection lies away from the press, which therefore draws a new
        // one.
        auto config = screen(QuickCaptureTool::captureArea, {700, 500, 100, 100}, {1440, 350});
        config.aspectLock = CaptureAspectPreset::ratio16x9;
        Model model(std::move(config));
        model.leftPressed({100, 100}, 1);
        model.dragged({400, 150}, shift);
        EXPECT_EQ(model.selection(), shift ? QRectF(100, 100, 300, 250) : QRectF(100, 100, 300, 168.75)) << shift;
    }
}

TEST(CaptureCanvasModel, ClickFallbackAndReleaseEndTheDrag) {
    struct Case {
        QPointF click;
        QRectF result;
    };
    // A plain click gives 360 × 240 centred on it: 700 − 180 = 520 and 500 − 120 = 380. Near the
    // edges x stays within 16…1080 and y within 100…660.
    const Case cases[] = {
        {{700, 500}, {520, 380, 360, 240}},
        {{5, 5}, {16, 100, 360, 240}},
        {{1435, 895}, {1080, 660, 360, 240}},
    };
    for (const auto& c : cases) {
        Model model(screen(QuickCaptureTool::captureArea, {100, 100, 200, 100}));
        model.leftPressed(c.click, 1);
        // The press alone already replaces the old selection with an empty one at that point.
        EXPECT_EQ(model.selection(), QRectF(c.click, QSizeF(0, 0)));
        // True means that the release changed the selection. A rectangle drawn large enough and a
        // finished move both answer false below.
        EXPECT_TRUE(model.leftReleased(c.click));
        EXPECT_EQ(model.selection(), c.result) << c.click.x();
        EXPECT_EQ(model.dragAction().kind, Kind::none);
    }
    // A drawn rectangle of 16 × 16 stays; a move never falls back.
    Model model(screen(QuickCaptureTool::captureArea, {100, 100, 200, 100}));
    model.leftPressed({600, 600}, 1);
    model.dragged({616, 616}, false);
    EXPECT_FALSE(model.leftReleased({616, 616}));
    EXPECT_EQ(model.selection(), QRectF(600, 600, 16, 16));
    // A press in the middle is a move, so a click there keeps the selection instead of replacing
    // it.
    Model moved(screen(QuickCaptureTool::captureArea, {100, 100, 300, 200}));
    moved.leftPressed({250, 200}, 1);
    EXPECT_EQ(moved.dragAction().kind, Kind::move);
    EXPECT_FALSE(moved.leftReleased({250, 200}));
    EXPECT_EQ(moved.dragAction().kind, Kind::none);
}

TEST(CaptureCanvasModel, PressesByTool) {
    Model area(screen(QuickCaptureTool::captureArea, {100, 100, 300, 200}));
    // A double click inside the selection triggers the capture instead of starting a move.
    EXPECT_TRUE(is<Model::TriggerPrimary>(area.leftPressed({250, 200}, 2)));
    EXPECT_EQ(area.leftPressed({800, 800}, 2), std::nullopt); // outside: a new rectangle
    EXPECT_EQ(area.dragAction().kind, Kind::drawNew);

    Model full(screen(QuickCaptureTool::recordFullScreen, {}));
    EXPECT_TRUE(is<Model::TriggerPrimary>(full.leftPressed({1, 1}, 1)));
    // The press has triggered the recording without starting a drag, so a later move has nothing
    // to act on.
    EXPECT_FALSE(full.dragged({50, 50}, false));

    // Window frames are global top-left; this screen starts at (1440, 0).
    auto config = screen(QuickCaptureTool::captureWindow, {});
    config.screenOrigin = {1440, 0};
    // The first window that contains the pointer wins, so the list runs from front to back. On
    // this screen the front one covers x 1540 − 1440 = 100 up to 300 and, with y up, 700 to 800.
    config.windows = {{1, "Front", "App", {1540, 100, 200, 100}}, {2, "Back", "App", {1440, 0, 1440, 900}}};
    Model window(std::move(config));
    EXPECT_TRUE(window.pointerMoved({150, 750}, false));
    ASSERT_TRUE(window.hoveredWindow());
    EXPECT_EQ(window.hoveredWindow()->id, 1u);
    window.pointerMoved({300, 750}, false); // the front window's right edge is exclusive
    EXPECT_EQ(window.hoveredWindow()->id, 2u);
    const auto picked = window.leftPressed({100, 700}, 1); // left and bottom edges count
    ASSERT_TRUE(is<Model::SelectWindow>(picked));
    EXPECT_EQ(std::get<Model::SelectWindow>(*picked).window.id, 1u);
    // Above the screen there is no window: the press picks nothing and clears the hover left by
    // the press before.
    EXPECT_EQ(window.leftPressed({100, 2000}, 1), std::nullopt);
    EXPECT_FALSE(window.hoveredWindow());

    window.pointerMoved({150, 750}, false);
    window.setTool(QuickCaptureTool::captureArea);
    EXPECT_FALSE(window.hoveredWindow());
    // Coming back to the window tool finds the window again from the remembered pointer, without a
    // new move.
    window.setTool(QuickCaptureTool::captureWindow);
    EXPECT_EQ(window.hoveredWindow()->id, 1u);
}

TEST(CaptureCanvasModel, RulerRepaintsFollowAlt) {
    Model area(screen(QuickCaptureTool::captureArea, {100, 100, 300, 200}));
    // The result says whether a repaint is needed. Without Alt no ruler follows the pointer in
    // this tool, so a move changes nothing on the canvas.
    EXPECT_FALSE(area.pointerMoved({10, 10}, false));
    EXPECT_TRUE(area.pointerMoved({12, 10}, true));
    // The move before has already stored Alt as held, so hearing it again is no change.
    EXPECT_FALSE(area.altChanged(true));
    EXPECT_TRUE(area.altChanged(false));
    EXPECT_FALSE(area.rulerHeld());
}

TEST(CaptureCanvasModel, AspectPresetRefitsWithinTheMargins) {
    struct Case {
        const char* name;
        QuickCaptureTool tool;
        QRectF selection;
        CaptureAspectPreset preset;
        QRectF result;
        QSizeF size = {1440, 900};
    };
    // The centre and the width are kept where they fit: 400 × 400 around (720, 450) starts at
    // (520, 250). A width under 120 is raised to 120, and 120 × 9 / 16 = 67.5 becomes 68.
    const Case cases[] = {
        {"1:1 of 400 × 200",
         QuickCaptureTool::captureArea,
         {520, 350, 400, 200},
         CaptureAspectPreset::ratio1x1,
         {520, 250, 400, 400}},
        {"16:9 of a tiny one",
         QuickCaptureTool::recordArea,
         {700, 400, 40, 40},
         CaptureAspectPreset::ratio16x9,
         {660, 386, 120, 68}},
        {"9:16 limited by the height",
         QuickCaptureTool::captureArea,
         {100, 100, 900, 700},
         CaptureAspectPreset::ratio9x16,
         {336, 92, 428, 760}},
        {"16:9 limited by the height, kept below the top",
         QuickCaptureTool::captureArea,
         {0, 800, 1440, 100},
         CaptureAspectPreset::ratio16x9,
         {45, 92, 1351, 760}},
        {"16:9 limited by the width, kept above the dock",
         QuickCaptureTool::captureArea,
         {0, 0, 800, 100},
         CaptureAspectPreset::ratio16x9,
         {16, 92, 768, 432},
         {800, 1600}},
        {"free keeps it", QuickCaptureTool::captureArea, {1, 2, 3, 4}, CaptureAspectPreset::free, {1, 2, 3, 4}},
        {"window tool keeps it",
         QuickCaptureTool::captureWindow,
         {1, 2, 3, 4},
         CaptureAspectPreset::ratio1x1,
         {1, 2, 3, 4}},
    };
    // The limits are 16 at each side, 92 at the bottom and a height of 760 in this view. For 9:16
    // a width of 900 would need a height of 1600, so 760 decides and the width becomes 427.5,
    // rounded to 428. In the 800 wide view the width is limited to 768.
    for (const auto& c : cases) {
        Model model(screen(c.tool, c.selection, c.size));
        model.setAspectPreset(c.preset);
        EXPECT_EQ(model.aspectPreset(), c.preset) << c.name;
        EXPECT_EQ(model.selection(), c.result) << c.name;
    }
}

TEST(CaptureCanvasModel, StartingLockDoesNotRefitTheFirstSelection) {
    auto config = screen(QuickCaptureTool::captureArea, {100, 100, 300, 200});
    // A lock given in the Config is kept for later drawing. It is setAspectPreset that refits, so
    // the selection handed in stays as it was.
    config.aspectLock = CaptureAspectPreset::ratio1x1;
    Model model(std::move(config));
    EXPECT_EQ(model.selection(), QRectF(100, 100, 300, 200));
    EXPECT_EQ(model.aspectPreset(), CaptureAspectPreset::ratio1x1);
}
