/*
 * Runs whole capture bar sessions against a fake window system and checks what the caller, the
 * canvas, the dock and the input grab see. presentInto() starts a bar and stores its outcome in an
 * optional. The tests then pump the event loop, because a bar comes up only after its still has
 * come back from the pool, and act on it through key presses or direct calls. Each test waits for
 * its outcomes before it returns, since the waiting coroutine writes into a local of the test.
 */
#include "Glimra/Overlays/MacStyleCaptureBarController.hpp"

#include <algorithm>
#include <atomic>
#include <functional>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include "Glimra/Overlays/CaptureCanvasView.hpp"
#include "Glimra/Overlays/MacCaptureDockBarView.hpp"
#include "support/EventLoopWait.hpp"
#include "support/Gate.hpp"
#include "support/fakes/FakeWindowSystem.hpp"

namespace {

constexpr std::int64_t kOwnPid = 4242;
constexpr std::uint32_t kDisplay = 9;

// Both references are used again after the co_await, so the controller and the optional must
// outlive the suspended call. Callers declare the optional before the task for that reason. An
// empty optional means the caller has not been answered yet.
QCoro::Task<> presentInto(MacStyleCaptureBarController& controller, std::optional<MacCaptureBarOutcome>& result,
                          QuickCaptureTool tool = QuickCaptureTool::captureArea, std::int64_t timerSeconds = 5) {
    // Named, not temporaries: g++ 12 destroys temporaries of a co_await expression twice.
    CaptureBarOptionsSnapshot options{timerSeconds, true, false, true, false, 30, ClipboardImageMode::chatCompact1x,
                                      "Pictures"};
    // No windows are passed in, and the window tool test relies on that to have nothing to pick.
    std::vector<CaptureWindowInfo> windows;
    auto call = controller.present(tool, std::nullopt, CaptureOutputAction::copyAndDownload, std::move(options),
                                   std::move(windows), VeskLanguage::en);
    result = co_await std::move(call);
}

// Member order matters: the controller holds a reference to windowSystem, and its callbacks read
// screen, stills and holdFirstStill through this. Being declared last, it is built after them and
// destroyed before them. The screen geometry is read on construction, so an application object
// must already exist.
struct CaptureBarController : testing::Test {
    testsupport::FakeWindowSystem windowSystem;
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Atomic because the capture callback counts on a pool thread while the test reads it on the
    // main thread.
    std::atomic<int> stills = 0;
    // Runs on the pool inside the first still only.
    std::function<void()> holdFirstStill;
    MacStyleCaptureBarController controller{
        windowSystem,
        [this] {
            return std::vector<CaptureDisplayInfo>{{kDisplay, screen.width(), screen.height(), QRectF(screen), "D"}};
        },
        [this](std::uint32_t id) {
            EXPECT_EQ(id, kDisplay);
            // Counting comes before holding, so a test can see stills reach 1 while that worker is
            // still blocked. Later stills skip the hold and return at once.
            if (++stills == 1 && holdFirstStill) holdFirstStill();
            QImage still(screen.size(), QImage::Format_RGB32);
            still.fill(QColor(0x10, 0x20, 0x30));
            return still;
        },
        kOwnPid};

    // The app in front has pid 999, not kOwnPid, which gives the outcome a previous app that can
    // be told apart from this process.
    CaptureBarController() { windowSystem.frontmost = platform::ApplicationWindow{5, 999, "notes", "Notes"}; }
    bool presented() { return controller.canvas() != nullptr; }
    // sendEvent() delivers straight to the widget and returns after the handler has run, so no
    // keyboard focus is needed and the event may live on the stack.
    void press(QWidget& view, int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }
};

// Gives null both when no outcome has arrived and when it is of another kind, so one null check
// covers both. The pointer refers into the optional and is valid only while that keeps its value.
template <typename T> const T* as(const std::optional<MacCaptureBarOutcome>& o) {
    return o ? std::get_if<T>(&o->choice) : nullptr;
}

} // namespace

