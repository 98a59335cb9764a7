/*
 * Turns an image into a subject mask, either from a model source or by keying out a colour, and
 * applies such a mask to produce a cutout. Input is first brought to the canonical four-byte pixel
 * layout, which the loops here index directly. Model masks are feathered and then converted to an
 * image, whereas colour-key masks are converted unfeathered. The automatic mode falls back from
 * foreground to person to a key on the corner colour. The cutout multiplies the canonical pixels
 * by the mask.
 */
#include "VeskImageCore/Segmentation/VeskSubjectSegmentationEngine.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "VeskImageCore/ImagePixels.hpp"
#include "VeskImageCore/Segmentation/ForegroundMaskSource.hpp"
#include "VeskImageCore/VeskImageCoreError.hpp"

namespace {

constexpr double kRGBCubeDiagonal = 441.67; // 255·√3
constexpr double kMinKeyTolerance = 0.02;
constexpr double kMinFeatherPixels = 0.05;
// Wider blurs change nothing visible and only cost time.
constexpr double kMaxFeatherPixels = 512.0;

// Expects a single-channel 8-bit mask. The grey value is repeated in the three colour bytes, so a
// reader may take it from whichever one it likes.
QImage maskImage(const cv::Mat& mask) {
    QImage image = veskimage::makeCanvas(mask.cols, mask.rows);
    if (image.isNull()) throw VeskImageCoreError::maskGenerationFailed();
    for (int y = 0; y < mask.rows; ++y) {
        const uchar* in = mask.ptr<uchar>(y);
        uchar* out = image.scanLine(y);
        for (int x = 0; x < mask.cols; ++x) {
            out[4 * x] = out[4 * x + 1] = out[4 * x + 2] = in[x];
            out[4 * x + 3] = 255;
        }
    }
    return image;
}

void feather(cv::Mat& mask, double radius) {
    // Written as a negated comparison so that a NaN radius also skips the blur.
    if (!(radius > kMinFeatherPixels)) return;
    const double sigma = std::min(radius, kMaxFeatherPixels);
    // The empty size lets OpenCV derive the kernel from sigma. Replicating the border keeps a
    // subject cut off by the frame solid there, as the edge pixels continue outward.
    cv::GaussianBlur(mask, mask, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
}

} // namespace

// In portraitAI mode a failing person mask reaches the caller as an exception. Only autoAI
// replaces failures, and only those of type VeskImageCoreError; other exceptions pass through.
QImage VeskSubjectSegmentationEngine::generateSubjectMask(const QImage& image,
                                                          const VeskSegmentationSettings& settings) const {
    const QImage pixels = veskimage::toCanonical(image);
    if (pixels.isNull() || !veskimage::fitsPixelLimits(pixels.width(), pixels.height()))
        throw VeskImageCoreError::maskGenerationFailed();
    cv::Mat mask;
    switch (settings.mode) {
    // Returns before the feather step, so edgeFeather has no effect on a colour key.
    case VeskSegmentationMode::colorKeyMagic: return generateColorKeyMask(pixels, settings);
    case VeskSegmentationMode::portraitAI: mask = veskimage::personMask(pixels); break;
    case VeskSegmentationMode::autoAI: try { mask = veskimage::foregroundInstanceMask(pixels);
        } catch (const VeskImageCoreError&) {
            try {
                mask = veskimage::personMask(pixels);
            } catch (const VeskImageCoreError&) {
                // The last resort works on a copy, keeping the caller's tolerance. Contiguous
                // keying is forced so that patches of the corner colour enclosed by the subject
                // survive.
                VeskSegmentationSettings corner = settings;
                corner.colorKeyTarget = sampleCornerColor(pixels);
                corner.colorKeyContiguous = true;
                return generateColorKeyMask(pixels, corner);
            }
        }
        break;
    }
    feather(mask, settings.edgeFeather);
    return maskImage(mask);
}

QImage VeskSubjectSegmentationEngine::extractForegroundCutout(const QImage& image,
                                                              const VeskSegmentationSettings& settings) const {
    const QImage mask = generateSubjectMask(image, settings);
    // The deep copy keeps the writes below away from pixels the caller's image might share.
    QImage cutout = veskimage::toCanonical(image).copy();
    // Both images are walked with the same coordinates, so their sizes must agree.
    if (cutout.isNull() || cutout.size() != mask.size()) throw VeskImageCoreError::maskGenerationFailed();
    for (int y = 0; y < cutout.height(); ++y) {
        uchar* out = cutout.scanLine(y);
        const uchar* m = mask.constScanLine(y);
        for (int x = 0; x < cutout.width(); ++x) {
            const unsigned keep = m[4 * x + 1];
            if (keep == 255) continue;
            // Alpha is scaled along with the colours, which keeps premultiplied pixels consistent.
            // Adding 127 rounds to nearest: 200 under a mask of 128 gives 25727 / 255 = 100.
            for (int c = 0; c < 4; ++c) out[4 * x + c] = static_cast<uchar>((out[4 * x + c] * keep + 127) / 255);
        }
    }
    return cutout;
}

QRect VeskSubjectSegmentationEngine::tightAlphaBounds(const QImage& image, std::uint8_t alphaThreshold) const {
    const QRect whole(0, 0, image.width(), image.height());
    const QImage pixels = veskimage::toCanonical(image);
    if (pixels.isNull()) return whole;
    // The bounds start inverted, so maxX stays -1 when no pixel reaches the threshold. A threshold
    // of 0 accepts every pixel and yields the full image.
    int minX = pixels.width(), minY = pixels.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar* line = pixels.constScanLine(y);
        for (int x = 0; x < pixels.width(); ++x) {
            if (line[4 * x + 3] < alphaThreshold) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            // Rows are visited downwards, so the latest hit is already the maximum.
            maxY = y;
        }
    }
    if (maxX < 0) return whole;
    return QRect(minX, minY, maxX - minX + 1, maxY - minY + 1);
}

