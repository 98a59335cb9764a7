/*
 * Blurs and pixelates planes of 8-bit samples in place, with one or four interleaved channels.
 * gaussianBlur turns a sigma into three box radii and calls boxBlur for each, which runs along the
 * rows and then along the columns of that result. Both directions slide a running sum, adding one
 * sample and dropping one per step whatever the radius, and repeat the edge pixels beyond the
 * plane. boxBlurReference sums every window in full with the same edges and rounding. mosaic
 * stands apart and replaces each grid cell with its mean.
 */
#include "GlimraCore/Render/PixelBlur.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace glimra::render {

namespace {

constexpr double kMinGaussianSigma = 0.5;
constexpr int kGaussianBoxPasses = 3;
// Windows up to 65535 wide keep the multiply-shift division below exact.
constexpr int kMaxBoxRadius = 32767;
constexpr int kDivisionShift = 40;

// (n + den / 2) / den for n <= 255 × den, as a multiplication: with
// m = ceil(2^40 / den) the error stays below one for every such n.
struct RoundedDivision {
    explicit RoundedDivision(std::uint32_t den)
        : half(den / 2), multiplier(((std::uint64_t{1} << kDivisionShift) + den - 1) / den) {}
    // The sum is at most 255 × 65535, so with `half` added it stays below 2^24 and fits 32 bits
    // before the 64-bit multiplier widens it.
    std::uint8_t operator()(std::uint32_t sum) const {
        return static_cast<std::uint8_t>(((sum + half) * multiplier) >> kDivisionShift);
    }
    std::uint32_t half;
    std::uint64_t multiplier;
};

// The same for windows up to 181 wide in 32-bit arithmetic, which the
// compiler can vectorise: with m = ceil(2^23 / den), n × m stays below 2^32
// and the error below one for every n <= 255 × den + den / 2.
constexpr std::uint32_t kMaxNarrowWindow = 181;
constexpr int kNarrowShift = 23;
struct NarrowDivision {
    // For a window of 3, half is 1 and the multiplier 2,796,203. A sum of 5 gives 6 × 2,796,203 =
    // 16,777,218, and shifting by 23 leaves 2, which is 5 / 3 rounded.
    explicit NarrowDivision(std::uint32_t den) : half(den / 2), multiplier(((1u << kNarrowShift) + den - 1) / den) {}
    std::uint8_t operator()(std::uint32_t sum) const {
        return static_cast<std::uint8_t>(((sum + half) * multiplier) >> kNarrowShift);
    }
    std::uint32_t half;
    std::uint32_t multiplier;
};

// C is the number of interleaved channels, fixed at compile time so the inner loops have a
// constant length. Division must suit windows of 2 * r + 1.
template <int C, typename Division> void blurRows(PixelPlane p, int r) {
    const int w = p.width;
    const Division divide(2 * r + 1);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * C);
    for (int y = 0; y < p.height; ++y) {
        std::uint8_t* out = p.data + y * p.stride;
        // The output overwrites the row while the window still has to subtract original values up
        // to r pixels back, so those are read from this copy.
        std::memcpy(row.data(), out, row.size());
        std::uint32_t sum[C];
        for (int c = 0; c < C; ++c) {
            // The window around pixel 0 holds r + 1 copies of the first pixel, for positions -r to
            // 0, and then pixels 1 to r, stopping at the last one in a narrow row.
            sum[c] = (r + 1) * row[c];
            for (int i = 1; i <= r; ++i) sum[c] += row[std::min(i, w - 1) * C + c];
        }
        for (int x = 0; x < w; ++x) {
            // With r = 1 and samples 10, 20, 30 the sums run 40, 60, 80 and the output is 13, 20,
            // 27. `add` enters the window at the next x and `sub` leaves it; both stop at the
            // row's ends.
            const int add = std::min(x + r + 1, w - 1) * C;
            const int sub = std::max(x - r, 0) * C;
            for (int c = 0; c < C; ++c) {
                out[x * C + c] = divide(sum[c]);
                sum[c] += row[add + c];
                sum[c] -= row[sub + c];
            }
        }
    }
}

