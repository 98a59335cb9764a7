// Recording control: starting (countdown, output file, activity, engine),
// pausing, stopping and delivering the finished recording, and the callbacks
// that keep the studio and the recording pill alive meanwhile. The engine's
// start and stop run on the pool; the phase keeps a second start or stop from
// racing the one under way.

#include <QPointer>

#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "GlimraViewModel/Recording/LatestValueSlot.hpp"
#include "GlimraViewModel/Recording/RecordingClock.hpp"
#include "GlimraViewModel/Recording/RecordingControlState.hpp"
#include "GlimraViewModel/Recording/RecordingStatus.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Async/RunOnPool.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

constexpr const char* kActivityReason = "Glimra active screen recording";

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The engine's own errors have a text in the user's language; other exceptions give their what()
// as it is.
std::string describe(const std::exception& error, VeskLanguage language) {
    if (const auto* engine = dynamic_cast<const GlimraError*>(&error)) return engine->description(language);
    return error.what();
}

// Turns the bool task of a stop into a plain one that can be started detached. The answer can be
// dropped because the stop itself reports to the user. The reference must stay valid until the
// task ends.
QCoro::Task<> stopAfterWriteFailure(GlimraStudioViewModel& viewModel) { co_await viewModel.stopRecording(); }

// A recording with no pill on the screen: nothing of ours shows (the studio
// is off the screen while it records) and the tray may be missing, so the
// desktop says that the screen is recorded and how to stop.
void announceWithoutPill(NotifierPort& notifier, VeskAppLogger& logger, VeskLanguage language) {
    const std::string summary = vesk::veskText("Recording started", "Kayıt başladı", language);
    const std::string body =
        notifier.trayMenuShown()
            ? vesk::veskText(
                  "Your screen is being recorded. To stop, press Ctrl+Alt+4 or use the tray menu.",
                  "Ekranınız kaydediliyor. Durdurmak için Ctrl+Alt+4'e basın veya sistem tepsisi menüsünü kullanın.",
                  language)
            : vesk::veskText("Your screen is being recorded. To stop, press Ctrl+Alt+4.",
                             "Ekranınız kaydediliyor. Durdurmak için Ctrl+Alt+4'e basın.", language);
    // A notification that cannot be posted is only logged: the recording is already running and
    // goes on without it.
    if (!notifier.notify(summary, body, false))
        logger.error("No desktop notification could be posted: " + summary, "recording");
}

// Null only for an empty list. The pointer goes into `displays`, so it must not be kept past a
// change of that list.
const CaptureDisplayInfo* findDisplay(const std::vector<CaptureDisplayInfo>& displays,
                                      std::optional<std::uint32_t> id) {
    if (displays.empty()) return nullptr;
    if (!id) return &displays.front();
    for (const auto& display : displays)
        if (display.id == *id) return &display;
    return &displays.front(); // the engine records the first one then
}

} // namespace

// Where the recording pill is told the recording takes place, in desktop coordinates, and whether
// to outline it. None when the target is not in the known displays or windows, or when the region
// lies wholly off its display.
std::optional<RecordedArea> GlimraStudioViewModel::recordedArea(const RecordingTarget& target) const {
    if (const auto* region = std::get_if<RecordingTarget::Region>(&target.value)) {
        const CaptureDisplayInfo* display = findDisplay(availableDisplays_, region->displayID);
        if (!display) return std::nullopt;
        const GlimraRect& r = region->localRect;
        // The region is relative to its display, so it is clipped to the display's size first and
        // moved to the desktop afterwards. On a 1920x1080 display at (1920, 0), a 400x400 region
        // at (1800, 900) is cut to 120x180 and ends up at (3720, 900).
        const QRectF local = QRectF(r.minX(), r.minY(), r.maxX() - r.minX(), r.maxY() - r.minY())
                                 .intersected(QRectF(QPointF(0, 0), display->frame.size()));
        if (local.isEmpty()) return std::nullopt;
        return RecordedArea{local.translated(display->frame.topLeft()), true};
    }
    if (const auto* screen = std::get_if<RecordingTarget::Display>(&target.value)) {
        const CaptureDisplayInfo* display = findDisplay(availableDisplays_, screen->displayID);
        if (!display) return std::nullopt;
        return RecordedArea{display->frame, false};
    }
    const auto& window = std::get<RecordingTarget::Window>(target.value);
    for (const auto& info : availableWindows_)
        if (info.id == window.windowID) return RecordedArea{info.frame, false}; // it may move: no outline
    return std::nullopt;
}

