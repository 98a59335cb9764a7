/*
 * Checks the rules behind the capture bar as plain calculations: where a selection starts, which
 * screen and place the bar takes, how the output choice toggles and what executing a tool yields.
 * No window or event loop is involved. Selections count y upwards from the bottom edge, while
 * remembered regions, executed rectangles and the dock's place count it downwards, so several
 * expected values are flips of the form height - y - h.
 */
#include "Glimra/Overlays/CaptureBarModel.hpp"

#include <gtest/gtest.h>

namespace {

using namespace glimra::overlays;

CaptureCanvasModel canvas(QSizeF size, QuickCaptureTool tool, QRectF selection) {
    CaptureCanvasModel::Config c;
    c.viewSize = size;
    c.tool = tool;
    c.selection = selection;
    c.language = VeskLanguage::en;
    return CaptureCanvasModel(std::move(c));
}

} // namespace

TEST(CaptureBarModel, DefaultSelectionIsClampedAndSitsAboveTheMiddle) {
    struct Case {
        QSizeF screen;
        QRectF selection;
    };
    // In the first case a centred selection would start at (900 - 396) / 2 = 252; the expected 272
    // is 20 higher, as y goes up. The other two show the size limits: 720 by 460 on the large
    // screen, 360 by 240 on the small one.
    const Case cases[] = {
        {{1440, 900}, {403, 272, 634, 396}},
        {{3840, 2160}, {1560, 918, 720, 460}},
        {{640, 480}, {140, 130, 360, 240}},
    };
    for (const auto& c : cases) EXPECT_EQ(defaultCaptureSelection(c.screen), c.selection) << c.screen.width();
}

TEST(CaptureBarModel, RememberedRegionIsUsedOnlyWhenLargeAndOnScreen) {
    const QSizeF screen(1440, 900);
    const QRectF fallback = defaultCaptureSelection(screen);
    struct Case {
        const char* name;
        std::optional<CaptureBarPort::InitialRegion> region;
        QRectF selection;
    };
    // The usable region flips to 900 - 100 - 200 = 600. A region must match display 5, and a
    // height of 30 is refused even with a width of 500. The last one flips to (-50, 750, 200, 200)
    // and loses what lies beyond 8 points from the edges: x runs from 8 to 150 and y from 750 to
    // 892, leaving 142 by 142.
    const Case cases[] = {
        {"none", std::nullopt, fallback},
        {"usable, flipped to y up", CaptureBarPort::InitialRegion{{100, 100, 300, 200}, 5}, {100, 600, 300, 200}},
        {"other display", CaptureBarPort::InitialRegion{{100, 100, 300, 200}, 6}, fallback},
        {"500 × 30", CaptureBarPort::InitialRegion{{100, 100, 500, 30}, 5}, fallback},
        {"mostly off screen", CaptureBarPort::InitialRegion{{1390, 850, 100, 100}, 5}, fallback},
        {"cut to the inset", CaptureBarPort::InitialRegion{{-50, -50, 200, 200}, 5}, {8, 750, 142, 142}},
    };
    for (const auto& c : cases) EXPECT_EQ(initialCaptureSelection(screen, 5, c.region), c.selection) << c.name;
}

TEST(CaptureBarModel, ScreenChoiceAndDockPlace) {
    const std::vector<CaptureBarScreen> screens = {
        {10, {0, 0, 1440, 900}, {0, 0, 1440, 900}},
        {20, {1440, 0, 1920, 1080}, {1440, 0, 1920, 1050}},
    };
    // The order of choice is the wanted display, then the screen under the pointer, then the given
    // index. Display 99 does not exist, so the pointer at (10, 10) wins over index 1; at (-500,
    // -500) no screen is hit and the index decides. Without screens there is no answer.
    EXPECT_EQ(chooseCaptureBarScreen(screens, 20u, {10, 10}, 0), 1u);
    EXPECT_EQ(chooseCaptureBarScreen(screens, 99u, {10, 10}, 1), 0u);
    EXPECT_EQ(chooseCaptureBarScreen(screens, std::nullopt, {2000, 500}, 0), 1u);
    EXPECT_EQ(chooseCaptureBarScreen(screens, std::nullopt, {-500, -500}, 1), 1u);
    EXPECT_EQ(chooseCaptureBarScreen({}, std::nullopt, {0, 0}, 0), std::nullopt);

    // No bottom panel: 42 points above the bottom; a 30-point panel: 26 above it.
    EXPECT_EQ(captureDockOrigin(screens[0]), QPointF(720 - 494, 900 - 42 - 64));
    EXPECT_EQ(captureDockOrigin(screens[1]), QPointF(1440 + 960 - 494, 1080 - 56 - 64));
}

