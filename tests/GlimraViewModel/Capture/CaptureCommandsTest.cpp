// The capture commands: what each overlay outcome captures, after which
// waits, what is remembered, and how failures and colours are reported.

#include <cmath>
#include <limits>

#include "CaptureFixture.hpp"
#include "GlimraCore/Model/GlimraError.hpp"

using namespace std::chrono_literals;
using testsupport::CaptureFixture;

namespace {

// Answers the fake capture bar and region selector with prepared outcomes and checks what the
// commands make of them: the waits, the picture and its title, the stored region and last tool,
// the clipboard, and the toasts, banners and desktop notifications. A test usually resolves the
// outcome first and then runs the command to its end; where the moment matters it starts the
// command, moves the scheduler itself and finishes it afterwards. An outcome stays resolved until
// it is replaced, so tables that need new answers reset the overlays between cases.
class CaptureCommandsTest : public CaptureFixture {
protected:
    static MacCaptureBarOutcome area(QuickCaptureTool tool, QRectF rect = QRectF(10, 10, 50, 40)) {
        MacCaptureBarOutcome outcome;
        outcome.choice = MacCaptureBarOutcome::ExecuteArea{tool, rect, kDisplay};
        return outcome;
    }
    // The backend may not exist yet, which counts as no grabs. Tests compare against a number
    // taken beforehand, as the count can carry over from an earlier case.
    int grabs() const { return engines.backend ? int(engines.backend->grabs.size()) : 0; }
    // Fresh answers and records for the next case of a table.
    void resetOverlays() {
        // Replacing the outcome is what makes the bar wait again; the cleared records let a case
        // check its own calls by count and index.
        ui.captureBar.outcome = {};
        ui.captureBar.presentedTools.clear();
        ui.captureBar.initialRegions.clear();
        ui.countdown.runs.clear();
    }
};

// The bar's outcome, the timer and the countdown's answer decide the
// countdown, the waits and the capture.
TEST_F(CaptureCommandsTest, TheBarsOutcomeCapturesAfterItsWaits) {
    struct Case {
        const char* name;
        MacCaptureBarOutcome outcome;
        std::int64_t timer;
        bool countdownRunsOut;
        std::vector<std::pair<std::int64_t, std::string>> countdowns;
        std::optional<std::chrono::milliseconds> captureAfter; // none: no capture
        QString title;
    };
    MacCaptureBarOutcome full;
    full.choice = MacCaptureBarOutcome::ExecuteFullScreen{QuickCaptureTool::captureFullScreen, kDisplay};
    // The wait depends on the countdown, not on the kind of capture: 100 ms with the timer at 0,
    // and 220 ms after a countdown of 2 or 3 seconds, whose own seconds are not part of the
    // scheduler time here.
    const std::vector<Case> cases = {
        {"area, no timer", area(QuickCaptureTool::captureArea), 0, true, {}, 100ms, "Area Capture"},
        {"area, timer 3",
         area(QuickCaptureTool::captureArea),
         3,
         true,
         {{3, "Area Screenshot…"}},
         220ms,
         "Area Capture"},
        {"area, countdown cancelled",
         area(QuickCaptureTool::captureArea),
         3,
         false,
         {{3, "Area Screenshot…"}},
         std::nullopt,
         {}},
        {"full screen, no timer", full, 0, true, {}, 100ms, "Full Screen"},
        {"full screen, timer 2", full, 2, true, {{2, "Full Screen…"}}, 220ms, "Full Screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetOverlays();
        // The cancelled case expects no source picture although captures came before it, so it
        // relies on studio() giving a view model without one.
        auto& vm = studio();
        RecordingConfig config = vm.recordingConfig();
        config.countdownSeconds = c.timer;
        vm.setRecordingConfig(config);
        ui.countdown.ranOut = c.countdownRunsOut;
        // The outcome is resolved before the command starts, so the bar returns at once and the
        // scheduler steps below measure only the waits after it.
        ui.captureBar.outcome.resolve(c.outcome);
        const int before = grabs();
        start(vm.openMacStyleCaptureBar());
        ASSERT_EQ(ui.captureBar.presentedTools.size(), 1u);
        if (c.captureAfter) {
            // Stops 1 ms short, at 99 or 219 ms, to show that nothing was grabbed yet; the last
            // millisecond then has to bring the capture.
            ui.scheduler.advance(*c.captureAfter - 1ms);
            settle();
            EXPECT_EQ(grabs(), before) << "captured before the overlay could fade";
            ASSERT_TRUE(finish(1ms));
            EXPECT_EQ(grabs(), before + 1);
            EXPECT_EQ(vm.currentTitle(), c.title);
            EXPECT_FALSE(vm.sourceImage().isNull());
        } else {
            ASSERT_TRUE(finish());
            EXPECT_EQ(grabs(), before);
            EXPECT_TRUE(vm.sourceImage().isNull());
        }
        EXPECT_EQ(ui.countdown.runs, c.countdowns);
    }
}

TEST_F(CaptureCommandsTest, TheBarsAreaIsRememberedEvenWhenTheCountdownIsCancelled) {
    auto& vm = studio();
    RecordingConfig config = vm.recordingConfig();
    config.countdownSeconds = 3;
    vm.setRecordingConfig(config);
    ui.countdown.ranOut = false;
    ui.captureBar.outcome.resolve(area(QuickCaptureTool::captureArea, QRectF(12, 14, 30.5, 20)));
    run(vm.openMacStyleCaptureBar());
    // Read back from the store, not from the view model, to show the region was saved even though
    // the countdown then stopped the capture.
    const auto region = engines.preferencesStore.load().lastCapturedRegion();
    ASSERT_TRUE(region);
    EXPECT_EQ(region->displayID, kDisplay);
    // An absent width becomes 0 and fails the comparison; the half point in 30.5 must survive
    // unrounded.
    EXPECT_DOUBLE_EQ(vm.preferences().lastCapturedRegionW.value_or(0), 30.5);
    EXPECT_TRUE(vm.sourceImage().isNull());
}

TEST_F(CaptureCommandsTest, TheBarStartsWithTheStoredRegionOnlyWhenItIsComplete) {
    // NaN compares false with any limit, so a check written as "too small" would let it through;
    // it must be refused like a missing value. Among real widths, 4 is still accepted and 3.9 is
    // not.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double width, height;
        std::optional<std::uint32_t> display;
        bool passed;
    };
    for (const auto& c :
         {Case{"4 by 4", 4, 4, kDisplay, true}, Case{"3.9 wide", 3.9, 40, kDisplay, false},
          Case{"no display", 40, 40, std::nullopt, false}, Case{"NaN high", 40, nan, kDisplay, false}}) {
        SCOPED_TRACE(c.name);
        GlimraPreferences stored;
        stored.lastCapturedRegionX = 1;
        stored.lastCapturedRegionY = 2;
        stored.lastCapturedRegionW = c.width;
        stored.lastCapturedRegionH = c.height;
        stored.lastCapturedDisplayID = c.display;
        // Saved before studio() is called, so the view model finds the region in the store.
        engines.preferencesStore.save(stored);
        resetOverlays();
        auto& vm = studio();
        start(vm.openMacStyleCaptureBar());
        ASSERT_EQ(ui.captureBar.initialRegions.size(), 1u);
        EXPECT_EQ(ui.captureBar.initialRegions[0].has_value(), c.passed);
        if (c.passed) {
            EXPECT_EQ(ui.captureBar.initialRegions[0]->rect, QRectF(1, 2, 4, 4));
        }
        // Ends the waiting bar, so that the command is over before the next case starts.
        ui.captureBar.finish();
        ASSERT_TRUE(finish());
    }
}

TEST_F(CaptureCommandsTest, AColourFromTheBarGivesFocusBackAndAColourFromThePickerPostsABanner) {
    auto& vm = studio();
    const FrontmostApp other{0x700001, 99, "notes", "Notes"};
    MacCaptureBarOutcome picked;
    picked.choice = MacCaptureBarOutcome::PickedColor{"#FF8800"};
    picked.previousFrontmostApp = other;
    ui.captureBar.outcome.resolve(picked);
    run(vm.openMacStyleCaptureBar());
    EXPECT_EQ(engines.clipboard.read("text/plain"), QByteArray("#FF8800"));
    EXPECT_EQ(vm.toastMessage(), "Copied color #FF8800 — Ready for Ctrl+V");
    EXPECT_EQ(ui.windowSystem.activations, std::vector<WId>{other.window});
    EXPECT_FALSE(vm.actionBanner());
    EXPECT_EQ(vm.preferences().lastUsedCaptureTool, QuickCaptureTool::colorPicker);
    EXPECT_EQ(ui.sound.plays, 1);

    SmartSelectionOutcome fromPicker;
    fromPicker.choice = SmartSelectionOutcome::PickedColor{"#00AA11"};
    // Both outcomes name the same earlier application, so the single activation at the end shows
    // that the difference lies in the command and not in missing data.
    fromPicker.previousFrontmostApp = other;
    ui.regionSelector.outcome.resolve(fromPicker);
    run(vm.pickScreenColorInteractive());
    EXPECT_EQ(ui.regionSelector.modes.back(), OverlayInitialMode::colorPicker);
    ASSERT_TRUE(vm.actionBanner());
    EXPECT_EQ(vm.actionBanner()->actionKey(), "color-picker");
    EXPECT_EQ(vm.actionBanner()->headline(), "✓ Picked Color #00AA11 — Ready for Ctrl+V");
    EXPECT_EQ(ui.windowSystem.activations.size(), 1u) << "the picker does not give the focus back";

    vm.setLanguage(VeskLanguage::tr);
    // The selector still holds the answer from before, so the same colour comes back and only the
    // language differs.
    run(vm.pickScreenColorInteractive());
    EXPECT_EQ(vm.toastMessage(), "Renk #00AA11 kopyalandı — Ctrl+V Hazır");
}

TEST_F(CaptureCommandsTest, AColourTheClipboardRefusesIsNotConfirmed) {
    auto& vm = studio();
    // With the copy refused there is nothing to confirm: the toast turns into an error, and
    // neither the banner nor the clipboard summary may claim a copy.
    engines.clipboard.refuse = true;
    SmartSelectionOutcome picked;
    picked.choice = SmartSelectionOutcome::PickedColor{"#123456"};
    ui.regionSelector.outcome.resolve(picked);
    run(vm.pickScreenColorInteractive());
    EXPECT_TRUE(vm.toastIsError());
    EXPECT_FALSE(vm.actionBanner());
    EXPECT_FALSE(vm.lastClipboardSummary());
}

// The picker is used while the studio is hidden: its toast is then told by
// the desktop too, a confirmation as a plain notification, a failure as urgent.
TEST_F(CaptureCommandsTest, AColourIsConfirmedByTheDesktopWhileTheStudioIsHidden) {
    struct Case {
        const char* name;
        bool studioShown;
        bool clipboardRefuses;
        bool notified;
    };
    // Whether the desktop is told depends only on the studio being hidden; the refusal decides the
    // urgency. A refusal while the studio is shown therefore posts nothing.
    const Case cases[] = {
        {"hidden, copied", false, false, true},
        {"hidden, refused", false, true, true},
        {"shown, copied", true, false, false},
        {"shown, refused", true, true, false},
    };
    auto& vm = studio();
    SmartSelectionOutcome picked;
    picked.choice = SmartSelectionOutcome::PickedColor{"#1A2B3C"};
    ui.regionSelector.outcome.resolve(picked); // every pick below
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so size 1 means one notification for this pick and not the sum of
        // earlier ones.
        ui.notifier.posted.clear();
        ui.notifier.studioShown = c.studioShown;
        engines.clipboard.refuse = c.clipboardRefuses;
        run(vm.pickScreenColorInteractive());
        ASSERT_TRUE(vm.toastMessage());
        if (!c.notified) {
            EXPECT_TRUE(ui.notifier.posted.empty());
            continue;
        }
        ASSERT_EQ(ui.notifier.posted.size(), 1u);
        EXPECT_EQ(ui.notifier.posted[0].summary, "Pixel Color Picker");
        EXPECT_EQ(ui.notifier.posted[0].body, vm.toastMessage()->toStdString());
        EXPECT_EQ(ui.notifier.posted[0].urgent, c.clipboardRefuses);
    }
    ui.notifier.posted.clear();
    ui.notifier.studioShown = false;
    engines.clipboard.refuse = false;
    vm.setLanguage(VeskLanguage::tr);
    MacCaptureBarOutcome fromBar;
    fromBar.choice = MacCaptureBarOutcome::PickedColor{"#00AA11"};
    // A colour from the bar reaches the desktop too, with summary and body in the language set
    // just before.
    ui.captureBar.outcome.resolve(fromBar);
    run(vm.openMacStyleCaptureBar());
    ASSERT_EQ(ui.notifier.posted.size(), 1u);
    EXPECT_EQ(ui.notifier.posted[0].summary, "Piksel Renk Seçici");
    EXPECT_EQ(ui.notifier.posted[0].body, "Renk #00AA11 kopyalandı — Ctrl+V Hazır");
}

