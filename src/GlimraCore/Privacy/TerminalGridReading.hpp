#pragma once
// A terminal page's recognised lines read against its grid of cells: words
// over cells without ink (a window's edge read as "|" or ",") are left out,
// and words the recogniser split where the grid shows no empty cell are one
// word again ("sk live" → "sk_live", "AIzaTj CyOTG" → "AIzaTjCyOTG"), so a
// token is judged whole however the recogniser cut it. Pure; any thread.

#include <QSize>

#include "GlimraCore/Privacy/TerminalGrid.hpp"
#include "VeskKit/Vision/VeskOCRResult.hpp"

namespace glimra::privacy {

// `result` (normalised boxes over an image of `imageSize`) read on `grid`.
VeskOCRResult readOnGrid(const TerminalGrid& grid, QSize imageSize, const VeskOCRResult& result);

} // namespace glimra::privacy
