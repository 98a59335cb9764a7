// The editor: undo and redo, annotation and crop commands.

#include <algorithm>

#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

// A crop narrower or lower than this fraction of the image is a slip.
constexpr double kMinimumCropFraction = 0.04;

} // namespace

// Takes the last annotation off the list and keeps it on the redo stack, where redoLastAnnotation
// finds it; a move or a new colour is no step of its own here.
void GlimraStudioViewModel::undoLastAnnotation() {
    if (annotations_.empty()) return;
    AnnotationList annotations = annotations_;
    const AnnotationItem item = annotations.back();
    annotations.pop_back();
    // A badge gives its number back: with the counter at 4, undoing badge 3 sets it to 3. The
    // floor of 1 keeps the numbering from reaching 0.
    if (item.tool == AnnotationTool::stepBadge) setNextStepNumber(std::max<qint64>(nextStepNumber_ - 1, 1));
    AnnotationList redo = redoStack_;
    redo.push_back(item);
    setAnnotations(annotations);
    setRedoStack(redo);
    rebuildEditorPreview(true);
}

void GlimraStudioViewModel::redoLastAnnotation() {
    if (redoStack_.empty()) return;
    AnnotationList redo = redoStack_;
    const AnnotationItem item = redo.back();
    redo.pop_back();
    // The badge comes back with its own number; the next one follows the
    // higher of that and the counter, so a badge deleted and redone is not
    // counted twice.
    if (item.tool == AnnotationTool::stepBadge)
        setNextStepNumber(std::max<qint64>(nextStepNumber_, item.stepNumber + 1));
    AnnotationList annotations = annotations_;
    annotations.push_back(item);
    setRedoStack(redo);
    setAnnotations(annotations);
    rebuildEditorPreview(true);
}

// Builds the annotation from the current tool settings. The redo stack is emptied, so an item
// undone earlier cannot come back on top of this one.
void GlimraStudioViewModel::addAnnotation(GlimraPoint start, GlimraPoint end,
                                          const std::vector<GlimraPoint>& freehandPoints) {
    const AnnotationTool tool = selectedTool_;
    const std::string text = tool == AnnotationTool::text ? textDraft_.toStdString() : std::string();
    const std::int64_t step = tool == AnnotationTool::stepBadge ? nextStepNumber_ : 1;
    const AnnotationItem item(QUuid::createUuid(), tool, start, end, freehandPoints, selectedColor_, strokeWidth_, text,
                              step, blurIntensity_, loupeMagnification_);
    if (tool == AnnotationTool::stepBadge) setNextStepNumber(nextStepNumber_ + 1);
    AnnotationList annotations = annotations_;
    annotations.push_back(item);
    setAnnotations(annotations);
    // Selected once it is in the list, so a slot of the selection's signal can find it there.
    setSelectedAnnotationID(item.id);
    setRedoStack({});
    rebuildEditorPreview(true);
}

// Searches from the end, so the later annotation wins where two overlap. The plain setters copy
// its look to the tools; updateSelectedAnnotationColor would write it back and rebuild the
// preview.
void GlimraStudioViewModel::selectAnnotation(GlimraPoint point) {
    const auto hit = std::find_if(annotations_.rbegin(), annotations_.rend(),
                                  [&](const AnnotationItem& item) { return item.hitTest(point); });
    if (hit == annotations_.rend()) {
        setSelectedAnnotationID(std::nullopt);
        return;
    }
    setSelectedAnnotationID(hit->id);
    setSelectedColor(hit->color);
    setStrokeWidth(hit->strokeWidth);
    if (hit->tool == AnnotationTool::text && !hit->text.empty()) setTextDraft(QString::fromStdString(hit->text));
}

namespace {

// Pass the working copy, not annotations_: the iterator allows changes, and it is setAnnotations
// that sends the signal. No id, or the id of a removed item, gives end().
GlimraStudioViewModel::AnnotationList::iterator findByID(GlimraStudioViewModel::AnnotationList& list,
                                                         const std::optional<QUuid>& id) {
    if (!id) return list.end();
    return std::find_if(list.begin(), list.end(), [&](const AnnotationItem& item) { return item.id == *id; });
}

} // namespace

