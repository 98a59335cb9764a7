// Capture commands: the capture bar, the region overlay's outcome, the
// hot-key captures without an overlay, window capture and capture errors.
// Overlays fade during the short waits so they are gone from the picture.

#include <cmath>

#include <QCoreApplication>
#include <QPointer>

#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Recording/WebcamCaptureSession.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Async/RunOnPool.hpp"
#include "Platform/Clipboard/ClipboardFormats.hpp"
#include "Platform/MonotonicClock.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/Permissions/VeskLaunchAtLogin.hpp"
#include "VeskKit/Permissions/VeskPermissionCenter.hpp"

namespace {

using namespace std::chrono_literals;

// Each wait belongs to what was on the screen before: the capture bar or region selector, the
// countdown started from the capture bar, and the countdown of the delayed full screen capture.
constexpr std::chrono::milliseconds kOverlayFadeWait = 100ms;
constexpr std::chrono::milliseconds kCountdownFadeWait = 120ms;
constexpr std::chrono::milliseconds kTimedCountdownFadeWait = 140ms;
constexpr double kMinimumStoredRegionSide = 4;

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The stored last region, when all five values are there and both sides are
// at least 4 points (NaN counts as smaller).
std::optional<CaptureBarPort::InitialRegion> storedRegion(const GlimraPreferences& preferences) {
    if (!preferences.lastCapturedRegionX || !preferences.lastCapturedRegionY || !preferences.lastCapturedRegionW ||
        !preferences.lastCapturedRegionH || !preferences.lastCapturedDisplayID)
        return std::nullopt;
    const double width = *preferences.lastCapturedRegionW, height = *preferences.lastCapturedRegionH;
    // The comparisons are negated because NaN fails each comparison: written as width < 4, a NaN
    // side would pass. A region of 4 by 300 is accepted, one of 3.9 by 300 is not.
    if (!(width >= kMinimumStoredRegionSide) || !(height >= kMinimumStoredRegionSide)) return std::nullopt;
    return CaptureBarPort::InitialRegion{
        QRectF(*preferences.lastCapturedRegionX, *preferences.lastCapturedRegionY, width, height),
        *preferences.lastCapturedDisplayID};
}

} // namespace

void GlimraStudioViewModel::refreshPermissionStatus() {
    // The flags are read anew from the system on each call. The camera counts as permitted only
    // when its status is authorized; other states all show as not permitted.
    setHasScreenRecordingPermission(VeskPermissionCenter::isScreenRecordingGranted());
    setHasCameraPermission(WebcamCaptureSession::authorizationStatus() ==
                           WebcamCaptureSession::AuthorizationStatus::authorized);
    setHasAccessibilityPermission(VeskPermissionCenter::isAccessibilityGranted(false));
    // Qt needs an application object to tell the executable's path. Without one the path stays
    // empty and is handed on that way.
    const QString executable = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    setCodeSignatureStatus(VeskPermissionCenter::codeSignatureStatus(executable.toStdString()));
    setLaunchAtLoginEnabled(VeskLaunchAtLogin::isEnabled());
}

// Fills the display and window lists that the overlays and the clipping of selected regions rely
// on. A failed listing is swallowed here, so the commands that await this go on with the lists
// they had.
QCoro::Task<> GlimraStudioViewModel::refreshShareableTargets() {
    const QPointer<QObject> self(this);
    ScreenCaptureService& capture = services_.captureService;
    updateOwnWindowSnapshot();
    // The job captures the service by reference and not this, so it touches no view model state
    // from the pool thread. The service has to outlive the job.
    auto work = [&capture] { return capture.listShareableTargets(); };
    std::optional<ShareableTargets> targets;
    try {
        targets = co_await platform::runOnPool(this, std::move(work));
    } catch (const std::exception&) {
        // A failed listing does not prove that the permission is missing, so the permission is
        // asked for again and not simply set to false.
        setHasScreenRecordingPermission(VeskPermissionCenter::isScreenRecordingGranted());
        co_return; // the lists keep their old contents
    }
    setAvailableDisplays(targets->displays);
    setAvailableWindows(targets->windows);
    // Only an empty selection is filled. With displays 7 and 9 listed and none selected, 7 is
    // taken; a choice made earlier is left alone.
    if (!selectedDisplayID_ && !targets->displays.empty()) setSelectedDisplayID(targets->displays.front().id);
    // A listing that worked is taken as proof of the permission, without another query.
    setHasScreenRecordingPermission(true);
}

