/*
 * Works out how many points a stitched result covers on the page and how many pixels are worth
 * holding for it.
 */
#include "Glimra/Stitch/StitchPreviewSize.hpp"

#include <algorithm>
#include <cmath>

namespace glimra::stitch {

namespace {

// At least 1, so a very thin result doesn't round to an empty size.
int rounded(double value) { return std::max(1, static_cast<int>(std::lround(value))); }

} // namespace

PreviewSize previewSize(QSize result, double devicePixelRatio) {
    if (result.isEmpty()) return {};
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // A 1520 x 8000 result gets 0.5, so 760 x 4000 points. At ratio 1 it is held at 760 x 4000
    // pixels; at ratio 2 the pixel scale reaches 1.0 and the result is held as it is.
    const double pointScale = std::min(1.0, kPreviewMaximumWidthPoints / result.width());
    const QSize points(rounded(result.width() * pointScale), rounded(result.height() * pointScale));
    const double pixelScale = std::min(1.0, pointScale * ratio);
    if (pixelScale >= 1.0) return {points, result};
    return {points, QSize(rounded(result.width() * pixelScale), rounded(result.height() * pixelScale))};
}

} // namespace glimra::stitch
