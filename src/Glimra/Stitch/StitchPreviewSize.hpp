#pragma once
// How large the stitch page draws its result: at most 760 points wide, and
// held in at most as many pixels as the screen shows there, never more than
// the result's own (a picture is never scaled up to be held).

#include <QSize>

namespace glimra::stitch {

inline constexpr double kPreviewMaximumWidthPoints = 760;

struct PreviewSize {
    // The shown size in points.
    QSize points;
    // The held picture's size: the shown size at `devicePixelRatio`, capped
    // at the result's width (aspect kept).
    QSize pixels;
};

PreviewSize previewSize(QSize result, double devicePixelRatio);

} // namespace glimra::stitch
