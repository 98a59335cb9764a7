// The scrolling stitch: the frame list (live region grabs, full-display
// grabs, files), the stitch on the pool, and the live capture's finish,
// which copies once and is stored in the history once.

#include <algorithm>
#include <chrono>

#include <QCoro/QCoroSignal>
#include <QPointer>

#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraViewModel/Actions/ActionSupport.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/ReceiverGuard.hpp"
#include "Platform/Async/RunOnPool.hpp"
#include "VeskKit/Localization/VeskCount.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

// Time between the end of the region selection and the first grab, so that the selection overlay
// is not in the picture.
constexpr std::chrono::milliseconds kOverlayGoneWait{120};
const std::vector<std::string> kFrameFileExtensions = {"png", "jpg", "jpeg", "tiff", "tif", "heic"};

QString qtext(const std::string& text) { return QString::fromStdString(text); }

} // namespace

// Changes a copy of the list and hands it to the setter, as the other list edits here do, so each
// change goes through setStitchFrames. The fresh id is what removeStitchFrame and moveStitchFrame
// look for, so the same picture can be queued twice and still be told apart.
void GlimraStudioViewModel::appendStitchFrame(const QImage& image, const QString& label) {
    StitchFrameList frames = stitchFrames_;
    // The list shows the frame itself, scaled when painted.
    frames.push_back(StitchFrameItem{QUuid::createUuid(), image, image, label});
    setStitchFrames(frames);
}

// Turns a region measured from its display's corner into desktop coordinates, clipped to that
// display. On a 1920×1080 display at (1920, 0), a 300×200 region at (1800, 100) is cut to 120×200
// and lands at (3720, 100). An unknown display or a region wholly outside it gives no value.
std::optional<QRectF> GlimraStudioViewModel::scrollAreaOnScreen(const ScrollRegion& region) const {
    for (const auto& display : availableDisplays_) {
        if (display.id != region.displayID) continue;
        const QRectF local = region.rect.intersected(QRectF(QPointF(0, 0), display.frame.size()));
        if (local.isEmpty()) return std::nullopt;
        return local.translated(display.frame.topLeft());
    }
    return std::nullopt;
}

QCoro::Task<> GlimraStudioViewModel::hideOwnWindowsForScrolling() {
    // A recording keeps them hidden already, and brings them back itself.
    if (ownWindowsHiddenForScrolling_ || isRecording_) co_return;
    // Set before the wait, so a second call that arrives while the windows are being hidden
    // returns at once.
    ownWindowsHiddenForScrolling_ = true;
    updateOwnWindowSnapshot();
    // The job takes the service by reference and not the view model, so the pool thread reads no
    // view model state.
    ScreenCaptureService& capture = services_.captureService;
    auto hide = [&capture] { capture.hideOwnWindows(); };
    co_await platform::runOnPool(this, std::move(hide));
}

// Undoes hideOwnWindowsForScrolling, and only that: without its flag nothing happens, so calling
// it on any exit path is harmless. The flag falls before the wait, which keeps a second call from
// showing the windows twice.
QCoro::Task<> GlimraStudioViewModel::showOwnWindowsAfterScrolling() {
    if (!ownWindowsHiddenForScrolling_) co_return;
    ownWindowsHiddenForScrolling_ = false;
    updateOwnWindowSnapshot();
    ScreenCaptureService& capture = services_.captureService;
    auto show = [&capture] { capture.showOwnWindows(); };
    co_await platform::runOnPool(this, std::move(show));
}

// The scrolling flag is asked first, since it tells who hid the windows. If neither a scrolling
// capture nor a recording did, there is nothing to bring back.
QCoro::Task<> GlimraStudioViewModel::showOwnWindowsOnRequest() {
    if (ownWindowsHiddenForScrolling_)
        co_await showOwnWindowsAfterScrolling();
    else if (isRecording_)
        co_await showOwnWindowsAfterRecording();
}

void GlimraStudioViewModel::logScrollingFrame() {
    // Needs at least one frame, as back() on an empty list is undefined; the callers append first.
    const QImage& last = stitchFrames_.back().image;
    services_.appLogger.debug("Scrolling frame " + std::to_string(stitchFrames_.size()) +
                                  " taken: " + std::to_string(last.width()) + "×" + std::to_string(last.height()),
                              "capture");
}

