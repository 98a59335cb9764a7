#pragma once
// The band of line numbers down the left side of a terminal page (a pager's
// or an editor's numbers, `cat -n` or `nl` over a whole page): on most rows a
// number right-aligned to one column, counting the page's lines one row at a
// time (a row its line wrapped to repeats the number or leaves it blank),
// then a blank column or more before the text. The band is no part of the
// text: the rules read the line after it, a value wrapped to the next row
// goes on after it, and no cover takes its numbers. Pure; any thread.

#include <optional>

#include <QRect>
#include <QSize>

#include "GlimraCore/Privacy/PageInk.hpp"
#include "GlimraCore/Privacy/TerminalGrid.hpp"
#include "VeskKit/Vision/VeskOCRResult.hpp"

namespace glimra::privacy {

// The first column of the text after the band of line numbers on `grid`, as
// `reading` (read on the grid; boxes normalised over an image of
// `imageSize`) names its numbers; nothing when the page has no such band.
std::optional<int> lineNumberGutter(const TerminalGrid& grid, QSize imageSize, const VeskOCRResult& reading);

// Where the numbered page wraps, as the right edge in pixels of the last
// cell a line that wrapped filled: a row whose next row carries text after
// `textColumn` but no number (the same line going on) ends there. Nothing
// when no line on `grid` wrapped so. A view narrower than its window (a
// pager or an editor wrapping at a set width) wraps short of its ground.
std::optional<int> numberedRowsWrapEdge(const TerminalGrid& grid, int textColumn);

// `reading` without the words left of pixel column `textLeft` (a word read
// across it split where its ink is): the text of a page whose band of line
// numbers ends there.
VeskOCRResult withoutGutter(const VeskOCRResult& reading, const PageInk& ink, const QRect& bounds, int textLeft);

// The band of `bounds` left of pixel column `textLeft`.
QRect gutterBand(const QRect& bounds, int textLeft);

} // namespace glimra::privacy
