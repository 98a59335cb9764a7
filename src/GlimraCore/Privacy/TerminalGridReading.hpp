#pragma once
// A terminal page's recognised lines read against its grid of cells: words
// over cells without ink (a window's edge read as "|" or ",") are left out,
// and words the recogniser split where the grid shows no empty cell are one
// word again ("sk live" → "sk_live", "AIzaTj CyOTG" → "AIzaTjCyOTG"), so a
// token is judged whole however the recogniser cut it; a line read over two
// rows is a line per row. Pure; any thread.

#include <optional>
#include <vector>

#include <QRect>
#include <QRectF>
#include <QSize>

#include "GlimraCore/Privacy/TerminalGrid.hpp"
#include "VeskKit/Vision/VeskOCRResult.hpp"

namespace glimra::privacy {

// `result` (normalised boxes over an image of `imageSize`) read on `grid`.
VeskOCRResult readOnGrid(const TerminalGrid& grid, QSize imageSize, const VeskOCRResult& result);

// Where characters [from, to) of a word `length` characters long (its box
// normalised over an image of `imageSize`) lie: from a quarter into the first
// one's cell to three quarters into the last one's. A word read with
// characters more or fewer than its cells gives the cells its characters
// take counted from either end (a few cells more, never the whole word's);
// nothing when the box lies off the grid.
std::optional<QRectF> charactersOnGrid(const TerminalGrid& grid, QSize imageSize, const QRectF& wordBox, int length,
                                       int from, int to);

// The rows of `grid` with ink over at least a few cells that no line of
// `result` (normalised boxes over an image of `imageSize`) lies on, as the
// pixels of their inked cells, top to bottom: a row the recogniser dropped
// between two lines boxed tall enough to reach over it (an underlined row
// beside one on a ground of its own), which no band of unread pixels shows.
std::vector<QRect> unreadGridRows(const TerminalGrid& grid, QSize imageSize, const VeskOCRResult& result);

// One row's two pieces the recogniser returned as lines, `right` after
// `left`, as one line: a space between them, or the word the seam cut
// joined again.
VeskOCRLine joinedPieces(const VeskOCRLine& left, const VeskOCRLine& right, bool space);

} // namespace glimra::privacy
