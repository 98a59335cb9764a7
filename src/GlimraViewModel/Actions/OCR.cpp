// Text and QR recognition of the editor image, with the copy of what was
// read. Text recognition and code detection run side by side on the pool.
// Whatever a redaction covers is read but never shown, counted or copied.

#include <exception>

#include <QPointer>

#include "GlimraViewModel/Actions/ActionSupport.hpp"
#include "GlimraViewModel/Actions/UnredactedText.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/ReceiverGuard.hpp"
#include "Platform/Async/RunOnPool.hpp"
#include "VeskKit/Localization/VeskCount.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"

namespace {

// The order is handed to the recogniser exactly as written here.
const std::vector<std::string> kRecognitionLanguages = {"tr-TR", "en-US", "de-DE", "es-ES"};

QString qtext(const std::string& text) { return QString::fromStdString(text); }

// The codes' payloads line by line, a blank line, then the text.
std::string copiedText(const std::vector<DetectedBarcodePayload>& codes, const std::string& text) {
    // Without codes the text goes out unchanged, with no leading blank line. Payloads "A" and "B"
    // with the text "hello" give "A", "B", an empty line, then "hello".
    if (codes.empty()) return text;
    std::string joined;
    for (const auto& code : codes) {
        if (!joined.empty()) joined += "\n";
        joined += code.payload;
    }
    return joined + "\n\n" + text;
}

} // namespace

// Reads the picture in three stages: start recognition and detection on the pool, wait for both,
// then publish and report on the view model. The unfiltered result is stored, while the counts,
// messages and clipboard use copies filtered by the redactions. Each path after the counter goes
// up must reach endRun, or the running flag stays on.
QCoro::Task<> GlimraStudioViewModel::runOCROnCurrentImage(bool copyToPasteboard, bool updateQuickHUD) {
    // Tracks the view model across the waits; ensureAlive has to come before the first member is
    // touched again.
    const QPointer<QObject> self(this);
    // A reference, not a copy: a language switched while the run waits applies to the messages
    // that follow.
    const VeskLanguage& l = language_;
    if (sourceImage_.isNull()) {
        showToast(qtext(vesk::veskText("Capture or load an image first", "Önce bir görsel yakalayın veya yükleyin", l)),
                  true);
        co_return;
    }
    // The run keeps its own picture, so loading another one meanwhile does not change what is
    // read. The generation taken beside it tells later whether the editor still shows that
    // picture.
    const QImage picture = sourceImage_;
    const quint64 generation = editorGeneration_;
    // The HUD hears of this run only while it shows the capture being read:
    // another capture's slide never gets its status.
    const std::optional<QUuid> hudSlide = updateQuickHUD && hudShowsEditorCapture() ? hudShownSlide_ : std::nullopt;
    // Checked again at each call, because the HUD may have moved to another slide during the wait.
    // With no slide remembered, the call does nothing.
    auto toHUD = [this, hudSlide](const std::string& text, bool isRunning, bool isError) {
        if (hudSlide && hudShownSlide_ == hudSlide) ports_.quickHUD.updateStatus(text, isRunning, isError);
    };
    // Runs can overlap, so a count stands behind the flag. With two runs it goes 1, 2; the first
    // to end leaves 1 and the flag stays on, the second leaves 0 and clears it.
    ++ocrRuns_;
    setIsRunningOCR(true);
    const auto start = ports_.clock.steadyNow();
    postActionBanner(
        "ocr", true, true,
        vesk::veskText("Recognizing text offline on this computer…", "Bu bilgisayarda çevrimdışı metin tanınıyor…", l));
    toHUD(vesk::veskText("Running OCR…", "OCR taranıyor…", l), true, false);

    // Both pool jobs hold only their own copy of the picture and touch nothing of the view model
    // from the other thread.
    auto recognize = [picture] { return VeskVisionServices::recognizeText(picture, kRecognitionLanguages, true); };
    // A failed detection counts as no codes.
    auto detect = [picture]() -> BarcodeList {
        try {
            return QRCodeDetectorService::shared().detect(picture);
        } catch (const std::exception&) {
            return {};
        }
    };
    // Both start now; each is awaited to its end before anything else.
    QCoro::Task<VeskOCRResult> recognition = platform::runOnPool(std::move(recognize));
    QCoro::Task<BarcodeList> detection = platform::runOnPool(std::move(detect));
    std::optional<VeskOCRResult> result;
    // The failure is kept rather than handled on the spot: the detection must still be awaited,
    // and C++ allows no co_await inside a catch block.
    std::exception_ptr failure;
    try {
        result = co_await std::move(recognition);
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    const BarcodeList found = co_await std::move(detection);
    platform::ensureAlive(self);
    // The time covers both jobs, as it is taken once the slower one has ended.
    const std::string ms = std::to_string(glimra::actions::reportedMilliseconds(start, ports_.clock.steadyNow()));

    auto endRun = [this] {
        ocrRuns_ = std::max(ocrRuns_ - 1, 0);
        setIsRunningOCR(ocrRuns_ > 0);
    };
    // Puts one text in all three places. It does not end the run; that is left to the caller.
    auto fail = [&](const std::string& text) {
        toHUD(text, false, true);
        postActionBanner("ocr", false, false, text);
        showToast(qtext(text), true);
    };
    if (failure) {
        // Rethrown only to get at the exception object, which errorText needs for its wording.
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            fail(glimra::actions::errorText(error, l));
        }
        endRun();
        co_return;
    }
    // The editor has moved on to another picture, so the result is dropped before it can replace
    // anything shown for the new one. Only the HUD is told, and not as an error.
    if (!stillOnEditorImage(generation)) {
        toHUD(glimra::actions::staleResultText(l), false, false);
        endRun();
        co_return;
    }

    // Stored unfiltered on purpose: unredactedOCRResult and unredactedQRCodes filter at each call,
    // so a redaction added or removed later takes effect without a new scan.
    setOCRResult(*result);
    setDetectedQRCodes(found);
    setIsOCRDrawerVisible(true);
    // Against the redactions as they are now, also those added while this ran.
    const VeskOCRResult readable = glimra::actions::unredactedText(*result, annotations_);
    const BarcodeList codes = glimra::actions::unredactedCodes(found, annotations_);
    const std::size_t lineCount = readable.lines.size();
    const std::string lines = std::to_string(lineCount);
    const std::string text = readable.fullText();
    // Empty without codes, otherwise a piece such as " + 2 QR" that fits into the messages below.
    const std::string suffix = codes.empty() ? "" : " + " + std::to_string(codes.size()) + " QR";

    // Returns false once the failure has been told, so the callers skip their success messages and
    // fall through to endRun.
    auto copy = [&](const std::string& content) {
        try {
            services_.clipboardService.copyText(content, services_.pasteboard);
            return true;
        } catch (const std::exception& error) {
            fail(glimra::actions::errorText(error, l));
            return false;
        }
    };

    // Codes but no readable text: only the first payload is copied, bare, so that it can be pasted
    // as it is. Text with or without codes takes the next branch, which joins everything through
    // copiedText.
    if (copyToPasteboard && text.empty() && !codes.empty()) {
        if (copy(codes.front().payload)) {
            // Kept as a function of the language, not as finished text, so the summary can be
            // worded again in another language. It captures values, since it outlives this run.
            const auto said = [ms](VeskLanguage language) {
                return vesk::veskText("✓ QR decoded (" + ms + " ms) — Ready for Ctrl+V",
                                      "✓ QR kod okundu (" + ms + " ms) — Ctrl+V Hazır", language);
            };
            const std::string message = said(l);
            setLastClipboardSummary(said);
            postActionBanner("ocr", false, true, message, codes.front().payload);
            toHUD(vesk::veskText("✓ QR copied — Ctrl+V Ready", "✓ QR kopyalandı — Ctrl+V Hazır", l), false, false);
            showToast(qtext(message), false);
        }
    } else if (copyToPasteboard && !text.empty()) {
        if (copy(copiedText(codes, text))) {
            const auto said = [=](VeskLanguage language) {
                return vesk::veskText(
                    "✓ OCR copied " + vesk::englishCount(lineCount, "line", "lines") + suffix + " (" + ms +
                        " ms) — Press Ctrl+V",
                    "✓ OCR " + lines + " satır" + suffix + " kopyaladı (" + ms + " ms) — Ctrl+V Yapıştır", language);
            };
            const std::string message = said(l);
            setLastClipboardSummary(said);
            postActionBanner("ocr", false, true, message);
            toHUD(vesk::veskText("✓ " + vesk::englishCount(lineCount, "OCR line", "OCR lines") + suffix +
                                     " — Ctrl+V Ready",
                                 "✓ " + lines + " OCR satırı" + suffix + " — Ctrl+V Hazır", l),
                  false, false);
            showToast(qtext(message), false);
        }
    } else if (!text.empty() || !codes.empty()) {
        // Something was read but no copy was asked for, so the message makes no mention of
        // pasting.
        const std::string message =
            vesk::veskText("✓ Detected " + vesk::englishCount(lineCount, "line", "lines") + suffix + " (" + ms + " ms)",
                           "✓ " + lines + " satır metin" + suffix + " algılandı (" + ms + " ms)", l);
        postActionBanner("ocr", false, true, message);
        showToast(qtext(message), false);
    } else {
        // Also reached when redactions cover everything that was found; the message then reads the
        // same as for an empty picture.
        const std::string message = vesk::veskText("✓ Scan finished — 0 readable text or QR codes (" + ms + " ms)",
                                                   "✓ Tarama bitti — metin veya QR kod bulunamadı (" + ms + " ms)", l);
        postActionBanner("ocr", false, true, message);
        toHUD(vesk::veskText("0 text/QR found", "Metin/QR bulunamadı", l), false, false);
        showToast(qtext(message), false);
    }
    endRun();
}

