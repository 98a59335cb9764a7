// stretchFaintInk computed plainly over the whole picture, each step as its
// definition reads.

#include "VeskFaintInkReferenceFixture.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Faint ink: a mark whose strongest level within this reach (pixels) lies
// between the first level below and the caller's ceiling is scaled so that
// level becomes the second; the reach holds a stroke's core for each of its
// antialiased edge pixels.
constexpr int kPeakReachPx = 3;
constexpr int kMinFaintPeak = 8;     // below: rounding on a flat ground, no mark
constexpr int kFaintInkTarget = 160; // read and measured as ink like plain text
// Only on a flat ground: at least this share (percent) of the pixels in a
// window this wide lie on it (level at most kGroundLevel). Photos and
// gradients have hardly any such pixels, text on a terminal's or a window's
// ground most.
constexpr int kFlatWindowPx = 31;
constexpr int kMinGroundPercent = 35;
constexpr int kGroundLevel = 2;
// A straight run of ink at least this long (pixels), across or down, is a
// rule: a window's or a pane's edge beside the text, a table's line. Longer
// than any letter's stroke; stretched, the recogniser joins it to the rows
// beside it.
constexpr int kRuleLengthPx = 64;

// An 8-bit plane of width × height, rows packed.
struct Plane {
    int width = 0, height = 0;
    std::vector<std::uint8_t> values;
    Plane(int w, int h) : width(w), height(h), values(static_cast<std::size_t>(w) * h, 0) {}
    std::uint8_t* row(int y) { return values.data() + static_cast<std::size_t>(y) * width; }
    const std::uint8_t* row(int y) const { return values.data() + static_cast<std::size_t>(y) * width; }
};

// The largest value within `reach` of each pixel (a square), in place.
void spreadMaximum(Plane& plane, int reach) {
    std::vector<std::uint8_t> line(static_cast<std::size_t>(std::max(plane.width, plane.height)));
    for (int y = 0; y < plane.height; ++y) {
        std::uint8_t* row = plane.row(y);
        std::copy_n(row, plane.width, line.begin());
        for (int x = 0; x < plane.width; ++x)
            row[x] = *std::max_element(line.begin() + std::max(0, x - reach),
                                       line.begin() + std::min(plane.width, x + reach + 1));
    }
    for (int x = 0; x < plane.width; ++x) {
        for (int y = 0; y < plane.height; ++y) line[static_cast<std::size_t>(y)] = plane.row(y)[x];
        for (int y = 0; y < plane.height; ++y)
            plane.row(y)[x] = *std::max_element(line.begin() + std::max(0, y - reach),
                                                line.begin() + std::min(plane.height, y + reach + 1));
    }
}

// A morphological opening of one line of ink by a straight element
// kRuleLengthPx long, anchored at its middle, as the image engines compute
// it: outside the line counts as ink for the erosion and as nothing for the
// dilation, so a run that reaches the picture's edge counts from half the
// length.
void openLine(const std::vector<std::uint8_t>& ink, std::vector<std::uint8_t>& opened) {
    const int n = static_cast<int>(ink.size());
    constexpr int anchor = kRuleLengthPx / 2;
    std::vector<int> gaps(static_cast<std::size_t>(n) + 1, 0), kept(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 0; i < n; ++i) gaps[i + 1] = gaps[i] + (ink[static_cast<std::size_t>(i)] ? 0 : 1);
    auto window = [&](const std::vector<int>& sums, int at) {
        const int first = std::clamp(at - anchor, 0, n), last = std::clamp(at - anchor + kRuleLengthPx, 0, n);
        return sums[static_cast<std::size_t>(last)] - sums[static_cast<std::size_t>(first)];
    };
    for (int i = 0; i < n; ++i) kept[i + 1] = kept[i] + (window(gaps, i) == 0 ? 1 : 0);
    for (int i = 0; i < n; ++i) opened[static_cast<std::size_t>(i)] = window(kept, i) > 0 ? 255 : 0;
}

