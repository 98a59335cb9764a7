#pragma once
// Where the editor canvas shows the rendered capture and how pointer
// positions map into the capture's coordinates. Pure arithmetic; the
// renderer's bottom-left canvas origin turns into the view's top-left origin
// here and nowhere else. Callable from any thread.

#include <optional>

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include "GlimraCore/Model/BeautifyStyle.hpp"
#include "GlimraCore/Model/Geometry.hpp"
#include "GlimraCore/Render/BeautifyCanvasLayout.hpp"

// The canvas's two rectangles in view points, origin top-left.
struct EditorCanvasGeometry {
    // Where the whole rendered canvas (image, beautify margins, chrome bar) is drawn.
    QRectF fittedCanvas;
    // Where the (cropped) capture itself lies inside it.
    QRectF imageRect;

    // The layout for a view of `viewSize` points showing a source of
    // `sourcePixels` with an optional image-normalized crop and the style
    // the preview is rendered with.
    static EditorCanvasGeometry make(QSizeF viewSize, QSize sourcePixels, const std::optional<QRectF>& crop,
                                     const BeautifyStyle& style);

    bool operator==(const EditorCanvasGeometry&) const = default;
};

namespace glimra::editor {

// The size the renderer lays out: the source, or the crop's share of it,
// each side at least 2.
QSizeF layoutSize(QSize sourcePixels, const std::optional<QRectF>& crop);
// The canvas scaled to fit the view and centred; empty when either is empty.
QRectF fitCanvas(QSizeF canvasSize, QSizeF viewSize);
// The layout's image rectangle (canvas pixels, bottom-left origin) in view
// points inside `fittedCanvas`.
QRectF mapSourceRect(const BeautifyCanvasLayout& layout, const QRectF& fittedCanvas);
// A view point relative to `rect`, clamped to 0...1; (0.5, 0.5) when the
// rectangle is 1 point or less in either direction.
GlimraPoint normalize(QPointF point, const QRectF& rect);
// A display-normalized point in the whole image's space, clamped to 0...1.
GlimraPoint mapNormalizedThroughCrop(GlimraPoint point, const std::optional<QRectF>& crop);
// A display-normalized rectangle in the whole image's space: a crop drawn
// over a cropped view narrows the existing crop.
QRectF composeCrop(const QRectF& displayRect, const std::optional<QRectF>& crop);
// An image-normalized rectangle (a selection outline) in view points.
QRectF outlineRect(const GlimraRect& bounds, const std::optional<QRectF>& crop, const QRectF& imageRect);
// A display-normalized point in view points.
QPointF toView(GlimraPoint point, const QRectF& imageRect);

} // namespace glimra::editor