// Empties the results along with the frames, because the picture and its steps describe the list
// they were made from.
void GlimraStudioViewModel::clearStitchFrames() {
    setStitchFrames({});
    setStitchedImage(QImage());
    setStitchedPreview(QImage());
    setDetectedStitchSteps({});
    setUntrustedStitchSteps({});
}

void GlimraStudioViewModel::removeStitchFrame(QUuid id) {
    StitchFrameList frames = stitchFrames_;
    // An id that is not in the list removes nothing; the list is then set again unchanged.
    std::erase_if(frames, [&id](const StitchFrameItem& frame) { return frame.id == id; });
    setStitchFrames(frames);
}

// Moves one frame by delta places. With A, B, C, D, moving B by 2 goes from index 1 to 3: taking B
// out leaves A, C, D, and inserting at 3 gives A, C, D, B. A target outside the list is ignored,
// not cut to the nearest end, and so is an unknown id.
void GlimraStudioViewModel::moveStitchFrame(QUuid id, int delta) {
    const auto found = std::find_if(stitchFrames_.begin(), stitchFrames_.end(),
                                    [&id](const StitchFrameItem& frame) { return frame.id == id; });
    if (found == stitchFrames_.end()) return;
    // Signed, so that a move above the first frame gives a negative target the check can catch.
    const auto index = static_cast<std::int64_t>(found - stitchFrames_.begin());
    const std::int64_t target = index + delta;
    if (target < 0 || target >= static_cast<std::int64_t>(stitchFrames_.size())) return;
    StitchFrameList frames = stitchFrames_;
    StitchFrameItem moved = frames[static_cast<std::size_t>(index)];
    frames.erase(frames.begin() + index);
    // The target counts places in the finished list, so it needs no correction after the erase.
    frames.insert(frames.begin() + target, std::move(moved));
    setStitchFrames(frames);
}

void GlimraStudioViewModel::openStitchedInEditor() {
    if (stitchedImage_.isNull()) return;
    loadCapturedImage(stitchedImage_, qtext(vesk::veskText("Stitched Capture", "Birleştirilmiş Görsel", language_)),
                      false);
}

// Loads the files one after the other in the order given, which becomes their order in the list. A
// file that fails does not stop the rest, and the message counts only those that were added.
void GlimraStudioViewModel::addStitchFrameURLs(const std::vector<std::filesystem::path>& urls) {
    int added = 0;
    for (const auto& url : urls) {
        QImage picture;
        try {
            picture = services_.renderer.loadCGImage(url);
        } catch (const std::exception&) {
            continue; // not a picture: skipped without a word
        }
        appendStitchFrame(picture, qtext(url.filename().string()));
        ++added;
    }
    if (added == 0) return;
    const std::string count = std::to_string(added);
    showToast(qtext(vesk::veskText("Added " + count + " frame(s) for stitching",
                                   "Birleştirme için " + count + " kare eklendi", language_)),
              false);
}

QCoro::Task<> GlimraStudioViewModel::importFramesForStitch() {
    const QPointer<QObject> self(this);
    const auto urls = co_await ports_.fileChooser.chooseOpenFiles(kFrameFileExtensions, true);
    platform::ensureAlive(self);
    // An empty choice changes nothing and shows nothing.
    if (!urls.empty()) addStitchFrameURLs(urls);
}

// Adds one shot of the selected display to the list, without this program's windows. The display
// is read and the window snapshot renewed before the job goes to the pool.
QCoro::Task<> GlimraStudioViewModel::captureFrameForStitch() {
    ScreenCaptureService& capture = services_.captureService;
    const OptionalDisplayID display = selectedDisplayID_;
    updateOwnWindowSnapshot();
    auto grab = [&capture, display] { return capture.captureDisplay(display, false, /*excludeOwnWindows=*/true); };
    QImage frame;
    try {
        frame = co_await platform::runOnPool(this, std::move(grab));
    } catch (const std::exception& error) {
        showToast(qtext(glimra::actions::errorText(error, language_)), true);
        co_return;
    }
    // Taken after the grab, so it counts frames that arrived during the wait. Nothing waits
    // between here and the append, so the label and the count in the message name the same number.
    const std::string number = std::to_string(stitchFrames_.size() + 1);
    appendStitchFrame(frame, qtext(vesk::veskText("Screen #" + number, "Ekran #" + number, language_)));
    const std::string count = std::to_string(stitchFrames_.size());
    showToast(qtext(vesk::veskText("Added frame #" + count + " to stitch queue",
                                   "Birleştirme kuyruğuna #" + count + " eklendi", language_)),
              false);
}

