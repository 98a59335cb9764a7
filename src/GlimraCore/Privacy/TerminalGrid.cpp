#include "GlimraCore/Privacy/TerminalGrid.hpp"

#include "GlimraCore/Privacy/PixelBox.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace glimra::privacy {

namespace {

// Cells are searched this far around the size the recognised words give.
constexpr double kCellSizeSearch = 0.25;
constexpr int kMinCellPixels = 4;
// On a grid, the emptiest row (column) of pixels of every cell holds at most
// this share of the ink an average one holds.
constexpr double kMaxEmptiestRowShare = 0.12;
constexpr double kMaxEmptiestColumnShare = 0.2;
// Glyphs that fill their cells leave no column empty; the period is still
// the grid's when its emptiest column holds at most this share, and at most
// this share of what the periods a pixel longer or shorter leave (text off a
// grid leaves every period's phases about even).
constexpr double kMaxNarrowColumnShare = 0.75;
constexpr double kMaxNeighbourShareRatio = 0.8;
// Narrow cells (4 pixels) hold glyphs as wide as the cell, and the columns of
// pixels between them carry antialiasing or colour fringes: no column of the
// ink's profile is empty. The gaps between glyphs still are: a column of
// pixels empty through a row of cells, with ink either side. On a grid they
// fall at one or two phases of the cell and never inside it; off a grid at
// every phase. A period is the grid's when, with at least kMinGapsPerPhase
// gaps a phase on average, its emptiest phase holds at most
// kMaxEmptiestGapShare of the average.
constexpr double kMinGapsPerPhase = 10;
constexpr double kMaxEmptiestGapShare = 0.2;
// Where the recognised lines give no row pitch with an empty row of pixels,
// the pitch is looked for from this share of it to this share, its emptiest
// row holding at most kMaxFarRowShare of the average.
constexpr double kMinRowPitchShare = 0.5;
constexpr double kMaxRowPitchShare = 3;
constexpr double kMaxFarRowShare = 0.06;
// Phases holding at most this share of the average more than the emptiest
// are as empty; this many of them side by side are a wide gap.
constexpr double kEmptyPhaseShare = 0.03;
constexpr int kMinWideEmptyPhases = 3;
// Periods this many pixels either side of the rows' are weighed by their gaps.
constexpr int kGapPeriodReach = 2;
// Words this long give the width of a character.
constexpr int kMinMeasuredWordCharacters = 4;
// Rows of pixels more than this share ink are a bar (a title bar, a frame),
// not text, when at least kMinBarRunShare of them is ink in runs longer than
// kMinBarRunCells cells: dense bold text at small sizes inks more than half
// a row of pixels through its small letters, but in runs of a cell or two.
constexpr double kMaxTextRowInkShare = 0.5;
constexpr double kMinBarRunShare = 0.25;
constexpr double kMinBarRunCells = 3;
// Columns of pixels with ink in more than this share of the text's rows are
// a window's edge: text leaves a row of pixels empty between its rows.
constexpr double kMaxTextColumnInkShare = 0.8;
// A box's cells are those it covers this share of a cell in from either side.
constexpr double kCellInset = 0.25;
// Rows at least this many columns long may have wrapped; in a pane, whose
// right edge is known, rows at least this many (shorter ones hold a word or
// two, no value cut by the edge).
constexpr int kMinLongRowColumns = 40;
constexpr int kMinPaneRowColumns = 12;
constexpr int kMinRowsAtAnEditorsWrap = 3;
// At least this many rows and words before a page counts as a grid.
constexpr std::size_t kMinGridLines = 3;
// A cell holds ink when a pixel inside it is ink, or at least this many are
// this far from the ground: a thin stroke in a colour near the ground's (a
// "_" in grey on black) is fainter than ink, but the ground is flat.
constexpr int kFaintInkLevel = 24;
constexpr int kMinFaintPixels = 2;

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The width of a character and the pitch of the rows, as the recogniser's
// words and lines give them.
struct CellEstimate {
    double width = 0, height = 0;
};

std::optional<CellEstimate> estimateCell(const VeskOCRResult& result, QSize size) {
    std::vector<double> widths, centres, heights;
    for (const auto& line : result.lines) {
        if (line.text.empty()) continue;
        const QRect box = pixelBox(line.boundingBox, size);
        centres.push_back(box.center().y());
        heights.push_back(box.height());
        for (const auto& word : line.words) {
            const int characters = QString::fromStdString(word.text).size();
            if (characters < kMinMeasuredWordCharacters) continue;
            widths.push_back(double(pixelBox(word.boundingBox, size).width()) / characters);
        }
    }
    if (centres.size() < kMinGridLines || widths.size() < kMinGridLines) return std::nullopt;
    std::sort(centres.begin(), centres.end());
    const double lineHeight = median(heights);
    std::vector<double> pitches;
    for (std::size_t i = 1; i < centres.size(); ++i) {
        const double step = centres[i] - centres[i - 1];
        if (step > 0.5 * lineHeight && step < 1.8 * lineHeight) pitches.push_back(step);
    }
    if (pitches.empty()) return std::nullopt;
    return CellEstimate{median(widths), median(pitches)};
}

// The whole-pixel period near `estimate` whose emptiest phase holds the
// least ink against the average, and that phase; and how that share
// compares with the periods a pixel either side of it.
struct Period {
    int size = 0, phase = 0;
    double emptiestShare = 1;
    double againstNeighbours = 1;
};

// The run of phases of `size` about as empty as phase `emptiest`, as
// [first, last] (first may be negative: the run wraps).
struct EmptyRun {
    int first = 0, last = 0;
};
EmptyRun emptiestRun(const std::vector<long long>& profile, int size, int emptiest) {
    std::vector<long long> sums(static_cast<std::size_t>(size), 0);
    for (std::size_t i = 0; i < profile.size(); ++i) sums[i % static_cast<std::size_t>(size)] += profile[i];
    const long long total = std::accumulate(sums.begin(), sums.end(), 0LL);
    const double limit = double(sums[std::size_t(emptiest)]) + kEmptyPhaseShare * double(total) / size;
    auto empty = [&](int phase) { return double(sums[std::size_t(((phase % size) + size) % size)]) <= limit; };
    int first = emptiest, last = emptiest;
    while (last - first + 1 < size && empty(first - 1)) --first;
    while (last - first + 1 < size && empty(last + 1)) ++last;
    return {first, last};
}

// The phase of `period` in the middle of the run of phases about as empty
// as its emptiest, when that run is wide (rows drawn apart): a row of cells
// then starts halfway between one row's ink and the next's, and holds all
// of its own. A run of one or two keeps its first.
int middleOfEmptiest(const std::vector<long long>& profile, const Period& period) {
    const int size = period.size;
    if (size < 1) return period.phase;
    const auto [first, last] = emptiestRun(profile, size, period.phase);
    if (last - first + 1 < kMinWideEmptyPhases || last - first + 1 == size) return period.phase;
    return (((first + last) / 2) % size + size) % size;
}

// The share of the average ink the emptiest phase of `size` holds; 1 when
// the profile holds no ink or is too short for two periods.
double emptiestShare(const std::vector<long long>& profile, int size, int* phase = nullptr) {
    if (size < 1 || size >= int(profile.size()) / 2) return 1;
    std::vector<long long> sums(static_cast<std::size_t>(size), 0);
    for (std::size_t i = 0; i < profile.size(); ++i) sums[i % static_cast<std::size_t>(size)] += profile[i];
    const long long total = std::accumulate(sums.begin(), sums.end(), 0LL);
    if (total == 0) return 1;
    const auto emptiest = std::min_element(sums.begin(), sums.end());
    if (phase) *phase = int(emptiest - sums.begin());
    return double(*emptiest) * size / double(total);
}

Period bestPeriod(const std::vector<long long>& profile, double estimate) {
    Period best;
    const int from = std::max(kMinCellPixels, int(std::floor(estimate * (1 - kCellSizeSearch))));
    const int to = int(std::ceil(estimate * (1 + kCellSizeSearch)));
    for (int size = from; size <= to && size < int(profile.size()) / 2; ++size) {
        int phase = 0;
        const double share = emptiestShare(profile, size, &phase);
        // Of periods that leave a phase as empty (few rows, wide gaps between
        // them), the one nearest the text's own pitch.
        const bool nearer = std::abs(size - estimate) < std::abs(best.size - estimate);
        if (share < best.emptiestShare - 1e-9 || (share <= best.emptiestShare + 1e-9 && nearer))
            best = {size, phase, share, 1};
    }
    if (best.size > 0) {
        const double neighbours =
            std::min(emptiestShare(profile, best.size - 1), emptiestShare(profile, best.size + 1));
        best.againstNeighbours = neighbours > 0 ? best.emptiestShare / neighbours : 1;
    }
    return best;
}

// Whether the rows of `period` alternate between ink and none: the rows
// of one parity hold at most kMaxFarRowShare of what the others hold.
bool everyOtherRowEmpty(const std::vector<long long>& profile, const Period& period) {
    long long sums[2] = {0, 0};
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const int row = (int(i) - period.phase + period.size * 2) / period.size;
        sums[row % 2] += profile[i];
    }
    return double(std::min(sums[0], sums[1])) <= kMaxFarRowShare * double(std::max(sums[0], sums[1]));
}

