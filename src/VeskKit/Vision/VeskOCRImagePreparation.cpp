#include "VeskKit/Vision/VeskOCRImagePreparation.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "VeskKit/Vision/VeskColourInkMat.hpp"

namespace {

constexpr int kMinGlyphHeightPx = 4;
constexpr double kMaxGlyphAspect = 4.0;         // wider marks are rules, not letters
constexpr double kGlyphHeightPercentile = 0.75; // above the x-height, near the capitals
constexpr int kMinGlyphCount = 3;
constexpr int kMinPaddingPx = 12;
// Faint ink below this contrast is darkened; a dim theme's default text
// (solarized's base0 on base03: 122) stands above and is prepared as it
// always was: bolder, its 10 px letters were misread.
constexpr int kReadableFaintCeiling = 100;

bool isDarkGround(const cv::Mat& grey) {
    int histogram[256] = {};
    for (int y = 0; y < grey.rows; ++y) {
        const uchar* row = grey.ptr<uchar>(y);
        for (int x = 0; x < grey.cols; ++x) ++histogram[row[x]];
    }
    const long long half = static_cast<long long>(grey.total()) / 2;
    long long seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += histogram[v];
        if (seen > half) return v < 128;
    }
    return false;
}

// Typical letter height in pixels, from the connected marks of the binarised page.
std::optional<double> estimateGlyphHeight(const cv::Mat& darkOnLight) {
    cv::Mat ink;
    cv::threshold(darkOnLight, ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
    std::vector<int> heights;
    const int maxHeight = std::max(kMinGlyphHeightPx, darkOnLight.rows / 3);
    for (int i = 1; i < count; ++i) {
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH);
        const int h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        if (h < kMinGlyphHeightPx || h > maxHeight) continue;
        if (w > h * kMaxGlyphAspect) continue;
        heights.push_back(h);
    }
    if (static_cast<int>(heights.size()) < kMinGlyphCount) return std::nullopt;
    const auto nth = heights.begin() + static_cast<std::ptrdiff_t>(kGlyphHeightPercentile * (heights.size() - 1));
    std::nth_element(heights.begin(), nth, heights.end());
    return static_cast<double>(*nth);
}

} // namespace

QRectF VeskOCRPreparedImage::normalisedBox(int left, int top, int right, int bottom) const {
    const double w = originalSize.width();
    const double h = originalSize.height();
    if (w <= 0 || h <= 0) return {};
    auto back = [&](int v, double s, double limit) { return std::clamp((v - padding) / s, 0.0, limit); };
    const double x0 = back(left, scaleX, w), x1 = back(right, scaleX, w);
    const double y0 = back(top, scaleY, h), y1 = back(bottom, scaleY, h);
    return QRectF(x0 / w, 1.0 - y1 / h, (x1 - x0) / w, (y1 - y0) / h);
}

namespace vesk::vision {

VeskOCRPreparedImage prepareForRecognition(const QImage& image, const VeskOCRPreparationSettings& settings) {
    VeskOCRPreparedImage prepared;
    prepared.originalSize = image.size();
    const cv::Mat rgb = toRGBMat(image);
    {
        cv::Mat luminance;
        cv::cvtColor(rgb, luminance, cv::COLOR_RGB2GRAY);
        prepared.inverted = isDarkGround(luminance);
    }
    // Ink by its colour distance from the ground around it, drawn dark on
    // white: coloured text on any ground reads like black on white. Faint
    // ink is darkened, or the recogniser's one threshold for the page drops
    // it beside plain text.
    cv::Mat grey = colourInkStrength(rgb);
    stretchFaintInk(grey, kReadableFaintCeiling, RuleInk::kept);
    cv::bitwise_not(grey, grey);

    prepared.glyphHeightPx = estimateGlyphHeight(grey);
    double scale = 1.0;
    if (prepared.glyphHeightPx) scale = settings.targetCapHeightPx / *prepared.glyphHeightPx;
    const double pixels = static_cast<double>(grey.cols) * grey.rows;
    const double pixelCap = std::sqrt(settings.maxPreparedPixels / std::max(1.0, pixels));
    scale = std::clamp(std::min(scale, pixelCap), 1.0, std::max(1.0, settings.maxScale));
    // Whole pixels at the edges, so boxes map back without drift.
    const int scaledW = static_cast<int>(std::lround(grey.cols * scale));
    const int scaledH = static_cast<int>(std::lround(grey.rows * scale));
    if (scaledW != grey.cols || scaledH != grey.rows) {
        cv::Mat scaled;
        cv::resize(grey, scaled, cv::Size(scaledW, scaledH), 0, 0, cv::INTER_CUBIC);
        grey = scaled;
    }
    prepared.scaleX = static_cast<double>(scaledW) / image.width();
    prepared.scaleY = static_cast<double>(scaledH) / image.height();

    const double glyph = prepared.glyphHeightPx.value_or(settings.targetCapHeightPx / scale) * scale;
    prepared.padding = std::max(kMinPaddingPx, static_cast<int>(std::lround(glyph)));
    cv::Mat padded;
    cv::copyMakeBorder(grey, padded, prepared.padding, prepared.padding, prepared.padding, prepared.padding,
                       cv::BORDER_CONSTANT, cv::Scalar(255));

    QImage page(padded.cols, padded.rows, QImage::Format_Grayscale8);
    for (int y = 0; y < padded.rows; ++y) std::copy_n(padded.ptr<uchar>(y), padded.cols, page.scanLine(y));
    prepared.page = std::move(page);
    return prepared;
}

} // namespace vesk::vision
