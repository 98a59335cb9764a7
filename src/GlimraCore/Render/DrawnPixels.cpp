/*
 * Compares the picture before and after drawing in canonical form, and copies just the pixels that
 * differ, converted to straight alpha, into a copy of the stored picture.
 */
#include "GlimraCore/Render/DrawnPixels.hpp"

#include <cstdint>

#include "VeskImageCore/ImagePixels.hpp"

namespace glimra::render {

QImage withDrawnPixels(const QImage& stored, const QImage& before, const QImage& after) {
    if (stored.size() != after.size() || before.size() != after.size()) return after;
    // Both sides go through the same conversion, so an untouched pixel compares equal as one
    // 32-bit word.
    const QImage was = veskimage::canonicalPixels(before);
    const QImage now = veskimage::canonicalPixels(after);
    const QImage drawn = now.convertToFormat(QImage::Format_RGBA8888);
    QImage result = stored.convertToFormat(QImage::Format_RGBA8888);
    // A conversion yields a null image for empty input or when memory runs out; the rows below
    // need real pixels.
    if (result.isNull() || drawn.isNull()) return after;
    for (int y = 0; y < result.height(); ++y) {
        const auto* wasRow = reinterpret_cast<const std::uint32_t*>(was.constScanLine(y));
        const auto* nowRow = reinterpret_cast<const std::uint32_t*>(now.constScanLine(y));
        const auto* drawnRow = reinterpret_cast<const std::uint32_t*>(drawn.constScanLine(y));
        auto* out = reinterpret_cast<std::uint32_t*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if (nowRow[x] != wasRow[x]) out[x] = drawnRow[x];
    }
    return result;
}

} // namespace glimra::render