// Of `period` and the periods a pixel or two either side that leave a row
// as empty, the one whose run of empty rows is widest: over rows far apart
// a period a pixel off still finds an empty row in the wide gaps, but
// drifts into the glyphs and narrows them.
Period widestGapPeriod(const std::vector<long long>& profile, Period period) {
    auto width = [&](const Period& p) {
        const auto [first, last] = emptiestRun(profile, p.size, p.phase);
        return last - first + 1;
    };
    const Period chosen = period;
    for (int size = chosen.size - kGapPeriodReach; size <= chosen.size + kGapPeriodReach; ++size) {
        if (size == chosen.size || size < kMinCellPixels) continue;
        Period other{size, 0, 1, 1};
        other.emptiestShare = emptiestShare(profile, size, &other.phase);
        if (other.emptiestShare <= chosen.emptiestShare + 1e-9 && width(other) > width(period)) period = other;
    }
    return period;
}

// The rows' period: the one near `estimate`, or where that leaves no row of
// pixels empty, the shortest one from half to thrice it that does. Rows
// drawn apart (a terminal's taller rows or added space between them) step
// further than the recognised lines are tall, and a row read as pieces a
// few pixels apart gives steps shorter than the rows'.
Period rowPeriod(const std::vector<long long>& profile, double estimate) {
    Period rows = bestPeriod(profile, estimate);
    if (rows.size == 0 || rows.emptiestShare > kMaxEmptiestRowShare) {
        const int from = std::max(kMinCellPixels, int(std::floor(estimate * kMinRowPitchShare)));
        const int to = int(std::ceil(estimate * kMaxRowPitchShare));
        // The pitch's multiples leave a row as empty as it does, and a
        // period of half the pitch, folding rows onto gaps, nearly: the
        // shortest period whose emptiest row is clearly empty.
        for (int size = from; size <= to && size < int(profile.size()) / 2; ++size)
            if (emptiestShare(profile, size) <= kMaxFarRowShare) {
                if (const Period found = bestPeriod(profile, size); found.emptiestShare <= kMaxFarRowShare)
                    rows = found;
                break;
            }
    }
    // Rows drawn more than their height apart leave half the pitch empty
    // too: every other row of it holds no ink.
    if (rows.size > 0 && rows.emptiestShare <= kMaxEmptiestRowShare && everyOtherRowEmpty(profile, rows))
        if (const Period whole = bestPeriod(profile, 2 * rows.size); whole.emptiestShare <= kMaxEmptiestRowShare)
            rows = whole;
    if (rows.size > 0 && rows.emptiestShare <= kMaxEmptiestRowShare) rows = widestGapPeriod(profile, rows);
    rows.phase = middleOfEmptiest(profile, rows);
    return rows;
}

