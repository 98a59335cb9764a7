// Where every screenshot ends: history, editor, the output action's copy and
// download, the banner, and the quick HUD, a toast or the studio.

#include <string>
#include <utility>

#include <QPointer>

#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/ReceiverGuard.hpp"
#include "Platform/Async/RunOnPool.hpp"
#include "Platform/Clipboard/MemoryClipboard.hpp"
#include "Platform/MonotonicClock.hpp"
#include "Platform/Numbers.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

// Used when no display is given and the primary screen's scale isn't available either.
constexpr double kFallbackBackingScale = 2.0;
constexpr const char* kStatusSeparator = "  •  ";
constexpr const char* kLogCategory = "capture";

// The separator goes in only once there is text before it, so an empty list gives an empty string,
// which the finalisation takes as "nothing to report".
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text.append(kStatusSeparator);
        text.append(part);
    }
    return text;
}

// A clipboard copy made ready off the GUI thread: what the system clipboard
// gets, and what the copy reports.
struct StagedCopy {
    ClipboardCopyResult result;
    platform::ClipboardContents contents;
};

// Milliseconds since the previous lap, for the one timing line a
// finalisation logs.
class StageTimer {
public:
    // Seconds become milliseconds, and the mark moves to now, so laps don't overlap: marks at
    // 10.00, 10.05 and 10.30 s give 50 and 250 ms.
    double lap() {
        const double now = platform::monotonicSeconds();
        const double elapsed = (now - last_) * 1000;
        last_ = now;
        return elapsed;
    }

private:
    // Starts at construction, so the first lap counts from there.
    double last_ = platform::monotonicSeconds();
};

} // namespace

