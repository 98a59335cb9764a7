#pragma once
// What the row grounds and a plain reference of them share: the edge and
// band limits, ground windows cut at edges, and a window's per-channel median
// sliding along a row. Private to VeskKit's vision code.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include <opencv2/core.hpp>

#include "VeskKit/Vision/VeskColourInkMat.hpp"

namespace vesk::vision::rowgrounds {

// A step between two pixel rows of more than this, in any channel, is part
// of an edge: a current-line highlight is about ten levels off its ground.
constexpr int kEdgeStepLevels = 10;
// Neighbours along a flat ground differ by at most this, in any channel.
constexpr int kFlatLevels = 4;
// An edge steps, flat on one side at least, along this share of a window as
// wide as the ground window (centred, or ending or starting at the pixel, so
// an edge reaches its ends). Letters touch a row's edge in places.
constexpr double kEdgeCoverage = 0.8;
// Or along an unbroken run this long, in pixels.
constexpr int kEdgeRunPx = 12;
// Bands thinner than this are strokes (a dash, an underline, a rule) or the
// blended row between two grounds: the smallest terminal rows are 10 px.
constexpr int kMinBandPx = 5;
// The commonest colour of a window is taken again every this many pixels.
constexpr int kModeStepPx = 8;
// Pictures up to a 5K screen get grounds row by row.
constexpr size_t kMaxPixels = size_t(5120) * 2880;

inline int step(const cv::Vec3b& a, const cv::Vec3b& b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// [begin, end) along one direction.
struct Span {
    int begin = 0, end = 0;
    bool operator==(const Span&) const = default;
    bool empty() const { return end <= begin; }
};

// A ground window: columns [left, right), rows [top, bottom).
struct Window {
    Span columns, rows;
};

// A per-channel median over each pixel's window, sliding along the row.
class WindowMedian {
public:
    explicit WindowMedian(const cv::Mat& rgb) : rgb_(rgb) {}

    cv::Vec3b at(const Window& w) {
        const bool slides = w.rows == current_.rows && w.columns.begin >= current_.columns.begin &&
                            w.columns.end >= current_.columns.end && w.columns.begin <= current_.columns.end;
        if (slides) {
            for (int x = current_.columns.begin; x < w.columns.begin; ++x) addColumn(x, -1);
            for (int x = current_.columns.end; x < w.columns.end; ++x) addColumn(x, 1);
        } else {
            for (auto& h : histogram_) h.fill(0);
            count_ = 0;
            middle_.fill(0);
            below_.fill(0);
            current_.rows = w.rows;
            for (int x = w.columns.begin; x < w.columns.end; ++x) addColumn(x, 1);
        }
        current_ = w;
        cv::Vec3b result;
        for (size_t c = 0; c < 3; ++c) {
            auto& h = histogram_[c];
            int& m = middle_[c];
            int& below = below_[c];
            const int k = count_ / 2;
            while (below > k) below -= h[static_cast<size_t>(--m)];
            while (below + h[static_cast<size_t>(m)] <= k) below += h[static_cast<size_t>(m++)];
            result[static_cast<int>(c)] = static_cast<uchar>(m);
        }
        return result;
    }

    void restart() { current_ = {}; }

private:
    void addColumn(int x, int d) {
        for (int y = current_.rows.begin; y < current_.rows.end; ++y) {
            const auto& p = rgb_.at<cv::Vec3b>(y, x);
            for (size_t c = 0; c < 3; ++c) {
                histogram_[c][p[static_cast<int>(c)]] += d;
                if (p[static_cast<int>(c)] < middle_[c]) below_[c] += d;
            }
        }
        count_ += d * (current_.rows.end - current_.rows.begin);
    }

    const cv::Mat& rgb_;
    Window current_;
    std::array<std::array<int, 256>, 3> histogram_{};
    int count_ = 0;
    std::array<int, 3> middle_{}; // each channel's median so far
    std::array<int, 3> below_{};  // values under it
};

// Of the steps `bounds` down a column (its first row, the edges found, its
// end), the edges kept: where the ground's colour (`colour(top, bottom)` of a
// band of rows) changes across the bands on either side. Bands thinner than
// kMinBandPx between two bands make one edge, before the first of them nearer
// the ground below than the one above.
template <typename ColourOf> std::vector<int> keptEdges(const std::vector<int>& bounds, int windowPx, ColourOf colour) {
    std::vector<int> kept;
    size_t last = 0; // the band of rows above: [bounds[last], bounds[last + 1])
    for (size_t i = 1; i + 1 < bounds.size(); ++i) {
        if (bounds[i + 1] - bounds[i] < kMinBandPx && i + 2 < bounds.size()) continue;
        // Band i holds rows; the ones between `last` and it are thin.
        const int lastTop = bounds[last], lastBottom = bounds[last + 1];
        const cv::Vec3b above = colour(std::max(lastTop, lastBottom - windowPx), lastBottom);
        const cv::Vec3b below = colour(bounds[i], std::min(bounds[i + 1], bounds[i] + windowPx));
        if (step(above, below) > kEdgeStepLevels) {
            size_t edge = i;
            for (size_t t = last + 1; t < i; ++t) {
                const cv::Vec3b thin = colour(bounds[t], bounds[t + 1]);
                if (step(thin, below) < step(thin, above)) {
                    edge = t;
                    break;
                }
            }
            kept.push_back(bounds[edge]);
        }
        last = i;
    }
    return kept;
}

// `rgb` with each pixel `inkDistance` or more from the `first` ground put
// back to it, on the rows within `half` of a row marked in `rows`.
inline cv::Mat inkPutBack(const cv::Mat& rgb, const cv::Mat& first, const std::vector<char>& rows, int half,
                          int inkDistance) {
    std::vector<char> cleanRows(rows.size(), 0);
    for (int y = 0; y < rgb.rows; ++y)
        if (rows[static_cast<size_t>(y)])
            std::fill(cleanRows.begin() + std::max(0, y - half), cleanRows.begin() + std::min(rgb.rows, y + half + 1),
                      1);
    cv::Mat cleaned = rgb.clone();
    for (int y = 0; y < rgb.rows; ++y) {
        if (!cleanRows[static_cast<size_t>(y)]) continue;
        auto* p = cleaned.ptr<cv::Vec3b>(y);
        const auto* g = first.ptr<cv::Vec3b>(y);
        for (int x = 0; x < rgb.cols; ++x)
            if (colourInkDistance(p[x], g[x]) >= inkDistance) p[x] = g[x];
    }
    return cleaned;
}

} // namespace vesk::vision::rowgrounds