// Lets the user choose the area, then leaves the rest to beginLiveScrollingCapture. The targets
// are refreshed first because the selector is given the window list.
QCoro::Task<> GlimraStudioViewModel::startLiveScrollingRegionCapture() {
    const QPointer<QObject> self(this);
    beginCaptureCommand();
    rememberLastUsedCaptureTool(QuickCaptureTool::scrollingCapture);
    co_await refreshShareableTargets();
    platform::ensureAlive(self);
    const SmartSelectionOutcome outcome = co_await ports_.regionSelector.selectTarget(
        OverlayInitialMode::area, availableWindows_, language_,
        vesk::veskText("Select the scrollable area once, then scroll & click '+ Capture' in the floating pill  •  "
                       "Esc: Cancel",
                       "Kaydırılabilir alanı bir kez seçin, sonra kaydırıp yüzen çubuktan '+ Kare Al'a tıklayın  •  "
                       "Esc: İptal",
                       language_));
    platform::ensureAlive(self);
    // Recorded for each outcome, also when no region was chosen.
    overlayFrontmostApp_ = outcome.previousFrontmostApp;
    const auto* region = std::get_if<SmartSelectionOutcome::Region>(&outcome.choice);
    // Any choice but a region ends here. The earlier frames survive, since the list is emptied
    // only in beginLiveScrollingCapture.
    if (!region) co_return;
    co_await beginLiveScrollingCapture(
        {region->localRect, region->displayID}, kOverlayGoneWait,
        [this](const std::exception& error) { showToast(qtext(glimra::actions::errorText(error, language_)), true); });
}

// Starts a live capture: remember the region, empty the list, let the screen settle, hide the own
// windows, grab the first frame, then show the pill. The pill comes last, after the first grab. A
// settle time of zero skips the pause, and tellFailure lets the caller decide how an error is
// shown.
QCoro::Task<> GlimraStudioViewModel::beginLiveScrollingCapture(ScrollRegion region, std::chrono::milliseconds settle,
                                                               std::function<void(const std::exception&)> tellFailure) {
    const QPointer<QObject> self(this);
    activeScrollRegion_ = region;
    clearStitchFrames();
    if (settle > std::chrono::milliseconds(0)) {
        co_await pause(settle);
        platform::ensureAlive(self);
    }
    co_await hideOwnWindowsForScrolling();
    platform::ensureAlive(self);
    QImage frame;
    try {
        frame = co_await captureRegionOnPool(region.rect, region.displayID, false);
    } catch (const std::exception& error) {
        // Without the region, captureNextScrollRegionFrame does nothing, so a failed start cannot
        // be continued.
        activeScrollRegion_.reset();
        tellFailure(error);
    }
    // The null frame carries the failure out of the catch block, where co_await is not allowed.
    // The windows hidden above must come back on this path, as no pill appears from which to
    // finish.
    if (frame.isNull()) {
        co_await showOwnWindowsAfterScrolling();
        co_return;
    }
    appendStitchFrame(frame, qtext(vesk::veskText("Scroll #1", "Kaydırma #1", language_)));
    logScrollingFrame();
    playCaptureSoundIfEnabled();
    ports_.scrollingPill.show(language_, scrollAreaOnScreen(region));
    ports_.scrollingPill.setCapturedCount(static_cast<std::int64_t>(stitchFrames_.size()));
}

