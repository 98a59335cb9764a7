/*
 * Checks the countdown, the recording and scrolling pills and the placement arithmetic behind
 * them, without a window manager or a real clock. Controllers run on fakes: the scheduler moves
 * only when a test advances it, and the window system records the level given to each window
 * handle. Placement functions take plain rectangles, so their expected origins are worked out by
 * hand from the pill sizes and margins. A controller's panel is made by its first show, outlives
 * hiding and is used again, which is why tests still read it after the pill is gone.
 */
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include "Glimra/Overlays/CountdownHUDController.hpp"
#include "Glimra/Overlays/OverlayPlacement.hpp"
#include "Glimra/Overlays/RecordingControlHUDController.hpp"
#include "Glimra/Overlays/RecordingControlPillView.hpp"
#include "Glimra/Overlays/RecordingStagePlacement.hpp"
#include "Glimra/Overlays/ScrollingAssistPillView.hpp"
#include "Glimra/Overlays/ScrollingCaptureHUDController.hpp"
#include "VeskKitUI/Panels/VeskDraggableFloatingPanel.hpp"
#include "support/fakes/FakeHotKeyBackend.hpp"
#include "support/fakes/FakeScheduler.hpp"
#include "support/fakes/FakeWindowSystem.hpp"

namespace {

using namespace std::chrono_literals;
using glimra::overlays::PillKind;

// The task starts at once and runs to its first wait before returning, so the pill can be
// inspected right after the call. The coroutine keeps references to countdown and result, so both
// must outlive the task; result stays empty until the count ends one way or the other.
QCoro::Task<> runInto(CountdownHUDController& countdown, std::int64_t seconds, std::optional<bool>& result) {
    result = co_await countdown.runCountdown(seconds, "Recording starts");
}

// The fakes are declared before the controller because it is built from them and, members being
// destroyed in reverse order, must go first.
struct Countdown : testing::Test {
    testsupport::FakeWindowSystem windowSystem;
    testsupport::FakeScheduler scheduler;
    testsupport::FakeHotKeyBackend keys;
    CountdownHUDController countdown{windowSystem, scheduler, keys};
    std::optional<bool> result;
};

} // namespace

TEST_F(Countdown, ShowsEachSecondThenReturnsTrue) {
    auto task = runInto(countdown, 3, result);
    // Read before any time passes: the count already stands at its full 3.
    std::vector<std::int64_t> shown{countdown.state().remainingSeconds};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(countdown.isShown());
        EXPECT_FALSE(result);
        scheduler.advance(1s);
        // The third advance ends the count and sets result, so no 0 is added: 3 is read before the
        // loop, then 2 and 1 inside it.
        if (!result) shown.push_back(countdown.state().remainingSeconds);
    }
    EXPECT_EQ(shown, (std::vector<std::int64_t>{3, 2, 1}));
    EXPECT_EQ(result, true);
    EXPECT_FALSE(countdown.isShown());
    // Looks the level up by the hidden panel's window handle, so this also fails if hiding
    // destroyed the panel.
    EXPECT_EQ(windowSystem.levels.at(countdown.host().panel()->windowHandle()), platform::WindowLevel::overlay);
}

