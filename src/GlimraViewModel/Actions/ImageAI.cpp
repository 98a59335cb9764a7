// The on-device image commands of the editor: privacy redaction, background
// cutout and 2× upscale. The engines run on the pool; a result lands only on
// the editor image its run started from.

#include <QPointer>

#include "GlimraCore/Bridge/GlimraImageCoreBridge.hpp"
#include "GlimraViewModel/Actions/ActionSupport.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/ReceiverGuard.hpp"
#include "Platform/Async/RunOnPool.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

QString qtext(const std::string& text) { return QString::fromStdString(text); }

// Gives the step a fresh id; leave durationMs out for a step whose time was not measured.
ActionStepRecord step(std::string title, ActionStepRecord::Status status,
                      std::optional<std::int64_t> durationMs = std::nullopt) {
    return ActionStepRecord(QUuid::createUuid(), std::move(title), status, durationMs);
}

} // namespace

void GlimraStudioViewModel::beginImageAIRun() {
    // Runs can overlap, so the busy flag follows a count. With two runs the count goes 1, 2, and
    // the first to end brings it back to 1 with the flag still on; the second brings it to 0 and
    // clears it.
    ++imageAIRuns_;
    setIsRunningImageAI(true);
}

void GlimraStudioViewModel::endImageAIRun() {
    // The floor at 0 keeps a surplus call from driving the count negative, which would make the
    // next run look finished while it works.
    imageAIRuns_ = std::max(imageAIRuns_ - 1, 0);
    setIsRunningImageAI(imageAIRuns_ > 0);
}

bool GlimraStudioViewModel::stillOnEditorImage(quint64 generation) {
    // A true result means the editor image is the one the run started from. On false the toast has
    // already been shown, so the caller has just its HUD and the run count left to settle.
    if (generation == editorGeneration_) return true;
    showToast(qtext(glimra::actions::staleResultText(language_)), false);
    return false;
}

