#include "GlimraCore/Stitch/ScrollingStitchService.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Stitch/StitchStepDetection.hpp"
#include "VeskImageCore/ImagePixels.hpp"

namespace {

constexpr int kMaxFeatherRows = 10;
constexpr int kMinOverlapForFeatherRows = 2;

// The frame at `width`, its height scaled to keep the aspect ratio.
QImage resizeWidth(const QImage& image, int width) {
    const double scaled = static_cast<double>(width) / std::max(image.width(), 1) * image.height();
    if (!std::isfinite(scaled) || scaled > std::numeric_limits<int>::max()) throw GlimraError::invalidImage();
    const int height = std::max(1, static_cast<int>(std::llround(scaled)));
    if (!veskimage::fitsPixelLimits(width, height)) throw GlimraError::invalidImage();
    QImage resized = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (resized.isNull()) throw GlimraError::invalidImage();
    return veskimage::toCanonical(resized);
}

// Opacity rises linearly from the strip's top edge to full at `featherRows`.
QImage applyTopAlphaFeather(const QImage& strip, int featherRows) {
    if (featherRows <= 1 || featherRows >= strip.height()) return strip;
    QImage faded = strip.copy();
    if (faded.isNull()) return {};
    for (int y = 0; y < featherRows; ++y) {
        // Sampled at the row's centre: the edge itself (y = 0) is fully transparent.
        const auto scale = static_cast<std::uint32_t>(std::lround((y + 0.5) / featherRows * 256.0));
        uchar* p = faded.scanLine(y);
        for (int i = 0; i < faded.width() * 4; ++i)
            p[i] = static_cast<uchar>((p[i] * scale + 128) >> 8);
    }
    return faded;
}

// Source-over of a premultiplied strip onto the canvas, its top-left at row `top`.
void drawOver(QImage& canvas, const QImage& strip, int top) {
    const int width = std::min(canvas.width(), strip.width());
    for (int y = 0; y < strip.height(); ++y) {
        const int row = top + y;
        if (row < 0 || row >= canvas.height()) continue;
        const uchar* s = strip.constScanLine(y);
        uchar* d = canvas.scanLine(row);
        for (int x = 0; x < width; ++x, s += 4, d += 4) {
            const std::uint32_t alpha = s[3];
            if (alpha == 255) {
                std::copy(s, s + 4, d);
            } else if (alpha != 0) {
                const std::uint32_t keep = 255 - alpha;
                for (int c = 0; c < 4; ++c)
                    d[c] = static_cast<uchar>(std::min<std::uint32_t>(255, s[c] + (d[c] * keep + 127) / 255));
            }
        }
    }
}

} // namespace

ScrollingStitchService& ScrollingStitchService::shared() {
    static ScrollingStitchService instance;
    return instance;
}

StitchResult ScrollingStitchService::stitch(const std::vector<QImage>& input) const {
    if (input.size() < 2) throw GlimraError::stitchRequiresMultipleFrames();
    for (const QImage& frame : input)
        if (frame.isNull() || frame.width() < 1 || frame.height() < 1) throw GlimraError::invalidImage();

    const int width = input.front().width();
    std::vector<QImage> frames;
    frames.reserve(input.size());
    for (const QImage& frame : input)
        frames.push_back(frame.width() == width ? veskimage::toCanonical(frame) : resizeWidth(frame, width));

    std::vector<double> steps;
    std::vector<std::int64_t> tops{0};
    std::int64_t height = frames.front().height();
    for (std::size_t k = 0; k + 1 < frames.size(); ++k) {
        const int step = stitchdetail::detectVerticalStep(frames[k], frames[k + 1]);
        steps.push_back(step);
        tops.push_back(tops.back() + step);
        height = std::max(height, tops.back() + frames[k + 1].height());
    }
    if (width < 1 || height < 1 || height > std::numeric_limits<int>::max()) throw GlimraError::invalidImage();
    QImage canvas = veskimage::makeCanvas(width, static_cast<int>(height));
    if (canvas.isNull()) throw GlimraError::invalidImage();

    drawOver(canvas, frames.front(), 0);
    std::int64_t covered = frames.front().height();
    for (std::size_t k = 1; k < frames.size(); ++k) {
        const QImage& frame = frames[k];
        const std::int64_t bottom = tops[k] + frame.height();
        const std::int64_t newRows = bottom - covered;
        if (newRows <= 0) continue;
        const std::int64_t overlap = frame.height() - newRows;
        const int feather = static_cast<int>(std::clamp<std::int64_t>(overlap, 0, kMaxFeatherRows));
        const int stripRows = static_cast<int>(std::min<std::int64_t>(newRows + feather, frame.height()));
        const QImage strip = frame.copy(0, frame.height() - stripRows, frame.width(), stripRows);
        if (strip.isNull()) continue;
        QImage drawn = strip;
        if (overlap >= kMinOverlapForFeatherRows) {
            if (QImage faded = applyTopAlphaFeather(strip, feather); !faded.isNull()) drawn = std::move(faded);
        }
        drawOver(canvas, drawn, static_cast<int>(bottom - stripRows));
        covered = bottom;
    }

    StitchResult result;
    result.outputSize = canvas.size();
    result.image = std::move(canvas);
    result.frameCount = static_cast<int>(input.size());
    result.detectedVerticalSteps = std::move(steps);
    return result;
}
