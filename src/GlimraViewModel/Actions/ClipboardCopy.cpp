// The clipboard commands: the one image copy every caller goes through, the
// studio's copy (the video file in the video studio, else the picture), and
// paste into the editor.

#include "GlimraViewModel/Actions/ActionSupport.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

constexpr double kFallbackBackingScale = 2.0;

QString qtext(const std::string& text) { return QString::fromStdString(text); }

} // namespace

// Reads no member, so exportCurrentImage can run it on a pool thread with its own copies of the
// editor's state.
QImage GlimraStudioViewModel::renderEditorImage(const AnnotationAndBeautifyRenderer& renderer, const QImage& source,
                                                const AnnotationList& annotations, const OptionalRect& crop,
                                                const BeautifyStyle& style) {
    // The order matters: annotations go on while the picture still has the source's extent, the
    // normalized crop then cuts picture and marks together, and the style is applied last, to what
    // the crop left.
    QImage result = renderer.renderAnnotations(source, annotations);
    result = renderer.applyNormalizedCrop(crop, result);
    if (style.enabled) result = renderer.applyBeautify(result, style);
    return result;
}

BeautifyStyle GlimraStudioViewModel::editorBeautifyStyle(bool includeBeautify) const {
    // Leaving the style out returns a separate value, so the user's beautifyStyle_ stays as it was
    // for the next render.
    return includeBeautify ? beautifyStyle_ : BeautifyStyle::none();
}

double GlimraStudioViewModel::clipboardBackingScale() const {
    // The fallback of 2.0 covers two cases: no scale callback was set, or the callback had no
    // value to give.
    if (!services_.primaryScreenScale) return kFallbackBackingScale;
    return services_.primaryScreenScale().value_or(kFallbackBackingScale);
}

GlimraStudioViewModel::OptionalPath GlimraStudioViewModel::videoStudioMediaFile() const {
    // The last export is preferred over the loaded video; with neither set the result is empty and
    // callers must check it.
    return lastVideoExportURL_ ? lastVideoExportURL_ : videoURL_;
}

bool GlimraStudioViewModel::copyCGImageToClipboard(const QImage& image, std::optional<ClipboardImageMode> modeOverride,
                                                   bool updateHUD) {
    // An override wins over the preference. Without one, a stored preference other than
    // chatCompact1x is treated as nativeRetinaPNG.
    const ClipboardImageMode mode = modeOverride.value_or(
        preferences_.clipboardImageMode == ClipboardImageMode::chatCompact1x ? ClipboardImageMode::chatCompact1x
                                                                             : ClipboardImageMode::nativeRetinaPNG);
    ClipboardCopyResult result;
    try {
        result = services_.clipboardService.copyImage(image, mode, beautifyStyle_, clipboardBackingScale(),
                                                      services_.pasteboard);
    } catch (const std::exception& error) {
        // A failed copy shows its toast and returns before the summary, the banner and the HUD are
        // touched. runSmartPrivacyAutoRedact relies on the false to clear the clipboard.
        showToast(qtext(glimra::actions::errorText(error, language_)), true);
        return false;
    }
    const std::string summary = result.summary(language_);
    // Stored as a function of the language, with its own copy of the result, so the summary can be
    // worded again in another language later. The banner and the toast take the text as worded
    // now.
    setLastClipboardSummary([result](VeskLanguage language) { return result.summary(language); });
    postActionBanner("clipboard-copy", false, true, "✓ " + summary);
    if (updateHUD)
        ports_.quickHUD.updateStatus(
            vesk::veskText("Copied — Press Ctrl+V to Paste", "Kopyalandı — Ctrl+V ile Yapıştır", language_), false,
            false);
    showToast(qtext("✓ " + summary), false);
    return true;
}

void GlimraStudioViewModel::copyRenderedImageToClipboard(std::optional<bool> includeBeautify) {
    if (mode_ == StudioMode::videoStudio) {
        // Without a video file control falls through to the picture below; a file that fails to
        // copy ends the command instead.
        if (const OptionalPath file = videoStudioMediaFile()) {
            try {
                services_.clipboardService.copyMediaFile(*file, services_.pasteboard);
            } catch (const std::exception& error) {
                showToast(qtext(glimra::actions::errorText(error, language_)), true);
                return;
            }
            const std::string name = file->filename().string();
            // Captures the name by value because the stored summary is called after this method
            // and its locals are gone.
            const auto said = [name](VeskLanguage language) {
                return vesk::veskText("✓ Copied " + name + " — Press Ctrl+V to attach in chat",
                                      "✓ " + name + " kopyalandı — Sohbette Ctrl+V ile ekleyin", language);
            };
            const std::string text = said(language_);
            setLastClipboardSummary(said);
            postActionBanner("copy-video", false, true, text);
            showToast(qtext(text), false);
            return;
        }
    }

    QImage picture;
    // The stitched page is copied as it is, without annotations, crop or style. If it is null the
    // command reports that there is no image and does not try sourceImage_.
    if (mode_ == StudioMode::scrollingStitch) {
        picture = stitchedImage_;
    } else if (!sourceImage_.isNull()) {
        try {
            // An explicit includeBeautify beats the editor's own toggle; without one the copy
            // follows what the editor shows.
            picture = renderEditorImage(services_.renderer, sourceImage_, annotations_, cropRect_,
                                        editorBeautifyStyle(includeBeautify.value_or(showBeautifyInEditor_)));
        } catch (const std::exception&) {
            // A failed render is turned into a null picture, so it ends in the same message as
            // having no image at all.
            picture = QImage();
        }
    }
    if (picture.isNull()) {
        showToast(qtext(vesk::veskText("No image available to copy", "Kopyalanacak görsel yok", language_)), true);
        return;
    }
    copyCGImageToClipboard(picture, std::nullopt, false);
}

void GlimraStudioViewModel::pasteImageFromClipboardIntoStudio() {
    const std::optional<QImage> picture = services_.clipboardService.readImageFromClipboard(services_.pasteboard);
    // Both an empty optional and a null image count as no picture, and the editor keeps what it
    // had.
    if (!picture || picture->isNull()) {
        showToast(
            qtext(vesk::veskText("No image found on clipboard", "Panoda yapıştırılacak görsel bulunamadı", language_)),
            true);
        return;
    }
    loadCapturedImage(*picture, qtext(vesk::veskText("Clipboard Image", "Pano Görseli", language_)), false);
    const std::string size = std::to_string(picture->width()) + "×" + std::to_string(picture->height());
    postActionBanner("paste-in", false, true,
                     vesk::veskText("✓ Pasted " + size + " image from clipboard",
                                    "✓ Panodan " + size + " görsel yapıştırıldı", language_));
    showToast(qtext(vesk::veskText("Loaded clipboard image into Studio", "Pano görseli Stüdyoya yüklendi", language_)),
              false);
}
