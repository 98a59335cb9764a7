#include "VeskKit/Vision/VeskColourInk.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include <QPainter>
#include <opencv2/imgproc.hpp>

#include "VeskKit/Vision/VeskColourInkMat.hpp"
#include "VeskKit/Vision/VeskFlatMedian.hpp"
#include "VeskKit/Vision/VeskRowGrounds.hpp"

namespace {

// The median window, in pixels of the picture: wider than UI and terminal
// letters, narrower than buttons. It runs on a half-size copy.
constexpr int kGroundWindowPx = 31;
constexpr int kGroundDownscale = 2;
// Where letters are dense, more than half a window's pixels may be ink or
// its antialiased edge, and a plain median leans towards the ink. A second
// median runs with pixels this far from the first ground put back to it.
// (Putting back everything beyond rounding gives the exact ground under faint
// text, but changes how plain text's edges are read: letters misread on the
// fixture pages.)
constexpr int kGroundInkDistance = 48;
// 255 * (pixel - ground) / reach, where reach is how far the ground's
// channel can go (at least 128): a table over (ground, pixel) keeps the
// loops plain.
struct StepTable {
    std::array<std::array<short, 256>, 256> value{};
    StepTable() {
        for (int g = 0; g < 256; ++g) {
            const int reach = std::max(g, 255 - g);
            for (int p = 0; p < 256; ++p)
                value[g][p] = static_cast<short>(std::clamp((p - g) * 255 / reach, -255, 255));
        }
    }
};

const StepTable& steps() {
    static const StepTable table;
    return table;
}

// Luminance as OpenCV's RGB to grey conversion weighs it.
inline int luminance(int r, int g, int b) { return (r * 4899 + g * 9617 + b * 1868 + (1 << 13)) >> 14; }

// The larger of the brightness step and the hue step: the spread between the
// channels' own steps. Grey text, tinted or not, weighs as its luminance
// contrast (its channels step alike); a colour adds what brightness misses.
inline int distance(int pr, int pg, int pb, int gr, int gg, int gb) {
    const auto& table = steps().value;
    const int brightness = std::abs(table[luminance(gr, gg, gb)][luminance(pr, pg, pb)]);
    const int r = table[gr][pr], g = table[gg][pg], b = table[gb][pb];
    const int hue = std::max({r, g, b}) - std::min({r, g, b});
    return std::min(255, std::max(brightness, hue));
}

// Most of a screen is its ground: a pixel of the ground's own colour is 0.
inline int distance(const cv::Vec3b& p, const cv::Vec3b& g) {
    return p == g ? 0 : distance(p[0], p[1], p[2], g[0], g[1], g[2]);
}

cv::Vec3b medianColour(const cv::Mat& rgb) {
    cv::Vec3b result;
    for (int c = 0; c < 3; ++c) {
        int histogram[256] = {};
        for (int y = 0; y < rgb.rows; ++y) {
            const auto* row = rgb.ptr<cv::Vec3b>(y);
            for (int x = 0; x < rgb.cols; ++x) ++histogram[row[x][c]];
        }
        long long seen = 0;
        const long long half = static_cast<long long>(rgb.total()) / 2;
        int v = 0;
        while (v < 255 && (seen += histogram[v]) <= half) ++v;
        result[c] = static_cast<uchar>(v);
    }
    return result;
}

// Per-channel median over a square window, on a half-size copy.
cv::Mat squareWindowGround(const cv::Mat& rgb) {
    if (rgb.cols < kGroundWindowPx || rgb.rows < kGroundWindowPx)
        return cv::Mat(rgb.size(), CV_8UC3, medianColour(rgb));
    cv::Mat small, ground;
    cv::resize(rgb, small, cv::Size(rgb.cols / kGroundDownscale, rgb.rows / kGroundDownscale), 0, 0, cv::INTER_AREA);
    constexpr int window = kGroundWindowPx / kGroundDownscale | 1;
    ground = vesk::vision::medianBlurWhereNotFlat(small, window);
    for (int y = 0; y < small.rows; ++y) {
        auto* p = small.ptr<cv::Vec3b>(y);
        const auto* g = ground.ptr<cv::Vec3b>(y);
        for (int x = 0; x < small.cols; ++x)
            if (distance(p[x], g[x]) >= kGroundInkDistance) p[x] = g[x];
    }
    ground = vesk::vision::medianBlurWhereNotFlat(small, window);
    cv::resize(ground, ground, rgb.size(), 0, 0, cv::INTER_LINEAR);
    return ground;
}

QImage toQImage(const cv::Mat& grey) {
    QImage image(grey.cols, grey.rows, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.rows; ++y) std::copy_n(grey.ptr<uchar>(y), grey.cols, image.scanLine(y));
    return image;
}

} // namespace

namespace vesk::vision {

int colourInkDistance(QRgb pixel, QRgb ground) {
    return distance(qRed(pixel), qGreen(pixel), qBlue(pixel), qRed(ground), qGreen(ground), qBlue(ground));
}

int colourInkDistance(const cv::Vec3b& pixel, const cv::Vec3b& ground) { return distance(pixel, ground); }

cv::Mat localGroundColour(const cv::Mat& rgb) {
    cv::Mat ground = squareWindowGround(rgb);
    keepGroundsWithinRows(rgb, ground, kGroundWindowPx, kGroundInkDistance);
    return ground;
}

cv::Mat colourInkStrength(const cv::Mat& rgb) {
    const cv::Mat ground = localGroundColour(rgb);
    cv::Mat strength(rgb.size(), CV_8UC1);
    for (int y = 0; y < rgb.rows; ++y) {
        const auto* p = rgb.ptr<cv::Vec3b>(y);
        const auto* g = ground.ptr<cv::Vec3b>(y);
        uchar* out = strength.ptr<uchar>(y);
        for (int x = 0; x < rgb.cols; ++x) out[x] = static_cast<uchar>(distance(p[x], g[x]));
    }
    return strength;
}

cv::Mat toRGBMat(const QImage& image) {
    QImage rgb(image.size(), QImage::Format_RGB888);
    if (image.hasAlphaChannel()) {
        rgb.fill(Qt::white);
        QPainter painter(&rgb);
        painter.drawImage(0, 0, image);
    } else {
        rgb = image.convertToFormat(QImage::Format_RGB888);
    }
    const cv::Mat wrapped(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
                          static_cast<size_t>(rgb.bytesPerLine()));
    return wrapped.clone();
}

void stretchFaintInk(cv::Mat& levels, int ceiling, RuleInk rules) {
    stretchFaintInk(levels.data, levels.cols, levels.rows, static_cast<qsizetype>(levels.step), ceiling, rules);
}

QImage colourInkStrength(const QImage& image) { return toQImage(colourInkStrength(toRGBMat(image))); }

QImage inkOnWhite(const QImage& image) {
    cv::Mat strength = colourInkStrength(toRGBMat(image));
    cv::bitwise_not(strength, strength);
    return toQImage(strength);
}

} // namespace vesk::vision
