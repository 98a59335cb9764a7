#pragma once
// A tick number painted as a flat colour patch (five bits in each of red,
// green and blue) and read back from a recorded frame. Any thread.

#include <algorithm>
#include <cstdint>

#include <QImage>
#include <QRect>

namespace benchsupport {

inline constexpr int kTimePatchLevelStep = 8;

// The colour (0xRRGGBB) that codes `tick`, modulo 2^15.
inline std::uint32_t timePatchColour(std::uint32_t tick) {
    const auto level = [&](int part) {
        return ((tick >> (5 * part)) & 31) * kTimePatchLevelStep + kTimePatchLevelStep / 2;
    };
    return level(0) << 16 | level(1) << 8 | level(2);
}

// The tick the mean colour of `area` codes, or -1 when it is outside the image.
inline int timePatchTick(const QImage& image, const QRect& area) {
    if (area.isEmpty() || !image.rect().contains(area)) return -1;
    double r = 0, g = 0, b = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            r += qRed(c), g += qGreen(c), b += qBlue(c);
        }
    const double n = double(area.width()) * area.height();
    const auto part = [&](double sum) { return std::clamp(static_cast<int>(sum / n) / kTimePatchLevelStep, 0, 31); };
    return part(r) | part(g) << 5 | part(b) << 10;
}

} // namespace benchsupport
