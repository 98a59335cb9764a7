/*
 * Maps between widget coordinates and 0…1 positions in a centred, aspect-fitted image.
 */
#include "Glimra/VideoStudio/FocusPreviewMapping.hpp"

#include <algorithm>
#include <cmath>

namespace glimra::videostudio {

namespace {

double clampUnit(double value) {
    // Written as a negated comparison so that NaN also gives 0.
    if (!(value > 0)) return 0;
    return std::min(value, 1.0);
}

} // namespace

QRectF fittedImageRect(QSizeF image, QSizeF available) {
    const double iw = image.width(), ih = image.height(), cw = available.width(), ch = available.height();
    if (!(iw > 0 && ih > 0 && cw > 0 && ch > 0)) return {};
    // The smaller ratio keeps the whole image visible: 1920×1080 in 960×960 scales by 0.5 to
    // 960×540, leaving 210 above and below.
    const double scale = std::min(ch / ih, cw / iw);
    const double w = iw * scale, h = ih * scale;
    return QRectF((cw - w) * 0.5, (ch - h) * 0.5, w, h);
}

std::optional<GlimraPoint> focusPointForClick(const QRectF& imageRect, QPointF point) {
    if (!(imageRect.width() > 1 && imageRect.height() > 1)) return std::nullopt;
    return GlimraPoint{clampUnit((point.x() - imageRect.x()) / imageRect.width()),
                       clampUnit((point.y() - imageRect.y()) / imageRect.height())};
}

QPointF focusMarkerCentre(const QRectF& imageRect, GlimraPoint focus) {
    return {imageRect.x() + focus.x * imageRect.width(), imageRect.y() + focus.y * imageRect.height()};
}

} // namespace glimra::videostudio