// Grabs the remembered region once more and appends it. Grabs may overlap, so each is counted
// while it runs, and finishLiveScrollingCapture waits for the count to reach zero.
QCoro::Task<> GlimraStudioViewModel::captureNextScrollRegionFrame() {
    if (!activeScrollRegion_) co_return;
    // Copied, because the member may be reset while the grab runs.
    const ScrollRegion region = *activeScrollRegion_;
    QImage frame;
    ++scrollFramesInFlight_;
    // Has to run once on each way out, or the finish would wait for ever. The count goes down
    // before the signal, so whoever wakes up reads the new value.
    const auto settle = [this] {
        --scrollFramesInFlight_;
        emit scrollFrameSettled();
    };
    try {
        frame = co_await captureRegionOnPool(region.rect, region.displayID, false);
    } catch (const std::exception& error) {
        settle();
        showToast(qtext(glimra::actions::errorText(error, language_)), true);
        co_return;
    }
    // Numbered on arrival, not on the click, so overlapping grabs get different numbers in list
    // order.
    const std::string number = std::to_string(stitchFrames_.size() + 1);
    appendStitchFrame(frame, qtext(vesk::veskText("Scroll #" + number, "Kaydırma #" + number, language_)));
    logScrollingFrame();
    playCaptureSoundIfEnabled();
    ports_.scrollingPill.setCapturedCount(static_cast<std::int64_t>(stitchFrames_.size()));
    // Only after the append: the finish may go on from here and must find this frame in the list.
    settle();
}

// Stitches the queued frames on the pool, publishes picture and steps, then saves and copies as
// asked. The outcome has a null image if there were fewer than two frames or the stitch failed,
// both already told to the user. A warning is set when the picture exists but some seams are in
// doubt. The stitching flag is cleared on each return after it was set.
QCoro::Task<GlimraStudioViewModel::StitchOutcome> GlimraStudioViewModel::stitchQueuedFrames(bool autoCopyToClipboard,
                                                                                            bool saveToHistory) {
    const VeskLanguage& l = language_;
    if (stitchFrames_.size() < 2) {
        showToast(qtext(GlimraError::stitchRequiresMultipleFrames().description(l)), true);
        co_return StitchOutcome{};
    }
    setIsStitching(true);
    const auto start = ports_.clock.steadyNow();
    const std::string frameCount = std::to_string(stitchFrames_.size());
    postActionBanner("stitch", true, true,
                     vesk::veskText("Aligning & stitching " + frameCount + " frames…",
                                    frameCount + " kare hizalanıp birleştiriliyor…", l));

    // The job gets its own list of pictures, so the queue can be edited while the stitch runs.
    std::vector<QImage> frames;
    frames.reserve(stitchFrames_.size());
    for (const auto& frame : stitchFrames_) frames.push_back(frame.image);
    const ScrollingStitchService& stitcher = services_.stitchService;
    auto stitch = [&stitcher, frames = std::move(frames)] { return stitcher.stitch(frames); };
    StitchResult result;
    try {
        result = co_await platform::runOnPool(this, std::move(stitch));
    } catch (const std::exception& error) {
        const std::string text = glimra::actions::errorText(error, l);
        postActionBanner("stitch", false, false, text);
        showToast(qtext(text), true);
        setIsStitching(false);
        co_return StitchOutcome{};
    }

    // The list reads top first, as the picture and its steps do.
    if (result.scrolledUpwards) setStitchFrames(StitchFrameList(stitchFrames_.rbegin(), stitchFrames_.rend()));
    setStitchedImage(result.image);
    setStitchedPreview(result.image);
    setDetectedStitchSteps(result.detectedVerticalSteps);
    setUntrustedStitchSteps(result.untrustedSteps);
    if (saveToHistory) {
        CaptureHistoryStore& history = services_.historyStore;
        // Saving goes to the pool with its own copy of picture and title. The entries are read
        // again afterwards, whether or not the save worked.
        auto save = [&history, image = result.image,
                     title = vesk::veskText("Scrolling Stitch", "Kaydırmalı Birleştirme", l)] {
            try {
                history.saveImage(image, title);
            } catch (const std::exception&) {
                // The stitch stands; only its history entry is missing.
            }
        };
        co_await platform::runOnPool(this, std::move(save));
        setHistoryEntries(services_.historyStore.loadEntries());
    }
    const bool copied =
        autoCopyToClipboard && copyCGImageToClipboard(result.image, ClipboardImageMode::nativeRetinaPNG, false);

    const std::string ms = std::to_string(glimra::actions::reportedMilliseconds(start, ports_.clock.steadyNow()));
    const std::string count = std::to_string(result.frameCount);
    const std::string size = std::to_string(result.image.width()) + "×" + std::to_string(result.image.height());
    if (!result.untrustedSteps.empty()) {
        // The picture stands, but a seam may have lost or repeated content:
        // no success, no "ready".
        const std::string unmatched = std::to_string(result.untrustedSteps.size());
        const std::string seams = std::to_string(result.detectedVerticalSteps.size());
        const bool one = result.untrustedSteps.size() == 1;
        std::string list;
        // Step k lies between frames k and k + 1 counted from zero, and people count from one:
        // steps 0 and 2 read "1→2, 3→4".
        for (const std::size_t k : result.untrustedSteps)
            list += (list.empty() ? "" : ", ") + std::to_string(k + 1) + "→" + std::to_string(k + 2);
        const std::string text =
            vesk::veskText("Stitched " + count + " frames → " + size + ", but " + unmatched + " of " +
                               vesk::englishCount(result.detectedVerticalSteps.size(), "seam", "seams") +
                               " found no clear match — check " + (one ? "it" : "them") + " before pasting",
                           count + " kare birleştirildi → " + size + "; ancak " + seams + " birleşimden " + unmatched +
                               " tanesi net eşleşmedi — yapıştırmadan önce kontrol edin",
                           l);
        postActionBanner(
            "stitch", false, false, text,
            vesk::veskText(std::string(one ? "Unmatched seam" : "Unmatched seams") + " between frames " + list,
                           "Eşleşmeyen birleşimler (kare): " + list, l));
        showToast(qtext(text), true);
        setIsStitching(false);
        // The picture is still returned and may have been copied; the text travels along so that
        // finishLiveScrollingCapture can show it again at the end.
        co_return StitchOutcome{result.image, copied, text};
    }
    std::string text = vesk::veskText("✓ Stitched " + count + " frames → " + size + " (" + ms + " ms)",
                                      "✓ " + count + " kare birleştirildi → " + size + " (" + ms + " ms)", l);
    // The paste hint is added only if the copy really succeeded.
    if (copied) text += vesk::veskText(" — Ctrl+V Ready", " — Ctrl+V Hazır", l);
    postActionBanner("stitch", false, true, text);
    showToast(qtext(text), false);
    setIsStitching(false);
    co_return StitchOutcome{result.image, copied, std::nullopt};
}

