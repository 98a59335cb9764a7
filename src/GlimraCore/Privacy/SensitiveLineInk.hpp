#pragma once
// Which ink on a page belongs to which line of text: the page's ground, what
// counts as ink on it, and a cover's top and bottom fitted to its own line.
// Pure functions over images; any thread.

#include <vector>

#include <QImage>
#include <QRect>

namespace glimra::privacy {

// The grey level most of the picture (Grayscale8) has: its ground.
int groundOf(const QImage& grey);

// Whether a grey level stands far enough from the ground to be ink.
bool isInk(uchar grey, int ground);

// `cover` (pixels) with its top and bottom fitted to the ink of `line`, the
// box of the text it covers: grown over that line's ink (a "_" or a
// descender below its box), pulled back off the ink of the `neighbours`
// (line boxes, pixels) above and below, with a clear row between where
// there is room. A run of ink rows belongs to the line whose middle is
// nearer its own; a thin horizontal stroke ("_") to the line whose ink lies
// right above it.
QRect fitToLineInk(const QImage& image, const QRect& cover, const QRect& line, const std::vector<QRect>& neighbours);

} // namespace glimra::privacy
