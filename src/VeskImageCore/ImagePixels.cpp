/*
 * Brings images into the one pixel layout and colour space that the engines work in, and checks
 * sizes before a canvas is allocated. The conversions return a new value and leave the caller's
 * image as it was.
 */
#include "VeskImageCore/ImagePixels.hpp"

#include <QColorSpace>

namespace veskimage {

bool fitsPixelLimits(std::int64_t width, std::int64_t height) {
    // The side checks come first and bound the product, which therefore fits in 64 bits. 16384 ×
    // 16384 is exactly the pixel limit and passes.
    return width > 0 && height > 0 && width <= kMaxImageSidePixels && height <= kMaxImageSidePixels &&
           width * height <= kMaxImagePixels;
}

QImage toCanonical(const QImage& image) { return toSRGB(image, kCanonicalFormat); }

QImage toSRGB(const QImage& image, QImage::Format format) {
    if (image.isNull()) return image;
    QImage converted = image;
    const QColorSpace srgb(QColorSpace::SRgb);
    // An image without a valid colour space skips the conversion and is only tagged sRGB below,
    // its colour values taken as they are.
    if (converted.colorSpace().isValid() && converted.colorSpace() != srgb) {
        // Colour-space conversion needs a format it can work in.
        if (converted.format() != QImage::Format_ARGB32 && converted.format() != QImage::Format_RGB32 &&
            converted.format() != QImage::Format_RGBA8888 && converted.format() != QImage::Format_RGBX8888)
            converted =
                converted.convertToFormat(converted.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        converted.convertToColorSpace(srgb);
    }
    if (converted.format() != format) converted = converted.convertToFormat(format);
    // Only sets the tag; the pixel values were converted above where needed.
    converted.setColorSpace(srgb);
    return converted;
}

bool holdsCanonicalPixels(const QImage& image) {
    const QColorSpace space = image.colorSpace();
    return image.format() == kCanonicalFormat && (!space.isValid() || space == QColorSpace(QColorSpace::SRgb));
}

QImage canonicalPixels(const QImage& image) { return holdsCanonicalPixels(image) ? image : toCanonical(image); }

QImage makeCanvas(int width, int height) {
    if (!fitsPixelLimits(width, height)) return {};
    QImage canvas(width, height, kCanonicalFormat);
    if (canvas.isNull()) return canvas;
    // A new QImage has uninitialised pixels, so the fill is needed for transparency.
    canvas.fill(Qt::transparent);
    canvas.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return canvas;
}

} // namespace veskimage