// Checks after the sleep that the view model still exists, so callers can go straight on to its
// members without a check of their own.
QCoro::Task<> GlimraStudioViewModel::pause(std::chrono::milliseconds duration) {
    const QPointer<QObject> self(this);
    co_await ports_.scheduler.sleep(duration);
    platform::ensureAlive(self);
}

// Has to run before an overlay or countdown appears, while the window the user worked in is still
// in front. restoreFocusToPreviousAppIfNeeded reads both values later: an own window noted here
// wins over the overlay's application, and the reset keeps an earlier command's application from
// being brought forward.
void GlimraStudioViewModel::beginCaptureCommand() {
    overlayFrontmostApp_.reset();
    ownWindowAtCommandStart_ = ports_.frontmostTracker.frontmostOwnWindow();
}

// Shared by the region captures. Failures are not handled here but reach the caller, which reports
// them through handleCaptureError. The rectangle is in the display's own coordinates.
QCoro::Task<QImage> GlimraStudioViewModel::captureRegionOnPool(QRectF rect, std::uint32_t displayID, bool showsCursor) {
    ScreenCaptureService& capture = services_.captureService;
    // Both kinds of grab that leave out our own windows, region and display, refresh this snapshot
    // just before their job starts.
    updateOwnWindowSnapshot();
    auto work = [&capture, rect, displayID, showsCursor] {
        return capture.captureRegion(rect, displayID, showsCursor, /*excludeOwnWindows=*/true);
    };
    // Measured on the monotonic clock, so a change of the system time cannot distort it. The span
    // includes waiting for a pool thread; 0.25 seconds is stored as 250. When the grab throws, the
    // previous value stays.
    const double started = platform::monotonicSeconds();
    QImage image = co_await platform::runOnPool(this, std::move(work));
    grabMilliseconds_ = (platform::monotonicSeconds() - started) * 1000;
    co_return image;
}

void GlimraStudioViewModel::playCaptureSoundIfEnabled() {
    if (preferences_.playCaptureSound) ports_.sound.playCaptureSound();
}

// Returns whether the copy worked. pickScreenColorInteractive needs the answer to hold back its
// banner; the other callers ignore it, since the toast and notification have told the outcome by
// then. Only a GlimraError counts as a failed copy, other exceptions pass through.
bool GlimraStudioViewModel::copyPickedColor(const std::string& hex) {
    bool copied = true;
    try {
        services_.clipboardService.copyText(hex, services_.pasteboard);
    } catch (const GlimraError&) {
        copied = false;
    }
    playCaptureSoundIfEnabled();
    // The picker is used while the studio is hidden; the toast alone would
    // confirm nothing there.
    const std::string summary = vesk::veskText("Pixel Color Picker", "Piksel Renk Seçici", language_);
    if (!copied) {
        const std::string failure =
            vesk::veskText("Could not copy color " + hex, "Renk " + hex + " kopyalanamadı", language_);
        showToast(qs(failure), true);
        notifyIfStudioHidden(summary, failure, true);
        return false;
    }
    // The summary is handed over as a function of the language, so it can be worded again after a
    // language change, while the toast below is fixed text. The hex value is captured by copy
    // because the function may outlive the argument.
    setLastClipboardSummary([hex](VeskLanguage language) {
        return vesk::veskText("HEX " + hex + " copied — Ready for Ctrl+V", "HEX " + hex + " kopyalandı — Ctrl+V Hazır",
                              language);
    });
    const std::string copiedText = vesk::veskText("Copied color " + hex + " — Ready for Ctrl+V",
                                                  "Renk " + hex + " kopyalandı — Ctrl+V Hazır", language_);
    showToast(qs(copiedText), false);
    notifyIfStudioHidden(summary, copiedText, false);
    return true;
}

