#include "VeskKit/Vision/VeskRowGrounds.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "VeskKit/Vision/VeskColourInkMat.hpp"
#include "VeskKit/Vision/VeskRowGroundWindows.hpp"

namespace {

using namespace vesk::vision::rowgrounds;

// The ground edges down each column x: the rows y (ascending) with an edge
// between pixel rows y - 1 and y. Empty when there is none anywhere.
std::vector<std::vector<int>> findEdges(const cv::Mat& rgb, int windowPx) {
    std::vector<std::vector<int>> found;
    if (rgb.cols < 2) return found;
    std::vector<int> steps(static_cast<size_t>(rgb.cols) + 1);
    std::vector<uchar> out(static_cast<size_t>(rgb.cols));
    const int half = windowPx / 2;
    for (int y = 1; y < rgb.rows; ++y) {
        const auto* above = rgb.ptr<cv::Vec3b>(y - 1);
        const auto* row = rgb.ptr<cv::Vec3b>(y);
        // A row like the one above steps nowhere: a page's blank rows.
        if (std::memcmp(above, row, static_cast<size_t>(rgb.cols) * sizeof(cv::Vec3b)) == 0) continue;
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
        std::fill(out.begin(), out.end(), uchar(0));
        for (int x = 0; x < rgb.cols; ++x)
            if (covered(x - half, x + half + 1) || covered(x - 2 * half, x + 1) || covered(x, x + 2 * half + 1))
                out[static_cast<size_t>(x)] = 1;
        // An unbroken run: the side of a single coloured row.
        for (int x = 0, run = 0; x <= rgb.cols; ++x) {
            if (x < rgb.cols && steps[static_cast<size_t>(x) + 1] > steps[static_cast<size_t>(x)]) {
                ++run;
                continue;
            }
            if (run >= kEdgeRunPx) std::fill(out.begin() + x - run, out.begin() + x, uchar(1));
            run = 0;
        }
        for (int x = 0; x < rgb.cols; ++x) {
            if (!out[static_cast<size_t>(x)]) continue;
            if (found.empty()) found.resize(static_cast<size_t>(rgb.cols));
            found[static_cast<size_t>(x)].push_back(y);
        }
    }
    return found;
}

// The commonest colour (to 4 bits a channel) in a window: the ground, even
// where letters cover more than half of it. Of the colours as common, the
// one whose count got there first, counting row by row; the pixel that got
// it there (where its bin's last pixel comes first).
class CommonestColour {
public:
    explicit CommonestColour(const cv::Mat& rgb) : rgb_(rgb), bins_(rgb.size(), CV_16UC1) {
        for (int y = 0; y < rgb.rows; ++y) {
            const auto* row = rgb.ptr<cv::Vec3b>(y);
            auto* bins = bins_.ptr<std::uint16_t>(y);
            for (int x = 0; x < rgb.cols; ++x) bins[x] = bin(row[x]);
        }
    }

    int columns() const { return rgb_.cols; }

