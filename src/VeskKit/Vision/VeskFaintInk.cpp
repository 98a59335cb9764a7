#include "VeskKit/Vision/VeskFaintInk.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

// The same result as stretchFaintInkReference, with work only where faint
// ink is: the strongest level near each pixel is found first, and a page with
// no pixel whose strongest level lies between the faint floor and the
// ceiling stops there. Otherwise rules are found from runs of ink and the
// flat-ground share is counted only on the rows and pixels that are faint.

namespace {

constexpr int kPeakReachPx = 3;
constexpr int kMinFaintPeak = 8;
constexpr int kFaintInkTarget = 160;
constexpr int kFlatWindowPx = 31;
constexpr int kMinGroundPercent = 35;
constexpr int kGroundLevel = 2;
constexpr int kRuleLengthPx = 64;
constexpr int kPeakWindowPx = 2 * kPeakReachPx + 1;

// An 8-bit plane of width × height, rows packed.
struct Plane {
    int width = 0, height = 0;
    std::vector<std::uint8_t> values;
    Plane(int w, int h) : width(w), height(h), values(static_cast<std::size_t>(w) * h, 0) {}
    std::uint8_t* row(int y) { return values.data() + static_cast<std::size_t>(y) * width; }
    const std::uint8_t* row(int y) const { return values.data() + static_cast<std::size_t>(y) * width; }
};

// The largest level within kPeakReachPx of each pixel (a square): down the
// rows into each row of the result, then across it.
Plane peaksOf(const uchar* levels, int width, int height, qsizetype stride) {
    Plane peak(width, height);
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(width) + 2 * kPeakReachPx, 0);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = peak.row(y);
        const int last = std::min(height - 1, y + kPeakReachPx);
        for (int r = std::max(0, y - kPeakReachPx); r <= last; ++r) {
            const uchar* in = levels + r * stride;
#pragma omp simd
            for (int x = 0; x < width; ++x) out[x] = std::max(out[x], in[x]);
        }
        std::copy_n(out, width, padded.begin() + kPeakReachPx);
        for (int d = 0; d < kPeakWindowPx; ++d) {
            const std::uint8_t* shifted = padded.data() + d;
#pragma omp simd
            for (int x = 0; x < width; ++x) out[x] = std::max(out[x], shifted[x]);
        }
    }
    return peak;
}

// Whether a pixel's level would be stretched, its ground and rules aside.
inline bool faint(int level, int peak, int ceiling) { return level != 0 && peak >= kMinFaintPeak && peak < ceiling; }

// The span a run of ink [start, end) on a line of n pixels leaves after an
// opening by a straight element kRuleLengthPx long anchored at its middle,
// outside the line counting as ink for the erosion and as nothing for the
// dilation (as the reference computes it): false when the run is too short.
bool openedSpan(int start, int end, int n, int& first, int& last) {
    constexpr int half = kRuleLengthPx / 2;
    const int firstKept = start == 0 ? 0 : start + half;
    const int lastKept = end == n ? n - 1 : end - half;
    if (firstKept > lastKept) return false;
    first = std::max(0, firstKept - half + 1);
    last = std::min(n - 1, lastKept + half);
    return true;
}

// 255 within kPeakReachPx of a rule: a straight run of ink (level at least
// kMinFaintPeak) across or down that survives the opening. Runs across are
// looked at on the rows marked in `rowsWanted` only.
Plane rulesOf(const uchar* levels, int width, int height, qsizetype stride, const std::vector<char>& rowsWanted) {
    Plane rules(width, height);
    auto fill = [&](int left, int top, int right, int bottom) {
        left = std::max(0, left - kPeakReachPx), right = std::min(width - 1, right + kPeakReachPx);
        top = std::max(0, top - kPeakReachPx), bottom = std::min(height - 1, bottom + kPeakReachPx);
        for (int y = top; y <= bottom; ++y) std::fill(rules.row(y) + left, rules.row(y) + right + 1, 255);
    };
    int first = 0, last = 0;
    for (int y = 0; y < height; ++y) {
        if (!rowsWanted[static_cast<std::size_t>(y)]) continue;
        const uchar* row = levels + y * stride;
        for (int x = 0; x < width;) {
            if (row[x] < kMinFaintPeak) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && row[x] >= kMinFaintPeak) ++x;
            if (openedSpan(start, x, width, first, last)) fill(first, y, last, y);
        }
    }
    // Down: one pass over the rows, a run start kept per column.
    std::vector<int> runStart(static_cast<std::size_t>(width), 0);
    auto close = [&](int x, int end) {
        if (openedSpan(runStart[static_cast<std::size_t>(x)], end, height, first, last)) fill(x, first, x, last);
    };
    for (int y = 0; y < height; ++y) {
        const uchar* row = levels + y * stride;
        for (int x = 0; x < width; ++x) {
            if (row[x] >= kMinFaintPeak) continue;
            // Shorter runs ending inside the column never survive.
            if (y - runStart[static_cast<std::size_t>(x)] >= kRuleLengthPx / 2) close(x, y);
            runStart[static_cast<std::size_t>(x)] = y + 1;
        }
    }
    for (int x = 0; x < width; ++x) close(x, height);
    return rules;
}