TEST_F(CaptureBarController, ReturnExecutesTheDefaultSelectionAndEverythingCloses) {
    std::optional<MacCaptureBarOutcome> result;
    auto task = presentInto(controller, result);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return presented(); }));
    EXPECT_EQ(stills, 1);
    CaptureCanvasView* canvas = controller.canvas();
    ASSERT_NE(controller.dock(), nullptr);
    EXPECT_EQ(windowSystem.grabbedWindow(), canvas->windowHandle());
    EXPECT_EQ(windowSystem.levels[controller.dock()->windowHandle()], platform::WindowLevel::overlayControls);
    EXPECT_EQ(controller.dockState().timerSeconds, 5);
    EXPECT_EQ(controller.dockState().downloadFolderName, "Pictures");
    EXPECT_TRUE(canvas->model().sampler().has_value());

    press(*canvas, Qt::Key_Return);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return result.has_value(); }));
    const auto* area = as<MacCaptureBarOutcome::ExecuteArea>(result);
    ASSERT_NE(area, nullptr);
    // The selection counts y upwards and the outcome counts it downwards from the top. On a 1440
    // by 900 screen the default selection is (403, 272, 634, 396), so the expected top is 900 -
    // 272 - 396 = 232.
    const QRectF expected = glimra::overlays::defaultCaptureSelection(screen.size());
    EXPECT_EQ(area->localRect, QRectF(expected.x(), screen.height() - expected.y() - expected.height(),
                                      expected.width(), expected.height()));
    EXPECT_EQ(area->displayID, kDisplay);
    EXPECT_EQ(result->previousFrontmostApp->pid, 999);
    // By the time the caller has its answer the canvas must be gone and the input released, so
    // whatever the caller does next is not covered or blocked by the bar.
    EXPECT_EQ(controller.canvas(), nullptr);
    EXPECT_EQ(windowSystem.grabbedWindow(), nullptr);
}

TEST_F(CaptureBarController, ASecondPresentCancelsTheFirstOnce) {
    std::optional<MacCaptureBarOutcome> first, second;
    auto a = presentInto(controller, first);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return presented(); }));
    auto b = presentInto(controller, second, QuickCaptureTool::captureWindow);
    // presented() is already true because of the first bar, so the wait also asks for the first
    // outcome; only then does the canvas belong to the second bar.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return first.has_value() && presented(); }));
    EXPECT_NE(as<MacCaptureBarOutcome::Cancelled>(first), nullptr);

    // The window tool with nothing under the pointer keeps the bar open.
    controller.executeCurrentTool();
    // Gives the event loop one turn, so that an outcome sent by mistake would have arrived before
    // the check below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(second.has_value());
    EXPECT_TRUE(presented());
    controller.finish();
    // The repeated call finds the bar already ending and must do no harm: the caller is answered a
    // single time.
    controller.finish();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return second.has_value(); }));
    EXPECT_NE(as<MacCaptureBarOutcome::Cancelled>(second), nullptr);
}

TEST_F(CaptureBarController, ToolsOutputsAndPresetsFlowToStateCanvasAndCallbacks) {
    std::vector<QuickCaptureTool> tools;
    std::vector<CaptureOutputAction> outputs;
    // Both callbacks are set before the bar is presented and record every call. Comparing whole
    // vectors therefore also proves that presenting fires neither of them and that one key press
    // fires its callback once.
    controller.onToolChanged = [&](QuickCaptureTool t) { tools.push_back(t); };
    controller.onOutputActionChanged = [&](CaptureOutputAction a) { outputs.push_back(a); };
    std::optional<MacCaptureBarOutcome> result;
    auto task = presentInto(controller, result);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return presented(); }));
    CaptureCanvasView* canvas = controller.canvas();

    press(*canvas, Qt::Key_Tab); // copyAndDownload becomes copyToClipboard
    press(*canvas, Qt::Key_4);
    EXPECT_EQ(outputs, std::vector{CaptureOutputAction::copyToClipboard});
    EXPECT_EQ(tools, std::vector{QuickCaptureTool::recordArea});
    EXPECT_EQ(canvas->model().tool(), QuickCaptureTool::recordArea);
    EXPECT_EQ(controller.dockState().selectedTool, QuickCaptureTool::recordArea);

    controller.selectAspectPreset(CaptureAspectPreset::ratio1x1);
    EXPECT_EQ(canvas->model().selection().width(), canvas->model().selection().height());
    controller.finish();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return result.has_value(); }));

    // The next bar keeps the preset as the lock for new rectangles.
    std::optional<MacCaptureBarOutcome> next;
    auto again = presentInto(controller, next);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return presented(); }));
    EXPECT_EQ(controller.canvas()->model().aspectPreset(), CaptureAspectPreset::ratio1x1);
    // Only the lock carries over, not the square made above: the starting rectangle is the default
    // again, for example 634 by 396 on a 1440 by 900 screen.
    EXPECT_EQ(controller.canvas()->model().selection(), glimra::overlays::defaultCaptureSelection(screen.size()));
    press(*controller.canvas(), Qt::Key_Escape);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return next.has_value(); }));
    EXPECT_NE(as<MacCaptureBarOutcome::Cancelled>(next), nullptr);
}