QCoro::Task<> GlimraStudioViewModel::runScrollingStitch(bool autoCopyToClipboard) {
    // The outcome is dropped, as the user has already been told. The result goes into the history
    // here, because no finalisation follows as in the live capture.
    co_await stitchQueuedFrames(autoCopyToClipboard, true);
}

// Ends a live capture in a fixed order: wait for grabs still running, stitch, hide the pill,
// forget the region, show the windows, finalise. The clean-up comes before the look at the
// outcome, so pill and windows are put right even when there is no picture.
QCoro::Task<> GlimraStudioViewModel::finishLiveScrollingCapture() {
    const QPointer<QObject> self(this);
    ports_.scrollingPill.setStitching(true);
    // A "+ Capture" still grabbing belongs to this capture.
    while (scrollFramesInFlight_ > 0) co_await qCoro(this, &GlimraStudioViewModel::scrollFrameSettled);
    // The finalisation below stores the result; the stitch only copies it.
    const StitchOutcome outcome = co_await stitchQueuedFrames(true, false);
    platform::ensureAlive(self);
    ports_.scrollingPill.setStitching(false);
    ports_.scrollingPill.hide();
    activeScrollRegion_.reset();
    // Back before the finalisation, which may bring the studio forward.
    co_await showOwnWindowsAfterScrolling();
    platform::ensureAlive(self);
    // Too few frames or a failed stitch: the message is already up and there is nothing to
    // finalise. The queued frames stay in the list.
    if (outcome.image.isNull()) co_return;
    // Told whether the stitch was copied, so that the clipboard is not written a second time.
    co_await finalizeCapturedScreenshot(outcome.image,
                                        qtext(vesk::veskText("Scrolling Capture", "Uzun Ekran Görüntüsü", language_)),
                                        selectedDisplayID_, outcome.copied);
    platform::ensureAlive(self);
    // The capture's own status would read as plain success: the doubt stays on top.
    if (outcome.warning) showToast(qtext(*outcome.warning), true);
}