// Opens the capture bar and carries out what the user chose there. The targets are refreshed first
// because the bar is given the window list. An outcome that matches none of the branches below
// ends the command with nothing done.
QCoro::Task<> GlimraStudioViewModel::openMacStyleCaptureBar(std::optional<QuickCaptureTool> toolOverride) {
    const QPointer<QObject> self(this);
    beginCaptureCommand();
    co_await refreshShareableTargets();
    platform::ensureAlive(self);

    // An explicit tool wins, then the launch preference, then the tool used last. With quickOCR
    // used last and alwaysCaptureArea set, the bar starts on captureArea unless an override is
    // passed.
    QuickCaptureTool initialTool = preferences_.lastUsedCaptureTool;
    if (toolOverride)
        initialTool = *toolOverride;
    else if (preferences_.launchBehavior == AppLaunchBehavior::alwaysCaptureArea)
        initialTool = QuickCaptureTool::captureArea;

    // The bar gets copies of the values at opening time. The branches below read recordingConfig_
    // and preferences_ again after the bar closes, so a setting changed in between takes effect
    // for the capture.
    CaptureBarOptionsSnapshot options;
    options.timerSeconds = recordingConfig_.countdownSeconds;
    options.includeCursor = preferences_.includeCursorInScreenshots;
    options.systemAudio = recordingConfig_.captureSystemAudio;
    options.microphone = recordingConfig_.captureMicrophone;
    options.webcamPiP = recordingConfig_.webcamPiP.enabled;
    options.fps = recordingConfig_.fps;
    options.clipboardMode = preferences_.clipboardImageMode;
    options.downloadFolderName = resolvedDownloadDirectoryURL().filename().string();

    const MacCaptureBarOutcome outcome =
        co_await ports_.captureBar.present(initialTool, storedRegion(preferences_), preferences_.captureOutputAction,
                                           options, availableWindows_, language_);
    platform::ensureAlive(self);
    // Replaces the value cleared by beginCaptureCommand, so that the focus can go back to the
    // application that was in front before the bar.
    overlayFrontmostApp_ = outcome.previousFrontmostApp;

    if (const auto* area = std::get_if<MacCaptureBarOutcome::ExecuteArea>(&outcome.choice)) {
        // Must come before the copy of the preferences below. A copy taken earlier would still
        // hold the old tool, and setPreferences would write that back over the new one.
        rememberLastUsedCaptureTool(area->tool);
        GlimraPreferences preferences = preferences_;
        preferences.lastCapturedRegionX = area->localRect.x();
        preferences.lastCapturedRegionY = area->localRect.y();
        preferences.lastCapturedRegionW = area->localRect.width();
        preferences.lastCapturedRegionH = area->localRect.height();
        preferences.lastCapturedDisplayID = area->displayID;
        // The region is stored before the grab, so captureLastRegion can repeat it even when the
        // countdown is cancelled or the grab fails.
        setPreferences(preferences);
        savePreferences();
        co_await pause(kOverlayFadeWait);
        switch (area->tool) {
        case QuickCaptureTool::captureArea: {
            // A countdown of 0 skips both the countdown and its extra fade wait. Among the area
            // tools handled here only the screenshot counts down in this function.
            if (recordingConfig_.countdownSeconds >= 1) {
                const bool ranOut = co_await ports_.countdown.runCountdown(
                    recordingConfig_.countdownSeconds,
                    vesk::veskText("Area Screenshot…", "Alan Yakalanıyor…", language_));
                platform::ensureAlive(self);
                // A countdown that did not run out ends the command silently: no picture, no error
                // banner.
                if (!ranOut) co_return;
                co_await pause(kCountdownFadeWait);
            }
            // The try block spans the grab and the finishing, so an exception from either one is
            // reported as a capture error.
            try {
                const QImage image = co_await captureRegionOnPool(area->localRect, area->displayID,
                                                                  preferences_.includeCursorInScreenshots);
                co_await finalizeCapturedScreenshot(
                    image, qs(vesk::veskText("Area Capture", "Alan Yakalama", language_)), area->displayID);
            } catch (const std::exception& error) {
                handleCaptureError(error);
            }
            co_return;
        }
        case QuickCaptureTool::recordArea:
            co_await startRecording(RecordingTarget::region(
                GlimraRect{area->localRect.x(), area->localRect.y(), area->localRect.width(), area->localRect.height()},
                area->displayID));
            co_return;
        case QuickCaptureTool::quickOCR: {
            QImage image;
            // Here only the grab is guarded. The image is declared outside the block because the
            // text is read after it, and an exception from the reading goes on to this function's
            // caller.
            try {
                image = co_await captureRegionOnPool(area->localRect, area->displayID,
                                                     preferences_.includeCursorInScreenshots);
            } catch (const std::exception& error) {
                handleCaptureError(error);
                co_return;
            }
            co_await readTextFromQuickCapture(std::move(image));
            co_return;
        }
        case QuickCaptureTool::scrollingCapture:
            // Errors during scrolling arrive through the callback and get the same treatment as a
            // failed still capture. The callback holds this, so it may run only while the view
            // model exists.
            co_await beginLiveScrollingCapture({area->localRect, area->displayID}, std::chrono::milliseconds(0),
                                               [this](const std::exception& error) { handleCaptureError(error); });
            co_return;
        case QuickCaptureTool::captureWindow:
        case QuickCaptureTool::captureFullScreen:
        case QuickCaptureTool::recordFullScreen:
        case QuickCaptureTool::colorPicker: co_return; // never reported as an area
        }
    } else if (const auto* window = std::get_if<MacCaptureBarOutcome::ExecuteWindow>(&outcome.choice)) {
        rememberLastUsedCaptureTool(QuickCaptureTool::captureWindow);
        co_await pause(kOverlayFadeWait);
        co_await captureWindow(window->window);
    } else if (const auto* full = std::get_if<MacCaptureBarOutcome::ExecuteFullScreen>(&outcome.choice)) {
        rememberLastUsedCaptureTool(full->tool);
        // captureDisplayAndFinalize takes no display and reads selectedDisplayID_, so the chosen
        // display has to be set before it runs.
        setSelectedDisplayID(full->displayID);
        co_await pause(kOverlayFadeWait);
        // Recording branches off before the countdown below, which is for the screenshot only.
        // Returning here also keeps captureDisplayAndFinalize from replacing the remembered tool
        // with captureFullScreen.
        if (full->tool == QuickCaptureTool::recordFullScreen) {
            co_await startRecording(RecordingTarget::display(full->displayID));
            co_return;
        }
        if (recordingConfig_.countdownSeconds >= 1) {
            const bool ranOut = co_await ports_.countdown.runCountdown(
                recordingConfig_.countdownSeconds, vesk::veskText("Full Screen…", "Tam Ekran…", language_));
            platform::ensureAlive(self);
            if (!ranOut) co_return;
            co_await pause(kCountdownFadeWait);
        }
        co_await captureDisplayAndFinalize();
    } else if (const auto* color = std::get_if<MacCaptureBarOutcome::PickedColor>(&outcome.choice)) {
        rememberLastUsedCaptureTool(QuickCaptureTool::colorPicker);
        copyPickedColor(color->hex);
        // A picked colour leads to no finishing step, so the focus is given back here. With false,
        // our application is not hidden when there is no other application to bring forward.
        restoreFocusToPreviousAppIfNeeded(false);
    } else if (std::holds_alternative<MacCaptureBarOutcome::OpenStudio>(outcome.choice)) {
        if (onRequestOpenStudioWindow) onRequestOpenStudioWindow();
    }
}

