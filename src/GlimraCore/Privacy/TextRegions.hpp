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
    // The region this one is a pane of (split by a rule; same ground), or -1.
    int paneOf = -1;
    // A pane's: the first column of pixels of the rule after it, or -1.
    int ruleAfter = -1;
};

// The grounds the recognised words of `result` lie on: the extent of the
// ground around each word (the colour most pixels just around its box
// have, and every pixel of about that colour connected to them). A word
// whose ground does not reach around it (a gradient, a picture) gives none.
// A ground no taller than a row or two of text is a row's own ground (a
// terminal row or an editor line drawn on another colour): its text belongs
// to the page around it, only its ink is measured from it. The other
// grounds are regions, read each on its own; they may lie inside one
// another (a window on a desktop of the same colour as a terminal's ground).
// A region split side by side by a rule of divider glyphs (a multiplexer's
// or an editor's panes) holds its panes as regions too, each read, gridded
// and covered on its own; the rules are no text.
// Grounds drawn behind runs of cells over rows of unequal length (an editor's
// white-on-red error mark on words of several rows) are neither: their
// colour is ground within their extent, as the page's is.
struct TextGrounds {
    std::vector<TextRegion> regions;
    std::vector<TextRegion> rows;
    std::vector<TextRegion> cells;
    std::vector<QRect> rules; // pixels
    // The grounds to measure ink from: regions (but panes, on their region's ground) and rows.
    std::vector<TextRegion> all() const;
};
TextGrounds findTextGrounds(const QImage& picture, const VeskOCRResult& result);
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
// side as one word ("debug_TZ-Europe/Berlin"). A word across one of `rules`
// (pixels) is a row of two panes: its characters lie a cell each across its
// box, and the one on the rule, read as a rule's glyph ("|", "l"…), is dropped.
VeskOCRResult splitAtRegionEdges(const VeskOCRResult& result, const std::vector<TextRegion>& regions,
                                 const PageInk& ink, const std::vector<QRect>& rules = {});

// The lines of `result` (boxes normalised over an image of `imageSize`) that
// lie in region `region` (-1: in none): a line's words go with the region
// their middle lies in, so a line the recogniser read across two windows
// is split. Lines without words go whole by their box.
VeskOCRResult linesInRegion(const VeskOCRResult& result, const std::vector<TextRegion>& regions, int region,
                            QSize imageSize);

} // namespace glimra::privacy
