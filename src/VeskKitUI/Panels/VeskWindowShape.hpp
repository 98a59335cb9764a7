#pragma once
// The outline of a rounded window where nothing blends its clear corners (no
// compositor runs): as a region for QWidget::setMask, which Qt hands to the
// X Shape extension, so the corners are cut out of the window. GUI thread only.

#include <QRectF>
#include <QRegion>

namespace vesk {

// `rect` with rounded corners of `radius`; a negative radius makes a capsule.
QRegion roundedWindowShape(const QRectF& rect, qreal radius);

} // namespace vesk
