#include "VeskKit/Vision/VeskOCRPageBands.hpp"

#include <algorithm>
#include <cstdlib>

namespace {

// A row counts as blank when every pixel is this light (the page is prepared
// dark on light).
constexpr int kBlankRowMinimumLevel = 200;
// A cut needs this many blank rows around it, so descenders and accents stay
// with their line.
constexpr int kCutClearanceRows = 3;

std::vector<bool> blankRows(const QImage& page) {
    std::vector<bool> blank(static_cast<std::size_t>(page.height()));
    for (int y = 0; y < page.height(); ++y) {
        const uchar* row = page.constScanLine(y);
        blank[static_cast<std::size_t>(y)] =
            std::all_of(row, row + page.width(), [](uchar v) { return v >= kBlankRowMinimumLevel; });
    }
    return blank;
}

bool clearAround(const std::vector<bool>& blank, int y) {
    for (int d = -kCutClearanceRows; d <= kCutClearanceRows; ++d) {
        const int r = y + d;
        if (r < 0 || r >= static_cast<int>(blank.size()) || !blank[static_cast<std::size_t>(r)]) return false;
    }
    return true;
}

} // namespace

namespace vesk::vision {

std::vector<VeskOCRPageBand> splitIntoBands(const QImage& page, int maxBands, int minBandRows) {
    const int height = page.height();
    const int bands = std::min(maxBands, minBandRows > 0 ? height / minBandRows : maxBands);
    if (bands < 2 || page.format() != QImage::Format_Grayscale8) return {{0, height}};

    const std::vector<bool> blank = blankRows(page);
    std::vector<int> cuts;
    const int window = height / (2 * bands);
    for (int k = 1; k < bands; ++k) {
        const int ideal = height * k / bands;
        // The blank row nearest the ideal cut, looking both ways.
        for (int d = 0; d <= window; ++d) {
            if (clearAround(blank, ideal - d)) {
                cuts.push_back(ideal - d);
                break;
            }
            if (d > 0 && clearAround(blank, ideal + d)) {
                cuts.push_back(ideal + d);
                break;
            }
        }
    }
    std::vector<VeskOCRPageBand> result;
    int top = 0;
    for (const int cut : cuts) {
        if (cut - top < minBandRows) continue;
        result.push_back({top, cut});
        top = cut;
    }
    if (!result.empty() && height - top < minBandRows) {
        result.back().bottom = height;
    } else {
        result.push_back({top, height});
    }
    return result;
}

} // namespace vesk::vision