QCoro::Task<> GlimraStudioViewModel::captureRegionInteractive() {
    beginCaptureCommand();
    rememberLastUsedCaptureTool(QuickCaptureTool::captureArea);
    co_await selectAndHandle(OverlayInitialMode::area, false);
}

QCoro::Task<> GlimraStudioViewModel::captureWindowInteractive() {
    beginCaptureCommand();
    co_await selectAndHandle(OverlayInitialMode::window, false);
}

// The image is taken by value because the coroutine still uses it after suspending, when a
// reference to the caller's image could dangle.
QCoro::Task<> GlimraStudioViewModel::readTextFromQuickCapture(QImage image) {
    const QPointer<QObject> self(this);
    const QString title = qs(vesk::veskText("Quick OCR", "Hızlı OCR", language_));
    // runOCROnCurrentImage is not given an image but works on the current one, so the capture has
    // to be loaded before it is called.
    const QUuid slide = rememberHUDSlide(loadCapturedImage(image, title, true), std::nullopt);
    noteEditorShowsSlide(slide);
    // Where the studio is not on the screen, the HUD is the one place that
    // tells what was copied.
    const bool toHUD = preferences_.postCaptureBehavior == PostCaptureBehavior::quickOverlayAndCopy ||
                       !ports_.notifier.studioOnScreen();
    // The slide is up before the text is read, so the run reports on this
    // capture's slide and on no other.
    if (toHUD)
        showCaptureInHUD(slide, image, title, vesk::veskText("Running OCR…", "OCR taranıyor…", language_), false,
                         std::nullopt, std::nullopt);
    co_await runOCROnCurrentImage(true, true);
    platform::ensureAlive(self);
    // Only when the result was not sent to the HUD does the focus go back; true allows hiding our
    // application when no other one is found.
    if (!toHUD) restoreFocusToPreviousAppIfNeeded(true);
}