// Finishes only when the pool has run the hiding, so a caller that awaits it can start the engine
// knowing that the call has returned.
QCoro::Task<> GlimraStudioViewModel::hideOwnWindowsForRecording() {
    // The HUD is a passing confirmation: it goes for good. The other windows
    // come back when the recording ends.
    ports_.quickHUD.hide();
    updateOwnWindowSnapshot();
    ScreenCaptureService& capture = services_.captureService;
    // The pool task holds the capture service and not the view model; own-window state is updated
    // before it, on the GUI thread.
    auto hide = [&capture] { capture.hideOwnWindows(); };
    co_await platform::runOnPool(this, std::move(hide));
}

QCoro::Task<> GlimraStudioViewModel::showOwnWindowsAfterRecording() {
    updateOwnWindowSnapshot();
    ScreenCaptureService& capture = services_.captureService;
    auto show = [&capture] { capture.showOwnWindows(); };
    co_await platform::runOnPool(this, std::move(show));
}

std::shared_ptr<RecordingControlState> GlimraStudioViewModel::makeRecordingControlState() {
    return std::make_shared<RecordingControlState>();
}

const RecordingActivity& GlimraStudioViewModel::recordingActivity() const { return recordingControl_->activity; }

// The published time is zeroed here because the clock publishes nothing before its first tick, and
// the last recording's time would show until then.
void GlimraStudioViewModel::beginRecordingClock() {
    setRecordingElapsed(0);
    recordingClock_->start();
}

void GlimraStudioViewModel::endRecordingClock() { recordingClock_->stop(); }

void GlimraStudioViewModel::recordingPauseToggled() { recordingClock_->markToggled(); }

ScreenCaptureService::PreviewCallback GlimraStudioViewModel::makePreviewFrameCallback() {
    // Closing the old slot first keeps a late frame of the previous recording from showing up in
    // the new one. The callback owns its slot, so the engine can still call it after the view
    // model has moved on to another; such a frame is then dropped.
    if (previewSlot_) previewSlot_->close();
    previewSlot_ = std::make_shared<LatestValueSlot<QImage>>([this](QImage frame) { setLiveRecordingPreview(frame); });
    return [slot = previewSlot_](const QImage& frame) {
        // The engine reuses its frame buffers once the callback returns.
        slot->store(frame.copy());
    };
}

// Same scheme as the preview: the previous slot is closed, and levels that arrive faster than the
// GUI thread runs collapse into the newest. A float needs no copy of a buffer.
ScreenCaptureService::AudioLevelCallback GlimraStudioViewModel::makeAudioLevelCallback() {
    if (audioLevelSlot_) audioLevelSlot_->close();
    audioLevelSlot_ =
        std::make_shared<LatestValueSlot<float>>([this](float level) { ports_.recordingPill.setAudioLevel(level); });
    return [slot = audioLevelSlot_](float level) { slot->store(level); };
}

ScreenCaptureService::FailureCallback GlimraStudioViewModel::makeRecordingFailureCallback() {
    if (recordingFailureSlot_) recordingFailureSlot_->close();
    // Runs on the GUI thread through the slot, so it may read the phase and the control state
    // without a lock.
    recordingFailureSlot_ = std::make_shared<LatestValueSlot<std::string>>([this](const std::string& message) {
        services_.appLogger.log(VeskLogLevel::error, "recording", "The recording stopped writing: " + message);
        recordingControl_->writeFailed = true;
        // A start still under way stops once it is done.
        if (recordingPhase_ != RecordingPhase::recording && recordingPhase_ != RecordingPhase::paused) return;
        // The stop tells the failure and files what was written before it.
        platform::startDetached(stopAfterWriteFailure(*this), "stopRecording");
    });
    return [slot = recordingFailureSlot_](const std::string& message) { slot->store(message); };
}

