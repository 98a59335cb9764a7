// The automatic copy of the edited image: each edit restarts a short quiet
// time; when it ends, what the editor shows is rendered and encoded off the
// GUI thread and put on the clipboard in one write.

#include <chrono>

#include <QPointer>

#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Async/RunOnPool.hpp"
#include "Platform/Clipboard/MemoryClipboard.hpp"

namespace {

constexpr std::chrono::milliseconds kAutoCopyQuietTime{240};
constexpr double kFallbackBackingScale = 2.0;

struct PreparedCopy {
    platform::ClipboardContents contents;
    ClipboardCopyResult copied;
};

ClipboardImageMode autoCopyMode(ClipboardImageMode preferred) {
    switch (preferred) {
    case ClipboardImageMode::nativeRetinaPNG: return ClipboardImageMode::nativeRetinaPNG;
    case ClipboardImageMode::chatCompact1x: return ClipboardImageMode::chatCompact1x;
    // The frame, when the editor shows one, is already drawn.
    case ClipboardImageMode::beautifiedPNG: return ClipboardImageMode::nativeRetinaPNG;
    }
    return ClipboardImageMode::nativeRetinaPNG;
}

} // namespace

void GlimraStudioViewModel::scheduleAutoCopyRenderedImage() {
    autoCopyTimer_.cancel();
    const std::uint64_t ticket = ++autoCopyTicket_;
    autoCopyTimer_ = ports_.scheduler.after(
        kAutoCopyQuietTime, this, [this, ticket] { platform::startDetached(runAutoCopy(ticket), "auto-copy"); });
}

QCoro::Task<> GlimraStudioViewModel::runAutoCopy(std::uint64_t ticket) {
    if (sourceImage_.isNull()) co_return;
    // The state at the end of the quiet time is what gets copied.
    const quint64 generation = editorGeneration_;
    const QImage image = sourceImage_;
    const AnnotationList annotations = annotations_;
    const OptionalRect crop = cropRect_;
    const BeautifyStyle style = showBeautifyInEditor_ ? beautifyStyle_ : BeautifyStyle::none();
    const ClipboardImageMode mode = autoCopyMode(preferences_.clipboardImageMode);
    const double scale = services_.primaryScreenScale ? services_.primaryScreenScale().value_or(kFallbackBackingScale)
                                                      : kFallbackBackingScale;
    AnnotationAndBeautifyRenderer& renderer = services_.renderer;
    SmartClipboardService& clipboardService = services_.clipboardService;

    // Staged on a memory clipboard off the GUI thread; only the finished
    // formats are handed to the real clipboard below. Named, not a temporary
    // in the await: g++ 12 destroys such temporaries twice.
    auto work = [=, &renderer, &clipboardService] {
        QImage result = renderer.renderAnnotations(image, annotations);
        result = renderer.applyNormalizedCrop(crop, result);
        if (style.enabled) result = renderer.applyBeautify(result, style);
        platform::MemoryClipboard staging;
        const ClipboardCopyResult copied =
            clipboardService.copyImage(result, mode, BeautifyStyle::none(), scale, staging);
        return PreparedCopy{staging.contents(), copied};
    };
    std::optional<PreparedCopy> prepared;
    try {
        prepared = co_await platform::runOnPool(this, std::move(work));
    } catch (const std::exception&) {
        co_return; // a failed copy is silent and leaves the clipboard as it was
    }
    // A newer edit or another image supersedes this copy.
    if (ticket != autoCopyTicket_ || generation != editorGeneration_ || sourceImage_.isNull()) co_return;
    if (!services_.pasteboard.write(prepared->contents)) co_return;
    setLastClipboardSummary([copied = prepared->copied](VeskLanguage l) { return copied.summary(l); });
}
