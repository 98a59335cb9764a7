#pragma once
// Where recognised lines sit relative to one another: how far a cover may
// reach up and down before it touches the ink of the line above or below,
// and which line continues a value that wrapped at a terminal's right edge.
// Pure functions over line boxes; any thread.

#include <cstddef>
#include <optional>
#include <vector>

#include <QRectF>

namespace glimra::privacy {

// A line's box in normalised top-left space (y downward) and its length in
// characters (for the width of one character in monospaced text).
struct PlacedLine {
    QRectF box;
    int characters = 0;
    // On a terminal's grid of cells: whether the line reaches the grid's
    // last column, which its box only tells within a character or so.
    std::optional<bool> fillsItsRow;
    // On a terminal's grid: the fewest characters a line that wrapped
    // holds (fewer in a pane, whose edge is known).
    std::optional<int> minWrapCharacters;
    // On a terminal's grid: the line starts past its row's first cell and
    // that cell holds no ink (a space), so the row carries on no token of
    // the row before.
    bool opensOnABlank = false;
};

// How far up and down a cover on a line may reach (normalised, y downward).
struct VerticalRoom {
    double top = 0;
    double bottom = 1;
};

// For each line: half-way to the nearest line above and below it that
// shares some of its width, never inside the line's own box.
std::vector<VerticalRoom> verticalRoom(const std::vector<PlacedLine>& lines);

// The line that carries on line `index` after it wrapped: the line right
// below it that starts at the same left margin, when line `index` is long
// and reaches the right edge of its column of text (or fills its row).
std::optional<std::size_t> wrappedContinuation(const std::vector<PlacedLine>& lines, std::size_t index);

} // namespace glimra::privacy