    // The counts of each rows span are kept and moved along when its next
    // window lies no further left.
    cv::Vec3b in(const Window& w) {
        auto kept = byRows_.find({w.rows.begin, w.rows.end});
        if (kept == byRows_.end()) {
            if (byRows_.size() >= kMaxKeptSpans) byRows_.clear();
            kept = byRows_.try_emplace({w.rows.begin, w.rows.end}).first;
        }
        return kept->second.commonest(*this, w);
    }

private:
    static constexpr int kBins = 1 << 12;
    static constexpr size_t kMaxKeptSpans = 64;
    static std::uint16_t bin(const cv::Vec3b& p) {
        return static_cast<std::uint16_t>((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | p[2] >> 4);
    }

    // A window's count of each bin, and how many bins have each count.
    class Counts {
    public:
        cv::Vec3b commonest(const CommonestColour& picture, const Window& w) {
            if (w.rows == window_.rows && w.columns.begin >= window_.columns.begin &&
                w.columns.end >= window_.columns.end) {
                add(picture, {window_.columns.begin, std::min(w.columns.begin, window_.columns.end)}, -1);
                add(picture, {std::max(window_.columns.end, w.columns.begin), w.columns.end}, 1);
            } else {
                clear(picture);
                window_.rows = w.rows;
                add(picture, w.columns, 1);
            }
            window_ = w;
            return firstToMost(picture);
        }

    private:
        void add(const CommonestColour& picture, Span columns, int d) {
            for (int y = window_.rows.begin; y < window_.rows.end; ++y) {
                const auto* bins = picture.bins_.ptr<std::uint16_t>(y);
                for (int x = columns.begin; x < columns.end; ++x) {
                    int& n = counts_[bins[x]];
                    if (d > 0) {
                        ++n;
                        if (static_cast<size_t>(n) >= withCount_.size())
                            withCount_.resize(static_cast<size_t>(n) + 1, 0);
                        --withCount_[static_cast<size_t>(n) - 1];
                        ++withCount_[static_cast<size_t>(n)];
                        most_ = std::max(most_, n);
                    } else {
                        --withCount_[static_cast<size_t>(n)];
                        ++withCount_[static_cast<size_t>(n) - 1];
                        if (n == most_ && withCount_[static_cast<size_t>(n)] == 0) --most_;
                        --n;
                    }
                }
            }
        }

        void clear(const CommonestColour& picture) {
            for (int y = window_.rows.begin; y < window_.rows.end; ++y) {
                const auto* bins = picture.bins_.ptr<std::uint16_t>(y);
                for (int x = window_.columns.begin; x < window_.columns.end; ++x) counts_[bins[x]] = 0;
            }
            std::fill(withCount_.begin(), withCount_.end(), 0);
            most_ = 0;
            window_ = {};
        }

        // Of the bins counted most_ times, the one whose last pixel comes
        // first: the one that reached that count first.
        cv::Vec3b firstToMost(const CommonestColour& picture) {
            const size_t candidates = static_cast<size_t>(withCount_[static_cast<size_t>(most_)]);
            seen_.clear();
            for (int y = window_.rows.end - 1; y >= window_.rows.begin; --y) {
                const auto* bins = picture.bins_.ptr<std::uint16_t>(y);
                for (int x = window_.columns.end - 1; x >= window_.columns.begin; --x) {
                    const std::uint16_t b = bins[x];
                    if (counts_[b] != most_ || std::find(seen_.begin(), seen_.end(), b) != seen_.end()) continue;
                    seen_.push_back(b);
                    if (seen_.size() == candidates) return picture.rgb_.ptr<cv::Vec3b>(y)[x];
                }
            }
            return {};
        }

        Window window_;
        std::vector<int> counts_ = std::vector<int>(kBins, 0);
        std::vector<int> withCount_ = std::vector<int>(1, 0); // bins counted n times, by n
        int most_ = 0;
        std::vector<std::uint16_t> seen_;
    };

    const cv::Mat& rgb_;
    cv::Mat bins_;
    std::map<std::pair<int, int>, Counts> byRows_;
};

// The edges down column x that part two grounds. The rows between found
// edges are bands; a band thinner than a row is a stroke or the blended row
// between two grounds. Where two bands of rows, with only thin ones between,
// have like grounds (a letter's top and bottom inside one row) no edge is
// kept; otherwise one, and each thin band joins the side whose ground it is
// closer to.
std::vector<int> columnEdges(const std::vector<int>& found, int x, int rows, int windowPx, CommonestColour& commonest) {
    if (found.empty()) return {};
    const Span columns{std::max(0, x - windowPx / 2), std::min(commonest.columns(), x + windowPx / 2 + 1)};
    std::vector<int> bounds{0};
    bounds.insert(bounds.end(), found.begin(), found.end());
    bounds.push_back(rows);
    auto colour = [&](int top, int bottom) { return commonest.in({columns, {top, bottom}}); };
    return keptEdges(bounds, windowPx, colour);
}

// The edges kept down each column of `rgb` (ascending rows; none where the
// column has none). Empty when no column has any.
std::vector<std::vector<int>> cutAtEdges(const cv::Mat& rgb, int windowPx, CommonestColour& commonest) {
    std::vector<std::vector<int>> found = findEdges(rgb, windowPx);
    if (found.empty()) return {};
    bool any = false;
    for (int x = 0; x < rgb.cols; ++x) {
        auto& column = found[static_cast<size_t>(x)];
        column = columnEdges(column, x, rgb.rows, windowPx, commonest);
        any |= !column.empty();
    }
    if (!any) found.clear();
    return found;
}

// Along a line of `length` pixels with the edges `edges` (ascending), the
// window's span at position p when an edge lies within the window's reach,
// cut at the edges; empty otherwise.
Span cutSpan(const std::vector<int>& edges, int p, int length, int windowPx) {
    if (edges.empty()) return {};
    const int half = windowPx / 2;
    const int reach = half + 1; // with the square ground's upscaling
    const auto next = std::upper_bound(edges.begin(), edges.end(), p);
    const int above = next != edges.begin() ? *(next - 1) : -1;
    const int below = next != edges.end() ? *next : length + reach + 1;
    if (!((above >= 0 && above > p - reach) || below <= p + reach)) return {};
    return {std::max({0, p - half, above}), std::min({length, p + half + 1, below})};
}

} // namespace

namespace vesk::vision {

void keepGroundsWithinRows(const cv::Mat& rgb, cv::Mat& ground, int windowPx, int inkDistance) {
    // Rows cut at edges across (kept per column), columns at edges down
    // (found on the transposed picture, kept per row).
    // Larger pictures (photos, several screens) keep the square ground.
    if (rgb.total() > kMaxPixels) return;
    CommonestColour commonest(rgb);
    const std::vector<std::vector<int>> across = cutAtEdges(rgb, windowPx, commonest);
    std::vector<std::vector<int>> down;
    {
        const cv::Mat transposed = rgb.t();
        CommonestColour commonestDown(transposed);
        down = cutAtEdges(transposed, windowPx, commonestDown);
    }
    if (across.empty() && down.empty()) return;

    const int half = windowPx / 2;
    const size_t height = static_cast<size_t>(rgb.rows);
    // Rows holding a cut window: those within reach of an edge across, and
    // those with an edge down.
    std::vector<char> rows(height, 0);
    for (const auto& column : across)
        for (const int edge : column)
            for (int y = std::max(0, edge - half - 1); y < std::min(rgb.rows, edge + half + 1); ++y)
                rows[static_cast<size_t>(y)] = 1;
    for (size_t y = 0; y < down.size(); ++y)
        if (!down[y].empty()) rows[y] = 1;
    // Each pixel's window along row y, rows empty where no edge cuts it.
    std::vector<Window> windows(static_cast<size_t>(rgb.cols));
    auto windowsAlong = [&](int y) {
        static const std::vector<int> none;
        const auto& edgesDown = down.empty() ? none : down[static_cast<size_t>(y)];
        for (int x = 0; x < rgb.cols; ++x) {
            const Span r = across.empty() ? Span{} : cutSpan(across[static_cast<size_t>(x)], y, rgb.rows, windowPx);
            const Span c = cutSpan(edgesDown, x, rgb.cols, windowPx);
            Window& w = windows[static_cast<size_t>(x)];
            if (r.empty() && c.empty()) {
                w = {};
                continue;
            }
            w = {c.empty() ? Span{std::max(0, x - half), std::min(rgb.cols, x + half + 1)} : c,
                 r.empty() ? Span{std::max(0, y - half), std::min(rgb.rows, y + half + 1)} : r};
        }
    };

    // A first ground from each window's commonest colour, taken every few
    // pixels; then, as the square ground, the median with the pixels far
    // from it put back to it.
    cv::Mat first = ground.clone();
    for (int y = 0; y < rgb.rows; ++y) {
        if (!rows[static_cast<size_t>(y)]) continue;
        windowsAlong(y);
        auto* out = first.ptr<cv::Vec3b>(y);
        Window sampled;
        int sampledAt = -kModeStepPx;
        cv::Vec3b colour;
        for (int x = 0; x < rgb.cols; ++x) {
            const Window& w = windows[static_cast<size_t>(x)];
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
        windowsAlong(y);
        median.restart();
        auto* out = ground.ptr<cv::Vec3b>(y);
        for (int x = 0; x < rgb.cols; ++x) {
            const Window& w = windows[static_cast<size_t>(x)];
            if (!w.rows.empty()) out[x] = median.at(w);
        }
    }
}

} // namespace vesk::vision
