#pragma once
// Turns a screenshot into the page Tesseract reads best: grey, dark text on a
// light ground whatever the text's colour, capitals about 30 px high, a quiet margin all round. Boxes
// found on the prepared page map back to the original image.

#include <optional>

#include <QImage>
#include <QRectF>
#include <QSize>

struct VeskOCRPreparationSettings {
    double targetCapHeightPx = 30.0; // Tesseract's sweet spot (10 pt at 300 dpi)
    double maxScale = 4.0;
    double maxPreparedPixels = 40e6; // keeps huge pages from exploding in memory
};

struct VeskOCRPreparedImage {
    QImage page; // Format_Grayscale8, dark text on light
    QSize originalSize;
    double scaleX = 1.0;                 // prepared pixels per original pixel
    double scaleY = 1.0;                 // (the two differ by the rounding of the edges)
    int padding = 0;                     // prepared pixels added on every side
    bool inverted = false;               // the original was light text on a dark ground
    std::optional<double> glyphHeightPx; // estimate in original pixels, when text-like marks were found

    // A box on the prepared page (top-left pixel edges) in the original's
    // normalised bottom-left space, clamped to the image.
    QRectF normalisedBox(int left, int top, int right, int bottom) const;
};

namespace vesk::vision {

// `image` must not be null. Transparent parts are read as white.
VeskOCRPreparedImage prepareForRecognition(const QImage& image, const VeskOCRPreparationSettings& settings);

} // namespace vesk::vision
