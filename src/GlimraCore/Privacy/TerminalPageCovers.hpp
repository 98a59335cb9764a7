#pragma once
// Covers placed on a terminal page's grid rather than on the recogniser's
// boxes: a finding covers whole cells of its row, from where it starts to
// the end of the run of ink it ends in, short of a sign read there that ends
// a value ("&", a closing quote), or before a word it reaches only the first
// cell of; a value that fills its row to the last column goes on over the
// rows it wrapped to (a quoted one up to its closing quote, or with its first
// token where no row closes it); a private key's body is covered row by row, however its rows were
// read, from its BEGIN line or up from its END line. A value of a fixed
// shape (an address, a phone) goes on only over its own characters. A row
// whose ink is a rule drawn across it (a table's) is neither a wrapped
// value's next row nor a key's body. No
// cover, outline included, reaches the pixels of another row, nor of a
// neighbouring cell that holds ink. Pure; any thread.

#include <vector>

#include <QSize>

#include "GlimraCore/Privacy/PrivacyRedactionReport.hpp"
#include "GlimraCore/Privacy/TerminalGrid.hpp"
#include "VeskKit/Vision/VeskOCRResult.hpp"

namespace glimra::privacy {

// `findings` (normalised top-left rectangles of the image `ink` measures)
// placed on `grid`, with the covers of wrapped rows and key bodies added.
std::vector<SensitiveFinding> placeOnGrid(const TerminalGrid& grid, const PageInk& ink, const VeskOCRResult& result,
                                          const std::vector<SensitiveFinding>& findings);

} // namespace glimra::privacy
