/*
 * Reduces a picture to 128 floats and measures how far apart two such sets are. The picture is
 * laid over white, then three blocks are filled side by side: coarse structure from a DCT, mean
 * colours on a grid, and a luminance histogram. The distance compares block with block and adds
 * the results by weight, so both sides must have been built with the same offsets and scaling.
 */
#include "VeskKit/Vision/VeskFeaturePrint.hpp"

#include <cmath>

#include <QPainter>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "VeskKit/Vision/VeskVisionError.hpp"

namespace {

// Block layout of the values.
constexpr int kStructureSide = 32;        // luminance thumbnail, pixels
constexpr int kStructureCoefficients = 8; // 8x8 lowest DCT frequencies
constexpr std::size_t kStructureOffset = 0;
constexpr std::size_t kStructureLength = kStructureCoefficients * kStructureCoefficients; // 64
constexpr int kColourGrid = 4;
constexpr std::size_t kColourOffset = kStructureOffset + kStructureLength;
constexpr std::size_t kColourLength = kColourGrid * kColourGrid * 3; // 48
constexpr int kHistogramBins = 16;
constexpr std::size_t kHistogramOffset = kColourOffset + kColourLength;
static_assert(kHistogramOffset + kHistogramBins == VeskFeaturePrint::kLength);

// The three weights add up to 1, which keeps the distance of computed prints within 0...1.
constexpr float kStructureWeight = 0.5f;
constexpr float kColourWeight = 0.3f;
constexpr float kHistogramWeight = 0.2f;
// At or below this norm the structure block becomes all zeros: dividing would fail on zero or blow
// rounding noise up to unit length.
constexpr double kFlatStructureNorm = 1e-6;

cv::Mat rgbOverWhite(const QImage& image) {
    QImage rgb(image.size(), QImage::Format_RGB888);
    rgb.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&rgb);
        painter.drawImage(0, 0, image);
    }
    // Wraps the QImage's memory without copying. The stride is passed because QImage pads rows to
    // 4 bytes: 5 pixels take 15 bytes but a row has 16.
    const cv::Mat wrapped(rgb.height(), rgb.width(), CV_8UC3, rgb.bits(), static_cast<size_t>(rgb.bytesPerLine()));
    cv::Mat out;
    // Allocates its own floats, so the result outlives the local QImage.
    wrapped.convertTo(out, CV_32FC3, 1.0 / 255.0);
    return out;
}

} // namespace

VeskFeaturePrint VeskFeaturePrint::compute(const QImage& image) {
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        throw VeskVisionError(VeskVisionError::featurePrintUnavailable, "Could not compute image feature print.");
    const cv::Mat rgb = rgbOverWhite(image);
    Values values{};

    // Structure: the lowest frequencies of a luminance thumbnail, without the
    // mean and scaled to unit length, so brightness and contrast don't count.
    cv::Mat luma, thumb, spectrum;
    cv::cvtColor(rgb, luma, cv::COLOR_RGB2GRAY);
    // The aspect ratio is dropped, so pictures of different shapes still compare coefficient by
    // coefficient.
    cv::resize(luma, thumb, cv::Size(kStructureSide, kStructureSide), 0, 0, cv::INTER_AREA);
    cv::dct(thumb, spectrum);
    double norm = 0;
    for (int v = 0; v < kStructureCoefficients; ++v)
        for (int u = 0; u < kStructureCoefficients; ++u) {
            const float c = (u == 0 && v == 0) ? 0.0f : spectrum.at<float>(v, u);
            values[kStructureOffset + v * kStructureCoefficients + u] = c;
            norm += static_cast<double>(c) * c;
        }
    norm = std::sqrt(norm);
    for (std::size_t i = 0; i < kStructureLength; ++i)
        values[kStructureOffset + i] =
            norm > kFlatStructureNorm ? static_cast<float>(values[kStructureOffset + i] / norm) : 0.0f;

    // Colour layout: mean colour of each cell of a 4x4 grid.
    cv::Mat grid;
    cv::resize(rgb, grid, cv::Size(kColourGrid, kColourGrid), 0, 0, cv::INTER_AREA);
    for (int y = 0; y < kColourGrid; ++y)
        for (int x = 0; x < kColourGrid; ++x) {
            const cv::Vec3f c = grid.at<cv::Vec3f>(y, x);
            for (int k = 0; k < 3; ++k) values[kColourOffset + (y * kColourGrid + x) * 3 + k] = c[k];
        }

    // Tonal spread: share of pixels in each of 16 luminance bins.
    const double total = static_cast<double>(luma.total());
    for (int y = 0; y < luma.rows; ++y) {
        const float* row = luma.ptr<float>(y);
        for (int x = 0; x < luma.cols; ++x) {
            // Luminance 0.5 falls in bin 8; pure white gives 16 and is clamped into bin 15.
            const int bin = std::clamp(static_cast<int>(row[x] * kHistogramBins), 0, kHistogramBins - 1);
            values[kHistogramOffset + bin] += static_cast<float>(1.0 / total);
        }
    }
    return VeskFeaturePrint(values);
}

// Black against white: both structures are zero, colour adds 0.3 and the histogram 0.2, so 0.5 in
// all. A flat picture against a structured one gets 0.25 from structure, as a zero and a unit
// vector lie 1 apart.
float VeskFeaturePrint::distance(const VeskFeaturePrint& other) const {
    double structure = 0, colour = 0, histogram = 0;
    for (std::size_t i = 0; i < kStructureLength; ++i) {
        const double d = values_[kStructureOffset + i] - other.values_[kStructureOffset + i];
        structure += d * d;
    }
    for (std::size_t i = 0; i < kColourLength; ++i) {
        const double d = values_[kColourOffset + i] - other.values_[kColourOffset + i];
        colour += d * d;
    }
    for (int i = 0; i < kHistogramBins; ++i)
        histogram += std::abs(values_[kHistogramOffset + i] - other.values_[kHistogramOffset + i]);
    // Each part lies in 0...1: unit vectors differ by at most 2, colours by 1
    // per channel, shares by a total of 2.
    const double parts = kStructureWeight * std::sqrt(structure) / 2.0 +
                         kColourWeight * std::sqrt(colour / kColourLength) + kHistogramWeight * histogram / 2.0;
    return static_cast<float>(parts);
}