// The whole-pixel period near `estimate` whose gaps between glyphs leave a
// phase (nearly) empty, the one nearest `estimate` of those; its phase is
// the one most gaps fall in, a column at a cell's edge. Nothing when no
// period does or there are too few gaps to tell.
std::optional<Period> gapPeriod(const std::vector<long long>& gaps, double estimate) {
    const long long total = std::accumulate(gaps.begin(), gaps.end(), 0LL);
    std::optional<Period> best;
    const int from = std::max(kMinCellPixels, int(std::floor(estimate * (1 - kCellSizeSearch))));
    const int to = int(std::ceil(estimate * (1 + kCellSizeSearch)));
    for (int size = from; size <= to && size < int(gaps.size()) / 2; ++size) {
        if (double(total) < kMinGapsPerPhase * size) break;
        std::vector<long long> sums(static_cast<std::size_t>(size), 0);
        for (std::size_t i = 0; i < gaps.size(); ++i) sums[i % static_cast<std::size_t>(size)] += gaps[i];
        const double share = double(*std::min_element(sums.begin(), sums.end())) * size / double(total);
        if (share > kMaxEmptiestGapShare) continue;
        if (best && std::abs(size - estimate) >= std::abs(best->size - estimate)) continue;
        const int phase = int(std::max_element(sums.begin(), sums.end()) - sums.begin());
        best = Period{size, phase, share, 1};
    }
    return best;
}