TEST(CaptureBarModel, OutputToggle) {
    EXPECT_EQ(toggledOutputAction(CaptureOutputAction::copyToClipboard), CaptureOutputAction::downloadToFolder);
    EXPECT_EQ(toggledOutputAction(CaptureOutputAction::downloadToFolder), CaptureOutputAction::copyToClipboard);
    // Toggling never leads back to doing both: from there it goes to the clipboard, and afterwards
    // it alternates between the two single actions.
    EXPECT_EQ(toggledOutputAction(CaptureOutputAction::copyAndDownload), CaptureOutputAction::copyToClipboard);
}

TEST(CaptureBarModel, ExecutingAreaToolsNeedsEightPointsAndNeverGoesNegative) {
    const QSizeF screen(1440, 900);
    struct Case {
        const char* name;
        QRectF selection;
        std::optional<QRectF> local; // nothing: cancelled
    };
    // The first case flips to 900 - 100 - 8 = 792. The last reaches up to 920, so its top would be
    // -20 and its left -5; both become 0 while the size stays 100 by 40.
    const Case cases[] = {
        {"8 × 8", {100, 100, 8, 8}, QRectF(100, 792, 8, 8)},
        {"7.9 wide", {100, 100, 7.9, 8}, std::nullopt},
        {"7.9 high", {100, 100, 8, 7.9}, std::nullopt},
        {"over the top-left", {-5, 880, 100, 40}, QRectF(0, 0, 100, 40)},
    };
    for (const auto& c : cases) {
        const auto model = canvas(screen, QuickCaptureTool::recordArea, c.selection);
        const auto choice = executeCaptureTool(QuickCaptureTool::recordArea, &model, 3);
        ASSERT_TRUE(choice) << c.name;
        if (!c.local) {
            EXPECT_TRUE(std::holds_alternative<MacCaptureBarOutcome::Cancelled>(*choice)) << c.name;
            continue;
        }
        const auto* area = std::get_if<MacCaptureBarOutcome::ExecuteArea>(&*choice);
        ASSERT_NE(area, nullptr) << c.name;
        EXPECT_EQ(area->localRect, *c.local) << c.name;
        EXPECT_EQ(area->tool, QuickCaptureTool::recordArea);
        EXPECT_EQ(area->displayID, 3u);
    }
}

TEST(CaptureBarModel, OtherToolsExecuteOrKeepTheBarOpen) {
    const auto full = executeCaptureTool(QuickCaptureTool::recordFullScreen, nullptr, 4);
    ASSERT_TRUE(full);
    const auto* fs = std::get_if<MacCaptureBarOutcome::ExecuteFullScreen>(&*full);
    ASSERT_NE(fs, nullptr);
    EXPECT_EQ(fs->tool, QuickCaptureTool::recordFullScreen);
    EXPECT_EQ(fs->displayID, 4u);

    auto model = canvas({1440, 900}, QuickCaptureTool::captureWindow, {});
    // An empty result means the bar stays open, unlike Cancelled, which ends it. The window tool
    // gives it when there is no window to take, the color picker when there is no canvas model.
    EXPECT_EQ(executeCaptureTool(QuickCaptureTool::captureWindow, &model, 4), std::nullopt);
    EXPECT_EQ(executeCaptureTool(QuickCaptureTool::colorPicker, nullptr, 4), std::nullopt);
    const auto color = executeCaptureTool(QuickCaptureTool::colorPicker, &model, 4);
    ASSERT_TRUE(color);
    EXPECT_EQ(std::get<MacCaptureBarOutcome::PickedColor>(*color).hex, "#FFFFFF");
}
