// keepGroundsWithinRows as first written: each pixel's cut window stored for
// the whole picture, each window's commonest colour counted from its pixels.
#include "VeskRowGroundsReferenceFixture.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "VeskKit/Vision/VeskColourInkMat.hpp"
#include "VeskKit/Vision/VeskRowGroundWindows.hpp"

namespace {

using namespace vesk::vision::rowgrounds;

// edges at (y, x): a ground edge between pixel rows y - 1 and y.
cv::Mat findEdges(const cv::Mat& rgb, int windowPx) {
    cv::Mat edges = cv::Mat::zeros(rgb.size(), CV_8UC1);
    if (rgb.cols < 2) return edges;
    std::vector<int> steps(static_cast<size_t>(rgb.cols) + 1);
    const int half = windowPx / 2;
    for (int y = 1; y < rgb.rows; ++y) {
        const auto* above = rgb.ptr<cv::Vec3b>(y - 1);
        const auto* row = rgb.ptr<cv::Vec3b>(y);
        bool any = false;
        for (int x = 0; x < rgb.cols; ++x) {
            const int n = x > 0 ? x - 1 : 1;
            const bool stepped = step(above[x], row[x]) > kEdgeStepLevels &&
                                 (step(above[x], above[n]) <= kFlatLevels || step(row[x], row[n]) <= kFlatLevels);
            any |= stepped;
            // steps[b] - steps[a] counts the steps in [a, b).
            steps[static_cast<size_t>(x) + 1] = steps[static_cast<size_t>(x)] + (stepped ? 1 : 0);
        }
        if (!any) continue;
        auto covered = [&](int a, int b) {
            a = std::max(0, a);
            b = std::min(rgb.cols, b);
            return b - a > half &&
                   steps[static_cast<size_t>(b)] - steps[static_cast<size_t>(a)] >= kEdgeCoverage * (b - a);
        };
        uchar* out = edges.ptr<uchar>(y);
        for (int x = 0; x < rgb.cols; ++x)
            if (covered(x - half, x + half + 1) || covered(x - 2 * half, x + 1) || covered(x, x + 2 * half + 1))
                out[x] = 1;
        // An unbroken run: the side of a single coloured row.
        for (int x = 0, run = 0; x <= rgb.cols; ++x) {
            if (x < rgb.cols && steps[static_cast<size_t>(x) + 1] > steps[static_cast<size_t>(x)]) {
                ++run;
                continue;
            }
            if (run >= kEdgeRunPx) std::fill(out + x - run, out + x, uchar(1));
            run = 0;
        }
    }
    return edges;
}

// The commonest colour (to 4 bits a channel) in a window: the ground, even
// where letters cover more than half of it.
class CommonestColour {
public:
    explicit CommonestColour(const cv::Mat& rgb) : rgb_(rgb), counts_(kBins, 0) {}