void GlimraStudioViewModel::endAppActivity() {
    // Safe to call on paths where no activity was begun or it has ended already: the token is
    // cleared with the first end, so a second call does nothing.
    if (!recordingControl_->appActivityToken) return;
    recordingControl_->activity.end(*recordingControl_->appActivityToken);
    recordingControl_->appActivityToken.reset();
}

QCoro::Task<> GlimraStudioViewModel::toggleRecording() {
    // Goes by isRecording_, which is still false during a countdown or engine start. A toggle then
    // falls through to startRecording, which refuses it by the phase.
    if (isRecording_) {
        co_await stopRecording();
        co_return;
    }
    co_await startRecording(RecordingTarget::display(selectedDisplayID_));
}

QCoro::Task<> GlimraStudioViewModel::startRegionRecordingInteractive() {
    const QPointer<QObject> self(this);
    if (isRecording_) {
        co_await stopRecording();
        co_return;
    }
    // A start or stop under way: no overlay over it.
    if (recordingPhase_ != RecordingPhase::idle) co_return;
    // The selector offers availableWindows_, and recordedArea later looks the target up in the
    // same lists, so they are refreshed before the overlay opens.
    co_await refreshShareableTargets();
    platform::ensureAlive(self);
    const SmartSelectionOutcome outcome = co_await ports_.regionSelector.selectTarget(
        OverlayInitialMode::area, availableWindows_, language_,
        vesk::veskText("Drag region (or Space for Window) to start Screen Recording  •  Esc: Cancel",
                       "Ekran Kaydı başlatmak için alan sürükleyin (veya Pencere için Boşluk)  •  Esc: İptal",
                       language_));
    // The overlay can stay open for long, and the view model may be gone when it answers; this
    // comes before any member is used again.
    platform::ensureAlive(self);
    // A cancelled selection matches neither branch and ends here. The phase stayed idle while the
    // overlay was open, so startRecording checks it again for a start that came in meanwhile.
    if (const auto* region = std::get_if<SmartSelectionOutcome::Region>(&outcome.choice)) {
        const QRectF& rect = region->localRect;
        co_await startRecording(
            RecordingTarget::region(GlimraRect{rect.x(), rect.y(), rect.width(), rect.height()}, region->displayID));
    } else if (const auto* window = std::get_if<SmartSelectionOutcome::Window>(&outcome.choice)) {
        co_await startRecording(RecordingTarget::window(window->window.id));
    }
}

