#pragma once
// The character grid of a terminal page (or any text in a monospaced font
// drawn one character per cell): the cells' whole-pixel size, where rows and
// columns start, and which cells hold ink. Found from the ink itself, so a
// cover placed on it holds whatever the recogniser made of the text and
// wherever the grab started. Pure; any thread.

#include <optional>
#include <utility>
#include <vector>

#include <QImage>
#include <QRect>
#include <QRectF>

#include "GlimraCore/Privacy/PageInk.hpp"
#include "VeskKit/Vision/VeskOCRResult.hpp"

namespace glimra::privacy {

// The right edge of a pane (a region split off by a divider's rule): a
// multiplexer wraps a pane's rows at its last cell however narrow it is;
// where a rule follows the pane, that cell is the last one wholly left of
// the rule's first column of pixels.
struct PaneEdge {
    std::optional<int> ruleLeft;
};

class TerminalGrid {
public:
    // The grid of the text `result` found on a page of `ink`, within
    // `bounds` (pixels; the whole page when empty): the region that text
    // lies in, a pane when `pane` is given. Nothing when that text is not
    // drawn on a fixed grid of cells.
    static std::optional<TerminalGrid> find(const PageInk& ink, const VeskOCRResult& result, const QRect& bounds = {},
                                            std::optional<PaneEdge> pane = std::nullopt);

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    QSize cellSize() const { return {cellWidth_, cellHeight_}; }
    // The pixels the grid's cells take.
    QRect area() const { return {left_, top_, columns_ * cellWidth_, rows_ * cellHeight_}; }

    // Pixels of a run of cells [first, last] in `row`, less the row of
    // pixels between rows, so a cover on it leaves the rows above and
    // below untouched (an outline may touch that row).
    QRect cells(int row, int first, int last) const;
    // The same cells as a box normalised over an image of `imageSize`,
    // origin at its bottom-left as recognised boxes are.
    QRectF box(int row, int first, int last, QSize imageSize) const;
    // The row and column at a pixel; clamped to the grid.
    int rowAt(double y) const;
    int columnAt(double x) const;
    // The cells a box (normalised over an image of `imageSize`) covers a
    // quarter of a cell in from either side (boxes reach a pixel or two past
    // the glyphs); nothing when its middle lies outside the grid.
    struct CellRun {
        int row = 0, first = 0, last = 0;
    };
    std::optional<CellRun> cellsUnder(const QRectF& box, QSize imageSize) const;

    bool inked(int row, int column) const;
    // The run of inked cells in `row` holding `column`, or that starts
    // nearest after it within `reach` cells; nothing when there is none.
    std::optional<std::pair<int, int>> tokenAt(int row, int column, int reach = 0) const;
    // The runs of inked cells of a row, left to right.
    std::vector<std::pair<int, int>> tokens(int row) const;
    // The last column most long rows reach: where a terminal wraps.
    int lastColumn() const { return lastColumn_; }
    // The same grid on a page known to wrap in the last cell wholly left of
    // pixel column `rightEdge` (its ink or ground may reach further).
    TerminalGrid wrappingBefore(int rightEdge) const;
    // Whether a row whose ink ends at `column` filled its row, so the
    // terminal wrapped what went on: it reaches the last column and is at
    // least minWrappedColumns() long.
    bool wraps(int column) const { return column >= lastColumn_ && column + 1 >= minWrappedColumns(); }
    // On a page whose edge is only where its long rows end, a short line
    // that ends there did not wrap; a pane's edge is known, so a row of any
    // length but the shortest that reaches it did.
    int minWrappedColumns() const;

private:
    int cellWidth_ = 0, cellHeight_ = 0;
    int left_ = 0, top_ = 0; // pixel of column 0, row 0
    int rows_ = 0, columns_ = 0;
    int lastColumn_ = -1;
    bool pane_ = false;
    std::vector<bool> inked_; // rows_ × columns_
};

} // namespace glimra::privacy