    cv::Vec3b in(const Window& w) {
        int best = 0;
        cv::Vec3b colour;
        for (int y = w.rows.begin; y < w.rows.end; ++y) {
            const auto* row = rgb_.ptr<cv::Vec3b>(y);
            for (int x = w.columns.begin; x < w.columns.end; ++x) {
                const int n = ++counts_[static_cast<size_t>(bin(row[x]))];
                if (n > best) {
                    best = n;
                    colour = row[x];
                }
            }
        }
        for (int y = w.rows.begin; y < w.rows.end; ++y) {
            const auto* row = rgb_.ptr<cv::Vec3b>(y);
            for (int x = w.columns.begin; x < w.columns.end; ++x) counts_[static_cast<size_t>(bin(row[x]))] = 0;
        }
        return colour;
    }

private:
    static constexpr int kBins = 1 << 12;
    static int bin(const cv::Vec3b& p) { return (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | p[2] >> 4; }

    const cv::Mat& rgb_;
    std::vector<int> counts_;
};

// The edges down column x that part two grounds. The rows between found
// edges are bands; a band thinner than a row is a stroke or the blended row
// between two grounds. Where two bands of rows, with only thin ones between,
// have like grounds (a letter's top and bottom inside one row) no edge is
// kept; otherwise one, and each thin band joins the side whose ground it is
// closer to.
std::vector<int> columnEdges(const cv::Mat& edges, int x, int windowPx, CommonestColour& commonest) {
    const Span columns{std::max(0, x - windowPx / 2), std::min(edges.cols, x + windowPx / 2 + 1)};
    std::vector<int> bounds{0};
    for (int y = 1; y < edges.rows; ++y)
        if (edges.at<uchar>(y, x)) bounds.push_back(y);
    if (bounds.size() == 1) return {};
    bounds.push_back(edges.rows);
    auto colour = [&](int top, int bottom) { return commonest.in({columns, {top, bottom}}); };
    return keptEdges(bounds, windowPx, colour);
}

// For each pixel of `rgb` with a ground edge across its column within the
// window's reach, the window's rows cut at the edges (row-major, empty
// elsewhere). Returns whether any pixel has them.
bool cutAtEdges(const cv::Mat& rgb, int windowPx, std::vector<Span>& spans) {
    const cv::Mat edges = findEdges(rgb, windowPx);
    spans.clear();
    if (cv::countNonZero(edges) == 0) return false;
    spans.assign(static_cast<size_t>(rgb.rows) * static_cast<size_t>(rgb.cols), {});
    const int half = windowPx / 2;
    const int reach = half + 1; // with the square ground's upscaling
    CommonestColour commonest(rgb);
    bool any = false;
    for (int x = 0; x < rgb.cols; ++x) {
        const std::vector<int> column = columnEdges(edges, x, windowPx, commonest);
        size_t next = 0; // first edge below y
        for (int y = 0; y < rgb.rows && !column.empty(); ++y) {
            while (next < column.size() && column[next] <= y) ++next;
            const int above = next > 0 ? column[next - 1] : -1;
            const int below = next < column.size() ? column[next] : rgb.rows + reach + 1;
            if (!((above >= 0 && above > y - reach) || below <= y + reach)) continue;
            spans[static_cast<size_t>(y) * static_cast<size_t>(rgb.cols) + static_cast<size_t>(x)] = {
                std::max({0, y - half, above}), std::min({rgb.rows, y + half + 1, below})};
            any = true;
        }
    }
    return any;
}

} // namespace

namespace vesk::vision::test {

void keepGroundsWithinRowsReference(const cv::Mat& rgb, cv::Mat& ground, int windowPx, int inkDistance) {
    // Rows cut at edges across, columns at edges down (found on the
    // transposed picture, indexed column-major).
    // The windows take 32 bytes a pixel: larger pictures (photos, several
    // screens) keep the square ground.
    if (rgb.total() > kMaxPixels) return;
    std::vector<Span> rowSpans, columnSpans;
    const bool across = cutAtEdges(rgb, windowPx, rowSpans);
    const bool down = cutAtEdges(rgb.t(), windowPx, columnSpans);
    if (!across && !down) return;

    const int half = windowPx / 2;
    const size_t width = static_cast<size_t>(rgb.cols), height = static_cast<size_t>(rgb.rows);
    std::vector<Window> windows(width * height);
    std::vector<char> rows(height, 0); // rows holding a cut window
    for (int y = 0; y < rgb.rows; ++y)
        for (int x = 0; x < rgb.cols; ++x) {
            const Span r = across ? rowSpans[static_cast<size_t>(y) * width + static_cast<size_t>(x)] : Span{};
            const Span c = down ? columnSpans[static_cast<size_t>(x) * height + static_cast<size_t>(y)] : Span{};
            if (r.empty() && c.empty()) continue;
            windows[static_cast<size_t>(y) * width + static_cast<size_t>(x)] = {
                c.empty() ? Span{std::max(0, x - half), std::min(rgb.cols, x + half + 1)} : c,
                r.empty() ? Span{std::max(0, y - half), std::min(rgb.rows, y + half + 1)} : r};
            rows[static_cast<size_t>(y)] = 1;
        }
    std::vector<Span>().swap(rowSpans);
    std::vector<Span>().swap(columnSpans);

    // A first ground from each window's commonest colour, taken every few
    // pixels; then, as the square ground, the median with the pixels far
    // from it put back to it.
    cv::Mat first = ground.clone();
    CommonestColour commonest(rgb);
    for (int y = 0; y < rgb.rows; ++y) {
        if (!rows[static_cast<size_t>(y)]) continue;
        auto* out = first.ptr<cv::Vec3b>(y);
        Window sampled;
        int sampledAt = -kModeStepPx;
        cv::Vec3b colour;
        for (int x = 0; x < rgb.cols; ++x) {
            const Window& w = windows[static_cast<size_t>(y) * width + static_cast<size_t>(x)];
            if (w.rows.empty()) continue;
            const int shift = x - sampledAt;
            if (!(w.rows == sampled.rows) || x - sampledAt >= kModeStepPx ||
                !(w.columns == Span{sampled.columns.begin + shift, sampled.columns.end + shift})) {
                colour = commonest.in(w);
                sampled = w;
                sampledAt = x;
            }
            out[x] = colour;
        }
    }
    const cv::Mat cleaned = inkPutBack(rgb, first, rows, half, inkDistance);
    WindowMedian median(cleaned);
    for (int y = 0; y < rgb.rows; ++y) {
        if (!rows[static_cast<size_t>(y)]) continue;
        median.restart();
        auto* out = ground.ptr<cv::Vec3b>(y);
        for (int x = 0; x < rgb.cols; ++x) {
            const Window& w = windows[static_cast<size_t>(y) * width + static_cast<size_t>(x)];
            if (!w.rows.empty()) out[x] = median.at(w);
        }
    }
}

} // namespace vesk::vision::test
