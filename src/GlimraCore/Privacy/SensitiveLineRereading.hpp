#pragma once
// Second readings for the redactor: rows of ink that the recogniser returned
// no line for, and single lines cut out of the picture, enlarged and turned
// into black text on white so that the recogniser reads them alone. Pure
// functions over images; any thread.

#include <vector>

#include <QImage>
#include <QRect>

#include "GlimraCore/Privacy/PageInk.hpp"
#include "VeskKit/Vision/VeskOCRResult.hpp"

namespace glimra::privacy {

// Runs of rows holding ink, within the width of the recognised text and
// inside `bounds` (pixels: the region the text lies in), that no recognised
// word's box reaches and that are about a line high; at most a few, top to
// bottom, as pixel rectangles the width of that text. A word boxed far wider
// than its characters (a sign or two returned for a whole row) reads nothing,
// nor does a line of signs with a letter or two among them.
std::vector<QRect> unreadInkBands(const PageInk& ink, const QRect& bounds, const VeskOCRResult& result);

// The rows `band` (pixels) of the page's ink alone, black on a white page,
// enlarged and binarised, ready to be read; `placeInImage` maps what was read there back.
struct BandPicture {
    QImage page;
    QRect band;
    double scale = 1;
    int padding = 0;
};
BandPicture bandPicture(const PageInk& ink, const QRect& band);

// The lines read from `picture.page`, boxed in the whole image's normalised space.
std::vector<VeskOCRLine> placeInImage(const VeskOCRResult& read, const BandPicture& picture, QSize imageSize);

// The picture with each of `boxes` (pixels) painted over in the commonest
// colour of the pixels just around it, its ground: what is left to read
// when those lines need no second reading.
QImage withBoxesErased(const QImage& image, const std::vector<QRect>& boxes);

// The rightmost column (pixels, exclusive) holding ink in the rows of `band`.
int inkRight(const PageInk& ink, const QRect& band);

} // namespace glimra::privacy