VeskRGBAColor VeskSubjectSegmentationEngine::sampleCornerColor(const QImage& image) const {
    const QImage pixels = veskimage::toCanonical(image);
    if (pixels.isNull()) return VeskRGBAColor::white;
    const uchar* p = pixels.constScanLine(pixels.height() - 1);
    // For premultiplied colour, compositing over white just adds the uncovered share to each
    // channel. Red at half cover, (128, 0, 0, 128), becomes (255, 127, 127), and a fully
    // transparent pixel becomes white.
    const int uncovered = 255 - p[3];
    return VeskRGBAColor((p[0] + uncovered) / 255.0, (p[1] + uncovered) / 255.0, (p[2] + uncovered) / 255.0, 1);
}

QImage VeskSubjectSegmentationEngine::generateColorKeyMask(const QImage& image,
                                                           const VeskSegmentationSettings& settings) const {
    const QImage pixels = veskimage::toCanonical(image);
    if (pixels.isNull() || !veskimage::fitsPixelLimits(pixels.width(), pixels.height()))
        throw VeskImageCoreError::maskGenerationFailed();
    const int w = pixels.width();
    const int h = pixels.height();
    // The tolerance becomes a distance in 8-bit levels, compared squared to avoid a root per
    // pixel. At 0.1, t is about 44.2 and tSquared about 1951: a difference of 25 in all three
    // channels (1875) matches, 26 (2028) does not.
    const double t = std::max(settings.colorKeyTolerance, kMinKeyTolerance) * kRGBCubeDiagonal;
    const double tSquared = t * t;
    const double rt = settings.colorKeyTarget.r * 255.0;
    const double gt = settings.colorKeyTarget.g * 255.0;
    const double bt = settings.colorKeyTarget.b * 255.0;
    const auto matches = [&](int x, int y) {
        const uchar* p = pixels.constScanLine(y) + 4 * x;
        const double dr = p[0] - rt, dg = p[1] - gt, db = p[2] - bt;
        return dr * dr + dg * dg + db * db <= tSquared;
    };

    // 255 keeps a pixel, 0 removes it; the matrix is continuous.
    cv::Mat keep(h, w, CV_8U, cv::Scalar(255));
    uchar* const kept = keep.data;
    if (!settings.colorKeyContiguous) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (matches(x, y)) kept[std::size_t(y) * w + x] = 0;
    } else {
        // Flood fill from the image border: only matching pixels connected to the border are
        // removed. The reserve covers the largest possible number of border seeds.
        std::vector<std::size_t> queue;
        queue.reserve(2 * std::size_t(w) + 2 * std::size_t(h));
        const auto visit = [&](int x, int y) {
            const std::size_t index = std::size_t(y) * w + x;
            if (!kept[index] || !matches(x, y)) return;
            // Clearing the pixel as it is queued, not when it is read, ensures that it enters the
            // queue once at most. This also makes the repeated corner visits below harmless.
            kept[index] = 0;
            queue.push_back(index);
        };
        for (int x = 0; x < w; ++x) {
            visit(x, 0);
            visit(x, h - 1);
        }
        for (int y = 0; y < h; ++y) {
            visit(0, y);
            visit(w - 1, y);
        }
        // The size is re-read on each turn because visit appends while the loop runs. Entries are
        // never popped, and x and y are worked out before an append can reallocate the vector.
        // Only the four direct neighbours are followed, so the fill does not slip through a
        // diagonal line one pixel wide.
        for (std::size_t read = 0; read < queue.size(); ++read) {
            const int x = static_cast<int>(queue[read] % w);
            const int y = static_cast<int>(queue[read] / w);
            if (x > 0) visit(x - 1, y);
            if (x + 1 < w) visit(x + 1, y);
            if (y > 0) visit(x, y - 1);
            if (y + 1 < h) visit(x, y + 1);
        }
    }

    return maskImage(keep);
}
