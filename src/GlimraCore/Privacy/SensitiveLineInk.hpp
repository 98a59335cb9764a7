#pragma once
// Which ink on a page belongs to which line of text: a cover's top and
// bottom fitted to its own line. Pure functions over a page's ink; any
// thread.

#include <vector>

#include <QRect>

#include "GlimraCore/Privacy/PageInk.hpp"

namespace glimra::privacy {

// `cover` (pixels) with its top and bottom fitted to the ink of `line`, the
// box of the text it covers: grown over that line's ink (a "_" or a
// descender below its box), pulled back off the ink of the `neighbours`
// (line boxes, pixels) above and below, with a clear row between where
// there is room. A run of ink rows belongs to the line whose middle is
// nearer its own; a thin horizontal stroke ("_") to the line whose ink lies
// right above it.
QRect fitToLineInk(const PageInk& ink, const QRect& cover, const QRect& line, const std::vector<QRect>& neighbours);

} // namespace glimra::privacy