// Takes the pill's own Escape path, which ends the count inside the call, unlike the global hot
// key, which waits for the scheduler's next turn.
TEST_F(Countdown, EscapeHidesAndAnswersFalseAtOnce) {
    auto task = runInto(countdown, 3, result);
    scheduler.advance(1s);
    ASSERT_EQ(countdown.state().remainingSeconds, 2);
    countdown.host().panel()->onEscapePressed();
    EXPECT_EQ(result, false) << "without waiting for the second to end";
    EXPECT_FALSE(countdown.isShown());
    // The wait for the running second has to be dropped too; left pending, it would fire into a
    // count that is already over.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(Countdown, HoldsEscapeWhileCountingAndAPressCancels) {
    auto task = runInto(countdown, 3, result);
    // The key is taken as soon as counting starts, and it is the only one held.
    EXPECT_EQ(keys.live, std::vector{CountdownHUDController::kEscapeHotKey});
    scheduler.advance(1s);
    // An identifier that isn't the countdown's must be reported as not handled and must leave the
    // count running.
    EXPECT_EQ(keys.press({0x5645534B, 1}), platform::HotKeyBackend::kEventNotHandled) << "another owner's key";
    EXPECT_EQ(keys.press(CountdownHUDController::kEscapeHotKey), 0);
    EXPECT_FALSE(result) << "cancelled on the next turn, not inside the key handling";
    // Advancing by zero runs what is already due without letting a second pass, so the false comes
    // from the key press and not from the count.
    scheduler.advance(0s);
    EXPECT_EQ(result, false);
    EXPECT_FALSE(countdown.isShown());
    EXPECT_TRUE(keys.live.empty());

    // Released again when the count runs out, and a later press is not ours.
    std::optional<bool> next;
    // The same controller counts again after a cancel, and has to take the key anew because the
    // cancel released it.
    auto again = runInto(countdown, 1, next);
    EXPECT_TRUE(countdown.holdsEscape());
    scheduler.advance(1s);
    EXPECT_EQ(next, true);
    EXPECT_TRUE(keys.live.empty());
    EXPECT_EQ(keys.press(CountdownHUDController::kEscapeHotKey), platform::HotKeyBackend::kEventNotHandled);
}

TEST_F(Countdown, AnEscapeHeldElsewhereLeavesThePillsOwnEscape) {
    // Has to be set before the count starts, as that is when the key is requested. A refusal must
    // not stop the count: the pill still shows and its own Escape still cancels.
    keys.refusedKeys.insert(0x35);
    auto task = runInto(countdown, 3, result);
    EXPECT_FALSE(countdown.holdsEscape());
    countdown.host().panel()->onEscapePressed();
    EXPECT_EQ(result, false);
}

// Zero seconds answers true inside the call, with no turn of the scheduler. The panel is still
// null because nothing was ever shown to create it.
TEST_F(Countdown, ZeroSecondsShowNothing) {
    auto task = runInto(countdown, 0, result);
    EXPECT_EQ(result, true);
    EXPECT_EQ(countdown.host().panel(), nullptr);
}

// Starting the second count ends the first with false before any time passes, so a caller waiting
// on the first is never left hanging. The second then runs its own full 2 seconds.
TEST_F(Countdown, ANewCountCancelsTheRunningOne) {
    std::optional<bool> first, second;
    auto a = runInto(countdown, 5, first);
    auto b = runInto(countdown, 2, second);
    EXPECT_EQ(first, false);
    scheduler.advance(2s);
    EXPECT_EQ(second, true);
}