// Phase goes idle, starting, recording; each early way out after the phase is set puts it back to
// idle. What has been acquired by then is given back: the activity token, the output file and the
// hidden windows.
QCoro::Task<> GlimraStudioViewModel::startRecording(std::optional<RecordingTarget> target) {
    // Refused before any countdown or activity: one recording at a time.
    if (recordingPhase_ != RecordingPhase::idle) co_return;
    const QPointer<QObject> self(this);
    // Set before the first co_await, so a second call made during the countdown or the engine's
    // start already finds the phase taken.
    setRecordingPhase(RecordingPhase::starting);

    if (recordingConfig_.countdownSeconds >= 1) {
        const bool ranOut = co_await ports_.countdown.runCountdown(
            recordingConfig_.countdownSeconds, vesk::veskText("Recording starts in…", "Kayıt başlıyor…", language_));
        platform::ensureAlive(self);
        // Cancelled countdown: no activity, output file or hidden window exists yet, so the phase
        // is all there is to restore.
        if (!ranOut) {
            setRecordingPhase(RecordingPhase::idle);
            co_return;
        }
    }

    // Resolved after the countdown, so without a target the display selected by then is recorded,
    // not the one selected when the call came.
    const RecordingTarget resolved = target.value_or(RecordingTarget::display(selectedDisplayID_));
    // A window recording is remembered as full screen too; only a region counts as an area.
    rememberLastUsedCaptureTool(std::holds_alternative<RecordingTarget::Region>(resolved.value)
                                    ? QuickCaptureTool::recordArea
                                    : QuickCaptureTool::recordFullScreen);

    std::filesystem::path output;
    try {
        output = services_.historyStore.makeNewRecordingURL();
    } catch (const std::exception& error) {
        endAppActivity();
        setRecordingPhase(RecordingPhase::idle);
        handleCaptureError(error);
        co_return;
    }

    recordingControl_->appActivityToken = recordingControl_->activity.begin(kActivityReason);
    // Cleared before the callbacks are made below, so a write failure of the previous recording
    // cannot stop this one.
    recordingControl_->writeFailed = false;
    // None of our windows is in the first frame, nor in any later one.
    co_await hideOwnWindowsForRecording();
    platform::ensureAlive(self);

    ScreenCaptureService& capture = services_.captureService;
    // The captures are evaluated here on the GUI thread, which is where the three slots must be
    // made; only the body runs on the pool. Config, target and path are copies, so settings
    // changed meanwhile do not reach the engine's start.
    auto start = [&capture, resolved, config = recordingConfig_, output, preview = makePreviewFrameCallback(),
                  level = makeAudioLevelCallback(), failed = makeRecordingFailureCallback()] {
        capture.startRecording(resolved, config, output, preview, level, failed);
    };
    try {
        co_await platform::runOnPool(this, std::move(start));
    } catch (const std::exception& error) {
        endAppActivity();
        // Removing the output is best effort: the engine may have failed before creating it, and
        // an error here must not hide the one being reported.
        std::error_code ignored;
        std::filesystem::remove(output, ignored);
        setRecordingPhase(RecordingPhase::idle);
        handleCaptureError(error);
        // A catch handler cannot contain co_await, so the windows come back in a detached task.
        platform::startDetached(showOwnWindowsAfterRecording(), "show own windows");
        co_return;
    }

    // From here until the pill is shown nothing awaits unless the writer has failed, so no other
    // GUI code sees a half-set recording. The flags are set before the clock starts, whose ticks
    // read the recording state.
    setIsRecording(true);
    setIsRecordingPaused(false);
    zoomBookmarkCount_ = 0;
    ports_.recordingPill.setZoomBookmarkCount(0);
    ports_.recordingPill.setPaused(false);
    beginRecordingClock();
    setRecordingPhase(RecordingPhase::recording);
    // Checked only once the phase is recording: a stop made in the starting phase would put
    // starting back afterwards and block later starts. A failure delivered after this point finds
    // the phase set and stops the recording from its own callback.
    if (recordingControl_->writeFailed) {
        co_await stopRecording();
        co_return;
    }
    // False means that no pill is on the screen; the toast and the desktop notification below then
    // say how to stop instead.
    const bool pillShown = ports_.recordingPill.show(language_, recordedArea(resolved));
    if (onRecordingStateChanged) onRecordingStateChanged(true, false);
    // The key "recording" is what a failed stop looks for when it replaces this banner.
    setActionBanner(
        ActionFeedbackBanner("recording", true, true,
                             vesk::veskText("Recording live — clicks & shortcuts tracked for Auto-Zoom",
                                            "Canlı kayıt sürüyor — tıklamalar ve kısayollar izleniyor", language_),
                             std::nullopt, std::nullopt, {}, ports_.clock.wallNow()));
    if (pillShown) {
        showToast(qs(vesk::veskText("Recording started — use floating pill to Pause, Zoom, or Stop",
                                    "Kayıt başladı — Duraklat, Zoom veya Bitir için yüzen çubuğu kullanın", language_)),
                  false);
        co_return;
    }
    // The tray menu is named only where a tray host shows it.
    showToast(qs(ports_.notifier.trayMenuShown()
                     ? vesk::veskText(
                           "Recording started — stop it with Ctrl+Alt+4 or from the tray menu",
                           "Kayıt başladı — durdurmak için Ctrl+Alt+4'e basın veya sistem tepsisi menüsünü kullanın",
                           language_)
                     : vesk::veskText("Recording started — stop it with Ctrl+Alt+4",
                                      "Kayıt başladı — durdurmak için Ctrl+Alt+4'e basın", language_)),
              false);
    announceWithoutPill(ports_.notifier, services_.appLogger, language_);
}