TEST_F(CaptureCommandsTest, WithoutAStoredRegionTheLastRegionFallsBackToTheOverlay) {
    auto& vm = studio();
    // Only started, because the overlay is still waiting: the toast must be there before the user
    // has answered. The empty outcome then ends the command without a capture.
    start(vm.captureLastRegion());
    EXPECT_EQ(vm.toastMessage(), "No previous region saved yet — drag an area first");
    EXPECT_TRUE(vm.toastIsError());
    ASSERT_EQ(ui.regionSelector.modes.size(), 1u);
    EXPECT_EQ(ui.regionSelector.modes[0], OverlayInitialMode::area);
    ui.regionSelector.outcome.resolve(SmartSelectionOutcome{});
    ASSERT_TRUE(finish());
    EXPECT_TRUE(vm.sourceImage().isNull());
}

TEST_F(CaptureCommandsTest, TheLastUsedToolIsWrittenOnlyWhenItChanges) {
    auto& vm = studio();
    testsupport::SignalCounter writes(&vm, &GlimraStudioViewModel::preferencesChanged);
    vm.rememberLastUsedCaptureTool(QuickCaptureTool::quickOCR);
    // The repeated tool changes nothing, so the second call must not announce a change again.
    vm.rememberLastUsedCaptureTool(QuickCaptureTool::quickOCR);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(engines.preferencesStore.load().lastUsedCaptureTool, QuickCaptureTool::quickOCR);

    // The two auto-copy flags follow the output action: off when it only downloads, on when it
    // also copies.
    vm.setCaptureOutputAction(CaptureOutputAction::downloadToFolder);
    EXPECT_FALSE(vm.preferences().autoCopyScreenshots);
    EXPECT_FALSE(vm.preferences().autoCopyRecordings);
    vm.setCaptureOutputAction(CaptureOutputAction::copyAndDownload);
    EXPECT_TRUE(vm.preferences().autoCopyScreenshots);
    EXPECT_TRUE(vm.preferences().autoCopyRecordings);
}

