/*
 * Runs a region selection as a coroutine against a fake window system and checks the ways it can
 * end: Escape, a finished drag, a second selection, cancel() and a refused grab. A test starts the
 * selection, runs the event loop until overlays exist, then sends key or mouse events straight to
 * the overlay view. The outcome stays empty while the selection is running, so its presence shows
 * that the caller has resumed. Several tests then check that overlays, grab and cross cursor are
 * gone.
 */
#include "Glimra/Overlays/RegionSelectionController.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <gtest/gtest.h>

#include "Glimra/Overlays/RegionSelectionView.hpp"
#include "support/EventLoopWait.hpp"
#include "support/fakes/FakeWindowSystem.hpp"

namespace {

// Given to the controller as its own process id. A frontmost window with this id must not be
// remembered as the previous app.
constexpr std::int64_t kOwnPid = 4242;

// The coroutine holds both references while it is suspended, so they must outlive it. The tests
// declare the result before the task for that reason.
QCoro::Task<> selectInto(RegionSelectionController& controller, std::optional<SmartSelectionOutcome>& result) {
    result = co_await controller.selectTarget(OverlayInitialMode::area, {}, VeskLanguage::en, std::nullopt);
}

struct RegionController : testing::Test {
    testsupport::FakeWindowSystem windowSystem;
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The still's frame is the primary screen's own geometry, so the two match, and its id of 9
    // can be recognised in the outcome. The lambda reads the screen member when it is called.
    RegionSelectionController controller{
        windowSystem,
        [this] {
            QImage still(screen.size(), QImage::Format_RGBA8888_Premultiplied);
            still.fill(Qt::red);
            return std::vector<DisplayStill>{
                {{9, screen.width(), screen.height(), QRectF(screen), "Display 1"}, still}};
        },
        kOwnPid};

    RegionController() { windowSystem.frontmost = platform::ApplicationWindow{5, 999, "notes", "Notes"}; }
    bool presented() { return !controller.overlayWindows().empty(); }
    // sendEvent() delivers at once, so whatever the key causes has happened when this returns.
    void press(QWidget& view, int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }
};

// False for an empty outcome too: a selection still running is not a cancelled one.
bool cancelled(const std::optional<SmartSelectionOutcome>& o) {
    return o && std::holds_alternative<SmartSelectionOutcome::Cancelled>(o->choice);
}

} // namespace

TEST_F(RegionController, ShowsAStillPerScreenAndCleansUpBeforeTheCallerResumes) {
    std::optional<SmartSelectionOutcome> result;
    auto task = selectInto(controller, result);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return presented(); }));
    RegionSelectionView* view = controller.overlayWindows().front();
    EXPECT_EQ(controller.overlayWindows().size(), std::size_t(QGuiApplication::screens().size()));
    EXPECT_TRUE(view->model().hasStill());
    EXPECT_NE(windowSystem.grabbedWindow(), nullptr);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);

    press(*view, Qt::Key_Escape);
    ASSERT_TRUE(cancelled(result));
    ASSERT_TRUE(result->previousFrontmostApp);
    EXPECT_EQ(result->previousFrontmostApp->pid, 999);
    // Override cursors form a stack in Qt. Null means that as many were popped as pushed.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the crosshair is popped exactly once";
    EXPECT_EQ(windowSystem.grabbedWindow(), nullptr);
    // The view is still read after the selection has ended, so the controller may hide it at once
    // but must not delete it before this point.
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(controller.overlayWindows().empty());
}

TEST_F(RegionController, ADragReportsTheMatchedDisplay) {
    std::optional<SmartSelectionOutcome> result;
    auto task = selectInto(controller, result);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return presented(); }));
    RegionSelectionView* view = controller.overlayWindows().front();
    const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        // The buttons argument is the state after the event, which is why the release passes none
        // while the button itself stays the left one.
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    };
    mouse(QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {110, 70}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {110, 70}, Qt::NoButton);
    ASSERT_TRUE(result);
    const auto* region = std::get_if<SmartSelectionOutcome::Region>(&result->choice);
    ASSERT_TRUE(region);
    EXPECT_EQ(region->displayID, 9u);
    // From (10, 20) to (110, 70) gives a size of 100×50, in the view's own coordinates.
    EXPECT_EQ(region->localRect, QRectF(10, 20, 100, 50));
}

TEST_F(RegionController, ASecondSelectionEndsTheFirstAsCancelled) {
    std::optional<SmartSelectionOutcome> first, second;
    auto a = selectInto(controller, first);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return presented(); }));
    auto* firstView = controller.overlayWindows().front();
    // By now the frontmost window is our own overlay's process, as it would be when a second
    // selection starts over the first.
    windowSystem.frontmost = platform::ApplicationWindow{7, kOwnPid, "glimra", "Glimra"};
    auto b = selectInto(controller, second);
    // No events have run since the second call, so the first selection must end within it.
    EXPECT_TRUE(cancelled(first));
    EXPECT_FALSE(firstView->isVisible());
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return presented(); }));
    EXPECT_FALSE(second);
    controller.cancel();
    ASSERT_TRUE(cancelled(second));
    // The app remembered by the first selection is carried over, since the frontmost one at this
    // time was ours.
    EXPECT_EQ(second->previousFrontmostApp->pid, 999) << "our own process is never remembered";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(RegionController, ARefusedGrabEndsTheSelectionWithNothingLeft) {
    windowSystem.refuseNextGrab =
        platform::GrabError(platform::GrabError::Device::pointer, platform::GrabError::Reason::alreadyGrabbed);
    std::optional<SmartSelectionOutcome> result;
    auto task = selectInto(controller, result);
    // Waits for the outcome, not for overlays, because a refused grab may take them down before
    // they could be seen.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(cancelled(result));
    EXPECT_TRUE(controller.overlayWindows().empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(RegionSelectionScreens, MatchesDisplaysByFrameNeverByPosition) {
    const std::vector<DisplayStill> stills{{{1, 1920, 1080, QRectF(0, 0, 1920, 1080), "Display 1"}, {}},
                                           {{2, 640, 512, QRectF(1920, 0, 640, 512), "Display 2"}, {}}};
    EXPECT_EQ(RegionSelectionController::displayForScreen(QRect(1920, 0, 640, 512), stills)->display.id, 2u);
    EXPECT_EQ(RegionSelectionController::displayForScreen(QRect(0, 0, 1920, 1080), stills)->display.id, 1u);
    // The origin equals that of Display 2 but the size is double in both directions. Without an
    // exact frame match the result is null, not the nearest display.
    EXPECT_EQ(RegionSelectionController::displayForScreen(QRect(1920, 0, 1280, 1024), stills), nullptr);
}
