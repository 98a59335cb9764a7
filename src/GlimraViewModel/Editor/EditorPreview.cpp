// The editor preview: the synchronous full-size rebuild after an edit, and the
// renders off the GUI thread while a drag or a burst of edits goes on.

#include <chrono>
#include <optional>

#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Async/RunOnPool.hpp"

namespace {

// Previews during a drag or a burst of edits come at most once per frame.
constexpr std::chrono::milliseconds kPreviewFrameInterval{16};
// A burst has ended when no edit came for this long; the full-size picture
// is rendered then.
constexpr std::chrono::milliseconds kSettleTime{200};

BeautifyStyle scaledStyle(BeautifyStyle style, double factor) {
    style.padding *= factor;
    style.cornerRadius *= factor;
    style.shadowRadius *= factor;
    return style;
}

} // namespace

struct GlimraStudioViewModel::EditorPreviewJob {
    QImage source;
    // When valid, the source is first scaled to fit this size (on the pool).
    QSize scaleTo;
    AnnotationList annotations;
    OptionalRect crop;
    BeautifyStyle style;       // as drawn, scaled with the source
    BeautifyStyle editorStyle; // as the editor shows it
    quint64 generation = 0;
    std::uint64_t serial = 0;
    std::uint64_t edits = 0;
    bool fullSize = true;
};

void GlimraStudioViewModel::setEditorCanvasSize(QSize size) { editorCanvasSize_ = size; }

GlimraStudioViewModel::EditorPreviewJob GlimraStudioViewModel::makeEditorPreviewJob(QSize targetSize) {
    EditorPreviewJob job;
    job.editorStyle = editorBeautifyStyle(showBeautifyInEditor_);
    job.style = job.editorStyle;
    job.source = sourceImage_;
    if (targetSize.isValid() && !targetSize.isEmpty() &&
        (sourceImage_.width() > targetSize.width() || sourceImage_.height() > targetSize.height())) {
        // Drawn at the size the canvas shows, with the frame's measures
        // scaled alike so the preview keeps its look.
        job.fullSize = false;
        if (dragSource_.sourceKey == sourceImage_.cacheKey() && dragSource_.targetSize == targetSize)
            job.source = dragSource_.image;
        else
            job.scaleTo = targetSize;
        const QSize scaled = sourceImage_.size().scaled(targetSize, Qt::KeepAspectRatio);
        job.style = scaledStyle(job.style, double(scaled.width()) / sourceImage_.width());
    }
    job.annotations = annotations_;
    job.crop = cropRect_;
    job.generation = editorGeneration_;
    job.serial = ++editorPreview_.serial;
    job.edits = editorPreview_.edits;
    return job;
}

void GlimraStudioViewModel::publishEditorPreview(const EditorPreviewJob& job, const QImage& picture) {
    EditorPreviewState& state = editorPreview_;
    state.shownSerial = job.serial;
    state.shownEdits = job.edits;
    state.shownFullSize = job.fullSize;
    state.shownStyle = job.editorStyle;
    setRenderedPreviewImage(picture);
}

void GlimraStudioViewModel::rebuildEditorPreview(bool scheduleAutoCopy) {
    // This picture covers every edit so far; renders still queued would
    // only repeat it.
    dragPreviewTimer_.cancel();
    editorPreview_.settleTimer.cancel();
    editorPreview_.queued[0] = editorPreview_.queued[1] = false;
    if (sourceImage_.isNull()) {
        setRenderedPreviewImage(QImage());
        return;
    }
    const EditorPreviewJob job = makeEditorPreviewJob(QSize());
    QImage picture;
    try {
        picture = renderEditorImage(services_.renderer, job.source, job.annotations, job.crop, job.style);
    } catch (const std::exception&) {
        return; // the previous preview stays, and nothing is copied
    }
    publishEditorPreview(job, picture);
    if (scheduleAutoCopy && preferences_.autoCopyAfterEdit) scheduleAutoCopyRenderedImage();
}