TEST_F(CaptureBarController, FolderChooserRunsWithTheBarAsideAndTheInputFree) {
    bool sawBarHidden = false, sawFreeInput = false;
    // The flags are taken inside the callback because the bar is back by the time
    // chooseDownloadFolder() returns. The callback runs within that call, so no event loop turn is
    // needed before the checks.
    controller.onChooseDownloadFolder = [&] {
        sawBarHidden = !controller.canvas()->isVisible() && !controller.dock()->isVisible();
        sawFreeInput = windowSystem.grabbedWindow() == nullptr;
        return std::string("Screenshots");
    };
    std::optional<MacCaptureBarOutcome> result;
    auto task = presentInto(controller, result);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return presented(); }));
    controller.chooseDownloadFolder();
    EXPECT_TRUE(sawBarHidden);
    EXPECT_TRUE(sawFreeInput);
    EXPECT_EQ(controller.dockState().downloadFolderName, "Screenshots");
    EXPECT_TRUE(controller.canvas()->isVisible());
    EXPECT_EQ(windowSystem.grabbedWindow(), controller.canvas()->windowHandle());
    controller.finish();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return result.has_value(); }));
}

// Dragged, the dock is shown again where it was put (after the folder
// chooser stepped the bar aside), shadow margin and all.
TEST_F(CaptureBarController, TheDockKeepsTheDraggedPlace) {
    // Both passes share one controller, so each ends its bar and waits for the outcome; otherwise
    // the second present would cancel a bar that is still up.
    for (const bool compositor : {true, false}) {
        SCOPED_TRACE(compositor ? "compositor" : "no compositor");
        windowSystem.compositor = compositor;
        controller.onChooseDownloadFolder = [] { return std::string(); };
        std::optional<MacCaptureBarOutcome> result;
        auto task = presentInto(controller, result);
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return presented(); }));
        MacCaptureDockBarView* dock = controller.dock();
        EXPECT_EQ(dock->shadowShown(), compositor);
        EXPECT_EQ(dock->mask().isEmpty(), compositor) << "without a compositor the window takes the bar's shape";
        ASSERT_TRUE(controller.dockPixels());
        const QRect shown = *controller.dockPixels();
        EXPECT_EQ(windowSystem.overlays.back().second.geometry, shown);
        // The window is larger than the visible bar by the shadow margins, and dockPixels() covers
        // the whole window. Positions compared below are therefore window corners, not bar
        // corners.
        EXPECT_EQ(shown.size(), glimra::overlays::kCaptureDockSize.toSize().grownBy(dock->shadowMargins()));

        const QPoint moved = shown.topLeft() + QPoint(-120, -300);
        dock->move(moved);
        // Called by hand in place of a real drag, to report the new corner. A dock shown at (200,
        // 700) would now be at (80, 400) with its size unchanged.
        dock->onMoved(moved);
        EXPECT_EQ(controller.dockPixels(), QRect(moved, shown.size()));
        controller.chooseDownloadFolder();
        // The last overlay entry must be the dock's, which means it is set up after the canvas
        // when the bar returns.
        EXPECT_EQ(windowSystem.overlays.back().first, dock->windowHandle());
        EXPECT_EQ(windowSystem.overlays.back().second.geometry, QRect(moved, shown.size()));
        controller.finish();
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return result.has_value(); }));
    }
}

