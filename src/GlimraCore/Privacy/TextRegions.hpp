#pragma once
// The regions of a picture that text lies on: each a rectangle of one
// ground colour around its text (a terminal's or an editor pane's inside,
// without the window's frame), so that a full-screen grab's windows are read
// and covered each on its own. Pure; any thread.

#include <vector>

#include <QImage>
#include <QRect>
#include <QRgb>

#include "VeskKit/Vision/VeskOCRResult.hpp"

namespace glimra::privacy {

class PageInk;

struct TextRegion {
    QRect bounds; // pixels
    QRgb ground = 0;
};

// The regions the recognised words of `result` lie on: the extent of the
// ground around each word (the colour most pixels just around its box
// have, and every pixel of about that colour connected to them). A word
// whose ground does not reach around it (a gradient, a picture) gives none.
// Regions may lie inside one another (a window on a desktop of the same
// colour as a terminal's ground).
std::vector<TextRegion> findTextRegions(const QImage& picture, const VeskOCRResult& result);

// The region a box (pixels) belongs to: the smallest holding its middle;
// -1 for none.
int regionOf(const std::vector<TextRegion>& regions, const QRectF& box);

// The bounds of the regions whose words go to them rather than to region
// `region` (-1: every region): the smaller ones overlapping it.
std::vector<QRect> regionsInside(const std::vector<TextRegion>& regions, int region);

// `result` with every word whose box reaches from one region into another
// (or out of it) split where it crosses, its characters shared as the ink
// under its box is: the recogniser may read a row of two windows side by
// side as one word ("debug_TZ-Europe/Berlin").
VeskOCRResult splitAtRegionEdges(const VeskOCRResult& result, const std::vector<TextRegion>& regions,
                                 const PageInk& ink);

// The lines of `result` (boxes normalised over an image of `imageSize`) that
// lie in region `region` (-1: in none): a line's words go with the region
// their middle lies in, so a line the recogniser read across two windows
// is split. Lines without words go whole by their box.
VeskOCRResult linesInRegion(const VeskOCRResult& result, const std::vector<TextRegion>& regions, int region,
                            QSize imageSize);

} // namespace glimra::privacy