void GlimraStudioViewModel::scheduleDragPreview() {
    if (sourceImage_.isNull()) {
        setRenderedPreviewImage(QImage());
        return;
    }
    ++editorPreview_.edits;
    schedulePreviewFrame();
}

void GlimraStudioViewModel::scheduleEditorPreviewRefresh(bool scheduleAutoCopy) {
    if (sourceImage_.isNull()) {
        setRenderedPreviewImage(QImage());
        return;
    }
    ++editorPreview_.edits;
    schedulePreviewFrame();
    editorPreview_.settleTimer.cancel();
    editorPreview_.settleTimer =
        ports_.scheduler.after(kSettleTime, this, [this] { requestEditorPreviewRender(true); });
    if (scheduleAutoCopy && preferences_.autoCopyAfterEdit) scheduleAutoCopyRenderedImage();
}

void GlimraStudioViewModel::schedulePreviewFrame() {
    if (dragPreviewTimer_.isPending()) return;
    dragPreviewTimer_ =
        ports_.scheduler.after(kPreviewFrameInterval, this, [this] { requestEditorPreviewRender(false); });
}

bool GlimraStudioViewModel::isEditorPreviewSettled() const {
    return editorPreview_.shownFullSize && editorPreview_.shownEdits == editorPreview_.edits;
}

void GlimraStudioViewModel::settleEditorPreview() {
    if (!isEditorPreviewSettled()) rebuildEditorPreview(false);
}

BeautifyStyle GlimraStudioViewModel::shownEditorPreviewStyle() const {
    return editorPreview_.shownEdits == editorPreview_.edits ? editorBeautifyStyle(showBeautifyInEditor_)
                                                             : editorPreview_.shownStyle;
}

void GlimraStudioViewModel::requestEditorPreviewRender(bool fullSize) {
    EditorPreviewState& state = editorPreview_;
    if (sourceImage_.isNull() || (fullSize && isEditorPreviewSettled())) return;
    // Nothing new since the picture shown or the render under way.
    if (!fullSize && state.shownEdits == state.edits) return;
    if (state.running[fullSize] && state.startedEdits[fullSize] == state.edits) return;
    if (state.running[fullSize]) {
        state.queued[fullSize] = true;
        return;
    }
    state.running[fullSize] = true;
    platform::startDetached(runEditorPreviewRender(fullSize), "editor-preview");
}

QCoro::Task<> GlimraStudioViewModel::runEditorPreviewRender(bool fullSize) {
    const EditorPreviewJob job = makeEditorPreviewJob(fullSize ? QSize() : editorCanvasSize_);
    editorPreview_.startedEdits[fullSize] = job.edits;
    struct Rendered {
        QImage picture;
        QImage scaledSource;
    };
    const AnnotationAndBeautifyRenderer& renderer = services_.renderer;
    // Named, not a temporary in the await: g++ 12 destroys such temporaries
    // twice.
    auto work = [&renderer, job] {
        Rendered rendered;
        QImage source = job.source;
        if (job.scaleTo.isValid()) {
            source = source.scaled(job.scaleTo, Qt::KeepAspectRatio, Qt::FastTransformation);
            rendered.scaledSource = source;
        }
        rendered.picture = renderEditorImage(renderer, source, job.annotations, job.crop, job.style);
        return rendered;
    };
    std::optional<Rendered> rendered;
    try {
        rendered = co_await platform::runOnPool(this, std::move(work));
    } catch (const std::exception&) {
        // A failed render leaves the preview as it was.
    }
    EditorPreviewState& state = editorPreview_;
    state.running[fullSize] = false;
    const bool current = job.generation == editorGeneration_ && !sourceImage_.isNull();
    if (rendered && current) {
        if (!rendered->scaledSource.isNull())
            dragSource_ = {sourceImage_.cacheKey(), job.scaleTo, rendered->scaledSource};
        if (job.serial > state.shownSerial) publishEditorPreview(job, rendered->picture);
    }
    if (state.queued[fullSize]) {
        state.queued[fullSize] = false;
        requestEditorPreviewRender(fullSize);
    }
}
