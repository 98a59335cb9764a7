#pragma once
// Second readings for the redactor: rows of ink that the recogniser returned
// no line for, and single lines cut out of the picture, enlarged and turned
// into black text on white so that the recogniser reads them alone. Pure
// functions over images; any thread.

#include <vector>

#include <QImage>
#include <QRect>

#include "VeskKit/Vision/VeskOCRResult.hpp"

namespace glimra::privacy {

// Runs of rows holding ink, within the width of the recognised text, that
// no recognised line's box reaches and that are about a line high; at most
// a few, top to bottom, as pixel rectangles the width of that text.
std::vector<QRect> unreadInkBands(const QImage& image, const VeskOCRResult& result);

// The rows `band` (pixels) of the image alone on a white page, enlarged and
// binarised, ready to be read; `placeInImage` maps what was read there back.
struct BandPicture {
    QImage page;
    QRect band;
    double scale = 1;
    int padding = 0;
};
BandPicture bandPicture(const QImage& image, const QRect& band);

// The lines read from `picture.page`, boxed in the whole image's normalised space.
std::vector<VeskOCRLine> placeInImage(const VeskOCRResult& read, const BandPicture& picture, QSize imageSize);

// The rightmost column (pixels, exclusive) holding ink in the rows of `band`.
int inkRight(const QImage& image, const QRect& band);

// `cover` (pixels) with its top and bottom fitted to the ink of `line`, the
// box of the text it covers: grown over that line's ink (a "_" or a
// descender below its box), pulled back off the ink of the `neighbours`
// (line boxes, pixels) above and below, with a clear row between where
// there is room. A run of ink rows belongs to the line whose middle is
// nearer its own; a thin horizontal stroke ("_") to the line whose ink lies
// right above it.
QRect fitToLineInk(const QImage& image, const QRect& cover, const QRect& line, const std::vector<QRect>& neighbours);

} // namespace glimra::privacy
