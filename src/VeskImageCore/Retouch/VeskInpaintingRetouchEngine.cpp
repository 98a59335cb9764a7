/*
 * Fills brushed areas from their surroundings in four stages: strokes to a byte mask, one mean
 * seed colour, float averaging, and writing back the masked pixels. The mask and its bounding box
 * link the stages and limit the work. Alpha is never changed, and pixels outside the mask keep
 * their canonical values.
 */
#include "VeskImageCore/Retouch/VeskInpaintingRetouchEngine.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "VeskImageCore/ImagePixels.hpp"

namespace {

constexpr int kMinPasses = 12;
constexpr int kMaxPasses = 96;
// Keeps small dabs visible: 0.004 of a 200-pixel side rounds to 1 and is raised to 2.
constexpr std::int64_t kMinRadiusPixels = 2;
// Beyond this a coordinate can't touch any image within the size limits.
constexpr double kMaxCoordinatePixels = 1e12;

// Gives nothing for NaN, infinity or huge values, so llround only sees numbers that fit its
// result.
std::optional<std::int64_t> nearest(double value) {
    if (!std::isfinite(value) || std::fabs(value) > kMaxCoordinatePixels) return std::nullopt;
    return std::llround(value);
}

} // namespace

QImage VeskInpaintingRetouchEngine::eraseMaskedRegions(const QImage& image,
                                                       const std::vector<VeskBrushStrokePoint>& strokes,
                                                       int iterations) const {
    if (strokes.empty() || image.isNull()) return image;
    // The deep copy gives the buffer its own pixels, so writing to it can't touch the caller's
    // image.
    QImage buffer = veskimage::toCanonical(image).copy();
    if (buffer.isNull() || !veskimage::fitsPixelLimits(buffer.width(), buffer.height())) return image;
    const std::int64_t W = buffer.width();
    const std::int64_t H = buffer.height();

    std::vector<std::uint8_t> mask(std::size_t(W * H), 0);
    // The box starts inverted, so the first masked pixel sets all four edges.
    std::int64_t minX = W, minY = H, maxX = 0, maxY = 0;
    bool any = false;
    for (const auto& point : strokes) {
        const auto cx = nearest(point.x * double(W));
        const auto cy = nearest(point.y * double(H));
        const auto rounded = nearest(point.normalizedRadius * double(std::max(W, H)));
        if (!cx || !cy || !rounded) continue; // non-finite or absurd decoded values
        const std::int64_t r = std::max(*rounded, kMinRadiusPixels);
        const std::int64_t r2 = r * r;
        // Leaves the outermost row and column on each side out of the mask, so that each masked
        // pixel has four neighbours. An image under 3 pixels on a side therefore never gets a
        // mask.
        for (std::int64_t k = std::max(*cy - r, std::int64_t{1}); k <= std::min(*cy + r, H - 2); ++k)
            for (std::int64_t l = std::max(*cx - r, std::int64_t{1}); l <= std::min(*cx + r, W - 2); ++l) {
                const std::int64_t dx = l - *cx, dy = k - *cy;
                if (dx * dx + dy * dy > r2) continue;
                mask[std::size_t(k * W + l)] = 1;
                any = true;
                minX = std::min(minX, l);
                maxX = std::max(maxX, l);
                minY = std::min(minY, k);
                maxY = std::max(maxY, k);
            }
    }
    // Reached with no masked pixel when, for example, all dabs lie outside the image or were
    // skipped.
    if (!any) return image;

    const auto pixel = [&](std::int64_t l, std::int64_t k) { return buffer.scanLine(int(k)) + 4 * l; };
    const auto masked = [&](std::int64_t l, std::int64_t k) { return mask[std::size_t(k * W + l)] != 0; };

    double sum[3] = {0, 0, 0};
    std::int64_t count = 0;
    // Averages the unmasked pixels of the box widened by one pixel, not just those touching a
    // hole. Separate strokes share one box and so one seed colour.
    for (std::int64_t k = std::max(minY - 1, std::int64_t{0}); k <= std::min(maxY + 1, H - 1); ++k)
        for (std::int64_t l = std::max(minX - 1, std::int64_t{0}); l <= std::min(maxX + 1, W - 1); ++l) {
            if (masked(l, k)) continue;
            const uchar* p = pixel(l, k);
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            ++count;
        }
    if (count > 0) {
        uchar seed[3];
        for (int c = 0; c < 3; ++c)
            seed[c] = static_cast<uchar>(std::clamp<long long>(std::llround(sum[c] / double(count)), 0, 255));
        for (std::int64_t k = minY; k <= maxY; ++k)
            for (std::int64_t l = minX; l <= maxX; ++l)
                if (masked(l, k)) std::copy(seed, seed + 3, pixel(l, k));
    }

    // Floats keep the fractions between passes; rounding to bytes each time would stop small
    // differences from spreading.
    std::vector<float> channel[3];
    for (auto& plane : channel) plane.resize(std::size_t(W * H));
    for (std::int64_t k = 0; k < H; ++k) {
        const uchar* line = buffer.constScanLine(int(k));
        for (std::int64_t l = 0; l < W; ++l)
            for (int c = 0; c < 3; ++c) channel[c][std::size_t(k * W + l)] = line[4 * l + c];
    }
    // A request for 5 passes runs 12, and one for 500 runs 96.
    const int passes = std::clamp(iterations, kMinPasses, kMaxPasses);
    // Updates in place, so the left and upper neighbours already hold this pass's values; changing
    // the scan order changes the result. Unmasked pixels stay fixed and feed their colours into
    // the hole.
    for (int pass = 0; pass < passes; ++pass)
        for (std::int64_t k = minY; k <= maxY; ++k)
            for (std::int64_t l = minX; l <= maxX; ++l) {
                if (!masked(l, k)) continue;
                const std::size_t i = std::size_t(k * W + l);
                for (auto& plane : channel) {
                    // The indices stay inside the plane because the mask excludes the image's
                    // edge. Neighbours of 10, 20, 30 and 40 give 25.
                    float total = plane[i - 1];
                    total += plane[i + 1];
                    total += plane[i - std::size_t(W)];
                    total += plane[i + std::size_t(W)];
                    plane[i] = total * 0.25f;
                }
            }
    for (std::int64_t k = minY; k <= maxY; ++k)
        for (std::int64_t l = minX; l <= maxX; ++l) {
            if (!masked(l, k)) continue;
            uchar* p = pixel(l, k);
            // A premultiplied colour can't exceed its alpha; translucent holes stay valid.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uchar>(
                    std::clamp<long>(std::lround(channel[c][std::size_t(k * W + l)]), 0, long{p[3]}));
        }
    return buffer;
}