// Keeps one running sum for each byte of a row and moves them all down together, so memory is
// walked row by row instead of jumping a stride for each sample.
template <int C, typename Division> void blurColumns(PixelPlane p, int r) {
    const int h = p.height;
    const std::size_t rowBytes = static_cast<std::size_t>(p.width) * C;
    const Division divide(2 * r + 1);
    // Needs a copy of the whole plane, since rows above the current one are already blurred when
    // the window drops them.
    std::vector<std::uint8_t> source(rowBytes * h);
    for (int y = 0; y < h; ++y) std::memcpy(source.data() + y * rowBytes, p.data + y * p.stride, rowBytes);
    // Clamping the row number repeats the top and bottom rows beyond the plane, as the row pass
    // does at its sides.
    auto sourceRow = [&](int y) { return source.data() + std::clamp(y, 0, h - 1) * rowBytes; };

    std::vector<std::uint32_t> sum(rowBytes);
    for (std::size_t i = 0; i < rowBytes; ++i) sum[i] = (r + 1) * sourceRow(0)[i];
    for (int k = 1; k <= r; ++k) {
        const std::uint8_t* s = sourceRow(k);
        for (std::size_t i = 0; i < rowBytes; ++i) sum[i] += s[i];
    }
    for (int y = 0; y < h; ++y) {
        std::uint8_t* out = p.data + y * p.stride;
        const std::uint8_t* add = sourceRow(y + r + 1);
        const std::uint8_t* sub = sourceRow(y - r);
        for (std::size_t i = 0; i < rowBytes; ++i) {
            out[i] = divide(sum[i]);
            sum[i] += add[i];
            sum[i] -= sub[i];
        }
    }
}

// boxBlur and mosaic return without touching a plane that fails this. One and four are the channel
// counts the templates are built for.
bool usable(const PixelPlane& p) {
    return p.data && p.width > 0 && p.height > 0 && (p.channels == 1 || p.channels == 4);
}

} // namespace

// bits() detaches a shared image, so drawing through the plane doesn't change other copies. The
// plane owns nothing and is valid only while the image keeps this buffer; the fixed 4 channels
// call for a 32-bit image.
PixelPlane PixelPlane::of(QImage& image) {
    return {image.bits(), image.width(), image.height(), image.bytesPerLine(), 4};
}

void boxBlur(PixelPlane plane, int radius) {
    if (!usable(plane) || radius < 1) return;
    radius = std::min(radius, kMaxBoxRadius);
    // Radius 90 gives a window of 181 and takes the 32-bit division; radius 91 gives 183 and takes
    // the 64-bit one.
    const bool narrow = static_cast<std::uint32_t>(2 * radius + 1) <= kMaxNarrowWindow;
    if (plane.channels == 1) {
        narrow ? blurRows<1, NarrowDivision>(plane, radius) : blurRows<1, RoundedDivision>(plane, radius);
        narrow ? blurColumns<1, NarrowDivision>(plane, radius) : blurColumns<1, RoundedDivision>(plane, radius);
    } else {
        narrow ? blurRows<4, NarrowDivision>(plane, radius) : blurRows<4, RoundedDivision>(plane, radius);
        narrow ? blurColumns<4, NarrowDivision>(plane, radius) : blurColumns<4, RoundedDivision>(plane, radius);
    }
}

void boxBlurReference(PixelPlane p, int radius) {
    if (!usable(p) || radius < 1) return;
    radius = std::min(radius, kMaxBoxRadius);
    const int c = p.channels;
    const std::uint32_t den = 2 * radius + 1;
    auto at = [&](const std::vector<std::uint8_t>& v, int x, int y, int ch) {
        return v[(static_cast<std::size_t>(y) * p.width + x) * c + ch];
    };
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(p.width) * p.height * c);
    for (int y = 0; y < p.height; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * p.width * c, p.data + y * p.stride,
                    static_cast<std::size_t>(p.width) * c);
    // A second buffer, so that each pass reads only finished values of the one before. The work
    // here grows with the radius, unlike in boxBlur.
    std::vector<std::uint8_t> horizontal(pixels.size());
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int ch = 0; ch < c; ++ch) {
                std::uint32_t sum = 0;
                for (int k = -radius; k <= radius; ++k) sum += at(pixels, std::clamp(x + k, 0, p.width - 1), y, ch);
                horizontal[(static_cast<std::size_t>(y) * p.width + x) * c + ch] =
                    static_cast<std::uint8_t>((sum + den / 2) / den);
            }
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int ch = 0; ch < c; ++ch) {
                std::uint32_t sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += at(horizontal, x, std::clamp(y + k, 0, p.height - 1), ch);
                p.data[y * p.stride + x * c + ch] = static_cast<std::uint8_t>((sum + den / 2) / den);
            }
}