// Whether the columns' period is the grid's: its emptiest column nearly
// empty, or, where glyphs fill their narrow cells (5 pixels at 9 px), clearly
// emptier than any phase of the periods a pixel either side.
bool isColumnPeriod(const Period& columns) {
    if (columns.size == 0) return false;
    return columns.emptiestShare <= kMaxEmptiestColumnShare ||
           (columns.emptiestShare <= kMaxNarrowColumnShare && columns.againstNeighbours <= kMaxNeighbourShareRatio);
}

} // namespace

std::optional<TerminalGrid> TerminalGrid::find(const PageInk& ink, const VeskOCRResult& result, const QRect& bounds,
                                               std::optional<PaneEdge> pane) {
    if (ink.isNull()) return std::nullopt;
    const QSize size = ink.size();
    const auto estimate = estimateCell(result, size);
    if (!estimate) return std::nullopt;
    const QImage& grey = ink.levels();
    const QRect within = bounds.isEmpty() ? ink.rect() : bounds.intersected(ink.rect());

    // The text's area: the recognised lines, half a row beyond.
    QRect area;
    for (const auto& line : result.lines)
        if (!line.text.empty()) area = area.united(pixelBox(line.boundingBox, size));
    const int margin = int(std::ceil(estimate->height / 2));
    area = area.adjusted(-1, -margin, 1, margin);
    // In a region, rows reach as far as its ground does: a row longer than
    // every line read (one in a colour the recogniser lost) keeps its cells.
    if (!bounds.isEmpty()) area.setLeft(within.left()), area.setRight(within.right());
    area = area.intersected(within);
    if (area.isEmpty()) return std::nullopt;

    auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    std::vector<long long> rowInk(static_cast<std::size_t>(size.height()), 0);
    std::vector<long long> columnInk(static_cast<std::size_t>(size.width()), 0);
    std::vector<bool> textRow(static_cast<std::size_t>(size.height()), false);
    int textRows = 0;
    const int minBarRun = int(std::ceil(kMinBarRunCells * estimate->width));
    // Each run of ink on a row of pixels from `row`, as [first, end).
    auto forEachRun = [&](const uchar* row, auto&& take) {
        for (int x = area.left(), run = 0; x <= area.right() + 1; ++x) {
            if (x <= area.right() && PageInk::isInk(row[x])) {
                ++run;
                continue;
            }
            if (run > 0) take(x - run, x);
            run = 0;
        }
    };
    // A run longer than a bar's is a ground drawn behind cells (a highlight,
    // a selection, inverse video) or a rule, which fill their cells to the
    // edge and would hide the rows and columns of pixels between glyphs: the
    // profiles count glyphs' ink only.
    auto glyphRun = [&](int first, int end) { return end - first <= minBarRun; };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* row = grey.constScanLine(y);
        int inked = 0, inBars = 0;
        forEachRun(row, [&](int first, int end) {
            inked += end - first;
            if (!glyphRun(first, end)) inBars += end - first;
        });
        if (inked > kMaxTextRowInkShare * area.width() && inBars > kMinBarRunShare * area.width()) continue;
        textRow[static_cast<std::size_t>(y)] = true;
        ++textRows;
        forEachRun(row, [&](int first, int end) {
            if (glyphRun(first, end))
                for (int x = first; x < end; ++x) ++columnInk[static_cast<std::size_t>(x)];
        });
    }
    std::vector<bool> edge(static_cast<std::size_t>(size.width()), false);
    for (int x = area.left(); x <= area.right(); ++x) {
        if (columnInk[static_cast<std::size_t>(x)] <= kMaxTextColumnInkShare * textRows) continue;
        edge[static_cast<std::size_t>(x)] = true;
        columnInk[static_cast<std::size_t>(x)] = 0;
    }
    auto inkAt = [&](const uchar* row, int x) { return !edge[static_cast<std::size_t>(x)] && PageInk::isInk(row[x]); };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        if (!textRow[static_cast<std::size_t>(y)]) continue;
        forEachRun(grey.constScanLine(y), [&](int first, int end) {
            if (!glyphRun(first, end)) return;
            for (int x = first; x < end; ++x) rowInk[static_cast<std::size_t>(y)] += !edge[static_cast<std::size_t>(x)];
        });
    }
    const Period rows = rowPeriod(rowInk, estimate->height);
    Period columns = bestPeriod(columnInk, estimate->width);
    bool onColumns = isColumnPeriod(columns);
    if (rows.size > 0 && rows.emptiestShare <= kMaxEmptiestRowShare && !onColumns) {
        // The gaps between glyphs, row of cells by row of cells.
        std::vector<long long> gaps(static_cast<std::size_t>(size.width()), 0);
        std::vector<char> inked(static_cast<std::size_t>(size.width()));
        for (int top = rows.phase + floorDiv(area.top() - rows.phase, rows.size) * rows.size; top <= area.bottom();
             top += rows.size) {
            std::fill(inked.begin(), inked.end(), 0);
            for (int y = std::max(top, area.top()); y < top + rows.size && y <= area.bottom(); ++y) {
                if (!textRow[static_cast<std::size_t>(y)]) continue;
                forEachRun(grey.constScanLine(y), [&](int first, int end) {
                    if (glyphRun(first, end))
                        for (int x = first; x < end; ++x)
                            inked[static_cast<std::size_t>(x)] |= !edge[static_cast<std::size_t>(x)];
                });
            }
            for (int x = area.left() + 1; x < area.right(); ++x)
                if (!inked[static_cast<std::size_t>(x)] && inked[static_cast<std::size_t>(x - 1)] &&
                    inked[static_cast<std::size_t>(x + 1)])
                    ++gaps[static_cast<std::size_t>(x)];
        }
        if (const auto byGaps = gapPeriod(gaps, estimate->width)) columns = *byGaps, onColumns = true;
    }
    if (rows.size == 0 || rows.emptiestShare > kMaxEmptiestRowShare || !onColumns) return std::nullopt;

    // The ink's extent within the area, in whole cells of the grid.
    int inkTop = size.height(), inkBottom = -1, inkLeft = size.width(), inkRight = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        if (!textRow[static_cast<std::size_t>(y)]) continue;
        const uchar* row = grey.constScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x)
            if (inkAt(row, x)) {
                inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
                inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
            }
    }
    if (inkBottom < 0) return std::nullopt;
    TerminalGrid grid;
    grid.cellWidth_ = columns.size;
    grid.cellHeight_ = rows.size;
    // The emptiest row and column of pixels start a cell. The emptiest
    // column may be the first or the last of a cell as drawn, so a cell's
    // ink is read inside its first and last columns.
    const int columnPhase = columns.phase;
    grid.top_ = rows.phase + floorDiv(inkTop - rows.phase, rows.size) * rows.size;
    grid.left_ = columnPhase + floorDiv(inkLeft - columnPhase, columns.size) * columns.size;
    grid.rows_ = (inkBottom - grid.top_) / rows.size + 1;
    grid.columns_ = (inkRight - grid.left_) / columns.size + 1;
    if (grid.rows_ < int(kMinGridLines)) return std::nullopt;

    grid.inked_.assign(static_cast<std::size_t>(grid.rows_ * grid.columns_), false);
    std::vector<int> faint(grid.inked_.size(), 0);
    const int inset = columns.size >= kMinCellPixels + 1 ? 1 : 0;
    for (int r = 0; r < grid.rows_; ++r)
        for (int y = grid.top_ + r * rows.size + 1; y < grid.top_ + (r + 1) * rows.size; ++y) {
            if (y < 0 || y >= size.height() || !textRow[static_cast<std::size_t>(y)]) continue;
            const uchar* row = grey.constScanLine(y);
            for (int x = std::max(area.left(), grid.left_); x <= area.right(); ++x) {
                const int offset = (x - grid.left_) % columns.size;
                if (offset < inset || offset >= columns.size - inset || edge[static_cast<std::size_t>(x)]) continue;
                const int c = (x - grid.left_) / columns.size;
                if (c >= grid.columns_) continue;
                const auto cell = static_cast<std::size_t>(r * grid.columns_ + c);
                if (PageInk::isInk(row[x])) {
                    grid.inked_[cell] = true;
                    continue;
                }
                // The first and last columns read take in the fringe of the
                // glyph beside it (a bold glyph spills past its cell's edge):
                // fainter than the pixel toward that edge.
                const int across = offset == inset ? x - 1 : offset == columns.size - 1 - inset ? x + 1 : x;
                const bool fringe = across != x && across >= 0 && across < size.width() && row[across] > row[x];
                if (row[x] >= kFaintInkLevel && !fringe && ++faint[cell] >= kMinFaintPixels) grid.inked_[cell] = true;
            }
        }
    // Where the terminal wraps: the last column most long rows end in (a
    // window's title or buttons above the text may reach further), the
    // furthest of those tied.
    std::map<int, int> longRowEnds;
    for (int r = 0; r < grid.rows_; ++r)
        for (int c = grid.columns_ - 1; c >= 0; --c)
            if (grid.inked(r, c)) {
                grid.lastColumn_ = std::max(grid.lastColumn_, c);
                if (c + 1 >= kMinLongRowColumns) ++longRowEnds[c];
                break;
            }
    const int furthest = grid.lastColumn_;
    int most = 0;
    for (const auto& [column, rows] : longRowEnds)
        if (rows >= most) most = rows, grid.lastColumn_ = column;
    // In a region, a terminal wraps at about the last cell its ground holds
    // (a cell of slack for a window's padding): a row that ends well short
    // of it did not wrap, however long. An editor wrapping at a set width
    // short of its ground ends several long rows in one column no row
    // passes, and fewer a cell short of it (lines of about one length end
    // about as often in either).
    const auto atFurthest = longRowEnds.find(furthest);
    if (!bounds.isEmpty()) {
        const auto shortOfIt = longRowEnds.find(furthest - 1);
        if (atFurthest != longRowEnds.end() && atFurthest->second >= kMinRowsAtAnEditorsWrap &&
            (shortOfIt == longRowEnds.end() || shortOfIt->second < atFurthest->second))
            grid.lastColumn_ = furthest;
        else
            grid.lastColumn_ = std::max(grid.lastColumn_, (within.right() + 1 - grid.left_) / columns.size - 2);
    }
    // A pane wraps at the cell before its rule, wherever in its cell the rule is drawn.
    if (pane) {
        grid.pane_ = true;
        if (pane->ruleLeft && *pane->ruleLeft > grid.left_)
            grid.lastColumn_ = (*pane->ruleLeft - grid.left_) / columns.size - 1;
    }
    return grid;
}