// Scans the editor image on the pool, adds the masks as annotations and, with autoCopy, puts the
// redacted picture on the clipboard. Past beginImageAIRun each way out has to call endImageAIRun
// exactly once, or the busy flag stays on; a new early return needs the call too.
QCoro::Task<> GlimraStudioViewModel::runSmartPrivacyAutoRedact(bool autoCopy, bool updateQuickHUD) {
    const QPointer<QObject> self(this);
    // A reference to the member rather than a copy: messages built after the await use the
    // language set at that time.
    const VeskLanguage& l = language_;
    if (sourceImage_.isNull()) {
        showToast(qtext(vesk::veskText("Capture or load an image first", "Önce bir görsel yakalayın veya yükleyin", l)),
                  true);
        co_return;
    }
    // Picture and generation are taken together before the await. The picture is what gets scanned
    // and later rendered; the generation tells afterwards whether the editor still shows it.
    const QImage picture = sourceImage_;
    const quint64 generation = editorGeneration_;
    beginImageAIRun();
    postActionBanner("ai-redact", true, true,
                     vesk::veskText("AI Smart Privacy Scan running…", "AI Akıllı Gizlilik Taraması çalışıyor…", l),
                     std::nullopt,
                     {step(vesk::veskText("1/2 Scanning text offline with on-device recognition…",
                                          "1/2 Çevrimdışı cihaz içi tanıma ile metin taranıyor…", l),
                           ActionStepRecord::Status::running)});
    if (updateQuickHUD)
        ports_.quickHUD.updateStatus(vesk::veskText("Scanning PII & API keys…", "Gizli veriler taranıyor…", l), true,
                                     false);

    // Solid redaction is kept if it is the selected tool; with any other tool selected, even one
    // that has nothing to do with redaction, the masks are blurred.
    const AnnotationTool tool =
        selectedTool_ == AnnotationTool::solidRedact ? AnnotationTool::solidRedact : AnnotationTool::blurRedact;
    const double strength = blurIntensity_;
    const SmartPrivacyRedactor& redactor = services_.redactor;
    // Tool, strength and picture are captured by value, so changing the tool or the intensity
    // during the scan does not affect it. The redactor is held by reference and must outlive the
    // job.
    auto scan = [&redactor, picture, tool, strength] {
        return redactor.scanAndCreateRedactions(picture, tool, strength, SmartPrivacyRedactor::allCategories());
    };
    PrivacyRedactionReport report;
    try {
        // An exception thrown by the scan comes out of this await, back in the coroutine, where
        // the banner and the toast can be posted.
        report = co_await platform::runOnPool(this, std::move(scan));
    } catch (const std::exception& error) {
        const std::string text = glimra::actions::errorText(error, l);
        if (updateQuickHUD) ports_.quickHUD.updateStatus(text, false, true);
        postActionBanner("ai-redact", false, false, text);
        showToast(qtext(text), true);
        endImageAIRun();
        co_return;
    }
    if (!stillOnEditorImage(generation)) {
        // The report is dropped before any annotation is added, because its masks were placed for
        // another picture. The HUD needs its own update here, since stillOnEditorImage shows just
        // the toast.
        if (updateQuickHUD) ports_.quickHUD.updateStatus(glimra::actions::staleResultText(l), false, false);
        endImageAIRun();
        co_return;
    }

    // Every count shown is of the areas covered, as in the summary: a finding
    // inside another's cover adds nothing the user can see.
    const bool found = !report.findings.empty();
    const std::string count = std::to_string(report.coveredAreaCount());
    bool copyFailed = false;
    bool copied = false;
    if (!report.annotations.empty()) {
        // The masks are appended to the annotations as they are now, so marks the user added
        // during the scan are kept.
        AnnotationList updated = annotations_;
        updated.insert(updated.end(), report.annotations.begin(), report.annotations.end());
        setAnnotations(updated);
        // The redo entries belong to the state before the masks were added, so they are discarded.
        setRedoStack({});
        rebuildEditorPreview(false);
        if (autoCopy) {
            QImage rendered;
            try {
                // Renders from annotations_, which holds the masks only because setAnnotations ran
                // first. Rendering before that call would put the unredacted picture on the
                // clipboard.
                rendered = renderEditorImage(services_.renderer, picture, annotations_, cropRect_,
                                             editorBeautifyStyle(showBeautifyInEditor_));
            } catch (const std::exception&) {
                rendered = QImage();
            }
            // A null render skips the copy and counts as not copied. The copy is told to leave the
            // HUD alone because the branch below posts the redacted preview with its own text.
            copied = !rendered.isNull() && copyCGImageToClipboard(rendered, std::nullopt, false);
            if (!copied) {
                // It still holds the capture with the secrets in plain sight.
                services_.pasteboard.clear();
                // Selects the failure banner at the end. The masks stay in the editor, since the
                // redaction itself worked.
                copyFailed = true;
            } else if (updateQuickHUD) {
                ports_.quickHUD.updatePreview(rendered,
                                              vesk::veskText("✓ Redacted " + count + " item(s) — Ctrl+V Ready",
                                                             "✓ " + count + " gizli alan sansürlendi — Ctrl+V Hazır",
                                                             l),
                                              false, false);
            }
        }
    } else if (updateQuickHUD) {
        ports_.quickHUD.updateStatus(vesk::veskText("✓ Clean — 0 secrets found", "✓ Temiz — hassas veri yok", l), false,
                                     false);
    }

    const std::string lines = std::to_string(report.scannedLineCount);
    // The scan time comes from the report, so it leaves out the rendering and copying done here.
    std::vector<ActionStepRecord> steps{
        step(vesk::veskText("OCR scanned " + lines + " lines", "OCR " + lines + " satır taradı", l),
             ActionStepRecord::Status::success, report.elapsedMs)};
    if (found) {
        steps.push_back(step(
            copied
                ? vesk::veskText("Applied " + count + " real redaction mask(s) + updated Ctrl+V clipboard",
                                 count + " gerçek sansür uygulandı + Ctrl+V panosu güncellendi", l)
                : vesk::veskText("Applied " + count + " real redaction mask(s)", count + " gerçek sansür uygulandı", l),
            ActionStepRecord::Status::success));
    } else {
        steps.push_back(step(vesk::veskText("No API keys, cards, emails, IBANs or TCKN found",
                                            "API anahtarı, kart, e-posta, IBAN veya TCKN bulunamadı", l),
                             ActionStepRecord::Status::success));
    }

    // The run ends as a failure although the masks were applied, because the caller asked for a
    // copy and there is none to paste. The steps still list what was done.
    if (copyFailed) {
        const std::string text = vesk::veskText("Redacted, but the copy failed — clipboard cleared",
                                                "Sansürlendi ama kopyalanamadı — pano temizlendi", l);
        if (updateQuickHUD) ports_.quickHUD.updateStatus(text, false, true);
        postActionBanner("ai-redact", false, false, text, std::nullopt, std::move(steps));
        showToast(qtext(text), true);
    } else {
        // Reached after a successful copy, when no copy was asked for, and when nothing was found.
        // After a copy this banner follows the one copyCGImageToClipboard posted.
        const std::string summary = report.summary(l);
        postActionBanner("ai-redact", false, true, "✓ " + summary, std::nullopt, std::move(steps));
        showToast(qtext(summary), false);
    }
    endImageAIRun();
}