// Does nothing once a stop has begun, because runStopRecording clears isRecording_ before it first
// awaits.
void GlimraStudioViewModel::togglePauseRecording() {
    if (!isRecording_) return;
    services_.captureService.togglePauseRecording();
    // The state is read back from the engine instead of flipped here, so the pill, the phase and
    // the listeners show what the engine really does even if it did not follow the toggle.
    setIsRecordingPaused(services_.captureService.isPaused());
    ports_.recordingPill.setPaused(isRecordingPaused_);
    recordingPauseToggled();
    setRecordingPhase(isRecordingPaused_ ? RecordingPhase::paused : RecordingPhase::recording);
    if (onRecordingStateChanged) onRecordingStateChanged(true, isRecordingPaused_);
}

// True when the recording was stored in the history. Callers that arrive during a stop share one
// engine stop and one answer.
QCoro::Task<bool> GlimraStudioViewModel::stopRecording() {
    // A stop under way: its answer is this one's.
    if (recordingControl_->pendingStop) {
        // Copied out because the first stop resets pendingStop before it resolves; waiting on the
        // member itself would leave this call with a destroyed object.
        const platform::OneShot<bool> pending = *recordingControl_->pendingStop;
        co_return co_await pending;
    }
    platform::OneShot<bool> outcome;
    recordingControl_->pendingStop = outcome;
    // Read before it is overwritten with stopping, since the phase to go back to depends on it.
    const RecordingPhase before = recordingPhase_;
    setRecordingPhase(RecordingPhase::stopping);
    const bool stored = co_await runStopRecording();
    // Reset and phase come before resolve, so a waiter that resumes finds the stop finished and
    // can begin a new recording or stop at once.
    recordingControl_->pendingStop.reset();
    // A stop while a start is under way leaves that start its phase.
    setRecordingPhase(before == RecordingPhase::starting ? RecordingPhase::starting : RecordingPhase::idle);
    outcome.resolve(stored);
    co_return stored;
}

// Everything the user sees of the recording is taken down first, in one run without an await; only
// then does the engine stop on the pool, which may take a while.
QCoro::Task<bool> GlimraStudioViewModel::runStopRecording() {
    endRecordingClock();
    setIsRecording(false);
    setIsRecordingPaused(false);
    // An empty image clears the preview. No queued frame can be applied between this and the close
    // below, as both run on the GUI thread without returning to the event loop.
    setLiveRecordingPreview(QImage());
    if (previewSlot_) previewSlot_->close();
    if (audioLevelSlot_) audioLevelSlot_->close();
    // Closed before the engine stops, so a write failure reported during the stop cannot begin
    // another one.
    if (recordingFailureSlot_) recordingFailureSlot_->close();
    ports_.recordingPill.hide();
    if (onRecordingStateChanged) onRecordingStateChanged(false, false);

    ScreenCaptureService& capture = services_.captureService;
    auto stop = [&capture] { return capture.stopRecording(); };
    std::optional<RecordingResult> result;
    std::string failure;
    try {
        result = co_await platform::runOnPool(this, std::move(stop));
    } catch (const std::exception& error) {
        // Only the text is kept, because the windows have to come back on failure as well and the
        // handler itself could not await that.
        failure = describe(error, language_);
    }
    // Back after the last frame, before the studio opens over them.
    co_await showOwnWindowsAfterRecording();
    if (result) co_return co_await deliverStoppedRecording(std::move(*result));

    const QPointer<QObject> self(this);
    endAppActivity();
    // A writer that failed part-way left what it wrote before.
    const bool rescued = co_await recoverInterruptedRecordings(false);
    platform::ensureAlive(self);
    std::string message = failure;
    if (rescued)
        message += vesk::veskText(" — what was recorded before it is in the history",
                                  " — öncesinde kaydedilen kısım geçmişte", language_);
    // The live banner of the recording must not outlast it.
    if (actionBanner_ && actionBanner_->actionKey() == "recording" && actionBanner_->isRunning())
        setActionBanner(ActionFeedbackBanner("recording-done", false, false,
                                             vesk::veskText("Recording stopped", "Kayıt durdu", language_), message,
                                             std::nullopt, {}, ports_.clock.wallNow()));
    showToast(qs(message), true);
    // A recording that ended by itself, with the studio hidden, would
    // otherwise look to the user as if it were still running.
    notifyIfStudioHidden(vesk::veskText("Recording stopped", "Kayıt durdu", language_), message);
    co_return false;
}