TEST_F(CaptureCommandsTest, ARegionIsClippedStoredAndKeptWhenItsCaptureFails) {
    auto& vm = studio();
    SmartSelectionOutcome outcome;
    // On the 200×150 display only 200 − 150 = 50 by 150 − 100 = 50 points remain, which at two
    // pixels to the point gives 100×100. The clipped size is stored, not the 120×90 drawn.
    outcome.choice = SmartSelectionOutcome::Region{QRectF(150, 100, 120, 90), kDisplay};
    ui.regionSelector.outcome.resolve(outcome);
    run(vm.captureRegionInteractive());
    // 200×150 points: the part past the display's edge is dropped.
    EXPECT_EQ(vm.sourceImage().size(), QSize(100, 100));
    EXPECT_DOUBLE_EQ(vm.preferences().lastCapturedRegionW.value_or(0), 50);
    EXPECT_DOUBLE_EQ(vm.preferences().lastCapturedRegionH.value_or(0), 50);

    // The service makes a new backend after a lost connection; that one
    // finds no display.
    engines.monitors.clear();
    engines.backend->loseConnection();
    ui.regionSelector.outcome = {};
    SmartSelectionOutcome second;
    second.choice = SmartSelectionOutcome::Region{QRectF(0, 0, 20, 30), kDisplay};
    ui.regionSelector.outcome.resolve(second);
    run(vm.captureRegionInteractive());
    // The new height of 30 is in the store although the grab failed, so remembering a region must
    // not depend on the capture's success.
    EXPECT_DOUBLE_EQ(engines.preferencesStore.load().lastCapturedRegionH.value_or(0), 30);
    EXPECT_TRUE(vm.toastIsError());
    ASSERT_TRUE(vm.actionBanner());
    EXPECT_EQ(vm.actionBanner()->actionKey(), "capture-error");
    EXPECT_FALSE(vm.actionBanner()->isSuccess());
}