std::array<int, 3> gaussianBoxRadii(double sigma) {
    // Box widths whose three successive passes have the Gaussian's variance
    // (the widths differ by at most one step of 2).
    constexpr double n = kGaussianBoxPasses;
    // The width three equal boxes would need. For sigma 2 it is √17 ≈ 4.12, which gives `lower` 3
    // and `upper` 5; m is 1.5 rounded to 2, so the widths are 3, 3, 5 and the radii 1, 1, 2.
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = static_cast<int>(std::floor(ideal));
    // Widths must be odd for a window to be centred on its pixel; an even one is lowered by one.
    if (lower % 2 == 0) --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4.0 * lower - 4));
    std::array<int, 3> radii{};
    for (int i = 0; i < kGaussianBoxPasses; ++i) radii[i] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

void gaussianBlur(PixelPlane plane, double sigma) {
    // Written as a negation so that NaN, which fails every comparison, also returns here.
    if (!(sigma >= kMinGaussianSigma) || !std::isfinite(sigma)) return;
    const int maxRadius = std::max(plane.width, plane.height);
    // Past the plane's size a wider Gaussian changes nothing visible; the cap
    // keeps the box arithmetic in range.
    sigma = std::min(sigma, static_cast<double>(maxRadius));
    // A small sigma can yield a radius of 0, and boxBlur skips that pass.
    for (int radius : gaussianBoxRadii(sigma)) boxBlur(plane, std::min(radius, maxRadius));
}

void mosaic(PixelPlane p, double cellSize, double originX, double originY) {
    if (!usable(p) || !(cellSize >= 1) || !std::isfinite(cellSize) || !std::isfinite(originX) ||
        !std::isfinite(originY))
        return;
    const int c = p.channels;
    // Grid lines at origin + k × cellSize, rounded to whole pixels.
    auto edges = [cellSize](double origin, int extent) {
        std::vector<int> result;
        // Shifts the grid by whole cells until its first line lies at or just before 0, whichever
        // sign the origin has. With origin 5, cells of 4 and an extent of 10 the lines are -3, 1,
        // 5, 9, 13, clamped to 0, 1, 5, 9, 10.
        const double first = origin - std::ceil(origin / cellSize) * cellSize;
        for (double e = first; e < extent + cellSize; e += cellSize)
            result.push_back(std::clamp(static_cast<int>(std::lround(e)), 0, extent));
        // Clamping can put several lines on 0 or on the extent, and repeats would make empty
        // cells. With the two ends added where absent, the cells cover the whole plane.
        result.erase(std::unique(result.begin(), result.end()), result.end());
        if (result.front() != 0) result.insert(result.begin(), 0);
        if (result.back() != extent) result.push_back(extent);
        return result;
    };
    const std::vector<int> xs = edges(originX, p.width);
    const std::vector<int> ys = edges(originY, p.height);
    for (std::size_t j = 0; j + 1 < ys.size(); ++j)
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const int x0 = xs[i], x1 = xs[i + 1], y0 = ys[j], y1 = ys[j + 1];
            const std::uint64_t count = static_cast<std::uint64_t>(x1 - x0) * (y1 - y0);
            if (count == 0) continue;
            // 64 bits, because a single cell may span the plane: 5000 × 4000 samples of 255 add up
            // to 5.1 billion.
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* row = p.data + y * p.stride;
                for (int x = x0; x < x1; ++x)
                    for (int ch = 0; ch < c; ++ch) sum[ch] += row[x * c + ch];
            }
            std::uint8_t mean[4];
            // Adding half the count rounds to nearest: a sum of 7 over 4 pixels gives 9 / 4 = 2.
            // The cell is read in full before it is overwritten, and cells don't overlap, so no
            // copy is needed.
            for (int ch = 0; ch < c; ++ch) mean[ch] = static_cast<std::uint8_t>((sum[ch] + count / 2) / count);
            for (int y = y0; y < y1; ++y) {
                std::uint8_t* row = p.data + y * p.stride;
                for (int x = x0; x < x1; ++x) std::memcpy(row + x * c, mean, c);
            }
        }
}

} // namespace glimra::render