// The share of ground pixels (level at most kGroundLevel) in the window
// around a pixel, edges repeated outward, on the rows asked for. Each row's
// sums across are taken once, from the levels as they are when first needed:
// rows are asked for from the top, and a row is changed only after it was
// asked for, so every sum comes from the unchanged levels.
class FlatGround {
public:
    FlatGround(const uchar* levels, int width, int height, qsizetype stride)
        : levels_(levels), width_(width), height_(height), stride_(stride), across_(width, height),
          done_(static_cast<std::size_t>(height), 0), counts_(static_cast<std::size_t>(width), 0) {}

    // Moves to row `y` (never upwards).
    void moveTo(int y) {
        constexpr int half = kFlatWindowPx / 2;
        if (row_ >= 0 && y - row_ <= half) {
            for (; row_ < y; ++row_) {
                add(std::min(row_ + half + 1, height_ - 1), 1);
                add(std::max(row_ - half, 0), -1);
            }
            return;
        }
        std::fill(counts_.begin(), counts_.end(), 0);
        for (int j = y - half; j <= y + half; ++j) add(std::clamp(j, 0, height_ - 1), 1);
        row_ = y;
    }

    bool flat(int x) const {
        return counts_[static_cast<std::size_t>(x)] * 100 >= kMinGroundPercent * kFlatWindowPx * kFlatWindowPx;
    }

private:
    const std::uint8_t* sumsAcross(int y) {
        std::uint8_t* sums = across_.row(y);
        if (done_[static_cast<std::size_t>(y)]) return sums;
        done_[static_cast<std::size_t>(y)] = 1;
        constexpr int half = kFlatWindowPx / 2;
        const uchar* row = levels_ + y * stride_;
        auto ground = [&](int x) { return row[std::clamp(x, 0, width_ - 1)] <= kGroundLevel ? 1 : 0; };
        int sum = 0;
        for (int i = -half; i <= half; ++i) sum += ground(i);
        for (int x = 0; x < width_; ++x) {
            sums[x] = static_cast<std::uint8_t>(sum);
            sum += ground(x + half + 1) - ground(x - half);
        }
        return sums;
    }

    void add(int y, int sign) {
        const std::uint8_t* sums = sumsAcross(y);
        for (int x = 0; x < width_; ++x) counts_[static_cast<std::size_t>(x)] += sign * sums[x];
    }

    const uchar* levels_;
    int width_, height_;
    qsizetype stride_;
    Plane across_;
    std::vector<char> done_;
    std::vector<int> counts_;
    int row_ = -1;
};

} // namespace

namespace vesk::vision {

void stretchFaintInk(uchar* levels, int width, int height, qsizetype stride, int ceiling, RuleInk ruleInk) {
    if (width <= 0 || height <= 0) return;
    const Plane peak = peaksOf(levels, width, height, stride);
    std::vector<char> faintRows(static_cast<std::size_t>(height), 0);
    bool anyFaint = false;
    for (int y = 0; y < height; ++y) {
        const uchar* level = levels + y * stride;
        const std::uint8_t* strongest = peak.row(y);
        char found = 0;
        for (int x = 0; x < width; ++x) found |= faint(level[x], strongest[x], ceiling);
        faintRows[static_cast<std::size_t>(y)] = found;
        anyFaint |= found != 0;
    }
    if (!anyFaint) return;

    Plane rules(0, 0);
    if (ruleInk == RuleInk::kept) {
        // A rule reaches a faint pixel from at most kPeakReachPx rows away.
        std::vector<char> rowsWanted(static_cast<std::size_t>(height), 0);
        for (int y = 0; y < height; ++y)
            if (faintRows[static_cast<std::size_t>(y)])
                for (int r = std::max(0, y - kPeakReachPx); r <= std::min(height - 1, y + kPeakReachPx); ++r)
                    rowsWanted[static_cast<std::size_t>(r)] = 1;
        rules = rulesOf(levels, width, height, stride, rowsWanted);
    }
    FlatGround ground(levels, width, height, stride);
    for (int y = 0; y < height; ++y) {
        if (!faintRows[static_cast<std::size_t>(y)]) continue;
        ground.moveTo(y);
        uchar* level = levels + y * stride;
        const std::uint8_t* strongest = peak.row(y);
        const std::uint8_t* onRule = ruleInk == RuleInk::kept ? rules.row(y) : nullptr;
        for (int x = 0; x < width; ++x) {
            const int p = strongest[x];
            if (!faint(level[x], p, ceiling) || (onRule && onRule[x]) || !ground.flat(x)) continue;
            level[x] = static_cast<uchar>(std::min(255, (level[x] * kFaintInkTarget + p / 2) / p));
        }
    }
}

QImage stretchFaintInk(const QImage& levels, int ceiling, RuleInk rules) {
    if (levels.isNull()) return levels;
    QImage grey = levels.convertToFormat(QImage::Format_Grayscale8);
    grey.detach();
    stretchFaintInk(grey.bits(), grey.width(), grey.height(), grey.bytesPerLine(), ceiling, rules);
    return grey;
}

} // namespace vesk::vision
