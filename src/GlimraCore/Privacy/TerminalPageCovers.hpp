#pragma once
// Covers placed on a terminal page's grid rather than on the recogniser's
// boxes: a finding covers whole cells of its row, from where it starts to
// the end of the run of ink it ends in, short of a sign read there that ends
// a value ("&", a closing quote); a value that fills its row to the last
// column goes on over the rows it wrapped to; a private key's body is
// covered row by row, however its rows were read. No cover reaches the
// pixels of another row. Pure; any thread.

#include <vector>

#include <QSize>

#include "GlimraCore/Privacy/PrivacyRedactionReport.hpp"
#include "GlimraCore/Privacy/TerminalGrid.hpp"
#include "VeskKit/Vision/VeskOCRResult.hpp"

namespace glimra::privacy {

// `findings` (normalised top-left rectangles of an image of `imageSize`)
// placed on `grid`, with the covers of wrapped rows and key bodies added.
std::vector<SensitiveFinding> placeOnGrid(const TerminalGrid& grid, QSize imageSize, const VeskOCRResult& result,
                                          const std::vector<SensitiveFinding>& findings);

} // namespace glimra::privacy