// While a drag goes on, commitAutoCopy is false and previews come from the drag timer; the last
// call needs true for the full-size picture and the copy.
void GlimraStudioViewModel::moveSelectedAnnotation(double dx, double dy, bool commitAutoCopy) {
    AnnotationList annotations = annotations_;
    const auto it = findByID(annotations, selectedAnnotationID_);
    if (it == annotations.end()) return;
    *it = it->translated(dx, dy);
    setAnnotations(annotations);
    if (commitAutoCopy)
        rebuildEditorPreview(true);
    else
        scheduleDragPreview();
}

void GlimraStudioViewModel::updateSelectedAnnotationColor(const AnnotationColor& color) {
    setSelectedColor(color);
    // A new annotation stays selected after addAnnotation, so without this test picking a colour
    // for the next one would repaint it.
    if (!isSelectMode_) return;
    AnnotationList annotations = annotations_;
    const auto it = findByID(annotations, selectedAnnotationID_);
    if (it == annotations.end()) return;
    it->color = color;
    setAnnotations(annotations);
    rebuildEditorPreview(true);
}

void GlimraStudioViewModel::updateSelectedAnnotationText(const QString& text) {
    setTextDraft(text);
    if (!isSelectMode_) return;
    AnnotationList annotations = annotations_;
    const auto it = findByID(annotations, selectedAnnotationID_);
    if (it == annotations.end() || it->tool != AnnotationTool::text) return;
    it->text = text.toStdString();
    setAnnotations(annotations);
    rebuildEditorPreview(true);
}

// Works on the given id whatever is selected and in either mode, unlike
// updateSelectedAnnotationText.
void GlimraStudioViewModel::updateAnnotationText(QUuid id, const QString& text) {
    setTextDraft(text);
    AnnotationList annotations = annotations_;
    const auto it = findByID(annotations, id);
    if (it == annotations.end() || it->tool != AnnotationTool::text) return;
    it->text = text.toStdString();
    setAnnotations(annotations);
    rebuildEditorPreview(true);
}

void GlimraStudioViewModel::deleteSelectedAnnotation() {
    AnnotationList annotations = annotations_;
    const auto it = findByID(annotations, selectedAnnotationID_);
    if (it == annotations.end()) return;
    AnnotationList redo = redoStack_;
    // Copied before the erase, which makes the iterator invalid.
    redo.push_back(*it);
    annotations.erase(it);
    setAnnotations(annotations);
    setRedoStack(redo);
    setSelectedAnnotationID(annotations.empty() ? OptionalUUID() : OptionalUUID(annotations.back().id));
    rebuildEditorPreview(true);
}

void GlimraStudioViewModel::clearAnnotations() {
    // Returns before the redo stack is touched, so undone items can still be redone when there is
    // nothing to clear.
    if (annotations_.empty() && !cropRect_) return;
    setAnnotations({});
    setRedoStack({});
    setSelectedAnnotationID(std::nullopt);
    setCropRect(std::nullopt);
    setNextStepNumber(1);
    rebuildEditorPreview(true);
}

void GlimraStudioViewModel::applyCropRect(const QRectF& rect) {
    // A drag to the left or upwards has negative sizes, which normalized() turns round before the
    // clip to the image. From x 0.95 with width 0.25, 0.05 remains and is kept; from 0.97, 0.03
    // remains and the crop is dropped.
    const QRectF crop = rect.normalized().intersected(QRectF(0, 0, 1, 1));
    if (crop.width() < kMinimumCropFraction || crop.height() < kMinimumCropFraction) return;
    setCropRect(crop);
    setIsCropMode(false);
    rebuildEditorPreview(true);
    showToast(
        QString::fromStdString(vesk::veskText("Cropped — ready for Ctrl+V", "Kırpıldı — Ctrl+V için hazır", language_)),
        false);
}
