#pragma once
// Cuts a prepared page (grey, dark text on light) into horizontal bands that
// can be recognised on separate threads. Cuts are placed only in blank rows,
// so no text line is ever split.

#include <vector>

#include <QImage>

struct VeskOCRPageBand {
    int top = 0;    // first row
    int bottom = 0; // one past the last row
};

namespace vesk::vision {

// At most `maxBands` bands, each at least `minBandRows` high; one band covering
// the page when it is too short or has no blank rows near the cut points.
std::vector<VeskOCRPageBand> splitIntoBands(const QImage& page, int maxBands, int minBandRows);

} // namespace vesk::vision