// Files the recording, then makes the copies the user asked for, then opens the studio. A failed
// history, download or clipboard step is noted in `delivery` and does not keep the later ones from
// running; the outcome is told once at the end.
QCoro::Task<bool> GlimraStudioViewModel::deliverStoppedRecording(RecordingResult result) {
    const QPointer<QObject> self(this);
    setRecordedClicks(result.clickEvents);
    setRecordedKeystrokes(result.keystrokeEvents);

    glimra::recording::RecordingDelivery delivery;
    CaptureHistoryStore& history = services_.historyStore;
    const std::string title = vesk::veskText("Screen Recording", "Ekran Kaydı", language_);
    // Saving and reloading share one pool task, so the list that comes back already holds the new
    // entry. If either throws, the history step counts as failed and the shown entries stay as
    // they were.
    auto save = [&history, result, title] {
        history.saveVideo(result.fileURL, title, result.durationSeconds, result.naturalSize);
        return history.loadEntries();
    };
    try {
        setHistoryEntries(co_await platform::runOnPool(this, std::move(save)));
    } catch (const std::exception& error) {
        delivery.historyFailed = true;
        delivery.historyError = describe(error, language_);
    }

    const CaptureOutputAction action = preferences_.captureOutputAction;
    // One preference can ask for both a download and a clipboard copy, so the two are tested
    // separately.
    delivery.downloadRequested = glimra::savesToDownloadFolder(action);
    delivery.clipboardRequested = glimra::copiesToClipboard(action);
    std::optional<std::filesystem::path> downloaded;
    if (delivery.downloadRequested) {
        downloaded = co_await copyRecordingToDownloadFolder(result.fileURL);
        platform::ensureAlive(self);
        if (downloaded)
            delivery.downloadedName = downloaded->filename().string();
        else if (downloadFailure_)
            delivery.downloadError = downloadFailure_->reason;
    }
    if (delivery.clipboardRequested) {
        try {
            // The downloaded copy goes on the clipboard when there is one; without it, because
            // none was asked for or the copy failed, the recording's own file does.
            services_.clipboardService.copyMediaFile(downloaded.value_or(result.fileURL), services_.pasteboard);
            delivery.clipboardCopied = true;
        } catch (const std::exception& error) {
            delivery.clipboardError = describe(error, language_);
        }
        // Kept as a function of the language rather than as finished text, so it can be worded for
        // whichever language it is asked in.
        if (delivery.clipboardCopied && !downloaded)
            setLastClipboardSummary([](VeskLanguage language) {
                return vesk::veskText("MP4 file copied — Ready for Ctrl+V", "MP4 dosyası kopyalandı — Ctrl+V Hazır",
                                      language);
            });
    }

    // Loaded before the window is requested, so the studio opens with the new recording in it.
    co_await loadVideoIntoStudio(result.fileURL, result.clickEvents, result.keystrokeEvents);
    platform::ensureAlive(self);
    if (onRequestOpenStudioWindow) onRequestOpenStudioWindow();

    const std::string suffix = glimra::recording::statusSuffix(delivery, language_);
    setActionBanner(ActionFeedbackBanner(
        "recording-done", false, true,
        glimra::recording::savedHeadline(result.durationSeconds, result.clickEvents.size(), suffix, language_),
        std::nullopt, std::nullopt, {}, ports_.clock.wallNow()));
    // A failed step is told; the file stays where it is.
    if (const auto failure = glimra::recording::failureNotice(delivery, language_)) {
        showToast(qs(*failure), true);
        notifyIfStudioHidden(vesk::veskText("Screen Recording", "Ekran Kaydı", language_), *failure);
    } else
        showToast(qs(vesk::veskText("Recording saved & ready in Auto-Zoom Studio",
                                    "Kayıt kaydedildi — Oto-Yakınlaştırma Stüdyosunda hazır", language_)),
                  false);
    // Ended last, so the activity also covers saving, copying and loading the recording.
    endAppActivity();
    // Only the history decides the answer: a failed download or clipboard copy still returns true.
    co_return !delivery.historyFailed;
}