TEST(PillPlacement, CentresOnThePointersScreenAboveTheAvailableBottom) {
    // Each screen pairs its full geometry with its available part. The second one's available area
    // starts at y 30 and ends at 1024, so a recording pill there sits at x 1920 + 447 = 2367 and y
    // 1024 - 24 - 48 = 952.
    const std::vector<vesk::ScreenArea> screens{{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                                                {QRect(1920, 0, 1280, 1024), QRect(1920, 30, 1280, 994)}};
    EXPECT_EQ(glimra::overlays::pillOrigin(PillKind::recording, screens, 0, {2000, 500}),
              QPoint(1920 + (1280 - 386) / 2, 1024 - 24 - 48));
    EXPECT_EQ(glimra::overlays::pillOrigin(PillKind::scrolling, screens, 0, {-50, -50}),
              QPoint((1920 - 410) / 2, 1040 - 26 - 50))
        << "off every screen: the primary";
    // The countdown is centred in both directions, within the available area: y is 30 + (994 -
    // 118) / 2 = 468. The pointer is off every screen again, but here the primary is index 1.
    EXPECT_EQ(glimra::overlays::pillOrigin(PillKind::countdown, screens, 1, {-50, -50}),
              QPoint(1920 + (1280 - 210) / 2, 30 + (994 - 118) / 2));
    EXPECT_FALSE(glimra::overlays::pillOrigin(PillKind::countdown, {}, std::nullopt, {}));
}

// The recording pill and the outline stay out of the recorded area.
TEST(PillPlacement, TheRecordingPillKeepsOutOfTheRecordedArea) {
    const vesk::ScreenArea one{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1050)};
    const vesk::ScreenArea two{QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)};
    struct Case {
        const char* name;
        std::vector<vesk::ScreenArea> screens;
        std::optional<QRect> area;
        std::optional<QPoint> origin;
    };
    // Comes to (767, 978), so the pill's usual top edge is at y 978.
    const QPoint usual((1920 - 386) / 2, 1050 - 24 - 48);
    // An area ending at y 960 leaves 18 pixels and the pill stays; one ending at 970 leaves 8,
    // which is too close though nothing overlaps, so the pill moves to 970 + 15 = 985. With no
    // room below, it goes 15 above the area: 700 - 15 - 48 = 637. The 949 is QRect::center() of an
    // area whose last column is 1199: (700 + 1199) / 2, rounded down.
    const Case cases[] = {
        {"nothing known", {one}, std::nullopt, usual},
        {"an area far from it", {one}, QRect(100, 100, 400, 300), usual},
        {"an area just clear of it", {one}, QRect(700, 900, 500, 60), usual},
        {"an area touching it: under the area", {one}, QRect(700, 910, 500, 60), QPoint(949 - 193, 985)},
        {"an area over it: above the area", {one}, QRect(600, 700, 700, 350), QPoint(949 - 193, 685 - 48)},
        {"the whole screen, another beside it",
         {one, two},
         QRect(0, 0, 1920, 1080),
         QPoint(1920 + (1280 - 386) / 2, 1024 - 24 - 48)},
        {"the whole of the only screen", {one}, QRect(0, 0, 1920, 1080), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto origin = glimra::overlays::recordingPillOrigin(c.screens, 0, {960, 540}, c.area);
        EXPECT_EQ(origin, c.origin) << c.name;
        // Checked apart from the exact origin, so a wrongly worked out expectation can't hide a
        // pill that would be recorded.
        if (origin && c.area) {
            EXPECT_FALSE(QRect(*origin, QSize(386, 48)).intersects(*c.area)) << c.name;
        }
    }

    const QRect area(100, 100, 200, 100);
    const auto strips = glimra::overlays::recordingOutlineStrips(area, {one});
    // Strips are 3 thick and leave 2 pixels free around the area: the top one covers y 95 to 97
    // and the area starts at 100. Top and bottom run the full 210 width and the sides fit between
    // them, 98 to 201, so no corner is covered twice.
    EXPECT_EQ(strips, (std::vector<QRect>{QRect(95, 95, 210, 3), QRect(95, 202, 210, 3), QRect(95, 98, 3, 104),
                                          QRect(302, 98, 3, 104)}));
    for (const QRect& strip : strips) EXPECT_FALSE(strip.intersects(area));
    // A strip beyond every screen is left out.
    EXPECT_EQ(glimra::overlays::recordingOutlineStrips(QRect(0, 300, 200, 100), {one}).size(), 3u);
}

// The scrolling pill keeps off the area being captured, where the wheel
// must reach the page; with no place clear it keeps its usual one.
TEST(PillPlacement, TheScrollingPillKeepsOffTheCapturedArea) {
    const vesk::ScreenArea one{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1050)};
    struct Case {
        const char* name;
        std::optional<QRect> area;
        QPoint origin;
    };
    // Comes to (755, 974). The gap to the area is 10 here: below an area ending at 980 the pill
    // takes 990 to 1040, which still fits above 1050, while an area reaching 1050 sends it to 500
    // - 10 - 50 = 440.
    const QPoint usual((1920 - 410) / 2, 1050 - 26 - 50);
    const Case cases[] = {
        {"nothing known", std::nullopt, usual},
        {"an area far from it", QRect(100, 100, 400, 300), usual},
        {"a terminal down to the bottom: over the area", QRect(600, 500, 700, 550), QPoint(949 - 205, 490 - 50)},
        {"an area ending just above it: under it", QRect(700, 500, 500, 480), QPoint(949 - 205, 990)},
        {"the whole screen: the usual place", QRect(0, 0, 1920, 1080), usual},
    };
    for (const auto& c : cases) {
        const auto origin = glimra::overlays::scrollingPillOrigin({one}, 0, {960, 540}, c.area);
        // Unlike the recording pill, this one must get an origin even when the whole screen is
        // captured; the next line dereferences it.
        ASSERT_TRUE(origin) << c.name;
        EXPECT_EQ(*origin, c.origin) << c.name;
    }
}