QCoro::Task<> GlimraStudioViewModel::quickOCRCapture() {
    beginCaptureCommand();
    rememberLastUsedCaptureTool(QuickCaptureTool::quickOCR);
    co_await selectAndHandle(OverlayInitialMode::area, true);
}

// The common path of the region, window and quick OCR commands, which differ only in the overlay's
// mode and in forOCR. That flag adds the hint to the overlay and later sends the picture to text
// reading instead of the normal finishing. Callers must have called beginCaptureCommand.
QCoro::Task<> GlimraStudioViewModel::selectAndHandle(OverlayInitialMode mode, bool forOCR) {
    const QPointer<QObject> self(this);
    // Awaited before the overlay opens, because the selector is given availableWindows_ and the
    // selected region is later clipped to availableDisplays_.
    co_await refreshShareableTargets();
    platform::ensureAlive(self);
    std::optional<std::string> hint;
    if (forOCR)
        hint = vesk::veskText(
            "Drag over any text to copy it instantly via on-device OCR (Ctrl+V ready)  •  Esc: Cancel",
            "Cihaz içi OCR ile anında kopyalamak için metnin üzerini seçin (Ctrl+V hazır)  •  Esc: İptal", language_);
    SmartSelectionOutcome outcome =
        co_await ports_.regionSelector.selectTarget(mode, availableWindows_, language_, hint);
    platform::ensureAlive(self);
    co_await handleSelectionOutcome(std::move(outcome), forOCR);
}

QCoro::Task<> GlimraStudioViewModel::captureFullScreen() {
    // No overlay serves this command: an older overlay's application is stale.
    beginCaptureCommand();
    co_await captureDisplayAndFinalize();
}

// Does not begin a command itself: it also runs at the end of the capture bar and the timed
// capture, where a new start would forget the application or window noted earlier.
QCoro::Task<> GlimraStudioViewModel::captureDisplayAndFinalize() {
    rememberLastUsedCaptureTool(QuickCaptureTool::captureFullScreen);
    ScreenCaptureService& capture = services_.captureService;
    // Copied once, so the grab and the finishing name the same display even if the selection
    // changes while the grab runs. With no display selected, the empty value is passed on.
    const OptionalDisplayID display = selectedDisplayID_;
    const bool showsCursor = preferences_.includeCursorInScreenshots;
    updateOwnWindowSnapshot();
    auto work = [&capture, display, showsCursor] {
        return capture.captureDisplay(display, showsCursor, /*excludeOwnWindows=*/true);
    };
    try {
        const double started = platform::monotonicSeconds();
        const QImage image = co_await platform::runOnPool(this, std::move(work));
        grabMilliseconds_ = (platform::monotonicSeconds() - started) * 1000;
        co_await finalizeCapturedScreenshot(image, qs(vesk::veskText("Full Screen", "Tam Ekran", language_)), display);
    } catch (const std::exception& error) {
        handleCaptureError(error);
    }
}

// Repeats the stored region without overlay, countdown or fade wait, since nothing of ours was put
// over the screen.
QCoro::Task<> GlimraStudioViewModel::captureLastRegion() {
    const QPointer<QObject> self(this);
    beginCaptureCommand();
    const auto region = storedRegion(preferences_);
    // Reached when a stored value is missing or a side is under 4 points. The user is told why and
    // gets the normal selection instead, which begins its own command and stores a new region.
    if (!region) {
        showToast(qs(vesk::veskText("No previous region saved yet — drag an area first",
                                    "Henüz kayıtlı son alan yok — önce bir alan seçin", language_)),
                  true);
        co_await captureRegionInteractive();
        co_return;
    }
    try {
        const QImage image =
            co_await captureRegionOnPool(region->rect, region->displayID, preferences_.includeCursorInScreenshots);
        co_await finalizeCapturedScreenshot(image, qs(vesk::veskText("Last Region", "Son Alan", language_)),
                                            region->displayID);
    } catch (const std::exception& error) {
        handleCaptureError(error);
    }
}

