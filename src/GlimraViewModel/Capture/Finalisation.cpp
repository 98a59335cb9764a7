// Where every screenshot ends: history, editor, the output action's copy and
// download, the banner, and the quick HUD, a toast or the studio.

#include <QPointer>

#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/ReceiverGuard.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

constexpr double kFallbackBackingScale = 2.0;
constexpr const char* kStatusSeparator = "  •  ";

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text.append(kStatusSeparator);
        text.append(part);
    }
    return text;
}

} // namespace

QCoro::Task<> GlimraStudioViewModel::finalizeCapturedScreenshot(QImage image, QString title,
                                                                std::optional<std::uint32_t> displayID,
                                                                bool alreadyCopied) {
    const QPointer<QObject> self(this);
    playCaptureSoundIfEnabled();

    std::optional<QUuid> entryID;
    std::optional<std::filesystem::path> historyFile;
    try {
        const CaptureHistoryEntry entry = services_.historyStore.saveImage(image, title.toStdString());
        entryID = entry.id();
        historyFile = services_.historyStore.fileURL(entry);
    } catch (const std::exception&) {
        // No entry: the HUD drags the downloaded file, if any.
    }
    lastSavedHistoryEntryID_ = entryID;

    loadCapturedImage(image, title, false);
    setHistoryEntries(services_.historyStore.loadEntries());

    std::vector<std::string> parts;
    std::vector<std::string> failures; // steps the action asked for that did not happen
    std::optional<std::filesystem::path> downloaded;
    const CaptureOutputAction action = preferences_.captureOutputAction;

    if (glimra::copiesToClipboard(action)) {
        bool copied = alreadyCopied;
        if (!alreadyCopied) {
            double scale = kFallbackBackingScale;
            if (displayID)
                scale = services_.captureService.backingScaleFactor(*displayID);
            else if (services_.primaryScreenScale)
                scale = services_.primaryScreenScale().value_or(kFallbackBackingScale);
            try {
                const ClipboardCopyResult result = services_.clipboardService.copyImage(
                    image, preferences_.clipboardImageMode, beautifyStyle_, scale, services_.pasteboard);
                setLastClipboardSummary(QString::fromStdString(result.summary(language_)));
                copied = true;
            } catch (const std::exception&) {
                copied = false;
            }
        }
        if (copied)
            parts.push_back(vesk::veskText("Copied — Press Ctrl+V", "Kopyalandı — Ctrl+V", language_));
        else
            failures.push_back(vesk::veskText("Copy failed", "Kopyalanamadı", language_));
    }

    if (glimra::savesToDownloadFolder(action)) {
        QImage toSave = image;
        if (preferences_.clipboardImageMode == ClipboardImageMode::beautifiedPNG && beautifyStyle_.enabled) {
            try {
                toSave = services_.renderer.applyBeautify(image, beautifyStyle_);
            } catch (const std::exception&) {
                toSave = image; // the raw image is saved instead
            }
        }
        downloaded = co_await saveImageToDownloadFolder(toSave);
        platform::ensureAlive(self);
        if (downloaded)
            parts.push_back(vesk::veskText("Saved: ", "İndirildi: ", language_) + downloaded->filename().string());
        else
            failures.push_back(vesk::veskText("Save failed", "Kaydedilemedi", language_));
    }

    std::string status = joined(parts);
    if (status.empty())
        status = vesk::veskText("Captured ", "Yakalandı ", language_) + std::to_string(image.width()) + "×" +
                 std::to_string(image.height());
    if (!failures.empty()) status.append(kStatusSeparator).append(joined(failures));
    const bool succeeded = failures.empty();

    lastDownloadedFileURL_ = downloaded;
    if (entryID && downloaded) hudDownloadedFiles_[*entryID] = *downloaded;

    const std::string headline = (succeeded ? "✓ " : "") + status;
    setActionBanner(ActionFeedbackBanner("capture-output", false, succeeded, headline,
                                         downloaded ? downloaded->string() : title.toStdString(), std::nullopt, {},
                                         ports_.clock.wallNow()));

    switch (preferences_.postCaptureBehavior) {
    case PostCaptureBehavior::quickOverlayAndCopy:
        restoreFocusToPreviousAppIfNeeded(false);
        ports_.quickHUD.show(entryID.value_or(QUuid()), image, title.toStdString(), status,
                             downloaded ? downloaded : historyFile, downloaded, preferences_.quickHUDCorner,
                             preferences_.quickOverlayAutoDismissSeconds, language_);
        break;
    case PostCaptureBehavior::silentCopyOnly:
        restoreFocusToPreviousAppIfNeeded(true);
        showToast(QString::fromStdString(headline), !succeeded);
        break;
    case PostCaptureBehavior::openStudioAndCopy:
        if (onRequestOpenStudioWindow) onRequestOpenStudioWindow();
        showToast(QString::fromStdString(headline), !succeeded);
        break;
    }
}

void GlimraStudioViewModel::loadCapturedImage(const QImage& image, const QString& title, bool persistToHistory) {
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
    rebuildEditorPreview(false);
    if (!persistToHistory) return;
    try {
        services_.historyStore.saveImage(image, title.toStdString());
    } catch (const std::exception&) {
        return;
    }
    setHistoryEntries(services_.historyStore.loadEntries());
}