TEST_F(CaptureBarController, ARefusedGrabCancels) {
    // Set before presenting, because the grab is taken while the bar comes up. The test then waits
    // for the outcome and not for presented(), as no usable bar is expected.
    windowSystem.refuseNextGrab =
        platform::GrabError(platform::GrabError::Device::keyboard, platform::GrabError::Reason::alreadyGrabbed);
    std::optional<MacCaptureBarOutcome> result;
    auto task = presentInto(controller, result);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return result.has_value(); }));
    EXPECT_NE(as<MacCaptureBarOutcome::Cancelled>(result), nullptr);
    EXPECT_EQ(controller.canvas(), nullptr);
}

// The first bar's still comes back after a second bar is up: the first
// caller is told cancelled, and the dock keeps the second bar's choices.
TEST_F(CaptureBarController, AnOlderPresentResumingLateLeavesTheNewerBarsState) {
    testsupport::Gate firstStill;
    holdFirstStill = firstStill.waiter();
    std::optional<MacCaptureBarOutcome> first, second;
    auto a = presentInto(controller, first, QuickCaptureTool::recordArea, 10);
    // The second bar may start only once the first worker is inside the hold. Started earlier, its
    // own still could be counted first and be the one that blocks.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return stills == 1; }));
    auto b = presentInto(controller, second, QuickCaptureTool::captureWindow, 3);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return presented(); }));
    EXPECT_FALSE(first.has_value()) << "its still is not back yet";

    // Lets the first worker return, so the first present resumes while the second bar is up. The
    // tools and the timers (10 and 3 seconds) differ so that a late overwrite would show in the
    // dock state.
    firstStill.open();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return first.has_value(); }));
    EXPECT_NE(as<MacCaptureBarOutcome::Cancelled>(first), nullptr);
    EXPECT_EQ(controller.dockState().selectedTool, QuickCaptureTool::captureWindow);
    EXPECT_EQ(controller.dockState().timerSeconds, 3);
    EXPECT_EQ(controller.canvas()->model().tool(), QuickCaptureTool::captureWindow);
    // The late cancellation must reach the first caller only; the second is still waiting.
    EXPECT_FALSE(second.has_value());
    controller.finish();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return second.has_value(); }));
}

// The bar ends (a hot key, a quit) while the dock's options menu is open:
// the menu goes with the dock and nothing is left to touch them after.
TEST_F(CaptureBarController, FinishingWhileTheOptionsMenuIsOpenTakesTheMenuAlong) {
    std::optional<MacCaptureBarOutcome> result;
    auto task = presentInto(controller, result);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return presented(); }));
    MacCaptureDockBarView* dock = controller.dock();
    const auto items = dock->layoutItems();
    const auto options = std::find_if(
        items.begin(), items.end(), [](const auto& item) { return item.item == MacCaptureDockBarView::Item::options; });
    ASSERT_NE(options, items.end());

    // Whatever ends the bar arrives through the event loop while the menu is up.
    QTimer::singleShot(0, &controller, [&] { controller.finish(); });
    dock->activate(*options, false);
    const QPointer<QMenu> menu = dock->openMenu();
    ASSERT_FALSE(menu.isNull());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(windowSystem.grabbedWindow(), nullptr) << "the menu has the input while it is open";

    // Guarded pointers turn null when the widgets are deleted, whereas the raw dock pointer would
    // dangle. The wait includes both, since deletion may come after the outcome.
    const QPointer<QWidget> dockAlive(dock);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return result.has_value() && !dockAlive && !menu; }));
    EXPECT_NE(as<MacCaptureBarOutcome::Cancelled>(result), nullptr);
    EXPECT_EQ(windowSystem.grabbedWindow(), nullptr);
}