TEST_F(CaptureCommandsTest, WindowsAreTitledByHowTheyWereChosen) {
    auto& vm = studio();
    const CaptureWindowInfo window = vm.availableWindows().at(0);
    SmartSelectionOutcome outcome;
    outcome.choice = SmartSelectionOutcome::Window{window};
    ui.regionSelector.outcome.resolve(outcome);
    // A window picked in the overlay gets the short title and leaves the last tool alone; the
    // direct command below adds a second part to the title and records its tool.
    run(vm.captureWindowInteractive());
    EXPECT_EQ(vm.currentTitle(), "Editor");
    EXPECT_EQ(vm.preferences().lastUsedCaptureTool, QuickCaptureTool::captureArea) << "left as it was";

    run(vm.captureWindow(window));
    EXPECT_EQ(vm.currentTitle(), "Editor — Notes");
    EXPECT_EQ(vm.preferences().lastUsedCaptureTool, QuickCaptureTool::captureWindow);
}

TEST_F(CaptureCommandsTest, AQuickOCRRegionIsStoredInTheHistoryButNotDelivered) {
    auto& vm = studio();
    // Set to copy and download, so that the missing clipboard write below shows the recognition
    // path skipping the delivery, not a delivery that was switched off.
    vm.setCaptureOutputAction(CaptureOutputAction::copyAndDownload);
    SmartSelectionOutcome outcome;
    outcome.choice = SmartSelectionOutcome::Region{QRectF(0, 0, 40, 30), kDisplay};
    ui.regionSelector.outcome.resolve(outcome);
    run(vm.quickOCRCapture());
    ASSERT_TRUE(ui.regionSelector.hints.at(0));
    EXPECT_NE(ui.regionSelector.hints[0]->find("on-device OCR"), std::string::npos);
    EXPECT_EQ(vm.currentTitle(), "Quick OCR");
    ASSERT_EQ(vm.historyEntries().size(), 1u);
    EXPECT_EQ(vm.historyEntries()[0].title(), "Quick OCR");
    EXPECT_EQ(engines.clipboard.writes, 0);
    EXPECT_EQ(ui.sound.plays, 0);
    // The recognition reports; the capture itself is not delivered.
    ASSERT_TRUE(vm.actionBanner());
    EXPECT_EQ(vm.actionBanner()->actionKey(), "ocr");
}

TEST_F(CaptureCommandsTest, TheCaptureErrorHeadlineNamesTheCause) {
    auto& vm = studio();
    vm.handleCaptureError(GlimraError::screenRecordingPermissionDenied());
    ASSERT_TRUE(vm.actionBanner());
    EXPECT_EQ(vm.actionBanner()->headline(), "Screen capture is not available");
    EXPECT_EQ(vm.toastMessage(),
              QString::fromStdString(GlimraError::screenRecordingPermissionDenied().description(vm.language())));

    vm.setLanguage(VeskLanguage::tr);
    // The cause picks the headline, and the language set just before is used for headline and
    // detail alike.
    vm.handleCaptureError(GlimraError::captureFailed("no pixels"));
    EXPECT_EQ(vm.actionBanner()->headline(), "Yakalama başarısız");
    EXPECT_EQ(vm.actionBanner()->detail(), GlimraError::captureFailed("no pixels").description(VeskLanguage::tr));
}

} // namespace