TerminalGrid TerminalGrid::wrappingBefore(int rightEdge) const {
    TerminalGrid grid = *this;
    if (rightEdge > left_) grid.lastColumn_ = (rightEdge - left_) / cellWidth_ - 1;
    return grid;
}

int TerminalGrid::minWrappedColumns() const { return pane_ ? kMinPaneRowColumns : kMinLongRowColumns; }

QRect TerminalGrid::cells(int row, int first, int last) const {
    // A column either side: the grid's columns may sit a pixel off the cells as drawn.
    const int top = top_ + row * cellHeight_ + 1;
    return QRect(QPoint(left_ + first * cellWidth_ - 1, top),
                 QPoint(left_ + (last + 1) * cellWidth_, top + cellHeight_ - 2));
}

QRectF TerminalGrid::box(int row, int first, int last, QSize imageSize) const {
    const QRect px = cells(row, first, last);
    return normalisedBox(px.left(), px.left() + px.width(), px, imageSize);
}

int TerminalGrid::rowAt(double y) const { return std::clamp(int(std::floor((y - top_) / cellHeight_)), 0, rows_ - 1); }

int TerminalGrid::columnAt(double x) const {
    return std::clamp(int(std::floor((x - left_) / cellWidth_)), 0, columns_ - 1);
}