// Starts the history save and the clipboard staging together, then awaits them in turn, downloads,
// and reports. A failing step adds a text to `failures` and the later steps still run, so one
// capture can be copied although its history entry failed. The image and title are taken by value
// because the coroutine goes on using them after its first suspension, when the caller's own may
// be gone.
QCoro::Task<> GlimraStudioViewModel::finalizeCapturedScreenshot(QImage image, QString title,
                                                                std::optional<std::uint32_t> displayID,
                                                                bool alreadyCopied) {
    const QPointer<QObject> self(this);
    // Takes the grab time and zeroes it, so a later capture that sets none doesn't log this one.
    const double grabMs = std::exchange(grabMilliseconds_, 0);
    StageTimer stages;

    // Both PNG encodings run on the pool side by side from here, the sound
    // playing meanwhile; their results are taken in the order of the steps.
    const CaptureOutputAction action = preferences_.captureOutputAction;
    // The worker gets its own QImage handle and an already converted title, and reaches the store
    // by reference, so it reads no view model member.
    auto saveWork = [&store = services_.historyStore, image, name = title.toStdString()] {
        return store.saveImage(image, name);
    };
    QCoro::Task<CaptureHistoryEntry> saving = platform::runOnPool(this, std::move(saveWork));
    std::optional<QCoro::Task<StagedCopy>> staging;
    // When the caller has copied already, `staging` stays empty and the copy step below just
    // reports success.
    if (glimra::copiesToClipboard(action) && !alreadyCopied) {
        double scale = kFallbackBackingScale;
        if (displayID)
            scale = services_.captureService.backingScaleFactor(*displayID);
        else if (services_.primaryScreenScale)
            scale = services_.primaryScreenScale().value_or(kFallbackBackingScale);
        // Mode, style and scale are copied now, so a preference changed during the encoding
        // doesn't affect this capture. The worker writes into a MemoryClipboard; the system
        // clipboard is left to the code after the await.
        auto stageWork = [&clipboard = services_.clipboardService, image, mode = preferences_.clipboardImageMode,
                          style = beautifyStyle_, scale] {
            platform::MemoryClipboard staged;
            const ClipboardCopyResult result = clipboard.copyImage(image, mode, style, scale, staged);
            return StagedCopy{result, staged.contents()};
        };
        staging.emplace(platform::runOnPool(this, std::move(stageWork)));
    }

    playCaptureSoundIfEnabled();
    const double soundMs = stages.lap();

    std::vector<std::string> failures; // steps the action asked for that did not happen
    std::optional<QUuid> entryID;
    std::optional<std::filesystem::path> historyFile;
    try {
        // An exception thrown by the save on the pool comes out of this await, which is why the
        // catch below handles it.
        const CaptureHistoryEntry entry = co_await std::move(saving);
        entryID = entry.id();
        // Kept as the file to drag from the HUD when there is no download.
        historyFile = services_.historyStore.fileURL(entry);
    } catch (const std::exception& error) {
        // No entry: the HUD drags the downloaded file, if any, and offers
        // nothing that needs one.
        services_.appLogger.error(std::string("The capture could not be stored in the history: ") + error.what(),
                                  kLogCategory);
        failures.push_back(vesk::veskText("History save failed", "Geçmişe kaydedilemedi", language_));
    }
    // Also set after a failed save: the empty value replaces the previous capture's id, so "delete
    // last" can't remove that older entry.
    lastSavedHistoryEntryID_ = entryID;
    const double historyMs = stages.lap();

    // Passes false because the entry is stored above; true would store the capture a second time.
    loadCapturedImage(image, title, false);
    setHistoryEntries(services_.historyStore.loadEntries());
    const double previewMs = stages.lap();

    std::vector<std::string> parts;
    std::optional<std::filesystem::path> downloaded;

    if (glimra::copiesToClipboard(action)) {
        // Starts from what the caller did, and is overwritten only if a staged copy was made.
        bool copied = alreadyCopied;
        if (staging) {
            try {
                const StagedCopy staged = co_await std::move(*staging);
                services_.pasteboard.clear();
                // The summary below is set only after this write succeeds, so it never describes a
                // copy that didn't reach the clipboard.
                copied = services_.pasteboard.write(staged.contents);
                if (copied)
                    setLastClipboardSummary(
                        [result = staged.result](VeskLanguage language) { return result.summary(language); });
            } catch (const std::exception&) {
                copied = false;
            }
        }
        if (copied)
            parts.push_back(vesk::veskText("Copied — Press Ctrl+V", "Kopyalandı — Ctrl+V", language_));
        else
            failures.push_back(vesk::veskText("Copy failed", "Kopyalanamadı", language_));
    }
    const double clipboardMs = stages.lap();

    if (glimra::savesToDownloadFolder(action)) {
        QImage toSave = image;
        // The download follows the clipboard image mode: it gets the beautified look only if that
        // mode asks for it and the style is on.
        if (preferences_.clipboardImageMode == ClipboardImageMode::beautifiedPNG && beautifyStyle_.enabled) {
            try {
                toSave = services_.renderer.applyBeautify(image, beautifyStyle_);
            } catch (const std::exception&) {
                toSave = image; // the raw image is saved instead
            }
        }
        downloaded = co_await saveImageToDownloadFolder(toSave);
        // The view model can be destroyed while the download is awaited, so this check comes
        // before the members used next.
        platform::ensureAlive(self);
        if (downloaded)
            parts.push_back(vesk::veskText("Saved: ", "İndirildi: ", language_) + downloaded->filename().string());
        else
            failures.push_back(downloadFailureText());
    }
    const double downloadMs = stages.lap();

    // Successes come first, then failures: a download with a failed copy reads "Saved: a.png  •
    // Copy failed". With no success to name, the size stands in: "Captured 800×600  •  Copy
    // failed".
    std::string status = joined(parts);
    if (status.empty())
        status = vesk::veskText("Captured ", "Yakalandı ", language_) + std::to_string(image.width()) + "×" +
                 std::to_string(image.height());
    if (!failures.empty()) status.append(kStatusSeparator).append(joined(failures));
    // A failed history save counts here too, even if copy and download both worked.
    const bool succeeded = failures.empty();

    lastDownloadedFileURL_ = downloaded;
    // The slide must be remembered before showCaptureInHUD, which looks up there whether it is
    // stored, and noted for the editor after loadCapturedImage, since the note holds the current
    // editorGeneration_.
    const QUuid slide = rememberHUDSlide(entryID, downloaded);
    noteEditorShowsSlide(slide);

    const std::string headline = (succeeded ? "✓ " : "") + status;
    setActionBanner(ActionFeedbackBanner("capture-output", false, succeeded, headline,
                                         downloaded ? downloaded->string() : title.toStdString(), std::nullopt, {},
                                         ports_.clock.wallNow()));

    switch (preferences_.postCaptureBehavior) {
    case PostCaptureBehavior::quickOverlayAndCopy:
        restoreFocusToPreviousAppIfNeeded(false);
        // The drag file is the download if there is one, else the history file, else none; the
        // last argument stays the download alone.
        showCaptureInHUD(slide, image, title, status, !succeeded, downloaded ? downloaded : historyFile, downloaded);
        break;
    case PostCaptureBehavior::silentCopyOnly:
        restoreFocusToPreviousAppIfNeeded(true);
        showToast(QString::fromStdString(headline), !succeeded);
        if (!succeeded) notifyIfStudioHidden(title.toStdString(), headline);
        break;
    case PostCaptureBehavior::openStudioAndCopy:
        if (onRequestOpenStudioWindow) onRequestOpenStudioWindow();
        showToast(QString::fromStdString(headline), !succeeded);
        break;
    }
    const double hudMs = stages.lap();
    const auto ms = [](double value) { return platform::numbers::fixed(value, 1) + " ms"; };
    const std::string line = "Finalised " + std::to_string(image.width()) + "×" + std::to_string(image.height()) +
                             ": grab " + ms(grabMs) + ", sound " + ms(soundMs) + ", history " + ms(historyMs) +
                             ", preview " + ms(previewMs) + ", clipboard " + ms(clipboardMs) + ", download " +
                             ms(downloadMs) + ", HUD " + ms(hudMs);
    services_.appLogger.debug(line, kLogCategory);
}

// Puts a new image in the editor and drops whatever belonged to the previous one, such as
// annotations, redo steps, crop, and OCR and QR results. Returns an id only when asked to store
// the image and the save succeeded; the editor shows the image either way.
std::optional<QUuid> GlimraStudioViewModel::loadCapturedImage(const QImage& image, const QString& title,
                                                              bool persistToHistory) {
    setSourceImage(image);
    setCurrentTitle(title);
    setAnnotations({});
    setRedoStack({});
    setSelectedAnnotationID(std::nullopt);
    setIsSelectMode(false);
    setCropRect(std::nullopt);
    setIsCropMode(false);
    setNextStepNumber(1);
    setOCRResult(std::nullopt);
    setDetectedQRCodes({});
    setIsOCRDrawerVisible(false);
    setMode(StudioMode::screenshotEditor);
    // Comes after all the resets, so the preview isn't built with the old image's annotations or
    // crop.
    rebuildEditorPreview(false);
    // Callers whose capture is already handled, such as a finalisation or a HUD slide, stop here.
    if (!persistToHistory) return std::nullopt;
    std::optional<QUuid> entryID;
    try {
        entryID = services_.historyStore.saveImage(image, title.toStdString()).id();
    } catch (const std::exception& error) {
        services_.appLogger.error(std::string("The capture could not be stored in the history: ") + error.what(),
                                  kLogCategory);
        return std::nullopt;
    }
    setHistoryEntries(services_.historyStore.loadEntries());
    return entryID;
}
