/*
 * Turns a press, its moves and its release into a drawn annotation, a crop or a moved selection.
 * press() and move() share change(), which keeps the running drag in the view model for the canvas
 * to sketch; release() commits the result and cancel() drops the drag. The start is held in view
 * points and normalized on each call against the rectangle passed in.
 */
#include "Glimra/Editor/EditorDragGesture.hpp"

#include <cmath>

#include "Glimra/Editor/EditorCanvasGeometry.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"

namespace {

// Thresholds in display-normalized units, so they feel the same at any zoom.
constexpr double kMoveStep = 0.0005;
constexpr double kPenSamplingStep = 0.004;
constexpr double kMinimumDrawingDrag = 0.008;
// For text, badge and loupe, a shorter drag counts as a click.
constexpr double kEndPointDrag = 0.02;

double distance(GlimraPoint a, GlimraPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool samplesPath(AnnotationTool tool) {
    return tool == AnnotationTool::freehand || tool == AnnotationTool::highlighter;
}

} // namespace

EditorDragGesture::EditorDragGesture(GlimraStudioViewModel& viewModel) : viewModel_(viewModel) {}

// Crop mode wins over select mode, so a drag then crops instead of moving the selection.
bool EditorDragGesture::drawsOrCrops() const { return !viewModel_.isSelectMode() || viewModel_.isCropMode(); }

void EditorDragGesture::press(QPointF location, const QRectF& imageRect) {
    // A second press without a release first ends the old drag, so its points do not leak into the
    // new one.
    if (dragging_) cancel();
    dragging_ = true;
    movedSelection_ = false;
    startLocation_ = location;
    change(location, imageRect);
}

void EditorDragGesture::move(QPointF location, const QRectF& imageRect) {
    if (dragging_) change(location, imageRect);
}

void EditorDragGesture::change(QPointF location, const QRectF& imageRect) {
    auto& vm = viewModel_;
    const GlimraPoint s = glimra::editor::normalize(startLocation_, imageRect);
    const GlimraPoint p = glimra::editor::normalize(location, imageRect);
    if (drawsOrCrops()) {
        vm.setActiveDragStart(s);
        vm.setActiveDragCurrent(p);
        if (!vm.isCropMode() && samplesPath(vm.selectedTool())) {
            auto points = vm.activeFreehandPoints();
            if (points.empty()) points.push_back(s);
            // Measured from the last point kept, so slow movement still adds samples once it has
            // gone far enough.
            if (distance(p, points.back()) > kPenSamplingStep) points.push_back(p);
            vm.setActiveFreehandPoints(points);
        }
        return;
    }
    const auto current = vm.activeDragCurrent();
    // No current point yet means this is the press itself, which selects what lies under it; later
    // calls move that selection.
    if (!current) {
        vm.selectAnnotation(glimra::editor::mapNormalizedThroughCrop(s, vm.cropRect()));
    } else if (std::abs(p.x - current->x) > kMoveStep || std::abs(p.y - current->y) > kMoveStep) {
        const auto& crop = vm.cropRect();
        const double w = crop ? crop->width() : 1.0;
        const double h = crop ? crop->height() : 1.0;
        if (vm.selectedAnnotationID()) movedSelection_ = true;
        // Display distances shrink by the crop's share: 0.1 across a view showing half the width
        // moves the annotation by 0.05 of the image.
        vm.moveSelectedAnnotation((p.x - current->x) * w, (p.y - current->y) * h, false);
    }
    vm.setActiveDragCurrent(p);
}

void EditorDragGesture::clearDragMembers() {
    viewModel_.setActiveDragStart(std::nullopt);
    viewModel_.setActiveDragCurrent(std::nullopt);
    viewModel_.setActiveFreehandPoints({});
}

void EditorDragGesture::release(QPointF location, const QRectF& imageRect) {
    if (!dragging_) return;
    dragging_ = false;
    auto& vm = viewModel_;
    const GlimraPoint s = glimra::editor::normalize(startLocation_, imageRect);
    const GlimraPoint e = glimra::editor::normalize(location, imageRect);
    // Copied before clearDragMembers() empties the list. Clearing comes before the commit so that
    // the sketch is gone when the result appears.
    const auto freehand = vm.activeFreehandPoints();
    clearDragMembers();

    if (!drawsOrCrops()) {
        // A click that moved nothing leaves the clipboard alone.
        if (movedSelection_ && vm.selectedAnnotationID()) vm.rebuildEditorPreview(true);
        return;
    }
    const auto crop = vm.cropRect();
    if (vm.isCropMode()) {
        // Sorting the corners gives a positive size whichever way the drag went.
        const QRectF r(std::min(e.x, s.x), std::min(e.y, s.y), std::abs(e.x - s.x), std::abs(e.y - s.y));
        vm.applyCropRect(glimra::editor::composeCrop(r, crop));
        return;
    }
    const GlimraPoint start = glimra::editor::mapNormalizedThroughCrop(s, crop);
    const GlimraPoint end = glimra::editor::mapNormalizedThroughCrop(e, crop);
    std::vector<GlimraPoint> points;
    points.reserve(freehand.size());
    for (const GlimraPoint& p : freehand) points.push_back(glimra::editor::mapNormalizedThroughCrop(p, crop));
    // Taken from the display points, not the crop-mapped ones, so the thresholds below do not
    // depend on the crop.
    const double d = distance(s, e);

    switch (vm.selectedTool()) {
    case AnnotationTool::text:
        // A drag of 0.01 is below the limit, so the end collapses onto the start.
        vm.addAnnotation(start, d > kEndPointDrag ? end : start, {});
        if (onLabelPlaced) onLabelPlaced();
        return;
    case AnnotationTool::stepBadge:
    case AnnotationTool::loupe: vm.addAnnotation(start, d > kEndPointDrag ? end : start, {}); return;
    case AnnotationTool::freehand:
    case AnnotationTool::highlighter:
        // A stroke that returns to its start has almost no distance, so its sampled points also
        // count as a real drag.
        if (points.size() > 1 || d > kMinimumDrawingDrag) vm.addAnnotation(start, end, points);
        return;
    case AnnotationTool::arrow:
    case AnnotationTool::rectangle:
    case AnnotationTool::filledBox:
    case AnnotationTool::ellipse:
    case AnnotationTool::spotlight:
    case AnnotationTool::blurRedact:
    case AnnotationTool::solidRedact:
        // A stray click leaves no tiny shape behind.
        if (d > kMinimumDrawingDrag) vm.addAnnotation(start, end, {});
        return;
    }
}

// Selection moves already made are kept, not undone.
void EditorDragGesture::cancel() {
    if (!dragging_) return;
    dragging_ = false;
    clearDragMembers();
    // Moves made so far were previewed at the canvas's size; show them at
    // full size again without copying anything.
    if (movedSelection_) viewModel_.rebuildEditorPreview(false);
    movedSelection_ = false;
}
