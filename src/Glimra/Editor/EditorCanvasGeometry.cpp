/*
 * Computes where the preview lies in the view and converts between three spaces: view points,
 * display-normalized positions (0 to 1 across the visible image) and whole-image positions (0 to 1
 * across the uncropped source). make() chains the layout steps: size of the cropped source,
 * renderer layout, fit into the view, then the image's place inside that fit. The remaining
 * functions are independent conversions that keep no state.
 */
#include "Glimra/Editor/EditorCanvasGeometry.hpp"

#include <algorithm>

namespace {

// A crop this small cannot be mapped into; the outline is drawn unmapped.
constexpr double kSmallestMappableCrop = 0.001;
// Keeps a very thin crop from giving the renderer a layout side of zero.
constexpr double kSmallestLayoutSidePixels = 2;

double unit(double value) { return std::min(std::max(value, 0.0), 1.0); }

} // namespace

EditorCanvasGeometry EditorCanvasGeometry::make(QSizeF viewSize, QSize sourcePixels, const std::optional<QRectF>& crop,
                                                const BeautifyStyle& style) {
    const BeautifyCanvasLayout layout =
        glimra::render::computeCanvasLayout(glimra::editor::layoutSize(sourcePixels, crop), style);
    EditorCanvasGeometry geometry;
    geometry.fittedCanvas = glimra::editor::fitCanvas(layout.canvasSize, viewSize);
    geometry.imageRect = glimra::editor::mapSourceRect(layout, geometry.fittedCanvas);
    return geometry;
}

namespace glimra::editor {

QSizeF layoutSize(QSize sourcePixels, const std::optional<QRectF>& crop) {
    if (!crop) return QSizeF(sourcePixels);
    return {std::max(crop->width() * sourcePixels.width(), kSmallestLayoutSidePixels),
            std::max(crop->height() * sourcePixels.height(), kSmallestLayoutSidePixels)};
}

QRectF fitCanvas(QSizeF canvasSize, QSizeF viewSize) {
    const double cw = canvasSize.width(), ch = canvasSize.height();
    const double w = viewSize.width(), h = viewSize.height();
    // Written as a negated test so that NaN sizes also end in the empty rectangle.
    if (!(cw > 0 && ch > 0 && w > 0 && h > 0)) return {};
    // The smaller ratio makes both sides fit: a 1600 by 900 canvas in an 800 by 600 view scales by
    // 0.5 to 800 by 450, placed at (0, 75).
    const double s = std::min(h / ch, w / cw);
    return {(w - cw * s) / 2, (h - ch * s) / 2, cw * s, ch * s};
}

QRectF mapSourceRect(const BeautifyCanvasLayout& layout, const QRectF& fittedCanvas) {
    const QSizeF c = layout.canvasSize;
    if (!(c.width() > 0 && c.height() > 0)) return fittedCanvas;
    const QRectF& r = layout.imageRect;
    const double sx = fittedCanvas.width() / c.width();
    const double sy = fittedCanvas.height() / c.height();
    // Flips the vertical axis: in a canvas 100 high, an image from 10 to 70 above the bottom
    // starts 100 - 70 = 30 below the top.
    return {fittedCanvas.left() + sx * r.left(), fittedCanvas.top() + sy * (c.height() - (r.top() + r.height())),
            sx * r.width(), sy * r.height()};
}

GlimraPoint normalize(QPointF point, const QRectF& rect) {
    if (!(rect.width() > 1) || !(rect.height() > 1)) return {0.5, 0.5};
    return {unit((point.x() - rect.left()) / rect.width()), unit((point.y() - rect.top()) / rect.height())};
}

GlimraPoint mapNormalizedThroughCrop(GlimraPoint point, const std::optional<QRectF>& crop) {
    if (!crop) return point;
    // With a crop starting at 0.5 and 0.25 wide, a display x of 0.4 becomes 0.5 + 0.4 * 0.25 =
    // 0.6.
    return {unit(crop->left() + point.x * crop->width()), unit(crop->top() + point.y * crop->height())};
}

QRectF composeCrop(const QRectF& displayRect, const std::optional<QRectF>& crop) {
    if (!crop) return displayRect;
    return {crop->left() + displayRect.left() * crop->width(), crop->top() + displayRect.top() * crop->height(),
            displayRect.width() * crop->width(), displayRect.height() * crop->height()};
}

QRectF outlineRect(const GlimraRect& bounds, const std::optional<QRectF>& crop, const QRectF& imageRect) {
    GlimraRect b = bounds.standardized();
    if (crop && crop->width() > kSmallestMappableCrop && crop->height() > kSmallestMappableCrop) {
        // The inverse of mapNormalizedThroughCrop(), but without clamping, so an annotation
        // reaching beyond the crop gets an outline beyond the image.
        b = {(b.x - crop->left()) / crop->width(), (b.y - crop->top()) / crop->height(), b.width / crop->width(),
             b.height / crop->height()};
    }
    return {imageRect.left() + b.x * imageRect.width(), imageRect.top() + b.y * imageRect.height(),
            b.width * imageRect.width(), b.height * imageRect.height()};
}

QPointF toView(GlimraPoint point, const QRectF& imageRect) {
    return {imageRect.left() + point.x * imageRect.width(), imageRect.top() + point.y * imageRect.height()};
}

} // namespace glimra::editor
