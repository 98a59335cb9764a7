#include "VeskKit/Vision/VeskOCRUnderscores.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kInkLevel = 200; // darker is ink: the thin strokes of small text are grey
// A stroke is at least this share of the line's height long...
constexpr double kMinStrokeLength = 0.25;
// ...and is searched down to this share of the line's height below the line.
constexpr double kSearchBelowLine = 0.4;
constexpr int kMinRowsBelowBaseline = 2;
// Rows of one stroke lie this close to each other.
constexpr int kMaxStrokeRowGap = 2;
// A mark that goes on down from the stroke for this share of the line's
// height is a letter of the row below (the top of an "f" or an "n" the search
// below the line reaches), not an underscore.
constexpr double kMaxDepthBelowStroke = 0.2;
constexpr int kMinDepthBelowStrokePx = 3;

struct Stroke {
    int left, right; // columns [left, right)
    int lastRow;
};

bool isInk(const QImage& page, int x, int y) { return page.constScanLine(y)[x] < kInkLevel; }

int inkInMiddle(const QImage& page, int left, int right, int y) {
    const int quarter = (right - left) / 4;
    int ink = 0;
    for (int x = left + quarter; x < right - quarter; ++x) ink += isInk(page, x, y);
    return ink;
}

// Whether the middle half of the columns [left, right) holds no ink from
// `top` down to the stroke found on `row` (whose own rows above it, where
// the stroke starts at the baseline, don't count).
bool emptyAbove(const QImage& page, int left, int right, int top, int row) {
    const int middle = std::max(1, right - left - 2 * ((right - left) / 4));
    int strokeTop = row;
    while (strokeTop - 1 >= std::max(top, 0) && inkInMiddle(page, left, right, strokeTop - 1) * 2 >= middle)
        --strokeTop;
    for (int y = std::max(top, 0); y < strokeTop - 1; ++y)
        if (inkInMiddle(page, left, right, y) > 0) return false;
    return true;
}

// Whether ink lies under the columns [left, right) on each of the `rows`
// rows below `lastRow`.
bool goesOnDown(const QImage& page, int left, int right, int lastRow, int rows) {
    for (int y = lastRow + 1; y <= lastRow + rows; ++y) {
        if (y >= page.height()) return false;
        bool ink = false;
        for (int x = left; x < right && !ink; ++x) ink = isInk(page, x, y);
        if (!ink) return false;
    }
    return true;
}

} // namespace

namespace vesk::vision {

std::vector<VeskOCRStroke> findUnderscoreStrokes(const QImage& page, const QRect& line, int baseline) {
    std::vector<VeskOCRStroke> found;
    if (page.format() != QImage::Format_Grayscale8 || line.height() < 2) return found;
    const int h = line.height();
    const int minLength = std::max(3, static_cast<int>(kMinStrokeLength * h));
    const int x0 = std::max(line.left() - h, 0), x1 = std::min(line.right() + 1 + h, page.width());
    const int y1 = std::min(line.bottom() + 1 + static_cast<int>(kSearchBelowLine * h), page.height());
    std::vector<Stroke> strokes, rejected;
    // Rows from two below the baseline: a letter's foot ends on it, an underscore reaches below.
    for (int y = std::max(baseline + kMinRowsBelowBaseline, 0); y < y1; ++y) {
        for (int x = x0; x < x1;) {
            if (!isInk(page, x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < x1 && isInk(page, x, y)) ++x;
            if (x - start < minLength) continue;
            auto continues = [&](const Stroke& s) {
                const int overlap = std::min(s.right, x) - std::max(s.left, start);
                return y - s.lastRow <= kMaxStrokeRowGap && overlap * 2 >= std::min(s.right - s.left, x - start);
            };
            // A later row of a stroke already judged belongs to it.
            if (auto it = std::find_if(strokes.begin(), strokes.end(), continues); it != strokes.end()) {
                it->lastRow = y;
                continue;
            }
            if (auto it = std::find_if(rejected.begin(), rejected.end(), continues); it != rejected.end()) {
                it->lastRow = y;
                continue;
            }
            (emptyAbove(page, start, x, line.top(), y) ? strokes : rejected).push_back({start, x, y});
        }
    }
    const int depth = std::max(kMinDepthBelowStrokePx, static_cast<int>(kMaxDepthBelowStroke * h));
    for (const auto& s : strokes)
        if (!goesOnDown(page, s.left, s.right, s.lastRow, depth)) found.push_back({s.left, s.right});
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.left < b.left; });
    return found;
}

std::vector<bool> gapsHoldingUnderscores(const std::vector<VeskOCRPlacedWord>& words,
                                         const std::vector<VeskOCRStroke>& strokes) {
    std::vector<bool> gaps(words.empty() ? 0 : words.size() - 1, false);
    for (const auto& stroke : strokes) {
        const int length = stroke.right - stroke.left;
        for (std::size_t i = 0; i + 1 < words.size(); ++i) {
            // The recogniser's word edges may run on over a neighbour (or over
            // the underscore itself), rarely both facing edges of one gap: a
            // stroke in a gap ends where the next word begins or begins where
            // the word before it ends.
            const QRect& before = words[i].box;
            const int end = before.left() + before.width(), next = words[i + 1].box.left();
            if (stroke.left < before.left()) break;
            if (std::abs(stroke.right - next) * 2 < length || std::abs(stroke.left - end) * 2 < length) {
                gaps[i] = true;
                break;
            }
        }
    }
    return gaps;
}

} // namespace vesk::vision