// The shared body of the cutout and the upscale: start a run, work on the pool, check the
// generation, then replace the source image. The flag picks the engine call, the banner key and
// the wording.
QCoro::Task<> GlimraStudioViewModel::runImageTransform(bool upscale) {
    const QPointer<QObject> self(this);
    const VeskLanguage& l = language_;
    if (sourceImage_.isNull()) {
        showToast(qtext(vesk::veskText("Capture or load an image first", "Önce bir görsel yakalayın veya yükleyin", l)),
                  true);
        co_return;
    }
    const QImage picture = sourceImage_;
    const quint64 generation = editorGeneration_;
    // The running, failed and finished banners of one run share this key, and the two commands
    // have different ones.
    const std::string key = upscale ? "ai-upscale" : "ai-cutout";
    beginImageAIRun();
    // Read before the job is queued, so the reported time includes any wait for a free pool
    // thread.
    const auto start = ports_.clock.steadyNow();
    postActionBanner(key, true, true,
                     upscale ? vesk::veskText("Upscaling 2× with on-device super-resolution…",
                                              "Cihaz içi süper çözünürlük ile 2× büyütülüyor…", l)
                             : vesk::veskText("Removing background with on-device AI…",
                                              "Cihaz içi AI ile arka plan kaldırılıyor…", l));

    // Captures the picture by value and no view model, so the job does not depend on the editor
    // keeping its image.
    auto work = [picture, upscale] {
        return upscale ? GlimraImageCoreBridge::upscale2x(picture) : GlimraImageCoreBridge::removeBackground(picture);
    };
    QImage result;
    try {
        result = co_await platform::runOnPool(this, std::move(work));
    } catch (const std::exception& error) {
        const std::string text = glimra::actions::errorText(error, l);
        postActionBanner(key, false, false, text);
        showToast(qtext(text), true);
        endImageAIRun();
        co_return;
    }
    // Read directly after the await, so the preview rebuild below is not counted.
    const std::string ms = std::to_string(glimra::actions::reportedMilliseconds(start, ports_.clock.steadyNow()));
    if (!stillOnEditorImage(generation)) {
        // A stale result must not reach setSourceImage, or it would overwrite the picture the user
        // has opened since. The toast is already shown, and ending the run is all that is left.
        endImageAIRun();
        co_return;
    }
    setSourceImage(result);
    rebuildEditorPreview(true);
    const std::string size = std::to_string(result.width()) + "×" + std::to_string(result.height());
    const std::string text = upscale ? vesk::veskText("✓ Upscaled 2× → " + size + " (" + ms + " ms) — Ctrl+V Ready",
                                                      "✓ 2× Büyütüldü → " + size + " (" + ms + " ms) — Ctrl+V Hazır", l)
                                     : vesk::veskText("✓ Background removed (" + ms + " ms) — Ready for Ctrl+V",
                                                      "✓ Arka plan kaldırıldı (" + ms + " ms) — Ctrl+V Hazır", l);
    postActionBanner(key, false, true, text);
    showToast(qtext(text), false);
    endImageAIRun();
}

QCoro::Task<> GlimraStudioViewModel::runAIBackgroundCutout() { return runImageTransform(false); }

QCoro::Task<> GlimraStudioViewModel::runAIUpscale2x() { return runImageTransform(true); }