// 255 on rules and the marks within a stroke's reach of them.
Plane rulesOf(const std::uint8_t* levels, int width, int height, qsizetype stride) {
    Plane rules(width, height);
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(width)), opened(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) ink[static_cast<std::size_t>(x)] = levels[y * stride + x] >= kMinFaintPeak;
        openLine(ink, opened);
        std::copy(opened.begin(), opened.end(), rules.row(y));
    }
    ink.resize(static_cast<std::size_t>(height));
    opened.resize(static_cast<std::size_t>(height));
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) ink[static_cast<std::size_t>(y)] = levels[y * stride + x] >= kMinFaintPeak;
        openLine(ink, opened);
        for (int y = 0; y < height; ++y) rules.row(y)[x] |= opened[static_cast<std::size_t>(y)];
    }
    spreadMaximum(rules, kPeakReachPx);
    return rules;
}

// Whether the ground is flat around each pixel of row `y`: the share of
// ground pixels in the window around it, edges repeated outward.
class FlatGround {
public:
    FlatGround(const std::uint8_t* levels, int width, int height, qsizetype stride)
        : width_(width), height_(height), across_(width, height), counts_(static_cast<std::size_t>(width), 0) {
        const int half = kFlatWindowPx / 2;
        std::vector<int> onGround(static_cast<std::size_t>(width));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                onGround[static_cast<std::size_t>(x)] = levels[y * stride + x] <= kGroundLevel;
            int sum = 0;
            for (int i = -half; i <= half; ++i) sum += onGround[static_cast<std::size_t>(std::clamp(i, 0, width - 1))];
            for (int x = 0; x < width; ++x) {
                across_.row(y)[x] = static_cast<std::uint8_t>(sum);
                sum += onGround[static_cast<std::size_t>(std::min(x + half + 1, width - 1))] -
                       onGround[static_cast<std::size_t>(std::max(x - half, 0))];
            }
        }
        for (int j = -half; j <= half; ++j) add(std::clamp(j, 0, height - 1), 1);
    }

    // For the current row, starting at the top: next() moves down a row.
    bool flat(int x) const {
        return counts_[static_cast<std::size_t>(x)] * 100 >= kMinGroundPercent * kFlatWindowPx * kFlatWindowPx;
    }
    void next() {
        const int half = kFlatWindowPx / 2;
        add(std::min(row_ + half + 1, height_ - 1), 1);
        add(std::max(row_ - half, 0), -1);
        ++row_;
    }

private:
    void add(int y, int sign) {
        const std::uint8_t* sums = across_.row(y);
        for (int x = 0; x < width_; ++x) counts_[static_cast<std::size_t>(x)] += sign * sums[x];
    }

    int width_, height_;
    Plane across_;
    std::vector<int> counts_;
    int row_ = 0;
};

} // namespace

namespace vesk::vision::test {

void stretchFaintInkReference(uchar* levels, int width, int height, qsizetype stride, int ceiling, RuleInk ruleInk) {
    if (width <= 0 || height <= 0) return;
    Plane peak(width, height);
    for (int y = 0; y < height; ++y) std::copy_n(levels + y * stride, width, peak.row(y));
    spreadMaximum(peak, kPeakReachPx);
    const Plane rules = ruleInk == RuleInk::kept ? rulesOf(levels, width, height, stride) : Plane(0, 0);
    FlatGround ground(levels, width, height, stride);
    for (int y = 0; y < height; ++y, ground.next()) {
        uchar* level = levels + y * stride;
        const std::uint8_t* strongest = peak.row(y);
        for (int x = 0; x < width; ++x) {
            const int p = strongest[x];
            if (level[x] == 0 || p < kMinFaintPeak || p >= ceiling || !ground.flat(x) ||
                (ruleInk == RuleInk::kept && rules.row(y)[x]))
                continue;
            level[x] = static_cast<uchar>(std::min(255, (level[x] * kFaintInkTarget + p / 2) / p));
        }
    }
}

} // namespace vesk::vision::test
