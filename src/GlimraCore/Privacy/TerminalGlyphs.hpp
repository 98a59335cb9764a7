#pragma once
// A terminal page's characters voted on by their ink. On a grid, every cell
// that draws one character in one style holds the same pixels, so a cell the
// recogniser read as a character that other cells, drawn otherwise, stand
// for ("@" read "g" where the page's real "g"s look different) is taken for
// what the cells drawn like it read as (the page's other "@"s), or, where
// none did, for a character that is not what it was read as. Pure; any
// thread.

#include <vector>

#include <QImage>

#include "GlimraCore/Privacy/TerminalGrid.hpp"
#include "VeskKit/Vision/VeskOCRResult.hpp"

namespace glimra::privacy {

// A cell the page shows is not the character it was read as, where no cell
// drawn like it tells what it is.
constexpr char16_t kUnknownCharacter = u'\uFFFD';

// `readings` of a page of `ink` (normalised boxes, read on `grid`) with every
// character the cells drawn alike disagree on replaced by the one they
// agree on, or by `kUnknownCharacter`, and a word read with a few
// characters more or fewer than its cells read as its cells show; a cell
// without ink is a space, so a word read over one is two. One result per
// reading, the same where nothing changed.
std::vector<VeskOCRResult> readByGlyphs(const TerminalGrid& grid, const PageInk& ink,
                                        const std::vector<VeskOCRResult>& readings);

} // namespace glimra::privacy