std::optional<TerminalGrid::CellRun> TerminalGrid::cellsUnder(const QRectF& box, QSize imageSize) const {
    const double w = imageSize.width(), h = imageSize.height();
    const double left = box.left() * w, right = box.right() * w;
    const double middle = (1.0 - box.center().y()) * h;
    const double inset = kCellInset * cellWidth_;
    double from = left + inset, to = right - inset;
    if (to < from) from = to = (left + right) / 2;
    const QRect all = area();
    if (to < all.left() || from > all.right() + 1 || middle < all.top() || middle > all.bottom() + 1)
        return std::nullopt;
    return CellRun{rowAt(middle), columnAt(from), columnAt(to)};
}

bool TerminalGrid::inked(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return false;
    return inked_[static_cast<std::size_t>(row * columns_ + column)];
}

std::optional<std::pair<int, int>> TerminalGrid::tokenAt(int row, int column, int reach) const {
    int start = column;
    while (start <= column + reach && start < columns_ && !inked(row, start)) ++start;
    if (start > column + reach || start >= columns_) return std::nullopt;
    int first = start, last = start;
    while (inked(row, first - 1)) --first;
    while (inked(row, last + 1)) ++last;
    return std::pair<int, int>{first, last};
}

std::vector<std::pair<int, int>> TerminalGrid::tokens(int row) const {
    std::vector<std::pair<int, int>> runs;
    for (int c = 0; c < columns_;) {
        if (!inked(row, c)) {
            ++c;
            continue;
        }
        const int first = c;
        while (inked(row, c + 1)) ++c;
        runs.push_back({first, c});
        ++c;
    }
    return runs;
}

} // namespace glimra::privacy