// The pill shown for an area at the bottom centre, its usual place, goes
// above the area.
TEST(ScrollingPill, IsShownClearOfTheCapturedArea) {
    testsupport::FakeWindowSystem windowSystem;
    ScrollingCaptureHUDController pill(windowSystem);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Covers the middle of the lower half of the screen, where the pill would otherwise go,
    // whatever size the test screen has.
    const QRect area(available.center().x() - 300, available.center().y(), 600,
                     available.bottom() - available.center().y());
    pill.show(VeskLanguage::en, QRectF(area));
    ASSERT_TRUE(pill.host().isVisible());
    EXPECT_FALSE(pill.host().panel()->geometry().intersects(area)) << "the pill lies over the captured area";
    pill.hide();
    pill.show(VeskLanguage::en, std::nullopt);
    // Also proves that the area really covers the usual place; otherwise the check above would
    // pass without the pill having moved.
    EXPECT_TRUE(pill.host().panel()->geometry().intersects(area)) << "without an area the pill keeps its place";
}

TEST(HUDPlacement, PutsTheHUDInTheChosenCornerOfThePointersScreen) {
    const std::vector<vesk::ScreenArea> screens{{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                                                {QRect(1920, 0, 1280, 1024), QRect(1920, 30, 1280, 994)}};
    const auto index = glimra::overlays::screenForPointer(screens, 0, {2500, 700});
    ASSERT_EQ(index, 1u);
    // Corners are measured from the available area, not the full screen, with a margin of 20: the
    // top ones land at y 30 + 20 = 50, the bottom ones at 1024 - 252 - 20 = 752.
    const QRect area = screens[*index].available;
    const QSize size(356, 252);
    struct Case {
        QuickHUDCorner corner;
        QPoint origin;
    };
    const Case cases[] = {{QuickHUDCorner::bottomRight, {1920 + 1280 - 356 - 20, 30 + 994 - 252 - 20}},
                          {QuickHUDCorner::topRight, {1920 + 1280 - 356 - 20, 50}},
                          {QuickHUDCorner::bottomLeft, {1940, 30 + 994 - 252 - 20}},
                          {QuickHUDCorner::topLeft, {1940, 50}}};
    for (const auto& c : cases) EXPECT_EQ(glimra::overlays::hudOrigin(c.corner, area, size), c.origin) << int(c.corner);
}

TEST(RecordingPill, MeterLightsBarsInSinglePrecision) {
    struct Case {
        float level;
        bool paused;
        int lit;
    };
    // Bars light at steps of 0.22, so 0.5 lights two and 0.88 all four. As floats, 0.22, 0.44 and
    // 0.88 lie slightly below their decimal values; compared with steps computed in double they
    // would miss their own bar. Pausing darkens the meter at any level.
    const Case cases[] = {{0.22f, false, 1}, {0.44f, false, 2}, {0.5f, false, 2}, {0.88f, false, 4},
                          {0.9f, false, 4},  {0.9f, true, 0},   {0.0f, false, 0}};
    for (const auto& c : cases) {
        int lit = 0;
        for (int i = 0; i < 4; ++i) lit += glimra::overlays::meterBarLit(i, c.level, c.paused);
        EXPECT_EQ(lit, c.lit) << c.level << (c.paused ? " paused" : "");
    }
}

TEST(RecordingPill, ShowsFreshStateAndForwardsItsButtons) {
    testsupport::FakeWindowSystem windowSystem;
    RecordingControlHUDController pill(windowSystem);
    int stops = 0, pauses = 0;
    pill.onStop = [&] { ++stops; };
    pill.onTogglePause = [&] { ++pauses; };
    pill.show(VeskLanguage::tr, std::nullopt);
    // State is set after show, because show resets it, as the second half of the test checks.
    pill.setElapsedSeconds(65);
    pill.setZoomBookmarkCount(2);
    pill.setPaused(true);
    auto* first = pill.host().panel();
    const auto buttons = pill.view()->findChildren<QPushButton*>();
    QStringList texts;
    for (auto* b : buttons) texts << b->text();
    EXPECT_EQ(texts, (QStringList{"Sürdür", "Zoom (2)", "Bitir"}));
    // The indexes follow the order just checked in texts: 2 is stop and 0 is pause, which reads as
    // resume while paused.
    buttons[2]->click();
    buttons[0]->click();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(pill.host().isVisible()) << "Stop leaves hiding to the view model";

    pill.show(VeskLanguage::en, std::nullopt);
    EXPECT_EQ(pill.host().panel(), first) << "one panel for every show";
    EXPECT_EQ(pill.state().elapsedSeconds, 0);
    EXPECT_FALSE(pill.state().isPaused);
    EXPECT_EQ(pill.state().zoomBookmarkCount, 0);
    EXPECT_EQ(windowSystem.levels.at(first->windowHandle()), platform::WindowLevel::floating);
    EXPECT_EQ(first->size(), QSize(386, 48));
}

// Every screen recorded whole leaves the pill no place: it says so, and the
// view model tells the user elsewhere.
TEST(RecordingPill, SaysWhetherItFoundAPlace) {
    testsupport::FakeWindowSystem windowSystem;
    RecordingControlHUDController pill(windowSystem);
    QRect everything;
    // The bounding rectangle of all screens, so an area of this size leaves no screen with a free
    // place.
    for (const QScreen* screen : QGuiApplication::screens()) everything |= screen->geometry();
    ASSERT_FALSE(everything.isEmpty());

    EXPECT_TRUE(pill.show(VeskLanguage::en, RecordedArea{QRectF(everything.topLeft(), QSizeF(40, 40)), true}));
    EXPECT_TRUE(pill.host().isVisible());
    // The pill is still up from the call before: a show that finds no place must also hide it, or
    // it would end up in the recording.
    EXPECT_FALSE(pill.show(VeskLanguage::en, RecordedArea{QRectF(everything), false}));
    EXPECT_FALSE(pill.host().isVisible());
    EXPECT_TRUE(pill.show(VeskLanguage::en, std::nullopt));
    EXPECT_TRUE(pill.host().isVisible());
}

TEST(ScrollingPill, EnablesStitchFromTwoFramesAndCancelHidesFirst) {
    testsupport::FakeWindowSystem windowSystem;
    ScrollingCaptureHUDController pill(windowSystem);
    // Starts true so that the test also fails if onCancel is never called.
    bool shownWhenCancelled = true;
    pill.onCancel = [&] { shownWhenCancelled = pill.host().isVisible(); };
    pill.show(VeskLanguage::tr, std::nullopt);
    auto* view = pill.view();
    EXPECT_EQ(view->findChildren<QLabel*>().back()->text(), "1 kare");
    EXPECT_FALSE(view->stitchButton()->isEnabled());
    pill.setCapturedCount(2);
    EXPECT_TRUE(view->stitchButton()->isEnabled());
    pill.setStitching(true);
    EXPECT_FALSE(view->stitchButton()->isEnabled());
    EXPECT_FALSE(view->captureButton()->isEnabled());
    pill.setStitching(false);
    // The pill must be off the screen before onCancel runs, so the callback sees it already
    // hidden.
    view->cancelButton()->click();
    EXPECT_FALSE(shownWhenCancelled);
}