QCoro::Task<> GlimraStudioViewModel::captureDelayedFullScreen(std::optional<std::int64_t> seconds) {
    const QPointer<QObject> self(this);
    beginCaptureCommand();
    // The preference fills in only when no number was passed. With a default of 5, an empty
    // argument counts down from 5, while an explicit 0 is handed over as 0.
    const bool ranOut = co_await ports_.countdown.runCountdown(
        seconds.value_or(preferences_.defaultDelaySeconds),
        vesk::veskText("Timed Screenshot", "Zamanlı Ekran Görüntüsü", language_));
    platform::ensureAlive(self);
    if (!ranOut) co_return;
    co_await pause(kTimedCountdownFadeWait);
    // Still the command begun before the countdown: its window gets the focus.
    co_await captureDisplayAndFinalize();
}

// Asks the selector directly and not through selectAndHandle: it needs neither fresh targets nor a
// grab, and it adds a banner that handleSelectionOutcome does not show.
QCoro::Task<> GlimraStudioViewModel::pickScreenColorInteractive() {
    const QPointer<QObject> self(this);
    beginCaptureCommand();
    rememberLastUsedCaptureTool(QuickCaptureTool::colorPicker);
    WindowList noWindows; // no window is highlighted while picking a colour
    const SmartSelectionOutcome outcome = co_await ports_.regionSelector.selectTarget(
        OverlayInitialMode::colorPicker, std::move(noWindows), language_, std::nullopt);
    platform::ensureAlive(self);
    overlayFrontmostApp_ = outcome.previousFrontmostApp;
    const auto* color = std::get_if<SmartSelectionOutcome::PickedColor>(&outcome.choice);
    // An outcome without a colour, such as a cancelled overlay, ends the command without a
    // message.
    if (!color) co_return;
    if (!copyPickedColor(color->hex)) co_return; // no confirmation of a failed copy
    setActionBanner(
        ActionFeedbackBanner("color-picker", false, true,
                             vesk::veskText("✓ Picked Color " + color->hex + " — Ready for Ctrl+V",
                                            "✓ Renk Yakalandı " + color->hex + " — Ctrl+V Hazır", language_),
                             std::nullopt, std::nullopt, {}, ports_.clock.wallNow()));
}

// Turns what the user selected into a capture or a copied colour. The previous application is
// stored first, so it is known to the steps that hand the focus back. An outcome with no region,
// window or colour does nothing more.
QCoro::Task<> GlimraStudioViewModel::handleSelectionOutcome(SmartSelectionOutcome outcome, bool forOCR) {
    const QPointer<QObject> self(this);
    overlayFrontmostApp_ = outcome.previousFrontmostApp;
    if (auto* region = std::get_if<SmartSelectionOutcome::Region>(&outcome.choice)) {
        // An overlay's rectangle may reach past its display; keep what is on it.
        QRectF rect = region->localRect.normalized();
        // Local coordinates start at 0,0 on each display. On a display of 1920 by 1080, a
        // rectangle at 1800,900 of 300 by 300 shrinks to 120 by 180. When the display is not in
        // the list, the rectangle stays as drawn.
        for (const auto& display : availableDisplays_)
            if (display.id == region->displayID) rect = rect.intersected(QRectF(0, 0, display.width, display.height));
        GlimraPreferences preferences = preferences_;
        preferences.lastCapturedRegionX = rect.x();
        preferences.lastCapturedRegionY = rect.y();
        preferences.lastCapturedRegionW = rect.width();
        preferences.lastCapturedRegionH = rect.height();
        preferences.lastCapturedDisplayID = region->displayID;
        // What is stored is the clipped rectangle, the same one that is grabbed below, whatever
        // its size; storedRegion refuses sides under 4 points when it is read back.
        setPreferences(preferences);
        savePreferences();
        co_await pause(kOverlayFadeWait);
        QImage image;
        // Only the grab is guarded, so exceptions from reading the text or finishing the picture
        // go to the caller of the command.
        try {
            image = co_await captureRegionOnPool(rect, region->displayID, preferences_.includeCursorInScreenshots);
        } catch (const std::exception& error) {
            handleCaptureError(error);
            co_return;
        }
        if (forOCR) {
            co_await readTextFromQuickCapture(std::move(image));
        } else {
            co_await finalizeCapturedScreenshot(image, qs(vesk::veskText("Area Capture", "Alan Yakalama", language_)),
                                                region->displayID);
        }
    } else if (auto* window = std::get_if<SmartSelectionOutcome::Window>(&outcome.choice)) {
        co_await pause(kOverlayFadeWait);
        ScreenCaptureService& capture = services_.captureService;
        // The id and the cursor setting are copied out for the job, so the pool thread reads
        // neither the outcome nor the preferences.
        const std::uint32_t windowID = window->window.id;
        const bool showsCursor = preferences_.includeCursorInScreenshots;
        auto work = [&capture, windowID, showsCursor] { return capture.captureWindow(windowID, showsCursor); };
        QImage image;
        try {
            image = co_await platform::runOnPool(this, std::move(work));
        } catch (const std::exception& error) {
            handleCaptureError(error);
            co_return;
        }
        if (forOCR) {
            co_await readTextFromQuickCapture(std::move(image));
        } else {
            co_await finalizeCapturedScreenshot(image, qs(window->window.appName), selectedDisplayID_);
        }
    } else if (auto* color = std::get_if<SmartSelectionOutcome::PickedColor>(&outcome.choice)) {
        copyPickedColor(color->hex);
    }
}