GlimraStudioViewModel::OptionalOCRResult GlimraStudioViewModel::unredactedOCRResult() const {
    // No value means no result is stored; a stored result whose lines are all covered still comes
    // back, only without text.
    if (!ocrResult_) return std::nullopt;
    return glimra::actions::unredactedText(*ocrResult_, annotations_);
}

GlimraStudioViewModel::BarcodeList GlimraStudioViewModel::unredactedQRCodes() const {
    return glimra::actions::unredactedCodes(detectedQRCodes_, annotations_);
}

// Copies the text of the last stored result without scanning again and without the codes'
// payloads. The redactions are applied as they are at this moment. With no result, or no text
// left, it returns silently and leaves the clipboard alone.
void GlimraStudioViewModel::copyOCRText() {
    const OptionalOCRResult readable = unredactedOCRResult();
    if (!readable) return;
    const std::string text = readable->fullText();
    if (text.empty()) return;
    try {
        services_.clipboardService.copyText(text, services_.pasteboard);
    } catch (const std::exception& error) {
        showToast(qtext(glimra::actions::errorText(error, language_)), true);
        return;
    }
    const auto said = [](VeskLanguage language) {
        return vesk::veskText("✓ OCR text copied — Ready for Ctrl+V", "✓ OCR metni kopyalandı — Ctrl+V Hazır",
                              language);
    };
    const std::string message = said(language_);
    setLastClipboardSummary(said);
    postActionBanner("ocr-copy", false, true, message);
    showToast(qtext(message), false);
}
