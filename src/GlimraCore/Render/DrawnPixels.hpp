#pragma once
// Putting what was drawn over a picture back onto the picture as it was
// stored, so pixels nothing was drawn on keep their stored values exactly
// (straight alpha and all), where a round trip through the canonical format
// would move translucent ones. Stateless; any thread.

#include <QImage>

namespace glimra::render {

// `stored` (sRGB, straight alpha, any 8-bit RGBA format) with every pixel
// that differs between `before` (the canonical copy drawn on) and `after`
// (the drawing) taken from `after`. When the sizes differ, `after` itself.
QImage withDrawnPixels(const QImage& stored, const QImage& before, const QImage& after);

} // namespace glimra::render