// Takes the window by value because its name and title are read for the picture's title after the
// grab, when the caller's outcome need not exist any more. The tool is remembered before the grab,
// so a failed capture counts as use too.
QCoro::Task<> GlimraStudioViewModel::captureWindow(CaptureWindowInfo window) {
    const QPointer<QObject> self(this);
    rememberLastUsedCaptureTool(QuickCaptureTool::captureWindow);
    ScreenCaptureService& capture = services_.captureService;
    const std::uint32_t windowID = window.id;
    const bool showsCursor = preferences_.includeCursorInScreenshots;
    auto work = [&capture, windowID, showsCursor] { return capture.captureWindow(windowID, showsCursor); };
    try {
        const QImage image = co_await platform::runOnPool(this, std::move(work));
        co_await finalizeCapturedScreenshot(image, qs(window.appName + " — " + window.title), selectedDisplayID_);
    } catch (const std::exception& error) {
        handleCaptureError(error);
    }
}

void GlimraStudioViewModel::handleCaptureError(const std::exception& error) {
    // The permission may have been withdrawn since the last check, so it is refreshed before the
    // test below reads it.
    setHasScreenRecordingPermission(VeskPermissionCenter::isScreenRecordingGranted());
    // A GlimraError can word itself in the user's language; other exceptions offer only what().
    const auto* engineError = dynamic_cast<const GlimraError*>(&error);
    const std::string description = engineError ? engineError->description(language_) : std::string(error.what());
    showToast(qs(description), true);
    const bool denied = engineError && engineError->kind() == GlimraError::Kind::screenRecordingPermissionDenied;
    // Either sign is enough: the error says so, or the permission is missing now. An unrelated
    // engine error therefore still gets the permission headline and alert when the permission is
    // gone.
    const bool permissionMissing = denied || !hasScreenRecordingPermission_;
    const std::string headline = permissionMissing ? vesk::veskText("Screen capture is not available",
                                                                    "Ekran yakalama kullanılamıyor", language_)
                                                   : vesk::veskText("Capture failed", "Yakalama başarısız", language_);
    setActionBanner(ActionFeedbackBanner("capture-error", false, false, headline, description, std::nullopt, {},
                                         ports_.clock.wallNow()));
    // Started detached because this function is no coroutine and is called from catch blocks,
    // where co_await is not allowed.
    if (permissionMissing) platform::startDetached(presentScreenRecordingPermissionAlert(), "permission-alert");
}

void GlimraStudioViewModel::rememberLastUsedCaptureTool(QuickCaptureTool tool) {
    // An unchanged tool returns before anything is set or saved, so functions on the same path can
    // each call this without repeated writes.
    if (preferences_.lastUsedCaptureTool == tool) return;
    GlimraPreferences preferences = preferences_;
    preferences.lastUsedCaptureTool = tool;
    setPreferences(preferences);
    savePreferences();
}

void GlimraStudioViewModel::setCaptureOutputAction(CaptureOutputAction action) {
    GlimraPreferences preferences = preferences_;
    preferences.captureOutputAction = action;
    // Both auto-copy flags are derived from the action and set together with it in one step, so
    // the three values cannot disagree after this call.
    preferences.autoCopyScreenshots = glimra::copiesToClipboard(action);
    preferences.autoCopyRecordings = glimra::copiesToClipboard(action);
    setPreferences(preferences);
    savePreferences();
}
